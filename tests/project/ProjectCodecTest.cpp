/*
 * Pins down the byte format of the project file's fields, both ways: numbers as scaled big-endian
 * codes, text padded with blanks, and flags of one byte. Fields are read either through
 * ProjectFieldReader, which moves a cursor along the file, or by position from a row string.
 * Written bytes are compared exactly, and failures by their kind, because a caller can tell an
 * overflow from an invalid argument.
 */
#include "project/ProjectCodec.h"
#include "support/ProjectErrorKind.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace nebw::NEBW_UNIT {
namespace {

// Takes ints so that bytes above 0x7F can be listed as they are. A zero is kept as a byte, where a
// string made from a literal would end at it.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

using test::KindOf;

// The cases follow one rule: the value times 10 to the power ndc, rounded, plus 10000 when ng is
// 1, stored in nby bytes. So 2.1 with ndc 1 and ng 1 gives 21 + 10000 = 10021, which is 00 27 25
// in three bytes.
struct NumberCase {
    float value;
    int nby, ndc, ng;
    std::string bytes;
};

TEST(ProjectCodecNumber, WritesBigEndianScaledCodesRoundedHalfToEven) {
    const std::vector<NumberCase> cases = {
        {0.0f, 2, 1, 1, Bytes({0x27, 0x10})},          // code 10000
        {2276.7f, 2, 1, 1, Bytes({0x7F, 0xFF})},       // the largest 2-byte code
        {-1000.0f, 2, 1, 1, Bytes({0x00, 0x00})},
        {98.1f, 3, 3, 0, Bytes({0x01, 0x7F, 0x34})},   // 98.09999847 in single precision -> 98100
        {255.0f, 1, 0, 0, Bytes({0xFF})},
        {0.25f, 3, 1, 0, Bytes({0x00, 0x00, 0x02})},   // 2.5 -> 2
        {0.75f, 3, 1, 0, Bytes({0x00, 0x00, 0x08})},   // 7.5 -> 8
        {2.1f, 3, 1, 1, Bytes({0x00, 0x27, 0x25})},    // gain 2.1 dB: code 10021
        {-10000.0f, 2, 0, 1, Bytes({0x00, 0x00})},
        {16777215.0f, 3, 0, 0, Bytes({0xFF, 0xFF, 0xFF})},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PutNebN(c.value, c.nby, c.ndc, c.ng), c.bytes);
    }
}

