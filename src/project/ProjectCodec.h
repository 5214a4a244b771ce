#pragma once
// The field encodings of the project file. The file is a flat run of fixed-width fields with no
// separators and no names; every field is one of
//   N(b,d,s)  a number in b = 1..3 bytes, big-endian, code = value x 10^d + 10000 s (s = 1 signed),
//             rounded half to even from the single-precision value;
//   T(n)      n Windows-1252 bytes, padded with blanks on the right, read back trimmed of blanks;
//   B         one byte: 1 true, 0 false; on reading every byte but 1 is false.
// Two-byte codes stop at 32767 in both directions (the format was born with signed 16-bit
// arithmetic), so an N(2,1,1) holds -1000.0 .. 2276.7.
//
// Errors: every failure throws ProjectCodecError; its kind() tells an overflow (a 2-byte code
// above 32767, a code beyond the 32-bit range, a 2-byte field whose first byte is 128 or more)
// from an invalid argument (any other code that does not fit its bytes: negative, above 255 in
// one byte, above 16777215 in three, a width other than 1..3). what() is the error text the
// save and open commands show after their own prefix.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace nebw {

enum class ProjectErrorKind {
    Overflow,            // "Overflow"
    InvalidArgument,     // "Invalid procedure call or argument"
    SubscriptOutOfRange, // "Subscript out of range": a count or list the program cannot index
    PastEndOfFile,       // "Input past end of file": the file is shorter than its layout
    ObsoleteFormat,      // "Project File is obsolete..!": the older record-based format ("*")
    StationValue,        // a field that is not what its place holds; the text names the field
                         // (and the transmitter of a station's field)
};

class ProjectCodecError : public std::runtime_error {
public:
    explicit ProjectCodecError(ProjectErrorKind kind);
    // An error with its own text in place of the kind's.
    ProjectCodecError(ProjectErrorKind kind, const std::string& text);
    ProjectErrorKind kind() const { return kind_; }

private:
    ProjectErrorKind kind_;
};

// The system's text of each kind, as what() gives it.
const char* ProjectErrorText(ProjectErrorKind kind);

// ---- Writers: each returns (or appends) exactly the field's bytes ----

// N(nby, NDC, NG) of a single-precision value.
std::string PutNebN(float nbr, int nby, int NDC, int NG);
void AppendNebN(std::string& out, float nbr, int nby, int NDC, int NG);
// The same bytes written at `to`, which has room for nby of them; returns the end of what it wrote.
char* WriteNebN(char* to, float nbr, int nby, int NDC, int NG);
// T(nby) of a UTF-8 text: Windows-1252 bytes, cut to nby bytes, padded with blanks.
std::string PutNebT(std::string_view sga, int nby);
void AppendNebT(std::string& out, std::string_view sga, int nby);
// B: byte 1 for true, 0 for false.
std::string PutNebB(bool sga);

// ---- Decoding from bytes held in memory ----

// The number held in exactly nby bytes (no blank padding).
float NebNumber(std::string_view bytes, int nby, int NDC, int NG);

// Row-string readers: decode the field that starts after the first cnt bytes of a row string.
// Positions beyond the end of the string read as blanks, never as an error, so a flag there is
// false and a 3-byte signed one-decimal number is 209537.6.
float GetnebNS(std::string_view stg, int nby, int NDC, int NG, int cnt);
bool GetnebBS(std::string_view stg, int cnt);

// Reads fields in order from the bytes of a whole project file. PrjReadCursor is the number of
// bytes consumed so far: the next field starts at that zero-based offset. A field reaching past
// the end of the bytes throws PastEndOfFile and leaves the cursor where it was. The reader views the
// bytes: they must outlive it.
class ProjectFieldReader {
public:
    explicit ProjectFieldReader(std::string_view bytes) : bytes_(bytes) {}

    float GetnebN(int nby, int NDC, int NG);
    std::string getnebT(int nby);  // UTF-8, blanks trimmed at both ends (only blanks)
    bool GetnebB();
    // The next n bytes as they stand (a grid row, a marker probe); the cursor moves past them.
    std::string_view GetBytes(int n);
    void Skip(int n) { static_cast<void>(GetBytes(n)); }

    std::size_t Remaining() const {
        const auto at = static_cast<std::size_t>(PrjReadCursor < 0 ? 0 : PrjReadCursor);
        return at < bytes_.size() ? bytes_.size() - at : 0;
    }
    std::string_view Bytes() const { return bytes_; }

    std::int32_t PrjReadCursor = 0;

private:
    std::string_view bytes_;
};

}  // namespace nebw
