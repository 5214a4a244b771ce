// The multi-project listing's header reader: any bytes give a summary; a fitting one has a wanted
// transmitter. The kept-station line of the multi-project window: any line either reads or is
// refused with an invalid_argument.
#include "FuzzSupport.h"
#include "multiproject/MultiProjectKeep.h"
#include "multiproject/ProjectHeaderReader.h"

#include <stdexcept>
#include <string>

using namespace nebw;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::Bytes(data, size);
    for (const char* service : {"RADIO", "DVBT", "DAB"}) {
        const ProjectHeaderSummary summary = ReadProjectHeaderBytes(bytes, service);
        fuzz::Check(!summary.HeaderFits || summary.HeaderWantedTxCount > 0, "a fitting project has a wanted transmitter");
    }
    try {
        (void)StationFromTmpLine(bytes, StationRecord{});
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
