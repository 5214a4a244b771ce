// The map exports driven from the main window's Export menu: "Export to Google" (kmlgen) and the
// hidden "Export to OSM" (osmgen), on the sample program folder.

#include "core/KmlFile.h"
#include "mapview/ui/CommandBar.h"
#include "app/ui/AppWindows.h"
#include "project/ProjectFlows.h"
#include "reports/OsmPage.h"
#include "support/SampleProgram.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace nebw::NEBW_UNIT {
namespace {

namespace fs = std::filesystem;
using Sample = test::SampleProgram;

constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kAlmostBlack = 0x010101;

// Output of a shell command, and its exit status.
std::string Output(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int rc = pclose(pipe);
    if (status) *status = rc;
    return out;
}

// The entries of an archive, sorted, as unzip lists them.
std::vector<std::string> Entries(const std::string& archive) {
    std::vector<std::string> names;
    for (const std::string& line : SplitLines(Output("unzip -Z1 '" + archive + "'")))
        if (!line.empty()) names.push_back(line);
    std::sort(names.begin(), names.end());
    return names;
}

// A coverage study shown: south-west quarter red, a black and a white block, an RGB(1, 1, 1) one,
// taken as painted from the inputs of now.
void ShowCoverage(Sample& s) {
    StudyImageGrid& image = s.state.studies.StudyImage.Repaint();
    image.Clear();
    for (int q = 0; q < 200; ++q)
        for (int r = 0; r < 200; ++r) image.At(q, r) = kRed;
    for (int q = 300; q < 340; ++q)
        for (int r = 300; r < 340; ++r) image.At(q, r) = 0xFFFFFF;
    for (int q = 300; q < 340; ++q)
        for (int r = 50; r < 90; ++r) image.At(q, r) = kAlmostBlack;
    s.state.mapView.MapContentKind = MapContentKind::Coverage;
    std::optional<ProjectFlowState> flows = s.windows->ProjectFlows();
    ASSERT_TRUE(flows);
    s.state.studies.StudyImage.Painted(PaintedKeyNow(*flows));
}

void KeepSample(const std::string& path, const char* name) {
    QDir().mkpath(NEBW_SCREENSHOT_DIR);
    std::error_code ec;
    fs::copy_file(path, fs::path(NEBW_SCREENSHOT_DIR) / name, fs::copy_options::overwrite_existing, ec);
}

bool NoWorkFolderLeft(const Sample& s) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(s.app.File("temp"), ec))
        if (entry.path().filename().string().rfind("kmz-", 0) == 0) return false;
    return true;
}

TEST(MapExports, KmzArchiveInTheProgramFolder) {
    if (!fs::exists("/usr/bin/unzip") || !fs::exists("/usr/bin/xmllint")) GTEST_SKIP() << "unzip and xmllint needed";
    Sample s("200");
    ShowCoverage(s);
    const std::string chosen = s.app.File("NewProject.KMZ");
    s.ui.files = {chosen};
    s.main->Bar().Entry("kmlgen")->trigger();
    ASSERT_EQ(s.ui.Messages(), std::vector<std::string>{});
    const std::string archive = s.app.File("NewProject.KMZ");
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_EQ(s.ui.launched, std::vector<std::string>{archive});
    EXPECT_TRUE(NoWorkFolderLeft(s));
    // The progress ran to its end, and the strip then says where the archive is.
    ASSERT_GE(s.ui.statusTexts.size(), 2u);
    EXPECT_EQ(s.ui.statusTexts[s.ui.statusTexts.size() - 2], "Exporting to GoogleEarth...: 100 %");
    EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + archive);
    EXPECT_EQ(s.main->StatusText(), "");
    int status = 0;
    Output("unzip -t '" + archive + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Entries(archive), (std::vector<std::string>{"NewProject.kml", "NewProject00.png", "lgd.bmp"}));

    const std::string kml = Output("unzip -p '" + archive + "' NewProject.kml");
    test::TempFolder out;
    const std::string kmlPath = out.Write("doc.kml", kml);
    Output("xmllint --noout '" + kmlPath + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(kml.find("<name>NewProject.KMZ</name>"), std::string::npos);
    EXPECT_NE(kml.find("<name>NewProject00</name>"), std::string::npos);
    // Every href of an overlay names an entry; the style's icon stays the viewer's own address.
    const std::vector<std::string> entries = Entries(archive);
    for (std::size_t at = kml.find("<href>"); at != std::string::npos; at = kml.find("<href>", at + 1)) {
        const std::string href = kml.substr(at + 6, kml.find("</href>", at) - at - 6);
        if (href.rfind("http://", 0) == 0) continue;
        EXPECT_NE(std::find(entries.begin(), entries.end(), href), entries.end()) << href;
    }
    // The first slot's placemark (the only transmitter taking part).
    EXPECT_NE(kml.find("<Placemark>"), std::string::npos);

    // The tile: the map picture's size, coverage opaque, black and white transparent.
    const std::string png = out.File("tile.png");
    Output("unzip -p '" + archive + "' NewProject00.png > '" + png + "'");
    const QImage tile = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(tile.width(), s.main->MapPictureWidth());
    ASSERT_EQ(tile.height(), tile.width());
    const int w = tile.width();
    const auto at = [&](double x, double y) { return tile.pixel(static_cast<int>(x * w), static_cast<int>(y * w)); };
    EXPECT_EQ(qAlpha(at(0.25, 0.75)), 255);
    EXPECT_EQ(qRed(at(0.25, 0.75)), 255);
    EXPECT_EQ(qAlpha(at(0.8, 0.2)), 0);    // white cells
    EXPECT_EQ(qAlpha(at(0.6, 0.4)), 0);  // the cleared (black) rest of the picture
    EXPECT_EQ(qAlpha(at(0.8, 0.825)), 255);  // RGB(1, 1, 1)
    KeepSample(archive, "export-sample.kmz");
}

