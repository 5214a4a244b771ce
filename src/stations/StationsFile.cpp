#include "stations/StationsFile.h"

#include "core/FileHelpers.h"
#include "core/TextFile.h"
#include "stations/SiteFile.h"

namespace nebw {

std::vector<std::string> StationNamesOfService(const std::string& path, std::string_view service) {
    std::vector<std::string> names;
    if (!FileExists(path)) return names;
    const auto bytes = ReadFileBytes(path);
    if (!bytes) throw FileError(path + " cannot be read");
    const std::string_view text = *bytes;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = Cp1252ToUtf8(text.substr(start, end - start));
        start = end + 2;
        if (line.empty()) continue;
        const std::vector<std::string> fields = SplitText(line, ';');
        // A line of the service without a name (never written by the program) adds nothing.
        if (fields.size() < 2 || TrimBlanks(fields[0], " ") != service) continue;
        names.push_back(UpperCaseName(TrimBlanks(fields[1], " ")));
    }
    return names;
}

}  // namespace nebw
