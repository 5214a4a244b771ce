/*
 * Converts numbers, texts and flags to fixed-width project file fields and back. A number becomes
 * a scaled integer code written high byte first, and the checks on width and range run before any
 * byte is produced. Decoding comes in two forms: one demands all its bytes, the other reads
 * missing ones as blanks. The field reader builds on the strict form and keeps a cursor that
 * advances only past fields it could read. Failures leave as ProjectCodecError.
 */
#include "project/ProjectCodec.h"

#include "core/NumberFieldCodes.h"
#include "core/Numeric.h"
#include "core/TextFile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nebw {

namespace {

[[noreturn]] void Fail(ProjectErrorKind kind) { throw ProjectCodecError(kind); }

void CheckWidth(int nby) {
    if (nby < 1 || nby > 3) Fail(ProjectErrorKind::InvalidArgument);
}

float DecodeCode(std::int64_t code, int NDC, int NG) {
    return static_cast<float>(NumberFieldValue(code, NDC, NG == 1));
}

// Code of nby bytes that may run past the end of the string (blanks there).
std::int64_t CodeAt(std::string_view stg, std::size_t start, int nby) {
    std::int64_t code = 0;
    for (int i = 0; i < nby; ++i) {
        const std::size_t at = start + static_cast<std::size_t>(i);
        // A missing byte counts as 32, so a two-byte field wholly past the end has code 32 * 256 +
        // 32 = 8224; signed with one decimal that is (8224 - 10000) / 10 = -177.6.
        const unsigned char b = at < stg.size() ? static_cast<unsigned char>(stg[at]) : ' ';
        // A first byte of 128 or more would make a code of at least 32768, which the writer
        // refuses too.
        if (i == 0 && nby == 2 && b >= 128) Fail(ProjectErrorKind::Overflow);
        code = code * 256 + b;
    }
    return code;
}

}  // namespace

const char* ProjectErrorText(ProjectErrorKind kind) {
    switch (kind) {
        case ProjectErrorKind::Overflow: return "Overflow";
        case ProjectErrorKind::InvalidArgument: return "Invalid procedure call or argument";
        case ProjectErrorKind::SubscriptOutOfRange: return "Subscript out of range";
        case ProjectErrorKind::PastEndOfFile: return "Input past end of file";
        case ProjectErrorKind::ObsoleteFormat: return "Project File is obsolete..!";
        case ProjectErrorKind::StationValue: return "Station value out of range";
    }
    // Reached only by a value that is none of the enumerators.
    return "Overflow";
}

ProjectCodecError::ProjectCodecError(ProjectErrorKind kind)
    : std::runtime_error(ProjectErrorText(kind)), kind_(kind) {}

ProjectCodecError::ProjectCodecError(ProjectErrorKind kind, const std::string& text)
    : std::runtime_error(text), kind_(kind) {}

char* WriteNebN(char* to, float nbr, int nby, int NDC, int NG) {
    CheckWidth(nby);
    const double rounded = NumberFieldCode(nbr, NDC, NG == 1);
    // The range is tested before the cast, since converting a NaN or a double too large for the
    // integer type is undefined. The negated form catches NaN because its comparisons are false.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        Fail(ProjectErrorKind::Overflow);  // NaN lands here too
    const auto code = static_cast<std::int64_t>(rounded);
    // This test precedes the general one so that 40000 in two bytes reports Overflow, while 300 in
    // one byte reports InvalidArgument.
    if (nby == 2 && code > 32767) Fail(ProjectErrorKind::Overflow);
    if (code < 0 || code > HighestNumberFieldCode(nby)) Fail(ProjectErrorKind::InvalidArgument);
    // High byte first: -12.3 as a signed two-byte field with one decimal has code -123 + 10000 =
    // 9877, written as 38 and 149 (38 * 256 + 149).
    for (int shift = 8 * (nby - 1); shift >= 0; shift -= 8) *to++ = static_cast<char>((code >> shift) & 0xFF);
    return to;
}

void AppendNebN(std::string& out, float nbr, int nby, int NDC, int NG) {
    char bytes[3];
    // WriteNebN throws before it writes anything, so a refused number leaves out as it was.
    out.append(bytes, WriteNebN(bytes, nbr, nby, NDC, NG));
}

std::string PutNebN(float nbr, int nby, int NDC, int NG) {
    std::string out;
    AppendNebN(out, nbr, nby, NDC, NG);
    return out;
}

void AppendNebT(std::string& out, std::string_view sga, int nby) {
    if (nby < 0) Fail(ProjectErrorKind::InvalidArgument);
    const std::string bytes = Utf8ToCp1252(sga);
    const std::size_t n = static_cast<std::size_t>(nby);
    // The cut is made after the conversion, so nby counts Windows-1252 bytes and no UTF-8 sequence
    // is split.
    out.append(bytes, 0, std::min(n, bytes.size()));
    if (bytes.size() < n) out.append(n - bytes.size(), ' ');
}

std::string PutNebT(std::string_view sga, int nby) {
    std::string out;
    AppendNebT(out, sga, nby);
    return out;
}

std::string PutNebB(bool sga) { return std::string(1, sga ? '\x01' : '\x00'); }

float NebNumber(std::string_view bytes, int nby, int NDC, int NG) {
    CheckWidth(nby);
    if (bytes.size() < static_cast<std::size_t>(nby)) Fail(ProjectErrorKind::PastEndOfFile);
    return DecodeCode(CodeAt(bytes, 0, nby), NDC, NG);
}

float GetnebNS(std::string_view stg, int nby, int NDC, int NG, int cnt) {
    CheckWidth(nby);
    if (cnt < 0) Fail(ProjectErrorKind::InvalidArgument);
    return DecodeCode(CodeAt(stg, static_cast<std::size_t>(cnt), nby), NDC, NG);
}

bool GetnebBS(std::string_view stg, int cnt) {
    if (cnt < 0) Fail(ProjectErrorKind::InvalidArgument);
    const auto at = static_cast<std::size_t>(cnt);
    return at < stg.size() && stg[at] == '\x01';
}

std::string_view ProjectFieldReader::GetBytes(int n) {
    if (n < 0) Fail(ProjectErrorKind::InvalidArgument);
    // The cursor is public and may hold anything, so it is checked first; only then can the
    // subtraction not wrap around.
    if (PrjReadCursor < 0 || static_cast<std::size_t>(PrjReadCursor) > bytes_.size() ||
        static_cast<std::size_t>(n) > bytes_.size() - static_cast<std::size_t>(PrjReadCursor))
        Fail(ProjectErrorKind::PastEndOfFile);
    const std::string_view field = bytes_.substr(static_cast<std::size_t>(PrjReadCursor), static_cast<std::size_t>(n));
    PrjReadCursor += n;
    return field;
}

float ProjectFieldReader::GetnebN(int nby, int NDC, int NG) {
    CheckWidth(nby);
    const std::int32_t start = PrjReadCursor;
    const std::string_view field = GetBytes(nby);
    try {
        return NebNumber(field, nby, NDC, NG);
    } catch (...) {
        // GetBytes has already moved the cursor when decoding fails, for example on a two-byte
        // field starting with 200, so it is put back to the start of the field.
        PrjReadCursor = start;
        throw;
    }
}

std::string ProjectFieldReader::getnebT(int nby) {
    // Blanks that began or ended the original text are lost along with the padding.
    return Cp1252ToUtf8(TrimBlanks(GetBytes(nby), " "));
}

// At the end of the bytes GetBytes throws, so index 0 always exists here.
bool ProjectFieldReader::GetnebB() { return GetBytes(1)[0] == '\x01'; }

}  // namespace nebw