// A name typed without ".kmz" gets it, and the document inside is named from the whole base name
// (it was an archive "myproject" holding "mypro.kml"); ".kmz" in any letter case stays as typed.
TEST(MapExports, ANameWithoutItsExtensionGetsItAndTheDocumentTheWholeName) {
    if (!fs::exists("/usr/bin/unzip")) GTEST_SKIP() << "unzip needed";
    struct Case {
        const char* typed;
        const char* archive;
        const char* base;
    };
    for (const Case& c : {Case{"myproject", "myproject.kmz", "myproject"}, Case{"Study.kmz", "Study.kmz", "Study"},
                          Case{"Mixed.Kmz", "Mixed.Kmz", "Mixed"}}) {
        SCOPED_TRACE(c.typed);
        Sample s("200");
        ShowCoverage(s);
        s.ui.files = {s.app.File(c.typed)};
        s.main->Bar().Entry("kmlgen")->trigger();
        ASSERT_EQ(s.ui.Messages(), std::vector<std::string>{});
        const std::string archive = s.app.File(c.archive);
        ASSERT_TRUE(fs::is_regular_file(archive));
        if (std::string(c.typed) != c.archive) {
            EXPECT_FALSE(fs::exists(s.app.File(c.typed)));
        }
        EXPECT_EQ(s.ui.launched, std::vector<std::string>{archive});
        EXPECT_EQ(s.ui.statusTexts.back(), "File written: " + archive);
        const std::string base = c.base;
        std::vector<std::string> expected{base + ".kml", base + "00.png", "lgd.bmp"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Entries(archive), expected);
    }
}

TEST(MapExports, BlanksInTheNameAndCancelOrNo) {
    if (!fs::exists("/usr/bin/unzip")) GTEST_SKIP() << "unzip needed";
    Sample s("200");
    ShowCoverage(s);
    // Cancel: nothing written, no work folder.
    s.ui.files = {std::nullopt};
    s.main->Bar().Entry("kmlgen")->trigger();
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_TRUE(NoWorkFolderLeft(s));
    EXPECT_FALSE(fs::exists(s.app.File("NewProject.KMZ")));

    // The archive is the chosen file, its name kept; the names inside are spelled without blanks.
    // A file at the spelled name beside it is not the user's choice: nothing asks about it or
    // touches it.
    const std::string spelled = s.app.Write("New_Project.kmz", "someone else's");
    s.ui.files = {s.app.File("New Project.KMZ")};
    s.main->Bar().Entry("kmlgen")->trigger();
    const std::string archive = s.app.File("New Project.KMZ");
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_TRUE(s.ui.Messages().empty());
    for (const auto& shown : s.ui.shown) EXPECT_NE(shown.kind, "yesno") << shown.text;
    EXPECT_EQ(*ReadFileBytes(spelled), "someone else's");
    EXPECT_EQ(s.ui.launched.back(), archive);
    EXPECT_EQ(Entries(archive), (std::vector<std::string>{"NewProject00.png", "New_Project.kml", "lgd.bmp"}));
    EXPECT_NE(Output("unzip -p '" + archive + "' New_Project.kml").find("<name>New Project.KMZ</name>"),
              std::string::npos);

    // The chosen file is the one asked about: No leaves it as it was.
    const auto before = fs::last_write_time(archive);
    const std::string bytes = *ReadFileBytes(archive);
    s.ui.files = {s.app.File("New Project.KMZ")};
    s.ui.answers = {Answer::No};
    s.main->Bar().Entry("kmlgen")->trigger();
    ASSERT_FALSE(s.ui.shown.empty());
    EXPECT_EQ(s.ui.shown.back().text, "File already exist. Overwrite?");
    EXPECT_EQ(s.ui.shown.back().title, "Warning");
    EXPECT_EQ(*ReadFileBytes(archive), bytes);
    EXPECT_EQ(fs::last_write_time(archive), before);
    EXPECT_TRUE(NoWorkFolderLeft(s));

    // A chosen file other than an archive of ours is asked about too; Yes replaces it whole.
    fs::create_directories(s.app.File("my maps"));
    const std::string other = s.app.Write("my maps/it's here.KMZ", "not an archive");
    s.ui.files = {other};
    s.ui.answers = {Answer::Yes};
    s.ui.shown.clear();
    s.main->Bar().Entry("kmlgen")->trigger();
    ASSERT_GE(s.ui.shown.size(), 2u);
    EXPECT_EQ(s.ui.shown[1].text, "File already exist. Overwrite?");
    EXPECT_EQ(s.ui.launched.back(), other);
    EXPECT_FALSE(fs::exists(s.app.File("my maps/it_s_here.kmz")));
    const std::string copy = s.app.File("copy.kmz");  // the shell quoting cannot name "'"
    fs::copy_file(other, copy);
    EXPECT_EQ(Entries(copy), (std::vector<std::string>{"it_s_here.kml", "itshere00.png", "lgd.bmp"}));
}

