#pragma once
// The protection-point report: the lines the checks append (DVB-T and DVB-T2 form, DAB form), its
// paths in the program folder, and its delivery: written in one piece through a complete temporary
// file, then opened with its default program.

#include <cstdint>
#include <string>
#include <string_view>

namespace nebw {

class UserInteraction;

inline constexpr const char* kCrLf = "\r\n";

// A list's header line with every TAB turned into ";" and the added column names.
std::string PdvHeaderLine(std::string_view header);     // ...;NEBW_StudyLevel;NEBW_BestServer
std::string PdvDabHeaderLine(std::string_view header);  // ... and ;NEBW_BestServerLevel;NEBW_BestServerPropagModel

// A point's input line with every "," turned into "." and then every TAB into ";", followed by
// the level ("#0.0") and site of the transmitter that gave its largest excess.
std::string PdvPointLine(std::string_view line, float level, const std::string& site);
// The DAB form: the summed level, the best server's site, its level and its model.
std::string PdvDabPointLine(std::string_view line, double summed, const std::string& site, float best,
                            const std::string& model);

// pdvtableout.csv of the program folder (DVB-T, DVB-T2).
std::string PdvReportPath(const std::string& AppPath);
// pdvtableout<stamp>.csv of the program folder (DAB).
std::string PdvDabReportPath(const std::string& AppPath, std::int64_t stamp);
// Milliseconds since 1 January 1970 00:00 on the local wall clock (the DAB report's stamp).
std::int64_t PdvLocalStampMs();

enum class PdvDelivery { Opened, InUse };

// Writes the report's bytes (Windows-1252) whole and opens it through the seam. A file another
// program holds is neither written nor opened: the user is told which file to close. A failed
// write throws FileError and leaves the old file as it was.
PdvDelivery DeliverPdvReport(const std::string& path, std::string_view text, UserInteraction& ui);

}  // namespace nebw
