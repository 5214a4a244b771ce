#pragma once
// A synthetic plants register for the multi-project benches: `count` plants, FM, DAB (band III)
// and DVB-T (UHF) in turn, drawn with a fixed seed over the terrain tiles the program folder
// ships, each on land and with its whole study window (the one-station window its radiated power
// gives, with the tile margin the terrain cache covers) on shipped tiles, so that a run over it
// never studies over missing terrain. Every line is a plants-table line of 22 fields (CRLF), the
// first field the service the line is run under.
//
// The draw uses the Mersenne Twister's own output, which the standard fixes, rather than the
// library's distributions, which it does not: the same register on every compiler.

#include "core/MapWindow.h"
#include "core/TerrainTiles.h"
#include "project/ProjectIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

namespace nebw::bench {

struct RegisterPlant {
    std::string service;  // "RADIO", "DAB VHF" or "DVBT"
    std::string line;     // the plants-table line, CRLF included
};

// The services of the register, in the order the plants take turns.
inline const std::vector<std::string>& RegisterServices() {
    static const std::vector<std::string> services{"RADIO", "DAB VHF", "DVBT"};
    return services;
}

namespace detail {

struct PlantKind {
    const char* service;
    const char* antenna;  // a shipped pattern file
    double gainDb;        // the gain that pattern file gives (the run takes the file's)
    int polarisation;
    double minPowerW, maxPowerW;
};

// Powers up to an EIRP of about 50 kW, so that the windows come in the three smaller scales.
inline const PlantKind kKinds[] = {
    {"RADIO", "1-KATH-DIPOLE-FM", 4.6, 1, 100, 3000},
    {"DAB VHF", "DAB-VHF-2DIPOLE-PANEL", 8.0, 0, 200, 5000},
    {"DVBT", "UHF-TV-2X8-PANEL", 15.1, 1, 50, 1500},
};

// Band III DAB blocks 10A..12D with their centre frequencies, MHz.
inline const struct {
    const char* block;
    double mhz;
} kDabBlocks[] = {{"10A", 209.936}, {"10B", 211.648}, {"10C", 213.360}, {"10D", 215.072},
                  {"11A", 216.928}, {"11B", 218.640}, {"11C", 220.352}, {"11D", 222.064},
                  {"12A", 223.936}, {"12B", 225.648}, {"12C", 227.360}, {"12D", 229.072}};

// Arc-seconds as the tables' packed degrees, minutes and seconds ("380930.0" for 38 09 30).
inline std::string PackedCoord(ArcSecondCoordinate arcSeconds) {
    const long s = std::lround(arcSeconds);
    return std::to_string((s / 3600) * 10000 + (s % 3600 / 60) * 100 + s % 60) + ".0";
}

inline std::string Fixed(double v, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace detail

// `geoFolder`: the program folder's terrain tiles. `PopThreshold`: the run's, which doubles the
// windows below 66 dBuV/m. Throws when the tiles leave no room for a plant.
inline std::vector<RegisterPlant> SyntheticRegister(int count, const std::string& geoFolder, int PopThreshold,
                                                    std::uint32_t seed = 20261216) {
    namespace fs = std::filesystem;
    std::mt19937 rng(seed);
    const auto uniform = [&rng](double lo, double hi) { return lo + (hi - lo) * (rng() / 4294967296.0); };
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };

    TileCache tiles(geoFolder);
    // The shipped tiles by their names (E015N38.dem: south-west corner 15 E, 38 N) and their
    // bounding box, where the plants are drawn; holes in it are refused below.
    std::set<std::pair<int, int>> shipped;
    int west = 180, east = -180, south = 90, north = -90;
    for (const auto& entry : fs::directory_iterator(geoFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != 11 || entry.path().extension() != ".dem") continue;
        const int tx = std::stoi(name.substr(1, 3)) * (name[0] == 'W' ? -1 : 1);
        const int ty = std::stoi(name.substr(5, 2)) * (name[4] == 'S' ? -1 : 1);
        shipped.insert({tx, ty});
        west = std::min(west, tx), east = std::max(east, tx);
        south = std::min(south, ty), north = std::max(north, ty);
    }
    if (shipped.empty()) throw std::runtime_error("no terrain tile in " + geoFolder);
    const auto onShippedTiles = [&shipped](const TileRange& r) {
        for (int tx = r.west; tx <= r.east; ++tx)
            for (int ty = r.south; ty <= r.north; ++ty)
                if (!shipped.count({tx, ty})) return false;
        return true;
    };

    std::vector<RegisterPlant> plants;
    for (int k = 0; k < count; ++k) {
        const detail::PlantKind& kind = detail::kKinds[k % 3];
        const double power = std::round(uniform(kind.minPowerW, kind.maxPowerW) / 10) * 10;
        MapWindow window;
        ArcSecondCoordinate lon = 0, lat = 0;
        float ground = 0;
        for (int tries = 0;; ++tries) {
            if (tries == 100000) throw std::runtime_error("no room on the shipped terrain for a plant");
            lon = std::round(uniform(west, east + 1) * 3600);
            lat = std::round(uniform(south, north + 1) * 3600);
            SetMapWindowGeometry(window, lon, lat, OneStationMapScale(kind.gainDb, power, PopThreshold), 200);
            if (!onShippedTiles(window.DemTileWindow())) continue;
            ground = TerrainHeight(tiles, lon, lat);
            if (ground > 0) break;  // on land: a mast at sea is no register's
        }
        std::string frequency, channel;
        if (k % 3 == 0) {
            frequency = detail::Fixed(87.6 + 0.1 * pick(204), 1), channel = "FM";
        } else if (k % 3 == 1) {
            const auto& b = detail::kDabBlocks[pick(12)];
            frequency = detail::Fixed(b.mhz, 3), channel = b.block;
        } else {
            const int ch = 21 + pick(40);
            frequency = detail::Fixed(306.0 + 8 * ch, 1), channel = std::to_string(ch);
        }
        char number[16];
        std::snprintf(number, sizeof number, "%04d", k + 1);
        const std::vector<std::string> fields{
            kind.service,
            std::string("REG ") + number + " " + channel,
            std::string("SITE ") + number,
            detail::PackedCoord(lon),
            detail::PackedCoord(lat),
            std::to_string(std::lround(ground)),
            std::to_string(50 + 10 * pick(6)),  // study radius, km
            "REGISTER",
            frequency,
            channel,
            "0",
            detail::Fixed(power, 0),
            "1.5",
            "1",
            "0",
            "c:\\nebw\\antenne",
            kind.antenna,
            detail::Fixed(kind.gainDb, 1),
            std::to_string(kind.polarisation),
            std::to_string(30 * pick(12)),  // rotation, degrees
            "0",
            std::to_string(15 + 5 * pick(10)),  // height above ground, m
        };
        std::string line;
        for (std::size_t f = 0; f < fields.size(); ++f) line += (f ? ";" : "") + fields[f];
        plants.push_back({kind.service, line + "\r\n"});
    }
    return plants;
}

}  // namespace nebw::bench
