// Builds the sample terrain tiles: resamples raw elevation grids bilinearly onto the 6-arc-second
// grid of the program's 1-degree .dem tiles (601 x 601 little-endian samples, row 0 south).
//
//   nebw_terrain_sample --out <geo folder> [--esri <grid.txt>]... [--hgt-zip <N43E007.hgt.zip>]...
//                       <tile name>...
//
// Sources: ESRI ASCII grids (cell-centre values, first line north, NODATA for sea) and zipped
// SRTM .hgt tiles (big-endian, row 0 north, -32768 void, 0 sea; voids are filled from the land
// around them). Where the sample position falls
// into a sea or no-data cell of every source, the tile holds exactly 0; elsewhere the first
// source with land there gives the bilinear value of its land neighbours. Land never becomes 0,
// because the models read 0 as sea: a land value that rounds to 0 is written as 1.

#include "core/TerrainTiles.h"
#include "core/TextFile.h"

#ifdef NEBW_HAVE_LIBZIP
#include <zip.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using nebw::kTileSamples;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Regular grid of sample values, rows from south to north; NaN marks sea and no-data.
struct SourceGrid {
    std::string name;
    double lon0 = 0;     // degrees of sample (0, 0), the south-west one
    double lat0 = 0;
    double spacing = 0;  // degrees
    int cols = 0;
    int rows = 0;
    std::vector<double> values;

    double At(int row, int col) const { return values[static_cast<std::size_t>(row) * cols + col]; }

    // Bilinear value of the land samples around (lon, lat); nothing when the nearest sample is sea
    // or no-data or the point lies outside the grid.
    std::optional<double> Sample(double lon, double lat) const {
        const double fx = (lon - lon0) / spacing;
        const double fy = (lat - lat0) / spacing;
        const double nx = std::round(fx);
        const double ny = std::round(fy);
        if (nx < 0 || ny < 0 || nx > cols - 1 || ny > rows - 1) return std::nullopt;
        if (std::isnan(At(static_cast<int>(ny), static_cast<int>(nx)))) return std::nullopt;
        const int c0 = std::clamp(static_cast<int>(std::floor(fx)), 0, std::max(cols - 2, 0));
        const int r0 = std::clamp(static_cast<int>(std::floor(fy)), 0, std::max(rows - 2, 0));
        const double tx = std::clamp(fx - c0, 0.0, 1.0);
        const double ty = std::clamp(fy - r0, 0.0, 1.0);
        double sum = 0;
        double weights = 0;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                const int r = std::min(r0 + i, rows - 1);
                const int c = std::min(c0 + j, cols - 1);
                const double v = At(r, c);
                const double w = (i ? ty : 1 - ty) * (j ? tx : 1 - tx);
                if (std::isnan(v) || w <= 0) continue;
                sum += w * v;
                weights += w;
            }
        }
        if (weights <= 0) return At(static_cast<int>(ny), static_cast<int>(nx));
        return sum / weights;
    }
};

std::string ReadAll(const std::string& path) {
    std::optional<std::string> bytes = nebw::ReadFileBytes(path);
    if (!bytes) throw std::runtime_error("cannot read " + path);
    return std::move(*bytes);
}

