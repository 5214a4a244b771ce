// Writes the seed corpora of the fuzz targets: nebw_fuzz_seeds <corpus> <data/app> <shared data>
// [<built program folder>]
//   - the shipped files of the program folder (data/app) and the ITU tables of the shared data,
//     copied to the target that reads them;
//   - small files written by the program's own writers: projects of one to three slots under
//     each file marker, polygons, option and settings files, zip packages with refused names,
//     clashes, a deflate bomb and absurd central-directory sizes, a signed updater;
//   - from a built program folder, when one is named: the converted terrain and geodata tiles, the
//     municipal table and the own-curve table.
// Every seed goes to <corpus>/<target>/. Nothing here comes from outside the program's own files.
#include "core/Coordinates.h"
#include "core/FileReplacement.h"
#include "core/NumberText.h"
#include "core/P1546Curves.h"
#include "core/OwnCurves.h"
#include "core/TerrainTiles.h"
#include "core/TextFile.h"
#include "maintenance/OldProjectFiles.h"
#include "maintenance/UpdatePackage.h"
#include "mapview/StudyPolygon.h"
#include "pointstudy/PointListFile.h"
#include "project/ProjectCodec.h"
#include "project/ProjectFile.h"
#include "radiolink/LinkFile.h"
#include "startup/ChannelPlans.h"
#include "startup/GeodataSettings.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/AntennaPatterns.h"
#include "stations/SiteFile.h"
#include "stations/StationsFile.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;
using namespace nebw;

namespace {

// main sets this from the first argument before it calls a seed function, and Seed builds its
// target folders under it. Called earlier, Seed would find it empty and write relative to the
// working folder.
fs::path corpus;

// Creates the target's folder on demand and truncates what is there, so a second seed with the
// same target and name replaces the first. Names within one target must therefore differ if both
// seeds are to stay.
void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
    const fs::path folder = corpus / target;
    fs::create_directories(folder);
    // Binary mode keeps CR LF pairs, NULs and lone CRs as given, which matters because many seeds
    // differ in just those bytes.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is caught here too: writing to a failed stream leaves it
    // failed. The exception travels up to main and ends the run.
    if (!out) throw std::runtime_error("cannot write seed " + (folder / name).string());
}

// Throws for a file that cannot be opened. A caller whose file is optional has to test for it
// first or go through SeedFile.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies a file that may be missing (an optional shared table, a program folder not built).
void SeedFile(const std::string& target, const fs::path& path, const std::string& prefix = "") {
    // With the error code a path that cannot be examined counts as "not a regular file" and is
    // skipped, where the other overload could throw and end the whole run.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return;
    // The seed keeps the file's own name without its folder, so two files of the same name copied
    // to one target end up as one seed. The prefix goes in front of the bytes, not into the name.
    Seed(target, path.filename().string(), prefix + Read(path));
}

// A string as FuzzedDataProvider::ConsumeRandomLengthString reads it back whole: backslashes
// doubled, then a backslash and another character to end it.
std::string ProviderString(std::string_view s) {
    std::string out;
    for (char c : s) {
        out += c;
        // The provider takes a backslash as the start of an escape: a doubled one gives one
        // backslash back, one followed by another character ends the string. So a\b is written as
        // a\\b and then the end mark.
        if (c == '\\') out += '\\';
    }
    // The provider consumes the dot together with the backslash, so whatever is appended after
    // this string starts cleanly at the next value.
    return out + "\\.";
}

// ---- Zip packages ----

struct ZipItem {
    // Goes into the archive as given, with no check or tidying, which is what lets the package
    // seeds carry parent steps, drive letters and absolute paths.
    std::string name;
    // For a Link this is the path the link points to, since a zip archive stores a link's target
    // as the entry's content. A Folder ignores it.
    std::string bytes;
    // The defaults of this field and the next make a two-value item such as {"x.txt", "new"} a
    // plain file stored without compression.
    enum Kind { File, Folder, Link } kind = File;
    bool deflate = false;
};

