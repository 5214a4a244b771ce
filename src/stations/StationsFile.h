#pragma once
// The stations file: one stored station a line, fields separated by ";": the service, the station
// name, then the rest of the station's record. Windows-1252 with CRLF.

#include <string>
#include <string_view>
#include <vector>

namespace nebw {

// The names the station editor's list "Stations dB" offers for a service: the second field,
// trimmed and in upper case, of every non-empty line whose first field, trimmed, equals `service`
// exactly (letter case counts). A missing file gives no names; a file that exists but cannot be
// read throws FileError.
std::vector<std::string> StationNamesOfService(const std::string& path, std::string_view service);

}  // namespace nebw