SourceGrid ReadEsriGrid(const std::string& path) {
    std::istringstream in(ReadAll(path));
    in.imbue(std::locale::classic());
    SourceGrid g;
    g.name = path;
    double xll = 0, yll = 0, cell = 0, nodata = -9999;
    bool centreCorner = false;
    for (int k = 0; k < 6; ++k) {
        std::string key;
        double value = 0;
        if (!(in >> key >> value)) throw std::runtime_error("bad grid header in " + path);
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (key == "ncols") g.cols = static_cast<int>(value);
        else if (key == "nrows") g.rows = static_cast<int>(value);
        else if (key == "xllcorner") xll = value;
        else if (key == "yllcorner") yll = value;
        else if (key == "xllcenter") xll = value, centreCorner = true;
        else if (key == "yllcenter") yll = value, centreCorner = true;
        else if (key == "cellsize") cell = value;
        else if (key == "nodata_value") nodata = value;
        else throw std::runtime_error("unknown grid header " + key + " in " + path);
    }
    if (g.cols < 2 || g.rows < 2 || cell <= 0) throw std::runtime_error("bad grid size in " + path);
    g.spacing = cell;
    g.lon0 = centreCorner ? xll : xll + cell / 2;
    g.lat0 = centreCorner ? yll : yll + cell / 2;
    g.values.assign(static_cast<std::size_t>(g.cols) * g.rows, kNaN);
    for (int fileRow = 0; fileRow < g.rows; ++fileRow) {
        const int row = g.rows - 1 - fileRow;  // the file starts with the northern row
        for (int c = 0; c < g.cols; ++c) {
            double v = 0;
            if (!(in >> v)) throw std::runtime_error("grid " + path + " ends early");
            if (v != nodata && v > -1000) g.values[static_cast<std::size_t>(row) * g.cols + c] = v;
        }
    }
    return g;
}

// SRTM voids lie mostly on steep land: each pass gives every void that touches land the mean of its
// land neighbours, until no void touches land any more. Voids surrounded by sea stay sea.
[[maybe_unused]] void FillVoids(SourceGrid& g, std::vector<std::size_t> voids) {
    while (!voids.empty()) {
        std::vector<std::pair<std::size_t, double>> filled;
        std::vector<std::size_t> left;
        for (std::size_t index : voids) {
            const int row = static_cast<int>(index / g.cols);
            const int col = static_cast<int>(index % g.cols);
            double sum = 0;
            int n = 0;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = row + dr, c = col + dc;
                    if ((dr == 0 && dc == 0) || r < 0 || c < 0 || r >= g.rows || c >= g.cols) continue;
                    const double v = g.At(r, c);
                    if (!std::isnan(v)) sum += v, ++n;
                }
            }
            if (n > 0) filled.emplace_back(index, sum / n);
            else left.push_back(index);
        }
        if (filled.empty()) break;
        for (const auto& [index, value] : filled) g.values[index] = value;
        voids = std::move(left);
    }
}

#ifdef NEBW_HAVE_LIBZIP
SourceGrid ReadHgtZip(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) throw std::runtime_error("cannot open " + path);
    std::string entryName;
    std::string bytes;
    for (zip_int64_t k = 0; k < zip_get_num_entries(archive, 0); ++k) {
        std::string name = zip_get_name(archive, static_cast<zip_uint64_t>(k), 0);
        if (name.size() < 4 || (name.substr(name.size() - 4) != ".hgt" && name.substr(name.size() - 4) != ".HGT"))
            continue;
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(k), 0, &st);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(k), 0);
        if (!file) break;
        bytes.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t got = zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        if (got != static_cast<zip_int64_t>(st.size)) bytes.clear();
        entryName = name.substr(name.find_last_of('/') + 1);
        break;
    }
    zip_close(archive);
    if (bytes.empty()) throw std::runtime_error("no .hgt in " + path);

    // N43E007.hgt: south-west corner 43 N, 7 E.
    if (entryName.size() < 7) throw std::runtime_error("unexpected .hgt name in " + path);
    const int lat = std::stoi(entryName.substr(1, 2)) * (entryName[0] == 'S' || entryName[0] == 's' ? -1 : 1);
    const int lon = std::stoi(entryName.substr(4, 3)) * (entryName[3] == 'W' || entryName[3] == 'w' ? -1 : 1);
    const int side = static_cast<int>(std::lround(std::sqrt(bytes.size() / 2.0)));
    if (side < 2 || static_cast<std::size_t>(side) * side * 2 != bytes.size())
        throw std::runtime_error("unexpected .hgt size in " + path);

    SourceGrid g;
    g.name = path;
    g.lon0 = lon;
    g.lat0 = lat;
    g.spacing = 1.0 / (side - 1);
    g.cols = side;
    g.rows = side;
    g.values.assign(static_cast<std::size_t>(side) * side, kNaN);
    std::vector<std::size_t> voids;
    for (int fileRow = 0; fileRow < side; ++fileRow) {
        const int row = side - 1 - fileRow;  // row 0 of the file is the northern edge
        for (int c = 0; c < side; ++c) {
            const std::size_t at = (static_cast<std::size_t>(fileRow) * side + c) * 2;
            const auto v = static_cast<std::int16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                                     static_cast<unsigned char>(bytes[at + 1]));
            const std::size_t index = static_cast<std::size_t>(row) * side + c;
            if (v == -32768) voids.push_back(index);
            else if (v != 0) g.values[index] = v;
        }
    }
    FillVoids(g, voids);
    return g;
}
#endif