// Builds the archive in a temporary file and reads it back as bytes. The process id in the file
// name keeps two runs at the same time apart.
std::string Zip(const std::vector<ZipItem>& items) {
    const fs::path path = fs::temp_directory_path() / ("nebw-seed-" + std::to_string(::getpid()) + ".zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open failed");
    for (const ZipItem& item : items) {
        zip_int64_t index = -1;
        if (item.kind == ZipItem::Folder) {
            index = zip_dir_add(archive, item.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The final 0 tells libzip not to take over the buffer. It reads the bytes when the
            // archive is closed, so the items must stay alive and unchanged until zip_close has
            // returned.
            zip_source_t* source = zip_source_buffer(archive, item.bytes.data(), item.bytes.size(), 0);
            // With the overwrite flag a second entry of exactly the same name replaces the first
            // instead of failing. Two entries for one file therefore need different spellings,
            // such as x.txt and ./x.txt.
            index = zip_file_add(archive, item.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        if (index < 0) throw std::runtime_error("cannot add " + item.name + ": " + zip_strerror(archive));
        const auto i = static_cast<zip_uint64_t>(index);
        // Stored entries keep their content readable in the archive, so a mutation of those bytes
        // reaches the content directly and not through a deflate stream.
        zip_set_file_compression(archive, i, item.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        // The upper 16 bits of a Unix entry's external attributes hold its file mode. The link
        // type in that mode is what makes an unpacker see a symbolic link and not a small text
        // file.
        if (item.kind == ZipItem::Link)
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // libzip writes the archive here and not while entries are added, so a problem with the data
    // or the temporary folder shows up at this call.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    // libzip writes no file for an archive without entries: that is its end record alone.
    if (items.empty()) return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    std::string bytes = Read(path);
    fs::remove(path);
    return bytes;
}

// Overwrites bytes in place, lowest byte first, and leaves the length alone: 0x7FFFFFFF at width 4
// becomes FF FF FF 7F. The range from at to at + width must lie inside the string, and width may
// be at most 4, the size of the value.
void PutLe(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Several packages put an ordinary x.txt ahead of the troublesome entry. A reader that unpacks as
// it goes would already have written x.txt when it meets the bad name, so these seeds tell
// checking first from checking on the way.
void PackageSeeds() {
    const std::string t = "data_package";
    Seed(t, "plain.zip", Zip({{"E015N37.dem", "tile"}, {"roads/", "", ZipItem::Folder}, {"towns/sicily.txt", "Messina"}}));
    Seed(t, "replaces.zip", Zip({{"x.txt", "new x", ZipItem::File, true}, {"roads/E015N38.ad4", "more roads"}}));
    Seed(t, "parent-step.zip", Zip({{"x.txt", "new"}, {"../outside/secret.txt", "escaped"}}));
    Seed(t, "absolute.zip", Zip({{"/tmp/nebw-absolute.txt", "x"}}));
    Seed(t, "drive-letter.zip", Zip({{"C:\\absolute.txt", "x"}, {"c:relative.txt", "y"}}));
    Seed(t, "backslash-parent.zip", Zip({{"..\\outside\\secret.txt", "x"}}));
    Seed(t, "symlink.zip", Zip({{"x.txt", "new"}, {"evil", "/etc/passwd", ZipItem::Link}}));
    Seed(t, "through-link.zip", Zip({{"x.txt", "new"}, {"link/secret.txt", "written through the link"}}));
    Seed(t, "file-and-folder.zip", Zip({{"x.txt", "new"}, {"a/", "", ZipItem::Folder}, {"a", "file a"}}));
    Seed(t, "file-before-clash.zip", Zip({{"x.txt", "new"}, {"kept.txt/y.txt", "y"}}));
    Seed(t, "file-named-like-folder.zip", Zip({{"x.txt", "new"}, {"roads", "not a folder"}}));
    Seed(t, "same-name-twice.zip", Zip({{"x.txt", "first"}, {"./x.txt", "second"}}));
    // A deflate bomb: 4 MB of zeros in 4 kilobytes (deflate expands at most about a thousandfold,
    // so a larger bomb only needs a longer input).
    Seed(t, "deflate-bomb.zip", Zip({{"bomb.bin", std::string(4u << 20, '\0'), ZipItem::File, true}}));
    // Absurd central-directory sizes and offsets in the end record.
    const std::string sound = Zip({{"x.txt", "new x"}, {"y.txt", "new y"}});
    // The end record stands last in an archive, so the search runs from the back and cannot stop
    // at the same four bytes in an entry's content. The offsets below count from its signature.
    const std::size_t eocd = sound.rfind(std::string("PK\x05\x06", 4));
    if (eocd != std::string::npos) {
        // Each variant starts from the sound archive again, so one kind of damage is tested at a
        // time. Here both entry counts, at 8 for this disk and at 10 in total, claim 65535 entries
        // where there are two.
        std::string a = sound;
        PutLe(a, eocd + 8, 0xFFFF, 2);
        PutLe(a, eocd + 10, 0xFFFF, 2);
        Seed(t, "cd-count.zip", a);
        std::string b = sound;
        // Offset 12 holds the size of the central directory. The value stays just below
        // 0xFFFFFFFF, which the format reserves for Zip64, so it reads as a plain but impossible
        // size.
        PutLe(b, eocd + 12, 0xFFFFFFF0u, 4);
        Seed(t, "cd-size.zip", b);
        std::string c = sound;
        // Offset 16 holds the start of the central directory. This is the largest signed 32-bit
        // value, about 2 GB into an archive of a few hundred bytes.
        PutLe(c, eocd + 16, 0x7FFFFFFFu, 4);
        Seed(t, "cd-offset.zip", c);
    }
    Seed(t, "empty.zip", Zip({}));
}

// ---- Projects ----

ProjectRecord Project(int slots, const std::string& service) {
    // Fills a complete record, header and grid rows, that EncodeProject can write. The number of
    // stations, TxLast and the corner rows all follow from slots and have to agree.
    ProjectRecord r;
    ProjectHeader& h = r.header;
    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        // The scale is addressed from 1, not 0. Values fall by 2 for each entry, so entry 1 holds
        // 98 and entry 2 holds 96, and the colours are distinct multiples of 4000.
        h.levels.LevelScaleValue(i) = static_cast<std::int16_t>(100 - 2 * i);
        h.levels.LevelScaleColour(i) = i * 4000;
    }
    h.propagation.PropModelName = "ITU-R1546 VKQ";
    h.propagation.PropTimePercent = 50;
    h.propagation.PropLocationPercent = 50;
    h.propagation.PropClutter = 2;
    h.propagation.PropRxHeight = 10;
    h.cofdm.CofdmCN = 22;
    h.cofdm.CofdmGiTime = 224;
    h.cofdm.CofdmModulation = 4;
    // The index of the last slot, not the number of slots: three stations give 2.
    h.TxLast = static_cast<std::int16_t>(slots - 1);
    for (int s = 0; s < slots; ++s) {
        StationRecord st;
        // Coordinates are kept in seconds of arc. Slot 0 lies at 15 degrees, which is 54000, and
        // slot 1 at 15.1 degrees, which is 54360.
        st.TxLon = (15 + 0.1 * s) * 3600;
        st.TxLat = 38.2 * 3600;
        st.TxFreqMHz = 98.5 + s;
        // Services other than "RADIO" hold a channel of theirs and its frequency.
        if (service != "RADIO") {
            // at() throws when the service has fewer channels than the project has slots, so a
            // short channel list ends the run with a message instead of giving a project with a
            // made-up channel.
            st.TxChannel = ChannelList(service).at(static_cast<std::size_t>(s));
            // Replaces the frequency set above, so that channel and frequency belong together for
            // this service.
            st.TxFreqMHz = Ch2Freq(st.TxChannel, service);
        }
        st.TxPowerW = 1000;
        st.TxSiteName = "SITE " + std::to_string(s);
        st.TxAntennaName = "ISOTROPIC";
        st.TxPatternText = IsotropicPatternText();
        h.stations.push_back(st);
    }
    h.map.MapCentreLon = 15.5 * 3600;
    h.map.MapCentreLat = 38.2 * 3600;
    h.PrjName = "Seed";
    h.PrjMunicipality = "MESSINA";
    h.PrjService = service;
    h.StudyDate = "14/12/2026";
    h.StudyTime = "08:00:00";
    h.PrjNotes = "notes";
    h.study.stCover = true;
    h.study.txEnable[0] = 1;
    // Sizes the grid for this number of slots. It has to come before the loop below, which writes
    // into it.
    r.corners = ProjectCornerRows(slots);
    for (int s = 0; s < slots; ++s)
        for (int row = 0; row <= kProjectGridSize; row += 7)
            for (int col = 0; col < kProjectGridSize; col += 5) {
                // Steps of 7 rows and 5 columns leave most grid points at their initial value, so
                // valid and unset points both occur. Rows run up to and including
                // kProjectGridSize, columns stop one short of it. Row 7, column 5 gets a first
                // loss of 1.2.
                r.corners.TxCornerValid(s, row, col) = 1;
                r.corners.TxCornerLoss1(s, row, col) = static_cast<float>(row + col) / 10;
                r.corners.TxCornerLoss2(s, row, col) = 3.5f;
            }
    return r;
}

void ProjectSeeds() {
    const char* markers[] = {"NEB5-04015", "NEB5-04001", "NEB5-01023", "NEB5-00101", "NEBW-02005",
                             "NEBW-01001", "NEBM-00001", "NEBM-00002", "NEBM-00003"};
    int n = 0;
    for (int slots = 1; slots <= 3; ++slots) {
        // Tying a different service to each slot count covers projects with and without channels
        // without multiplying the number of seeds.
        const std::string service = slots == 1 ? "RADIO" : slots == 2 ? "DVBT-2" : "DAB VHF";
        const std::string current = EncodeProject(Project(slots, service));
        for (const char* marker : markers) {
            std::string bytes = current;
            // The markers are ten characters long, as is the part they replace, so the rest of the
            // file keeps its place. The body stays as EncodeProject writes it, and a reader that
            // goes by an older marker meets it under that marker's layout.
            bytes.replace(0, 10, marker);
            const std::string name = std::string(marker) + "-" + std::to_string(slots) + ".neb";
            for (const char* t : {"project_decode", "project_open", "project_header"}) Seed(t, name, bytes);
            ++n;
        }
        // Without a marker: the oldest layout from byte 0.
        for (const char* t : {"project_decode", "project_open"}) Seed(t, "nomarker-" + std::to_string(slots) + ".neb", current.substr(10));
        // The header alone, for the peek (the grid rows add nothing it reads).
        ProjectHeader h = DecodeProjectHeader(current);
        // Decoding the encoded project gives the header's length in bytes, and the cut falls
        // exactly there. A fixed number would not do, because the three projects differ in their
        // number of stations.
        Seed("project_peek", "header-" + std::to_string(slots) + ".neb", current.substr(0, h.HeaderLength));
    }
    Seed("project_peek", "old-format.neb", "*old record-based project");
    Seed("project_open", "old-format.neb", "*old record-based project");
    Seed("project_open", "population.csv", "Header\r\na,b,c,d,e,f,120\r\nshort,line\r\n");
    // Fields of the codec: numbers of one to three bytes under every form.
    for (int nby = 1; nby <= 3; ++nby)
        for (int NDC = 0; NDC <= 3; ++NDC)
            for (int NG = 0; NG <= 1; ++NG) {
                // Packs the three choices into one number from 0 to 23 without overlap: nby - 1
                // gives 0 to 2, NDC counts in threes, NG adds 12. Two bytes, NDC 3 and NG 1 give 1
                // + 9 + 12 = 22.
                const int selector = (nby - 1) + 3 * NDC + 12 * NG;
                std::string bytes(1, static_cast<char>(selector));
                bytes += static_cast<char>(5);
                try {
                    // Not every width and form can hold 12.5 or -12.5, and the codec reports that
                    // by throwing. The handler then puts in as many filler bytes as the number
                    // would have taken, so the fields behind it keep their place.
                    bytes += PutNebN(NG ? -12.5f : 12.5f, nby, NDC, NG);
                } catch (const ProjectCodecError&) {
                    bytes += std::string(static_cast<std::size_t>(nby), '\x7F');
                }
                bytes += PutNebT("MESSINA", 10) + PutNebB(true);
                Seed("project_codec", "field-" + std::to_string(selector), bytes);
            }
}

// ---- Everything else ----

void TextSeeds(const fs::path& app, const fs::path& shared) {
    for (const char* v : {"1 452.960", "21.d22", "-1E+15", ".5", "1e300", "5D43", "-0", "12,5", "1e-320"})
        Seed("number_text", std::string("n-") + std::to_string(std::hash<std::string>{}(v) % 100000), std::string("#,##0.000") + "\\." + v);
    // Each value is written both as a latitude and as a longitude, so 179.999 degrees also gives a
    // latitude well beyond the pole.
    for (double s : {0.0, 45.5 * 3600, -74.09 * 3600, 179.999 * 3600})
        for (int lat = 0; lat <= 1; ++lat)
            Seed("coordinate_text", "c-" + std::to_string(static_cast<long>(s)) + "-" + std::to_string(lat), FormatCoord(s, lat));
    for (const char* v : {"0092300", "451230", "-0740530.25", "S163800", "s451230"})
        Seed("coordinate_text", std::string("p-") + v, v);

    SeedFile("location_table", app / "locpr.txt");
    SeedFile("geodetail_settings", app / "optiongeodet.txt");
    Seed("geodetail_settings", "default.txt", GeoDetailSettingsText(DefaultGeoDetailSettings()));
    for (const char* f : {"option.txt", "option0.txt", "option1.txt", "option2.txt", "option3.txt", "default.txt",
                          "default0.txt", "default1.txt", "default2.txt", "default3.txt"})
        SeedFile("option_file", app / f);
    std::string written;
    // OptionFileLines gives lines without their ends, so CR LF is added here, after the last line
    // as well.
    for (const auto& line : OptionFileLines(OptionSet{})) written += line + "\r\n";
    Seed("option_file", "written.txt", written);
    SeedFile("settings_ini", app / "neb_base.ini");
    SeedFile("settings_ini", app / "neb.ini");
    {
        // SaveINI writes into a folder, not into a string, so it gets one of its own. The written
        // file is read back under the name the program uses, and the folder is removed afterwards.
        const fs::path folder = fs::temp_directory_path() / ("nebw-seed-ini-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        Settings settings;
        settings.PrjRecentFiles = {"", "/projects/a.neb", "2", "3", "4"};
        SaveINI(settings, {"RAI", "/antenne", "ISOTROPIC"}, folder.string());
        Seed("settings_ini", "written.ini", Read(folder / kSettingsFileName));
        fs::remove_all(folder);
    }
    // One target takes all three tables. The prefix puts a different digit in front of each, so
    // the input itself says which table it is.
    SeedFile("cofdm_table", app / "dabtab.txt", "0");
    SeedFile("cofdm_table", app / "ttab.txt", "1");
    SeedFile("cofdm_table", app / "t2tab.txt", "2");
    SeedFile("update_manifest", app / "update.ini");
    Seed("update_manifest", "manifest.txt", "Ver|5050||NEBW 5.05.0\r\n");

    // Unlike the files copied by SeedFile, this folder has to exist: the iterator throws when it
    // cannot open it, and the run ends. The comparison of the extension is exact, so .PAT would be
    // passed over.
    for (const auto& entry : fs::directory_iterator(app / "antenne"))
        if (entry.path().extension() == ".pat") SeedFile("antenna_pattern", entry.path());
    Seed("antenna_pattern", "isotropic.pat", IsotropicPatternText());

    SeedFile("site_file", app / "site.sit");
    // The literals are split after the degree sign on purpose. A hex escape takes in all hex
    // digits that follow, so \xB0 directly before 26 would be read as one longer, invalid escape.
    Seed("site_file", "written.sit", SiteRecordLine({"ROMA M.MARIO", "E 12\xC2\xB0" "26'44.0''", "N 41\xC2\xB0" "55'06.0''", "139.0", "255"}) + "\r\n");
    // The path finder's scan: the sample site file, sites near and far from its origin, and
    // positions off the globe or damaged.
    SeedFile("path_finder_sites", app / "site.sit");
    // ORIGIN and POLE share one longitude, and POLE lies a tenth of a second beyond 90 degrees, so
    // it tests the limit itself. FAR EAST has a degree number too long for an integer, and the
    // last line has too few columns.
    Seed("path_finder_sites", "near-far-off.sit",
         SiteRecordLine({"MONTALTO", "E 15\xC2\xB0" "55'00.0''", "N 38\xC2\xB0" "09'36.0''", "1300.0", "0"}) + "\r\n" +
             SiteRecordLine({"ROMA M.MARIO", "E 12\xC2\xB0" "26'44.0''", "N 41\xC2\xB0" "55'06.0''", "139.0", "255"}) + "\r\n" +
             SiteRecordLine({"FAR EAST", "E 15444444444444444444444\xC2\xB0" "00'00.0''", "N 38\xC2\xB0" "09'30.0''", "0", "0"}) +
             "\r\n" + SiteRecordLine({"POLE", "E 15\xC2\xB0" "27'42.0''", "N 90\xC2\xB0" "00'00.1''", "0", "0"}) + "\r\n" +
             SiteRecordLine({"ORIGIN", "E 15\xC2\xB0" "27'42.0''", "N 38\xC2\xB0" "09'30.0''", "0", "0"}) + "\r\n" +
             "short\tline\r\n");
    SeedFile("stations_file", app / "stations.sta");
    SeedFile("plants_table", app / "plants-sample.csv");
    SeedFile("register_text", app / "agcom-sample.txt");
    Seed("stations_file", "written.sta", StationLineText("RADIO", "RADIO UNO", StationRecord{}, "14/12/2026", "08:00:00") + "\r\n");
    // A table of fixed columns: names are padded with blanks to 20 characters, and the blanks
    // between the other columns count too. Retyping a line with other spacing shifts what is read.
    Seed("pos_list", "postcom.pos", "MESSINA             IT    0153316   0381138   00003   00000255\r\n"
                                    "ROMA M.MARIO        IT    0122644   0415506   00139   00065280\r\n");

    StudyPolygon polygon;
    for (int n : {3, 101}) {
        polygon.PolygonCount = n;
        for (int i = 0; i < n; ++i) {
            // The index is used as an angle in radians, so the points lie about one radian apart
            // on an oval around 15 E, 38 N. Point 0 is at 55800, 136800. Three points make a
            // simple triangle, while 101 go round many times and cross their own outline.
            polygon.StudyPolygonLon[static_cast<std::size_t>(i)] = (15 + 0.5 * std::cos(i)) * 3600;
            polygon.StudyPolygonLat[static_cast<std::size_t>(i)] = (38 + 0.5 * std::sin(i)) * 3600;
        }
        Seed("polygon_file", "polygon-" + std::to_string(n) + ".pol", PolygonFileBytes(polygon));
    }

    std::string idd = "h0\th1\th2\th3\th4\th5\th6\th7\th8\th9\th10\th11\th12\th13\th14\th15\th16\th17\th18\th19\th20\th21\th22\th23\r\n";
    for (const char* town : {"Messina\t15.55\t38.19\t1", "Reggio Calabria\t15.65\t38.11\t0", "Catania\t15.08\t37.50\t1"}) {
        const auto f = SplitText(town, '\t');
        std::string line = f[0] + "\tIT";
        // Fills columns 2 to 19 with their own numbers. With name and country before them and
        // residents, flag, longitude and latitude after, the line has 24 columns, matching h0 to
        // h23 in the heading.
        for (int i = 2; i < 20; ++i) line += "\t" + std::to_string(i);
        line += "\t230000\t" + f[3] + "\t" + f[1] + "\t" + f[2] + "\r\n";
        idd += line;
    }
    Seed("demographic_table", "towns.idd", idd);
    Seed("geodata_tiles", "lines.ad4", "15.1000000\t38.1000000\t15.2000000\t38.2000000\r\n15.2\t38.2\t15.3\t38.3\tx\r\n");
    Seed("geodata_tiles", "cities.cty", "Tunis\tTN\t10.18\t36.8\r\nValletta\tMT\t14.51\t35.9\r\n");
    // The two blocks differ in form: the first has heights, except in its last point, and the
    // second has line breaks and blanks around its points, no heights and a longitude that changes
    // sign.
    Seed("boundary_kml", "two-blocks.kml",
         "<kml><coordinates>15.1,38.1,0 15.2,38.2,0 15.3,38.3</coordinates>\n<coordinates>\n  -0.5,43.5 0.5,43.5\n</coordinates></kml>");

    // A whole terrain tile written by the tile encoder, and a short one.
    std::string tile(static_cast<std::size_t>(kTileFileBytes), '\0');
    for (int row = 0; row < kTileSamples; ++row)
        for (int col = 0; col < kTileSamples; ++col) {
            std::uint8_t low = 0, high = 0;
            // Gives heights from -200 to 2799, so samples below sea level are encoded as well. The
            // slope changes along both axes, which would show rows and columns being swapped.
            EncodeTileSample((row * 7 + col * 3) % 3000 - 200, low, high);
            // A sample takes two bytes, low byte first. Row 0, column 3 starts at byte 6 and holds
            // 9 - 200 = -191.
            const std::size_t at = static_cast<std::size_t>(row) * kTileRowBytes + 2 * static_cast<std::size_t>(col);
            tile[at] = static_cast<char>(low);
            tile[at + 1] = static_cast<char>(high);
        }
    Seed("terrain_tile", "written-E015N37.dem", tile);
    Seed("terrain_tile", "short.dem", tile.substr(0, 4000));

    // The ITU tables.
    SeedFile("p1546_curves", shared / "itu" / "c1546.txt");
    std::error_code ec;
    if (fs::is_regular_file(shared / "itu" / "c1546.txt", ec)) {
        const std::string c1546 = Read(shared / "itu" / "c1546.txt");
        // The table is parsed and turned into the own-curve text here, so this target has a seed
        // even when no built program folder is named.
        Seed("own_curves", "derived-nebcrv.txt", DeriveOwnCurvesFromP1546(ParseP1546CurveTable(c1546)));
    }
    if (fs::is_regular_file(shared / "itu" / "dn50.txt", ec) && fs::is_regular_file(shared / "itu" / "n050.txt", ec)) {
        const std::string dn50 = Read(shared / "itu" / "dn50.txt");
        const std::string n050 = Read(shared / "itu" / "n050.txt");
        // The first table is escaped so that the provider finds its end, and the second follows
        // raw as the rest. Both files must exist, since one alone would not make a usable pair.
        Seed("refractivity_maps", "maps", ProviderString(dn50) + n050);
        // The first rows only: quicker to mutate.
        auto head = [](const std::string& text, int lines) {
            std::size_t at = 0;
            // Moves from one line end to the next and stops at the end of the text. With lines = 3
            // the cut falls just behind the third line feed, and a text with fewer lines is
            // returned whole.
            for (int i = 0; i < lines && at != std::string::npos; ++i) at = text.find('\n', at + 1);
            return text.substr(0, at == std::string::npos ? text.size() : at + 1);
        };
        Seed("refractivity_maps", "maps-head", ProviderString(head(dn50, 3)) + head(n050, 3));
    }

    // An updater signed with a key made here: signature, key and updater as the target splits them.
    if (sodium_init() >= 0) {
        // The key pair is new on each run, so the signed seeds differ from run to run. The secret
        // key is used for the one signature below and is not written to a seed.
        unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES], sig[crypto_sign_BYTES];
        crypto_sign_keypair(pk, sk);
        const std::string updater = "#!/bin/sh\necho updater\n";
        // The signature covers exactly the bytes of updater, so the seed must carry that text
        // unchanged to verify. The null pointer means the signature's length, which is fixed, is
        // not wanted.
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(updater.data()), updater.size(), sk);
        auto base64 = [](const unsigned char* bytes, std::size_t n) {
            std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL), '\0');
            sodium_bin2base64(out.data(), out.size(), bytes, n, sodium_base64_VARIANT_ORIGINAL);
            // libsodium's length includes the closing NUL, which must not end up in the seed. A
            // 64-byte signature needs a buffer of 89 and leaves 88 characters.
            out.resize(out.find('\0'));
            return out;
        };
        Seed("update_manifest", "signed", ProviderString(base64(sig, sizeof sig)) + ProviderString(base64(pk, sizeof pk)) + updater);
        Seed("update_manifest", "update.ini", "server=https://updates.example.invalid\r\npublickey=" + base64(pk, sizeof pk) + "\r\n");
    }
}

// ---- Radio link files ----

void LinkSeeds(const fs::path& app) {
    const std::string t = "link_file";
    SeedFile(t, app / "stretto.trt");
    LinkParameters link;
    link.TxSiteName = "CITT\xC3\x80 ALTA";
    Seed(t, "written.trt", EncodeLinkFile(link, "14/12/2026", "08:00:00"));
    std::string lfOnly = EncodeLinkFile(LinkParameters{}, "14/12/2026", "08:00:00");
    // Removing the CR leaves the LF at the same position, so the search can go on from there
    // without skipping a line end.
    for (std::size_t at = lfOnly.find("\r\n"); at != std::string::npos; at = lfOnly.find("\r\n", at)) lfOnly.erase(at, 1);
    Seed(t, "lf-only.trt", lfOnly);
    // The fixed-record versions: 20 bytes a record, blank-padded.
    auto records = [](const std::vector<std::string>& values) {
        std::string bytes;
        // A value may have at most 20 characters. A longer one would make the unsigned difference
        // wrap round to a huge count and the string constructor throw. The longest here, date and
        // time together, has 18.
        for (const std::string& v : values) bytes += v + std::string(20 - v.size(), ' ');
        return bytes;
    };
    std::vector<std::string> values = {"*", "ZUREVADI", "0092345", "455736", "10370", "1", "41", "25", "1.5",
                                       "M.SOMMAFIUME", "-0092022", "460558.5", "41", "25", "1.5",
                                       "14/12/202608:00:00"};
    Seed(t, "v1.trt", records(values));
    values[0] = "**";
    // Each version is the one before with a new mark and records added at the end, so the order of
    // these steps matters: 16 records or 320 bytes, then 18 or 360, then 19 or 380.
    values.insert(values.end(), {"350", "1955.5"});
    Seed(t, "v2.trt", records(values));
    values[0] = "**a";
    values.push_back("C");
    Seed(t, "v3.trt", records(values));
    // 230 bytes are eleven whole records and ten bytes of the twelfth, so the file breaks off
    // inside a record and not between two.
    Seed(t, "v3-short.trt", records(values).substr(0, 230));
}

// ---- Point list files ----

void PointListSeeds(const fs::path& app) {
    const std::string t = "point_list";
    SeedFile(t, app / "stretto.pdm");
    StudyPointRows rows{};
    rows[0] = {"CITT\xC3\x80", FormatCoord(41400, 0), FormatCoord(156600, 1)};
    // Row 1 is left empty, so the list has a gap between two used rows. The values also test small
    // and negative positions: half a second below zero, and -4000.25 seconds, which is 1 degree 6
    // minutes 40.25 seconds.
    rows[2] = {"  SUD  ", FormatCoord(-0.5, 0), FormatCoord(-4000.25, 1)};
    // The encoder may give no text at all, in which case the seed is an empty file. The result is
    // converted from UTF-8 to code page 1252, so the accented letter becomes one byte.
    Seed(t, "written.pdm", Utf8ToCp1252(EncodePointList(rows).value_or("")));
    Seed(t, "packed.pdm", "MESSINA\r\n0153317\r\n0381133.5\r\nOVEST\r\n-0740530.25\r\n-451230\r\n");
    std::string many;
    for (int i = 0; i < 25; ++i) many += "P\r\nS" + std::to_string(i) + "\r\nS-" + std::to_string(i) + "\r\n";
    Seed(t, "many.pdm", many);
    // The second point stops after two of its three lines, one of them ended by a lone LF and the
    // other not ended at all.
    Seed(t, "cut.pdm", "A\r\nS0\r\nS0\r\nB\nS7200");
}

// ---- FM drive-test logs ----

void FmLogSeeds() {
    const std::string t = "fm_drive_test_log";
    const auto line = [](const std::string& mhz, const std::string& centre, const std::string& pi, double lat,
                         double lon, int sample, const char* sn) {
        // Writes eight columns separated by tabs, latitude before longitude. A ninth is added when
        // sn is not null, which is the difference between the plain and the STC lines.
        std::string l = mhz + "\t61.5\t" + centre + "\t10:00:00\t" + pi + "\t" + FormatCoord(lat, 1) + "\t" +
                        FormatCoord(lon, 0) + "\t" + std::to_string(sample);
        if (sn) l += std::string("\t") + sn;
        return l + "\r\n";
    };
    std::string plain = "Misure\r\n";
    std::string stc = "STC log\r\nFreq\tLev\tCen\tT\tPI\tLat\tLon\tN\tSN\r\n";
    for (int i = 1; i <= 12; ++i) {
        const std::string mhz = i % 3 == 0 ? "108.0" : i % 3 == 1 ? "98.5" : "87.5";
        // The centre value runs from -83 to 104 and so changes sign within the log, and every
        // second line has an empty PI column. The frequency goes through 98.5, 87.5 and 108.0 in
        // turn.
        plain += line(mhz, std::to_string(i * 17 - 100), i % 2 ? "5201" : "", 137000 + i * 40, 55900 + i * 12, i, nullptr);
        stc += line(mhz, std::to_string(i * 9 - 50), "52" + std::to_string(i % 4) + "A", 137000 - i * 30, 55900, i, "31.5");
    }
    Seed(t, "plain.txt", Utf8ToCp1252(plain));
    Seed(t, "stc.txt", Utf8ToCp1252(stc));
    // The added line has no line end. Its degree signs are UTF-8 in this source and become single
    // bytes in the conversion, like those FormatCoord produces.
    Seed(t, "unended.txt", Utf8ToCp1252(plain + "98.5\t60\t0\tx\t5201\tN 38°00'00.0''\tE 15°30'00.0''\t13"));
    // Both lines are well formed apart from one value each: a frequency of 120 in the first, a
    // sample number of 0 in the second.
    Seed(t, "refused.txt", Utf8ToCp1252("Misure\r\n" + line("120", "0", "", 137000, 55900, 1, nullptr) +
                                        line("98.5", "0", "", 137000, 55900, 0, nullptr)));
    Seed(t, "short.txt", "STC\r\n");
}

// Files of a built program folder (converted at build time from the sample data).
void BuiltFolderSeeds(const fs::path& built) {
    std::error_code ec;
    if (!fs::is_directory(built, ec)) return;
    SeedFile("terrain_tile", built / "geo" / "E015N37.dem");
    SeedFile("demographic_table", built / "istat16.idd");
    // The same table goes to two targets. Without a NUL it stands there as a demographic base with
    // no population file, like base-only.idd.
    SeedFile("municipality_table", built / "istat16.idd");
    SeedFile("own_curves", built / "nebcrv.txt");
    for (const char* tile : {"E015N38.ad4", "E015N38.ad3", "E015N38.coa", "E015N37.ad4"}) SeedFile("geodata_tiles", built / "geo" / tile);
}

// Small DAB receiver logs of both layouts and a viewer options line.
void DabSeeds() {
    std::string qirx = "QIRX log\r\nh2\r\nh3\r\nh4\r\nPC_TIME\r\n";
    for (int i = 0; i < 6; ++i) {
        const std::string lat = std::to_string(38.2 + i * 0.001), lon = std::to_string(15.6 - i * 0.001);
        // Two lines share each time and position and differ in their number and level: 10 - 3 * t
        // gives 7 for the first and 4 for the second.
        for (int t = 1; t <= 2; ++t)
            qirx += "10:00:0" + std::to_string(i) + "\tx\tE1\t(ENS) ONE\t-60\t20\t15\tx\tx\t" + std::to_string(t) +
                    "\t12\t" + std::to_string(10 - 3 * t) + "\tTX " + std::to_string(t) + "\tx\tx\tx\tx\t" + lat + "\t" +
                    lon + "\r\n";
    }
    Seed("dab_log", "qirx.txt", qirx);
    std::string plain;
    for (int i = 0; i < 6; ++i)
        plain += "1\t" + std::to_string(38.2 + i * 0.001) + "\t15.6\tx\t50\t3\t-1\tx\tx\t223.936\r\n";
    Seed("dab_log", "plain.txt", plain);
    Seed("dab_log", "option_dabmap.txt", "1;400;16.3;90;80;70;60;60;255;65535;65280;16711680;0;90;80;70;60;60;\r\n");
}

// The multi-project municipality table: a demographic base and a population file, joined by a NUL.
void MunicipalitySeeds() {
    const std::string t = "municipality_table";
    std::string idd = "IdTown\tReg\tProv\r\n";
    for (int id = 1; id <= 3; ++id) {
        std::string line = std::to_string(id) + "\tSicilia\tME\t" + std::to_string(id % 2) + "\tx\tx\tx\tx\tTOWN " + std::to_string(id);
        // Together with the nine columns before and the two after, this makes 22 columns, although
        // the heading names three. Town 2 has 18 in column 9, 2000 in column 20 and 20.5 in column
        // 21.
        for (int k = 9; k <= 19; ++k) line += "\t" + std::to_string(k * id);
        idd += line + "\t" + std::to_string(1000 * id) + "\t" + std::to_string(10 * id) + ".5\r\n";
    }
    std::string popol = "IdTown;Freq. MHz;Station;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strength\r\n";
    // Towns 1 and 2 appear twice with different field strengths, once rising and once falling, so
    // the order of the lines matters to a search for the best. Town 9 is not in the base.
    for (const char* line : {"1;98.5;ST A;T;R;P;0;0;60.5", "2;101.1;ST B;T;R;P;0;0;70", "1;104;ST C;T;R;P;0;0;72",
                             "2;98.5;ST A;T;R;P;0;0;50", "3;87.6;ST D;T;R;P;0;0;40", "9;90;ST E;T;R;P;0;0;99"})
        popol += std::string(line) + "\r\n";
    // Built from a count because the literal "\0" would convert to an empty string, and the two
    // halves would run together without a separator.
    const std::string nul(1, '\0');
    Seed(t, "base-and-population.txt", idd + nul + popol);
    Seed(t, "base-only.idd", idd);
    // The NUL comes first, so the base half is empty and the population text stays in the second
    // half.
    Seed(t, "population-only.csv", nul + popol);
}

// The maintenance converters: the two texts of one program folder's inputs, joined by a NUL.
void ConverterSeeds() {
    const std::string t = "data_converters";
    const std::string nul(1, '\0');
    std::string base = "IdTown\tReg\tProv\r\n";
    for (const char* town : {"MESSINA", "ALI", "SHORT"}) {
        std::string line = "1\tSicilia\tME\t0\tx\tx\tx\tx\t" + std::string(town);
        for (int k = 9; k <= 21; ++k) line += "\t" + std::to_string(k);
        base += line + "\r\n";
    }
    // The second text has a town with blanks around its name and a line with a single column.
    // SHORT is in the base but has no line of its own here.
    Seed(t, "residents.txt", base + nul + "MESSINA\tx\tx\t220000\r\n ALI \tx\tx\t750\r\nshort\r\n");

    const auto listLine = [](const char* lon, const char* lat, const char* record) {
        std::string l(133, ' ');
        // The texts passed in must be exactly 9, 9 and 7 characters long. Then the line stays at
        // 133 and the last column ends at its edge, 126 + 7. A text of another length would shift
        // the columns behind it.
        l.replace(107, 9, lon);
        l.replace(116, 9, lat);
        l.replace(126, 7, record);
        return l;
    };
    const auto point = [](const char* lon, const char* lat) {
        std::string r(40, ' ');
        // Longitude starts at byte 8 and latitude at byte 23 of a 40-byte record. Replacing as
        // many blanks as the text is long keeps the record at 40, which matters because the
        // records follow each other without line ends.
        r.replace(8, std::string(lon).size(), lon);
        r.replace(23, std::string(lat).size(), lat);
        return r;
    };
    std::string end(40, ' ');
    end.replace(0, 3, "END");
    // In the second text one END stands alone, then come three points, two END records in a row,
    // and a last point with no END behind it.
    Seed(t, "boundaries.txt",
         listLine("012029051", "045001000", "      1") + "\r\n" + listLine("013000000", "044000000", "      5") + "\r\n" +
             listLine("014000000", "043000000", "      6") + nul + end + point("  7.50000", "45") + point("8", "45.5") +
             point("8.25", "46") + end + end + point("9", "44"));

    Seed(t, "coverage.txt",
         "Laz\tx\tROMA\tRM\t1\r\nLaz\tx\tTIVOLI\tRM\t2\r\n" + nul +
             "Freq. MHz;Town;Reg.;Prov.;Resident;Area. Kmq;Field Strenght;Quality-S/I\r\n98.5;ROMA;Laz;RM;1;1;9;20\r\n"
             "98.5;TIVOLI;Laz;RM;1;1;60;20\r\n");
    Seed(t, "stations.txt",
         "title\r\nNORD;COLLE;45000;150000;x;98.5;2.5;DIP;1;120;0;30\r\nshort;line\r\n"
         "SUD;MARE;38000;155000;x;101.1;0.5;DIP;0;90;1;10\r\nlast\r\n");
}

// Old-format project files: 20-byte records under each generation's mark, with the population
// flag, the last transmitter and the first transmitter's frequency, broadcaster and site where
// that generation keeps them; and a population file.
void OldProjectSeeds() {
    const struct {
        const char* mark;
        int flag, last, frequency, broadcaster, site;
    } layouts[] = {{"**t", 4, 5, 9, 12, 13},  {"** ", 5, 6, 13, 16, 17}, {"***", 5, 6, 15, 18, 19},
                   {"**n", 5, 6, 15, 18, 19}, {"**o", 5, 6, 15, 18, 19}, {"**q", 5, 6, 16, 19, 20},
                   {"**s", 5, 6, 16, 19, 20}};
    for (const auto& l : layouts) {
        // Starts from a file of blank records, so whatever is not put below reads as blanks. At 20
        // bytes a record this is 4260 bytes.
        std::string bytes(static_cast<std::size_t>(213) * kOldRecordSize, ' ');
        const auto put = [&bytes](int record, const std::string& text) {
            // Replaces as many blanks as the text is long, so later records do not move. The text
            // has to fit in one record, or it would run into the next.
            bytes.replace(static_cast<std::size_t>(record) * kOldRecordSize, text.size(), text);
        };
        put(0, l.mark);
        put(l.flag, "3");
        put(l.last, "0");
        put(l.frequency, "  98.50");
        put(l.broadcaster, " RAI ");
        put(l.site, "Monte Cammarata");
        std::string name = l.mark;
        for (char& c : name)
            if (c == '*' || c == ' ') c = '_';
        Seed("old_project_files", "P" + name + ".NEB", bytes);
    }
    Seed("old_project_files", "population.NEP",
         "MESSINA             ME  SICILIA      220000   75.5\r\nALI                 ME  SICILIA         750    1.2\r\n");
}

// The protection-point and tender lists shipped in the program folder.
void ProtectionListSeeds(const fs::path& app) {
    std::error_code ec;
    // Tested first so that a program folder without these lists is passed over quietly.
    if (!fs::is_directory(app / "pdv", ec)) return;
    for (const auto& e : fs::recursive_directory_iterator(app / "pdv", ec))
        if (e.is_regular_file()) SeedFile("protection_lists", e.path());
}

// The site pick, the report lines, the marker items and the station editor's load.
void NewTargetSeeds(const fs::path& app) {
    const std::string nul(1, '\0');
    std::error_code ec;
    if (fs::is_regular_file(app / "site.sit", ec)) {
        const std::string sites = Read(app / "site.sit");
        // The entry is in small letters with blanks around it, so finding the site depends on how
        // the reader trims and compares names.
        Seed("link_site_pick", "site-and-entry.sit", sites + nul + " dinnammare ");
        Seed("link_site_pick", "site-only.sit", sites);
    }
    // Here the degree sign is the single byte B0, where the written site file has the two bytes of
    // UTF-8. The second site gives its position in packed digits.
    Seed("link_site_pick", "small.sit", "MESSINA\tE 15\xB0" "33'17.0''\tN 38\xB0" "11'33.0''\t120\t0\r\n ali \t0153000\t0380000\t5\t0\r\n" + nul + "ali");
    // Level, summed level and best level (raw bytes of the provider), then site, model and line.
    const std::string numbers(16, '\x42');
    Seed("pdv_report_lines", "national.bin",
         numbers + ProviderString("DINNAMMARE") + ProviderString("ITU-R1812-6") + "1\t21\tMESSINA\t15,55\t38,19\tSIC\t45");
    // After two ordinary markers come a line whose position is not a number, a number too large
    // for a double, and 16777216, which is one more than 24 bits can hold.
    Seed("pdv_markers", "markers.txt", "55800|137400|255|\n55900|137500|65280|\nbroken|1|2\n1e999|0|0|\n0|0|16777216|\n");
    SeedFile("station_fields", app / "stations.sta");
    Seed("station_fields", "short.sta", "RADIO;ST A;SITE;55800;137400;0;50;RAI;98.5;FM;0;1000;0;1;0;antenne;ISO;0;0;0;0;30\r\n"
                                        "RADIO;ST B;SITE\r\nDVBT;ST C;SITE;55800;137400;0;50;RAI;0;21;0;1000;0;1;0;;;0;0;0;0;30\r\n");
}

}  // namespace

// The log merge: the sample logs of misure/, File 1 and File 2 joined by a NUL.
void LogMergeSeeds(const fs::path& app) {
    const std::string t = "log_merge";
    const fs::path misure = app / "misure";
    // This one file stands for the whole set of sample logs. The other two log files read below
    // are then expected to be there as well, because Read throws for a missing one.
    if (!fs::exists(misure / "qirx-messina-milazzo-1.txt")) return;
    const std::string nul(1, '\0');
    Seed(t, "qirx-halves.txt",
         Read(misure / "qirx-messina-milazzo-1.txt") + nul + Read(misure / "qirx-messina-milazzo-2.txt"));
    const std::string stc = Read(misure / "stc-messina-taormina.txt");
    // Both halves start with the same bytes, so the second repeats lines of the first. The cuts go
    // by bytes and may fall inside a line.
    Seed(t, "stc-twice.txt", stc.substr(0, 4000) + nul + stc.substr(0, 2000));
    SeedFile(t, misure / "plain-messina-torrefaro.txt");
    Seed(t, "short.txt", "H\r\n1\t2''\t3''\t4\t5" + std::string(40, 'x') + "\r\n" + nul + "a\r\nb");
}

// A signing key file as the maker writes it, one whose public half is another key's, and one
// cut short.
void KeyFileSeeds() {
    const fs::path folder = fs::temp_directory_path() / "nebw-key-seeds";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "nebw.key").string();
    WriteUpdateKeyFile(path, MakeUpdateSigningKey(), (folder / "program").string());
    const std::string written = Read(path);
    Seed("update_key_file", "made.key", written);
    // Takes the written file from its secret key onward and puts the public half of a second, new
    // key in front. If the written text had no such field, substr would throw and the run would
    // end.
    Seed("update_key_file", "other-public.key",
         "publickey=" + MakeUpdateSigningKey().publicKey + "\r\n" + written.substr(written.find("secretkey=")));
    Seed("update_key_file", "cut.key", written.substr(0, written.size() / 2));
    fs::remove_all(folder);
}

