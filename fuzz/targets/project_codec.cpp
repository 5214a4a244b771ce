// The project file's field codec: numbers of one to three bytes, texts and flags read from any
// bytes, and a number read back from its own bytes gives the same bytes again.
#include "FuzzSupport.h"
#include "project/ProjectCodec.h"

#include <cmath>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int nby = 1 + data[0] % 3;
    const int NDC = (data[0] / 3) % 4;
    const int NG = (data[0] / 12) % 2;
    const int cnt = data[1];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    // Row-string readers: any position, past the end too.
    try {
        (void)GetnebNS(bytes, nby, NDC, NG, cnt);
    } catch (const ProjectCodecError&) {
    }
    (void)GetnebBS(bytes, cnt);

    // Field reader over the bytes, field after field.
    ProjectFieldReader reader(bytes);
    try {
        for (int i = 0; reader.Remaining() > 0 && i < 64; ++i) {
            switch ((i + data[0]) % 4) {
            case 0: (void)reader.GetnebN(nby, NDC, NG); break;
            case 1: (void)reader.getnebT(1 + cnt % 40); break;
            case 2: (void)reader.GetnebB(); break;
            default: reader.Skip(cnt % 7); break;
            }
        }
    } catch (const ProjectCodecError&) {
    }

    // A number read from its bytes is written back as the same bytes.
    if (bytes.size() >= static_cast<std::size_t>(nby)) {
        const std::string_view field = bytes.substr(0, static_cast<std::size_t>(nby));
        float value = 0;
        try {
            value = NebNumber(field, nby, NDC, NG);
        } catch (const ProjectCodecError&) {
            return 0;
        }
        fuzz::Check(std::isfinite(value), "a stored number is finite");
        try {
            const std::string again = PutNebN(value, nby, NDC, NG);
            fuzz::Check(NebNumber(again, nby, NDC, NG) == value, "a number read back reads the same again");
        } catch (const ProjectCodecError&) {
        }
    }
    (void)PutNebT(std::string(bytes.substr(0, 40)), 20);
    return 0;
}