// An HTTP server on the loopback interface serving one file, answered by the event loop the
// download waits in.
class LogoServer {
public:
    explicit LogoServer(QByteArray body) : body_(std::move(body)) {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    *received += socket->readAll();
                    if (!received->contains("\r\n\r\n")) return;
                    paths.push_back(received->split(' ').value(1).toStdString());
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body_.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body_);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
    std::vector<std::string> paths;

private:
    QByteArray body_;
    QTcpServer server_;
};

TEST(MapExports, LogoFromTheUpdateServerAndFourTilesForAWideMap) {
    if (!fs::exists("/usr/bin/unzip")) GTEST_SKIP() << "unzip needed";
    Sample s("200");
    ShowCoverage(s);
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 logo \xFF\xD9", 12);
    LogoServer server(jpeg);
    s.app.Write("update.ini", "server=" + server.Address() + "/\r\n");
    SetMapWindowGeometry(s.state.map, s.state.map.MapCentreLon, s.state.map.MapCentreLat, 2000000, 200);
    s.state.map.MapScale = 2000000;
    s.ui.files = {s.app.File("NewProject.KMZ")};
    s.main->Bar().Entry("kmlgen")->trigger();
    EXPECT_TRUE(s.ui.Messages().empty());
    EXPECT_EQ(server.paths, std::vector<std::string>{"/nebuser/000000.jpg"});
    const std::string archive = s.app.File("NewProject.KMZ");
    EXPECT_EQ(Entries(archive), (std::vector<std::string>{"NewProject.kml", "NewProject00.png", "NewProject01.png",
                                                          "NewProject10.png", "NewProject11.png", "lgd.bmp",
                                                          "nelog.log"}));
    EXPECT_EQ(Output("unzip -p '" + archive + "' nelog.log"), jpeg.toStdString());
    const std::string kml = Output("unzip -p '" + archive + "' NewProject.kml");
    EXPECT_NE(kml.find("<name>NEBW</name>         <Icon><href>nelog.log</href>"), std::string::npos);
    std::size_t n00 = kml.find("<name>NewProject00</name>"), n10 = kml.find("<name>NewProject10</name>"),
                n01 = kml.find("<name>NewProject01</name>"), n11 = kml.find("<name>NewProject11</name>");
    EXPECT_LT(n00, n10);
    EXPECT_LT(n10, n01);
    EXPECT_LT(n01, n11);
    EXPECT_NE(n11, std::string::npos);
}

