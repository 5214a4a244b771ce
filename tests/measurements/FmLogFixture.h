#pragma once
// Small FM drive-test logs written by the tests themselves: one data line per call, positions in
// arc-seconds written as CoordinateText, the whole log as the Windows-1252 bytes of the file.

#include "core/Coordinates.h"
#include "core/TextFile.h"
#include "measurements/FmDriveTestLog.h"

#include <string>
#include <utility>
#include <vector>

namespace nebw::test {

struct FmLogLine {
    std::string mhz = "98.5";
    std::string level = "60";
    std::string centre = "0";
    std::string pi = "5201";
    double lat = 136800;  // 38° N
    double lon = 55800;   // 15°30' E
    int sample = 1;
    std::string sn = "30";  // written only in an STC log
};

class FmLog {
public:
    explicit FmLog(bool stc) : stc_(stc) {
        text_ = stc ? "STC drive test\r\nFreq\tLevel\tCenter\tTime\tPI\tLat\tLon\tN\tSN\r\n"
                    : "Misure\r\n";
    }
    // A log whose header lines are given whole (each ended by CR LF).
    FmLog(bool stc, std::string headers) : stc_(stc), text_(std::move(headers)) {}
    FmLog& Add(const FmLogLine& l) {
        text_ += l.mhz + "\t" + l.level + "\t" + l.centre + "\t12:00:00\t" + l.pi + "\t" + FormatCoord(l.lat, 1) +
                 "\t" + FormatCoord(l.lon, 0) + "\t" + std::to_string(l.sample);
        if (stc_) text_ += "\t" + l.sn;
        text_ += "\r\n";
        return *this;
    }
    FmLog& Raw(const std::string& line) {
        text_ += line;
        return *this;
    }
    std::string Bytes() const { return Utf8ToCp1252(text_); }

private:
    bool stc_;
    std::string text_;
};

// Reads the log into an emptied store.
inline DriveTestLogRead ReadLog(const FmLog& log, FmSampleStore& store) {
    store.Clear();
    return ReadDriveTestLog(log.Bytes(), store);
}

}  // namespace nebw::test
