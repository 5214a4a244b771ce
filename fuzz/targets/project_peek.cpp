// The service peek of a project file (the multi-project listing) agrees with the full header.
#include "FuzzSupport.h"
#include "project/ProjectFile.h"

using namespace nebw;

// Decodes the same bytes twice, by the peek and by the full header decoder, and compares service
// and TxLast when the header decodes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<ProjectServicePeek> peek;
    try {
        peek = PeekProjectService(bytes);
    } catch (const ProjectCodecError&) {
    }
    std::optional<ProjectHeader> header;
    try {
        header = DecodeProjectHeader(bytes);
    } catch (const ProjectCodecError&) {
    }
    // The rule runs one way: the peek may succeed where the header fails, but not the reverse.
    if (!header) return 0;
    fuzz::Check(peek.has_value(), "the peek reads every file whose header decodes");
    fuzz::Check(peek->service == header->PrjService, "the peek gives the header's service: [" + peek->service +
                                                         "] [" + header->PrjService + "]");
    // TxLast is optional in the peek, so its presence is tested before its value.
    fuzz::Check(peek->TxLast && *peek->TxLast == header->TxLast, "the peek gives the header's TxLast");
    return 0;
}