TEST(MapExports, ThreeSlotsWithTheSecondLeftOut) {
    if (!fs::exists("/usr/bin/unzip")) GTEST_SKIP() << "unzip needed";
    Sample s("200");
    ShowCoverage(s);
    s.state.stations.TxLast = 2;
    s.state.studies.columns.txEnable = {true, false, true};
    s.state.stations.Slot(0).TxSiteName = "FIRST";
    s.state.stations.Slot(2).TxSiteName = "THIRD";
    s.ui.files = {s.app.File("NewProject.KMZ")};
    s.main->Bar().Entry("kmlgen")->trigger();
    const std::string kml = Output("unzip -p '" + s.app.File("NewProject.KMZ") + "' NewProject.kml");
    const std::vector<std::string_view> lines = SplitCrLf(kml);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_NE(lines[1].find("<name>FIRST</name>"), std::string::npos);
    EXPECT_EQ(lines[2], "");
    EXPECT_NE(lines[3].find("<name>THIRD</name>"), std::string::npos);
    EXPECT_EQ(lines[4], "</Document>");
    EXPECT_EQ(lines[5], "</kml>");
    EXPECT_EQ(lines[6], " ");

    // The page shows the same two transmitters as two markers.
    s.main->Bar().Entry("osmgen")->trigger();
    const std::string page = *ReadFileBytes(s.app.File("temp/gtmp/eosm.htm"));
    std::size_t markers = 0;
    for (std::size_t at = page.find("addmarker("); at != std::string::npos; at = page.find("addmarker(", at + 1))
        if (at == 0 || page[at - 1] == '\n') ++markers;
    EXPECT_EQ(markers, 2u);
}

TEST(MapExports, OpenLayersPageFromTheHiddenEntry) {
    Sample s("200");
    ShowCoverage(s);
    QAction* osmgen = s.main->Bar().Entry("osmgen");
    EXPECT_FALSE(osmgen->isVisible());
    // Files that the page folder held before stay; the KMZ export never touches them.
    s.app.Write("temp/gtmp/keep.txt", "kept");
    osmgen->trigger();
    EXPECT_TRUE(s.ui.Messages().empty());
    const std::string page = s.app.File("temp/gtmp/eosm.htm");
    ASSERT_TRUE(fs::exists(page));
    EXPECT_EQ(s.ui.launched, std::vector<std::string>{page});
    EXPECT_TRUE(fs::exists(s.app.File("temp/gtmp/eosm00.png")));
    EXPECT_FALSE(fs::exists(s.app.File("temp/gtmp/eosm00.bmp")));
    const std::string text = *ReadFileBytes(page);
    EXPECT_NE(text.find("var imageLayer1 = "), std::string::npos);
    EXPECT_EQ(text.find("var imageLayer2 = "), std::string::npos);
    EXPECT_NE(text.find("url: '" + FileAddress(s.app.File("temp/gtmp/eosm00.png")) + "'"), std::string::npos);
    EXPECT_NE(text.find("map.getView().fit("), std::string::npos);
    EXPECT_EQ(text.find("http"), std::string::npos);
    // The page's scripts and icon are files of the program folder.
    for (const char* asset : {"openlayers/ol.js", "openlayers/ol.css", "proj4/proj4.js"})
        EXPECT_TRUE(fs::exists(fs::path(NEBW_BUILT_APP_DIR) / asset)) << asset;
    KeepSample(page, "export-sample-eosm.htm");

    if (fs::exists("/usr/bin/unzip")) {
        s.ui.files = {s.app.File("NewProject.KMZ")};
        s.main->Bar().Entry("kmlgen")->trigger();
        EXPECT_EQ(Entries(s.app.File("NewProject.KMZ")),
                  (std::vector<std::string>{"NewProject.kml", "NewProject00.png", "lgd.bmp"}));
        EXPECT_TRUE(fs::exists(page));
        EXPECT_EQ(*ReadFileBytes(s.app.File("temp/gtmp/keep.txt")), "kept");
    }

    // Six thousand km: four layers, in tile order.
    SetMapWindowGeometry(s.state.map, s.state.map.MapCentreLon, s.state.map.MapCentreLat, 6000000, 200);
    s.state.map.MapScale = 6000000;
    osmgen->trigger();
    const std::string wide = *ReadFileBytes(page);
    std::size_t last = 0;
    for (const char* name : {"eosm00.png", "eosm10.png", "eosm01.png", "eosm11.png"}) {
        const std::size_t at = wide.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_NE(wide.find("var imageLayer4 = "), std::string::npos);
}

TEST(MapExports, NothingToExportOnAnEmptyMap) {
    Sample s("200");
    s.state.mapView.MapContentKind = MapContentKind::Nothing;
    for (const char* entry : {"kmlgen", "osmgen"}) {
        s.main->Bar().Entry(entry)->trigger();
        ASSERT_FALSE(s.ui.shown.empty());
        EXPECT_EQ(s.ui.shown.back().text, "Nothing to export ...");
        EXPECT_EQ(s.ui.shown.back().title, "Warning");
    }
    EXPECT_FALSE(fs::exists(s.app.File("temp/gtmp")));
    EXPECT_TRUE(s.ui.launched.empty());
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