bool ParseTileName(const std::string& name, int& lon, int& lat) {
    if (name.size() != 7 || (name[0] != 'E' && name[0] != 'W') || (name[4] != 'N' && name[4] != 'S')) return false;
    try {
        lon = std::stoi(name.substr(1, 3)) * (name[0] == 'W' ? -1 : 1);
        lat = std::stoi(name.substr(5, 2)) * (name[4] == 'S' ? -1 : 1);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void PutSample(std::string& bytes, std::size_t index, int h) {
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    nebw::EncodeTileSample(h, low, high);
    bytes[2 * index] = static_cast<char>(low);
    bytes[2 * index + 1] = static_cast<char>(high);
}

void WriteTile(const std::string& folder, const std::string& name, const std::vector<SourceGrid>& sources) {
    int tx = 0;
    int ty = 0;
    if (!ParseTileName(name, tx, ty)) throw std::runtime_error("bad tile name " + name);
    std::string bytes(nebw::kTileFileBytes, '\0');
    long land = 0;
    for (int r = 0; r < kTileSamples; ++r) {
        const double lat = ty + r * nebw::kTileSampleSpacing / 3600;
        for (int c = 0; c < kTileSamples; ++c) {
            const double lon = tx + c * nebw::kTileSampleSpacing / 3600;
            int h = 0;
            for (const SourceGrid& g : sources) {
                if (const auto v = g.Sample(lon, lat)) {
                    h = static_cast<int>(std::clamp(std::nearbyint(*v), -32767.0, 32767.0));
                    if (h == 0) h = 1;  // land, not sea
                    ++land;
                    break;
                }
            }
            PutSample(bytes, static_cast<std::size_t>(r) * kTileSamples + c, h);
        }
    }
    nebw::ReplaceFileContents(nebw::JoinPath(folder, name + ".dem"), bytes);
    std::cout << name << ".dem: " << land << " land samples of " << kTileSamples * kTileSamples << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string out;
        std::vector<SourceGrid> sources;
        std::vector<std::string> tiles;
        for (int k = 1; k < argc; ++k) {
            const std::string arg = argv[k];
            if ((arg == "--out" || arg == "--esri" || arg == "--hgt-zip") && k + 1 < argc) {
                const std::string value = argv[++k];
                if (arg == "--out") {
                    out = value;
                } else if (arg == "--esri") {
                    sources.push_back(ReadEsriGrid(value));
                } else {
#ifdef NEBW_HAVE_LIBZIP
                    sources.push_back(ReadHgtZip(value));
#else
                    throw std::runtime_error("built without libzip: cannot read " + value);
#endif
                }
            } else {
                tiles.push_back(arg);
            }
        }
        if (out.empty() || tiles.empty()) {
            std::cerr << "usage: nebw_terrain_sample --out <folder> [--esri <grid>]... [--hgt-zip <zip>]... <tile>...\n";
            return 2;
        }
        for (const std::string& t : tiles) WriteTile(out, t, sources);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "nebw_terrain_sample: " << e.what() << "\n";
        return 1;
    }
}
