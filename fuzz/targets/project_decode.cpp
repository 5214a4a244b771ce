// Whole project files: a file the decoder takes is encoded in the current layout, and that file
// decodes to a record that encodes to the same bytes again.
#include "FuzzSupport.h"
#include "project/ProjectFile.h"

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProjectRecord first;
    try {
        first = DecodeProject(bytes);
    } catch (const ProjectCodecError&) {
        return 0;
    }
    std::string encoded;
    try {
        encoded = EncodeProject(first);
    } catch (const ProjectCodecError& e) {
        fuzz::Fail(std::string("a decoded project cannot be encoded: ") + e.what());
    }
    ProjectRecord second;
    try {
        second = DecodeProject(encoded);
    } catch (const ProjectCodecError& e) {
        fuzz::Fail(std::string("an encoded project cannot be decoded: ") + e.what());
    }
    const std::string again = EncodeProject(second);
    fuzz::Check(again == encoded, "decode, encode, decode, encode gives the same bytes");
    fuzz::Check(DecodeProject(again) == second, "decode, encode, decode gives the same record");
    return 0;
}