// The journals a save of a project pair leaves when it is cut short after each of its steps
// (the fuzz target reads a NUL and a byte after the journal as damage done to its files).
void JournalSeeds() {
    const fs::path folder = fs::temp_directory_path() / "nebw-journal-seeds";
    // Not derived from std::exception, so throwing it cannot be mistaken for a real failure: the
    // handler below takes it, while real errors pass on to main.
    struct Stop {};
    // Ten is an upper limit. When the replacement has fewer steps, the callback does not throw for
    // the remaining numbers, the save runs to its end and no seed is written.
    for (int step = 0; step < 10; ++step) {
        // The step before left files cut off halfway, so the folder is rebuilt and both old files
        // are written anew.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string neb = (folder / "Rete.NEB").string();
        const std::string csv = (folder / "Rete.csv").string();
        ReplaceFileContents(neb, "old project");
        ReplaceFileContents(csv, "old population");
        std::string journal;
        try {
            // The population file comes before the project in the list, and the journal read below
            // lies beside the project. The steps seeded are those of this order.
            ReplaceFilesTogether({{WriteTemporaryFile(csv, "new population"), csv}, {WriteTemporaryFile(neb, "new"), neb}},
                                 [&](int at) {
                                     if (at != step) return;
                                     // The journal has to be read before the throw, while it is as
                                     // the interrupted step left it. Afterwards the unwinding or
                                     // the next turn could change or remove it.
                                     journal = Read(neb + ".~rep");
                                     throw Stop{};
                                 });
        } catch (const Stop&) {
            Seed("replacement_journal", "step-" + std::to_string(step) + ".rep", journal);
            // The same journal beside the old files kept aside and the project's new file lost.
            Seed("replacement_journal", "step-" + std::to_string(step) + "-new-project-lost.rep",
                 journal + std::string("\0\x09", 2));
        }
    }
    fs::remove_all(folder);
}