TEST(ProjectCodecNumber, OverflowAndInvalidArgumentAreDistinct) {
    struct Case {
        float value;
        int nby, ndc, ng;
        ProjectErrorKind kind;
    };
    // A 2-byte code ends at 32767, not 65535: 2276.8 gives 22768 + 10000 = 32768 and overflows. A
    // code that is negative or too large for a 1- or 3-byte field is an invalid argument instead,
    // unless it is also beyond 32 bits.
    const std::vector<Case> cases = {
        {2276.8f, 2, 1, 1, ProjectErrorKind::Overflow},          // 2-byte code 32768
        {-1000.1f, 2, 1, 1, ProjectErrorKind::InvalidArgument},  // code -1
        {256.0f, 1, 0, 0, ProjectErrorKind::InvalidArgument},
        {-1.0f, 1, 0, 0, ProjectErrorKind::InvalidArgument},
        {16777216.0f, 3, 0, 0, ProjectErrorKind::InvalidArgument},
        {1677721.6f, 3, 1, 0, ProjectErrorKind::InvalidArgument},  // a power above the field
        {3.0e9f, 3, 0, 0, ProjectErrorKind::Overflow},           // beyond 32 bits
        {std::numeric_limits<float>::quiet_NaN(), 3, 0, 0, ProjectErrorKind::Overflow},
        {1.0f, 4, 0, 0, ProjectErrorKind::InvalidArgument},
        {1.0f, 0, 0, 0, ProjectErrorKind::InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The buffer starts with a byte of its own, so that the check below can tell an untouched
        // buffer from one that was cleared or partly extended.
        std::string out = "x";
        EXPECT_EQ(KindOf([&] { AppendNebN(out, c.value, c.nby, c.ndc, c.ng); }), c.kind);
        EXPECT_EQ(out, "x");  // nothing half-written
    }
    try {
        PutNebN(2276.8f, 2, 1, 1);
    } catch (const ProjectCodecError& e) {
        EXPECT_STREQ(e.what(), "Overflow");
    }
    try {
        PutNebN(-1000.1f, 2, 1, 1);
    } catch (const ProjectCodecError& e) {
        EXPECT_STREQ(e.what(), "Invalid procedure call or argument");
    }
}

TEST(ProjectCodecNumber, ReadsBackInSinglePrecision) {
    EXPECT_FLOAT_EQ(NebNumber(Bytes({0x01, 0x7F, 0x34}), 3, 3, 0), 98.1f);
    EXPECT_EQ(NebNumber(Bytes({0x01, 0x7F, 0x34}), 3, 3, 0), 98.1f);
    // 0.25 does not come back: it was stored as code 2, which reads as 0.2. Values with more
    // decimals than the field are rounded once, on writing.
    EXPECT_EQ(NebNumber(PutNebN(0.25f, 3, 1, 0), 3, 1, 0), 0.2f);
    EXPECT_EQ(NebNumber(PutNebN(0.75f, 3, 1, 0), 3, 1, 0), 0.8f);
    EXPECT_EQ(NebNumber(Bytes({0x7F, 0xFF}), 2, 0, 0), 32767.0f);
    EXPECT_EQ(NebNumber(Bytes({0x7F, 0xFF}), 2, 0, 1), 22767.0f);
    EXPECT_EQ(NebNumber(Bytes({0x27, 0x10}), 2, 1, 1), 0.0f);
    EXPECT_EQ(NebNumber(PutNebN(-0.3f, 3, 1, 1), 3, 1, 1), -0.3f);
    EXPECT_EQ(NebNumber(Bytes({0xFF}), 1, 0, 0), 255.0f);
    // A 2-byte code with its top bit set is refused on reading too. The limit is on the code and
    // not on the value, so the offset of 10000 in the next line does not rescue it.
    EXPECT_EQ(KindOf([] { NebNumber(Bytes({0x80, 0x00}), 2, 0, 0); }), ProjectErrorKind::Overflow);
    EXPECT_EQ(KindOf([] { NebNumber(Bytes({0xFF, 0xFF}), 2, 1, 1); }), ProjectErrorKind::Overflow);
    // A 3-byte field has no such limit.
    EXPECT_EQ(NebNumber(Bytes({0x80, 0x00, 0x00}), 3, 0, 0), 8388608.0f);
}

TEST(ProjectCodecText, PadsCutsAndTrimsOnlyBlanks) {
    EXPECT_EQ(PutNebT("12.5", 5), "12.5 ");
    EXPECT_EQ(PutNebT("ABCDEFGHIJKL", 10), "ABCDEFGHIJ");
    EXPECT_EQ(PutNebT("anything", 0), "");
    // Windows-1252, one byte per character: the cut counts bytes of the file, not UTF-8 bytes.
    EXPECT_EQ(PutNebT("Città", 5), "Citt\xE0");
    // The text is converted before it is cut. Six bytes are "Città" and the blank after it;
    // cutting the UTF-8 text, where "à" takes two bytes, would lose that blank.
    EXPECT_EQ(PutNebT("Città di Castello", 6), "Citt\xE0 ");

    const std::string file = std::string("12.5 ") + "  a\r\n " + "Citt\xE0" + "   ";
    ProjectFieldReader rd(file);
    EXPECT_EQ(rd.getnebT(5), "12.5");
    EXPECT_EQ(rd.getnebT(6), "a\r\n");  // line ends are not blanks
    EXPECT_EQ(rd.getnebT(5), "Città");
    // A field of width 0 reads as empty and leaves the cursor where it is, so the three blanks are
    // still there for the next read.
    EXPECT_EQ(rd.getnebT(0), "");
    EXPECT_EQ(rd.getnebT(3), "");
}

TEST(ProjectCodecFlag, OnlyByteOneReadsTrue) {
    EXPECT_EQ(PutNebB(true), Bytes({1}));
    EXPECT_EQ(PutNebB(false), Bytes({0}));
    // 32 is a blank, the byte a padded field would hold; like 2, it has to read as false.
    const std::string file = Bytes({1, 0, 2, 32});
    ProjectFieldReader rd(file);
    EXPECT_TRUE(rd.GetnebB());
    EXPECT_FALSE(rd.GetnebB());
    EXPECT_FALSE(rd.GetnebB());
    EXPECT_FALSE(rd.GetnebB());
}

TEST(ProjectCodecCursor, AdvancesByFieldWidthsAndStopsAtTheEnd) {
    // Ten bytes of text, three of number and one of flag put the cursor at 14, with one spare byte
    // behind it for the reads past the end.
    const std::string file = PutNebT("Monte Cavo", 10) + PutNebN(-12.5f, 3, 1, 1) + PutNebB(true) + "x";
    ProjectFieldReader rd(file);
    EXPECT_EQ(rd.PrjReadCursor, 0);
    EXPECT_EQ(rd.getnebT(10), "Monte Cavo");
    EXPECT_EQ(rd.GetnebN(3, 1, 1), -12.5f);
    EXPECT_TRUE(rd.GetnebB());
    EXPECT_EQ(rd.PrjReadCursor, 14);

    EXPECT_EQ(KindOf([&] { rd.GetnebN(2, 0, 0); }), ProjectErrorKind::PastEndOfFile);
    // A refused read must not move the cursor, not even over the one byte that was there. Reading
    // from another place would make the following fields wrong too.
    EXPECT_EQ(rd.PrjReadCursor, 14);
    EXPECT_EQ(KindOf([&] { rd.getnebT(2); }), ProjectErrorKind::PastEndOfFile);
    EXPECT_EQ(rd.Remaining(), 1u);

    const std::string high = Bytes({0x80, 0x00});
    ProjectFieldReader overflow(high);
    EXPECT_EQ(KindOf([&] { overflow.GetnebN(2, 0, 0); }), ProjectErrorKind::Overflow);
    EXPECT_EQ(overflow.PrjReadCursor, 0);
}

TEST(ProjectCodecRowString, PositionsPastTheEndReadAsBlanks) {
    // The flag is at position 0 and the numbers are at 1 and 4, so the row is seven bytes long and
    // position 7 is the first one past its end.
    const std::string row = PutNebB(true) + PutNebN(-3.4f, 3, 1, 1) + PutNebN(120.7f, 3, 1, 1);
    EXPECT_TRUE(GetnebBS(row, 0));
    EXPECT_EQ(GetnebNS(row, 3, 1, 1, 1), -3.4f);
    EXPECT_EQ(GetnebNS(row, 3, 1, 1, 4), 120.7f);
    EXPECT_FALSE(GetnebBS(row, 7));
    EXPECT_FALSE(GetnebBS(row, 1000));
    // Three blanks are 0x202020 = 2105376; less 10000 and divided by 10, that is 209537.6. A
    // missing number therefore reads as this large value, not as 0.
    EXPECT_EQ(GetnebNS(row, 3, 1, 1, 8), 209537.6f);
    EXPECT_EQ(GetnebNS("", 3, 1, 1, 0), 209537.6f);
    // Partly past the end: the missing low bytes are blanks.
    EXPECT_EQ(GetnebNS(Bytes({0x00}), 3, 1, 1, 0), (0x2020 - 10000) / 10.0f);
    // The 2-byte rule holds in a row too; a blank high byte is fine.
    EXPECT_EQ(KindOf([] { GetnebNS(Bytes({0x90, 0}), 2, 0, 0, 0); }), ProjectErrorKind::Overflow);
    EXPECT_EQ(GetnebNS("", 2, 0, 0, 0), 0x2020);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
