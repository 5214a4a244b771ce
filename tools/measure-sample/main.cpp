// nebw_measure_sample --app <built program folder> --data <data/app> --out <folder>
// Writes the sample measurement logs into <folder> (normally data/app/misure), each file replaced
// whole.
#include "MeasureSample.h"

#include "core/TextFile.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string app, data, out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--app") app = argv[i + 1];
        else if (key == "--data") data = argv[i + 1];
        else if (key == "--out") out = argv[i + 1];
    }
    if (app.empty() || data.empty() || out.empty()) {
        std::cerr << "usage: nebw_measure_sample --app <built program folder> --data <data/app> --out <folder>\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(out);
        for (const auto& [name, bytes] : nebw::MakeMeasureSamples({app, data}))
            nebw::ReplaceFileContents(nebw::JoinPath(out, name), bytes);
    } catch (const std::exception& e) {
        std::cerr << "nebw_measure_sample: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