// Returns 2 when arguments are missing and 1 when a seed function throws. Seeds written before a
// failure stay in the corpus, so a corpus is complete only after a return of 0.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: nebw_fuzz_seeds <corpus> <data/app> <shared data> [<built program folder>]\n";
        return 2;
    }
    try {
        // Has to come before the first seed function, since Seed takes its folder from here.
        corpus = argv[1];
        TextSeeds(argv[2], argv[3]);
        LinkSeeds(argv[2]);
        PointListSeeds(argv[2]);
        FmLogSeeds();
        LogMergeSeeds(argv[2]);
        PackageSeeds();
        ProjectSeeds();
        DabSeeds();
        MunicipalitySeeds();
        ConverterSeeds();
        OldProjectSeeds();
        ProtectionListSeeds(argv[2]);
        // The kept station line of the multi-project window is a stations-file line.
        SeedFile("project_header", fs::path(argv[2]) / "stations.sta");
        NewTargetSeeds(argv[2]);
        JournalSeeds();
        KeyFileSeeds();
        // The fourth argument is optional, and even when it is given a folder that does not exist
        // is passed over without an error.
        if (argc > 4) BuiltFolderSeeds(argv[4]);
    } catch (const std::exception& e) {
        std::cerr << "nebw_fuzz_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
