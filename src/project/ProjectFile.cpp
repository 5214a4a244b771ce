#include "project/ProjectFile.h"

#include "core/Coordinates.h"
#include "core/NumberText.h"
#include "core/Numeric.h"
#include "core/TextFile.h"
#include "studies/CornerGrids.h"
#include "studies/StudyState.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace nebw {

namespace {

constexpr int kLevelPairBytes = 6;
constexpr int kReceiverValuesBytes = 8;
constexpr int kMapWindowLeadBytes = 12;     // scale text, zoom index, boundary level
constexpr int kMapToServiceBytes = 87;      // centre texts, seven flags, name, municipality
constexpr int kModelNameLength = 11;
constexpr int kNotesLength = 399;

[[noreturn]] void Fail(ProjectErrorKind kind) { throw ProjectCodecError(kind); }

std::int16_t ToInt16(float v) {
    std::int16_t out = 0;
    if (!RoundToInt16(v, out)) Fail(ProjectErrorKind::Overflow);
    return out;
}

std::int32_t ToInt32(double v) {
    const double r = RoundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Fail(ProjectErrorKind::Overflow);
    return static_cast<std::int32_t>(r);
}

// Bytes already in the file's character set, cut or blank-padded to n.
void AppendRawText(std::string& out, std::string_view bytes, std::size_t n) {
    out.append(bytes.substr(0, n));
    if (bytes.size() < n) out.append(n - bytes.size(), ' ');
}

std::string Upto(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

// ---- Model line ----

std::string ModelLineBytes(const PropagationSettings& p, const CofdmParameterSet& c) {
    std::string line(Upto(TrimBlanks(Utf8ToCp1252(p.PropModelName), " "), kModelNameLength));
    line += "|" + FormatNumber(p.PropTimePercent, "00");
    line += "|" + FormatNumber(p.PropLocationPercent, "00");
    line += "|" + FormatNumber(p.PropClutter, "0");
    line += "@";
    for (int index : {c.CofdmModulation, c.CofdmFec, c.CofdmGuard, c.CofdmBandwidth, c.CofdmFftSize, c.CofdmPilot})
        line += std::to_string(std::abs(index));
    return line;
}

std::int16_t DigitValue(std::string_view line, std::size_t at) {
    if (at >= line.size()) return 0;
    const char ch = line[at];
    return ch >= '0' && ch <= '9' ? static_cast<std::int16_t>(ch - '0') : 0;
}

int WholePercent(std::string_view text) {
    const double v = RoundHalfEven(LeadingNumber(text));
    std::int16_t out = 0;
    if (!RoundToInt16(v, out)) Fail(ProjectErrorKind::Overflow);
    return out;
}

void SplitModelLine(const std::string& line, ProjectHeader& h) {
    std::string modelPart = line;
    const std::size_t at = line.find('@');
    h.ModelLineHasCofdm = at != std::string::npos;
    if (h.ModelLineHasCofdm) {
        CofdmParameterSet& c = h.cofdm;
        c.CofdmModulation = DigitValue(line, at + 1);
        c.CofdmFec = DigitValue(line, at + 2);
        c.CofdmGuard = DigitValue(line, at + 3);
        c.CofdmBandwidth = DigitValue(line, at + 4);
        c.CofdmFftSize = DigitValue(line, at + 5);
        c.CofdmPilot = DigitValue(line, at + 6);
        modelPart = line.substr(0, at);
    }
    modelPart = std::string(TrimBlanks(modelPart, " "));
    PropagationSettings& p = h.propagation;
    h.ModelLineHasSettings = modelPart.find('|') != std::string::npos;
    if (!h.ModelLineHasSettings) {
        p.PropModelName = modelPart;
        return;
    }
    const std::vector<std::string> pieces = SplitText(modelPart, '|');
    if (pieces.size() < 3) Fail(ProjectErrorKind::SubscriptOutOfRange);
    p.PropModelName = std::string(TrimBlanks(pieces[0], " "));
    p.PropTimePercent = WholePercent(pieces[1]);
    p.PropLocationPercent = WholePercent(pieces[2]);
    p.PropClutter = pieces.size() > 3 ? WholePercent(pieces[3]) : 2;
}

// ---- Station records ----

void AppendStation(std::string& out, const StationRecord& s) {
    AppendNebT(out, s.TxSiteName, 50);
    out += PutNebB(s.TxStereo);
    AppendNebT(out, ProjectCoordinateText(s.TxLon), 10);
    AppendNebT(out, ProjectCoordinateText(s.TxLat), 10);
    AppendNebN(out, s.TxGroundElev, 3, 1, 0);
    AppendNebN(out, static_cast<float>(s.TxRadiusKm), 2, 0, 0);
    AppendNebT(out, s.TxBroadcaster, 50);
    AppendNebN(out, static_cast<float>(s.TxPowerW), 3, 1, 0);
    AppendNebN(out, static_cast<float>(s.TxFreqMHz), 3, 3, 0);
    AppendNebT(out, s.TxChannel, 6);
    AppendNebT(out, s.TxAntennaName, 95);
    AppendNebT(out, NumberTextSingle(s.TxMiscLoss), 5);
    AppendNebT(out, s.TxAntennaDir, 100);
    AppendNebN(out, static_cast<float>(s.TxGain), 3, 1, 1);
    AppendNebN(out, s.TxRotation, 2, 0, 1);
    AppendNebN(out, static_cast<float>(s.TxTilt), 3, 1, 1);
    AppendNebN(out, s.TxHeightAgl, 3, 1, 0);
    AppendNebN(out, s.TxDelayUs, 3, 0, 1);
    AppendNebN(out, s.TxPolarization, 1, 0, 0);
    AppendNebN(out, s.TxOffsetClass, 1, 0, 0);
    AppendNebN(out, static_cast<float>(s.TxColour), 3, 0, 0);
}

// Round half to even at three decimals, after the nudge that brings a single-precision frequency
// such as 98.09999847 back to 98.1.
double StoredFrequency(float v) { return RoundHalfEven((static_cast<double>(v) + 0.000000001) * 1000) / 1000; }

StationRecord ReadStation(ProjectFieldReader& rd, const ProjectLayout& layout, std::string& lonText,
                          std::string& latText, std::string& lossText) {
    StationRecord s;
    s.TxStationName.clear();
    s.TxSiteName = rd.getnebT(50);
    s.TxStereo = rd.GetnebB();
    lonText = rd.getnebT(10);
    latText = rd.getnebT(10);
    s.TxLon = OldLLVersion(lonText);
    s.TxLat = OldLLVersion(latText);
    s.TxGroundElev = rd.GetnebN(3, 1, 0);
    s.TxRadiusKm = ToInt32(rd.GetnebN(2, 0, 0));
    s.TxBroadcaster = rd.getnebT(50);
    s.TxPowerW = static_cast<double>(rd.GetnebN(3, 1, 0));
    if (layout.powerInTenths) s.TxPowerW /= 10;
    s.TxFreqMHz = StoredFrequency(rd.GetnebN(3, 3, 0));
    s.TxChannel = rd.getnebT(6);
    s.TxAntennaName = rd.getnebT(95);
    lossText = rd.getnebT(5);
    s.TxMiscLoss = static_cast<float>(LeadingNumber(lossText));
    s.TxAntennaDir = rd.getnebT(100);
    // The code is a whole number of tenths: hold exactly that tenth, not its single-precision image.
    s.TxGain = RoundHalfEven(static_cast<double>(rd.GetnebN(3, 1, 1)) * 10) / 10;
    s.TxRotation = ToInt16(rd.GetnebN(2, 0, 1));
    s.TxTilt = static_cast<double>(rd.GetnebN(3, 1, 1));
    s.TxHeightAgl = layout.antennaHeightTenths ? rd.GetnebN(3, 1, 0) : rd.GetnebN(2, 0, 1);
    s.TxDelayUs = rd.GetnebN(3, 0, 1);
    s.TxPolarization = ToInt16(rd.GetnebN(1, 0, 0));
    s.TxOffsetClass = ToInt16(rd.GetnebN(1, 0, 0));
    s.TxColour = ToInt32(rd.GetnebN(3, 0, 0));
    s.TxPatternText = kPatternNotLoaded;
    return s;
}

// ---- Marker ----

ProjectLayout LayoutOfFile(std::string_view bytes) {
    if (bytes.empty()) Fail(ProjectErrorKind::PastEndOfFile);
    if (bytes[0] == '*') Fail(ProjectErrorKind::ObsoleteFormat);
    if (bytes[0] != kProjectOldestMarker[0]) {
        ProjectLayout layout = ProjectLayoutForMarker(kProjectOldestMarker);
        layout.markerPresent = false;
        return layout;
    }
    if (bytes.size() < 10) Fail(ProjectErrorKind::PastEndOfFile);
    return ProjectLayoutForMarker(TrimBlanks(bytes.substr(0, 10), " "));
}

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// ---- Grid rows ----

void AppendGridRows(std::string& out, const ProjectCornerRows& corners, int slot) {
    const int n = corners.GridSize();
    // Every corner of a row is coded, the last too (its values must fit as the others'), and the
    // row then cut to its width.
    std::string row(static_cast<std::size_t>(n + 1) * kProjectCornerBytes, '\0');
    for (int r = 0; r <= n; ++r) {
        char* at = row.data();
        for (int c = 0; c <= n; ++c) {
            *at++ = corners.TxCornerValid(slot, r, c) != 0 ? '\x01' : '\x00';
            at = WriteNebN(at, corners.TxCornerLoss1(slot, r, c), 3, 1, 1);
            at = WriteNebN(at, corners.TxCornerLoss2(slot, r, c), 3, 1, 1);
        }
        AppendRawText(out, row, kProjectGridRowBytes);
    }
}

void ReadGridRows(ProjectFieldReader& rd, ProjectCornerRows& corners, int slot) {
    const int n = corners.GridSize();
    for (int r = 0; r <= n; ++r) {
        const std::string_view row = rd.GetBytes(kProjectGridRowBytes);
        for (int c = 0; c <= n; ++c) {
            const int at = c * kProjectCornerBytes;
            corners.TxCornerValid(slot, r, c) = GetnebBS(row, at) ? 1 : 0;
            corners.TxCornerLoss1(slot, r, c) = GetnebNS(row, 3, 1, 1, at + 1);
            corners.TxCornerLoss2(slot, r, c) = GetnebNS(row, 3, 1, 1, at + 4);
        }
    }
}

ProjectHeader ReadHeader(ProjectFieldReader& rd) {
    const ProjectLayout layout = LayoutOfFile(rd.Bytes());
    ProjectHeader h;
    h.ProjectVersionMarker = Cp1252ToUtf8(layout.marker);
    if (layout.markerPresent) rd.Skip(10);

    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        h.levels.LevelScaleValue(i) = ToInt16(rd.GetnebN(3, 1, 1));
        h.levels.LevelScaleColour(i) = ToInt32(rd.GetnebN(3, 0, 0));
    }
    h.PropStudyOnSea = h.levels.LevelScaleValue(kScaleStudyOnSea) == 1;

    const std::string modelLine = rd.getnebT(layout.modelLineWidth);
    h.cofdm.CofdmCN = rd.GetnebN(2, 1, 1);
    h.cofdm.CofdmRxToBestServer = ToInt16(rd.GetnebN(2, 1, 1));
    if (h.cofdm.CofdmRxToBestServer > 1) h.cofdm.CofdmRxToBestServer = 1;
    h.cofdm.CofdmGiTime = ToInt16(rd.GetnebN(2, 1, 1));
    h.propagation.PropRxHeight = rd.GetnebN(2, 1, 1);
    SplitModelLine(modelLine, h);

    h.TxLast = ToInt16(rd.GetnebN(1, 0, 0));
    if (h.TxLast > kProjectMaxTxLast) Fail(ProjectErrorKind::SubscriptOutOfRange);
    const auto count = static_cast<std::size_t>(h.TxLast) + 1;
    h.stations.reserve(count);
    h.stationLonTexts.resize(count);
    h.stationLatTexts.resize(count);
    h.stationLossTexts.resize(count);
    for (std::size_t t = 0; t < count; ++t)
        h.stations.push_back(ReadStation(rd, layout, h.stationLonTexts[t], h.stationLatTexts[t], h.stationLossTexts[t]));

    ProjectMapWindow& m = h.map;
    m.MapScale = LeadingNumber(rd.getnebT(10));
    m.ZoomLevelIndex = ToInt16(rd.GetnebN(1, 0, 0));
    m.BoundaryDetailLevel = ToInt16(rd.GetnebN(1, 0, 0));
    if (layout.townLevelStored) {
        m.TownDensityLevel = ToInt16(rd.GetnebN(1, 0, 0));
    } else if (layout.townLevelFromBoundary) {
        m.TownDensityLevel = m.BoundaryDetailLevel;
    } else {
        m.TownDensityLevelKept = true;
    }
    m.MapCentreLonText = rd.getnebT(10);
    m.MapCentreLatText = rd.getnebT(10);
    m.MapCentreLon = OldLLVersion(m.MapCentreLonText);
    m.MapCentreLat = OldLLVersion(m.MapCentreLatText);
    m.MapShowTownBounds = rd.GetnebB();
    m.MapShowProvBounds = rd.GetnebB();
    m.MapShowRegionBounds = rd.GetnebB();
    m.MapShowHighways = rd.GetnebB();
    m.MapShowRoads = rd.GetnebB();
    m.MapShowSites = rd.GetnebB();
    m.MapDtmAuto = rd.GetnebB();

    h.PrjName = rd.getnebT(30);
    h.PrjMunicipality = rd.getnebT(30);
    h.PrjService = rd.getnebT(10);
    h.StudyDate = rd.getnebT(15);
    h.StudyTime = rd.getnebT(15);
    h.PrjNotes = rd.getnebT(kNotesLength);

    ProjectStudySettings& st = h.study;
    st.stPopResolutDetailed = rd.GetnebB();
    st.ProjectTxMatrixPairs = layout.txMatrixPairs;
    for (int i = 0; i < layout.txMatrixPairs; ++i) {
        const auto at = static_cast<std::size_t>(i);
        st.txEnable[at] = ToInt16(rd.GetnebN(1, 0, 0));
        st.txInterf[at] = ToInt16(rd.GetnebN(1, 0, 0));
    }
    st.stCover = rd.GetnebB();
    st.stInterf = rd.GetnebB();
    st.stBestSvr = rd.GetnebB();
    st.vistaottica = rd.GetnebB();
    st.stRapProt = rd.GetnebB();
    st.stQuality = rd.GetnebB();
    st.stDiffDB = rd.GetnebB();
    st.StResolutDraft = rd.GetnebB();
    st.StResolutFine = rd.GetnebB();

    h.HeaderLength = static_cast<std::size_t>(rd.PrjReadCursor);
    return h;
}

bool SameStation(const StationRecord& a, const StationRecord& b) {
    return a.TxStationName == b.TxStationName && a.TxSiteName == b.TxSiteName && a.TxLon == b.TxLon &&
           a.TxLat == b.TxLat && a.TxGroundElev == b.TxGroundElev && a.TxRadiusKm == b.TxRadiusKm &&
           a.TxBroadcaster == b.TxBroadcaster && a.TxFreqMHz == b.TxFreqMHz && a.TxChannel == b.TxChannel &&
           a.TxOffsetClass == b.TxOffsetClass && a.TxStereo == b.TxStereo && a.TxPowerW == b.TxPowerW &&
           a.TxMiscLoss == b.TxMiscLoss && a.TxDelayUs == b.TxDelayUs && a.TxAntennaName == b.TxAntennaName &&
           a.TxGainIsDbi == b.TxGainIsDbi && a.TxAntennaDir == b.TxAntennaDir &&
           a.TxPatternText == b.TxPatternText && a.TxGain == b.TxGain && a.TxPolarization == b.TxPolarization &&
           a.TxRotation == b.TxRotation && a.TxTilt == b.TxTilt && a.TxHeightAgl == b.TxHeightAgl &&
           a.TxHeightAsl == b.TxHeightAsl && a.TxColour == b.TxColour;
}

bool SamePropagation(const PropagationSettings& a, const PropagationSettings& b) {
    return a.PropModelName == b.PropModelName && a.PropTimePercent == b.PropTimePercent &&
           a.PropLocationPercent == b.PropLocationPercent && a.PropClutter == b.PropClutter &&
           a.PropRxHeight == b.PropRxHeight;
}

}  // namespace

ProjectLayout ProjectLayoutForMarker(std::string_view marker) {
    ProjectLayout layout;
    layout.marker = std::string(marker);
    const char version = marker.size() >= 4 ? marker[3] : '\0';
    const double number = marker.size() > 5 ? LeadingNumber(marker.substr(5, 5)) : 0;
    const double pair = marker.size() > 5 ? LeadingNumber(marker.substr(5, 2)) : 0;
    const bool v5 = version == '5';
    const bool neb5 = StartsWith(marker, "NEB5");
    const bool nebw = StartsWith(marker, "NEBW");
    const bool oldM = marker == "NEBM-00001" || marker == "NEBM-00002" || marker == "NEBM-00003";

    layout.modelLineWidth = v5 && number > 4001 ? 32 : v5 && pair > 1 ? 30 : 20;
    layout.powerInTenths = marker == "NEBM-00003";
    layout.antennaHeightTenths = v5 || (version == 'W' && number >= 2005);
    layout.stationRecordBytes = layout.antennaHeightTenths ? 357 : 356;
    layout.townLevelStored = marker == "NEBM-00002" || marker == "NEBM-00003" || nebw || neb5;
    layout.townLevelFromBoundary = !layout.townLevelStored && marker == kProjectOldestMarker;
    layout.txMatrixPairs = oldM || nebw || (neb5 && number < 1024) ? 15 : 20;
    return layout;
}

ProjectStudySettings ProjectStudySettingsFrom(const StudyColumns& columns, const StudyOptions& options) {
    ProjectStudySettings s;
    s.stPopResolutDetailed = options.stPopResolutDetailed;
    for (std::size_t i = 0; i < kProjectTxMatrixColumns; ++i) {
        s.txEnable[i] = columns.txEnable[i] ? 1 : 0;
        s.txInterf[i] = columns.txInterf[i] ? 1 : 0;
    }
    s.stCover = options.stCover.value;
    s.stInterf = options.stInterf.value;
    s.stBestSvr = options.stBestSvr.value;
    s.vistaottica = options.vistaottica.value;
    s.stRapProt = options.stRapProt.value;
    s.stQuality = options.stQuality.value;
    s.stDiffDB = options.stDiffDB.value;
    s.StResolutDraft = options.StResolutDraft;
    s.StResolutFine = !options.StResolutDraft;
    return s;
}

bool ProjectHeader::operator==(const ProjectHeader& o) const {
    if (stations.size() != o.stations.size()) return false;
    for (std::size_t i = 0; i < stations.size(); ++i)
        if (!SameStation(stations[i], o.stations[i])) return false;
    return ProjectVersionMarker == o.ProjectVersionMarker && levels == o.levels &&
           PropStudyOnSea == o.PropStudyOnSea && SamePropagation(propagation, o.propagation) &&
           ModelLineHasSettings == o.ModelLineHasSettings && ModelLineHasCofdm == o.ModelLineHasCofdm &&
           cofdm == o.cofdm && TxLast == o.TxLast && stationLonTexts == o.stationLonTexts &&
           stationLatTexts == o.stationLatTexts && map == o.map && PrjName == o.PrjName &&
           PrjMunicipality == o.PrjMunicipality && PrjService == o.PrjService && StudyDate == o.StudyDate &&
           StudyTime == o.StudyTime && PrjNotes == o.PrjNotes && study == o.study && HeaderLength == o.HeaderLength;
}

ProjectCornerRows::ProjectCornerRows(int slots, int gridSize) : slots_(slots), gridSize_(gridSize) {
    if (slots < 0 || gridSize < 0) throw std::out_of_range("ProjectCornerRows size");
    const std::size_t side = static_cast<std::size_t>(gridSize) + 1;
    const std::size_t cells = static_cast<std::size_t>(slots) * side * side;
    valid_.assign(cells, 0);
    loss1_.assign(cells, 0.0f);
    loss2_.assign(cells, 0.0f);
}

std::size_t ProjectCornerRows::Index(int slot, int row, int column) const {
    if (slot < 0 || slot >= slots_ || row < 0 || row > gridSize_ || column < 0 || column > gridSize_)
        return std::size_t(-1);  // at() rejects it
    const std::size_t side = static_cast<std::size_t>(gridSize_) + 1;
    return (static_cast<std::size_t>(slot) * side + static_cast<std::size_t>(row)) * side +
           static_cast<std::size_t>(column);
}

ProjectCornerRows ProjectCornerRowsFrom(const TxCornerGrids& grids, int txLast, int gridSize) {
    ProjectCornerRows rows(txLast + 1, gridSize);
    if (gridSize >= CornerGrid<float>::kSize) throw std::out_of_range("CornerGrid index");
    const auto side = static_cast<std::size_t>(gridSize) + 1;
    // Row by row; a row of a slot never computed stays 0, as its corners read.
    const auto copyRow = [side](auto from, auto to) {
        if (!from.empty()) std::copy_n(from.begin(), side, to.begin());
    };
    for (int t = 0; t <= txLast; ++t) {
        for (int r = 0; r <= gridSize; ++r) {
            copyRow(grids.TxCornerValid.Row(t, r), rows.ValidRow(t, r));
            copyRow(grids.TxCornerLoss1.Row(t, r), rows.Loss1Row(t, r));
            copyRow(grids.TxCornerLoss2.Row(t, r), rows.Loss2Row(t, r));
        }
    }
    return rows;
}

std::string EncodeProject(const ProjectRecord& record) {
    const ProjectHeader& h = record.header;
    if (h.TxLast < 0 || h.TxLast > kProjectMaxTxLast) Fail(ProjectErrorKind::SubscriptOutOfRange);
    const int count = h.TxLast + 1;
    if (h.stations.size() != static_cast<std::size_t>(count) || record.corners.Slots() < count)
        Fail(ProjectErrorKind::SubscriptOutOfRange);

    std::vector<std::string> patterns;
    std::size_t patternBytes = 0;
    for (const StationRecord& s : h.stations) {
        patterns.push_back(Utf8ToCp1252(s.TxPatternText));
        if (patterns.back().size() > static_cast<std::size_t>(kProjectMaxPatternLength))
            Fail(ProjectErrorKind::Overflow);
        patternBytes += 3 + patterns.back().size();
    }

    std::string out;
    out.reserve(892 + static_cast<std::size_t>(count) * (357 + 201 * kProjectGridRowBytes) + 6 + patternBytes);

    AppendNebT(out, kProjectVersionMarker, 10);
    for (int i = 1; i <= kLevelScaleEntries; ++i) {
        AppendNebN(out, h.levels.LevelScaleValue(i), 3, 1, 1);
        AppendNebN(out, static_cast<float>(h.levels.LevelScaleColour(i)), 3, 0, 0);
    }
    AppendRawText(out, ModelLineBytes(h.propagation, h.cofdm), 32);
    AppendNebN(out, h.cofdm.CofdmCN, 2, 1, 1);
    AppendNebN(out, h.cofdm.CofdmRxToBestServer, 2, 1, 1);
    AppendNebN(out, h.cofdm.CofdmGiTime, 2, 1, 1);
    AppendNebN(out, h.propagation.PropRxHeight, 2, 1, 1);

    AppendNebN(out, h.TxLast, 1, 0, 0);
    for (const StationRecord& s : h.stations) AppendStation(out, s);

    const ProjectMapWindow& m = h.map;
    AppendNebT(out, NumberText(m.MapScale), 10);
    AppendNebN(out, static_cast<float>(m.ZoomLevelIndex), 1, 0, 0);
    AppendNebN(out, static_cast<float>(m.BoundaryDetailLevel), 1, 0, 0);
    AppendNebN(out, static_cast<float>(m.TownDensityLevel), 1, 0, 0);
    AppendNebT(out, ProjectCoordinateText(m.MapCentreLon), 10);
    AppendNebT(out, ProjectCoordinateText(m.MapCentreLat), 10);
    for (bool flag : {m.MapShowTownBounds, m.MapShowProvBounds, m.MapShowRegionBounds, m.MapShowHighways,
                      m.MapShowRoads, m.MapShowSites, m.MapDtmAuto})
        out += PutNebB(flag);

    AppendNebT(out, h.PrjName, 30);
    AppendNebT(out, h.PrjMunicipality, 30);
    AppendNebT(out, h.PrjService, 10);
    AppendNebT(out, h.StudyDate, 15);
    AppendNebT(out, h.StudyTime, 15);
    AppendNebT(out, h.PrjNotes, kNotesLength);

    const ProjectStudySettings& st = h.study;
    out += PutNebB(st.stPopResolutDetailed);
    for (std::size_t i = 0; i < kProjectTxMatrixColumns; ++i) {
        AppendNebN(out, st.txEnable[i], 1, 0, 0);
        AppendNebN(out, st.txInterf[i], 1, 0, 0);
    }
    for (bool flag : {st.stCover, st.stInterf, st.stBestSvr, st.vistaottica, st.stRapProt, st.stQuality,
                      st.stDiffDB, st.StResolutDraft, st.StResolutFine})
        out += PutNebB(flag);

    for (int t = 0; t < count; ++t) AppendGridRows(out, record.corners, t);

    out += kProjectPatternTag;
    for (const std::string& text : patterns) {
        AppendNebN(out, static_cast<float>(text.size()), 3, 0, 0);
        out += text;
    }
    return out;
}

ProjectHeader DecodeProjectHeader(std::string_view bytes) {
    ProjectFieldReader rd(bytes);
    return ReadHeader(rd);
}

ProjectRecord DecodeProject(std::string_view bytes) {
    ProjectFieldReader rd(bytes);
    ProjectRecord record;
    record.header = ReadHeader(rd);
    const int count = record.header.TxLast + 1;
    record.corners = ProjectCornerRows(count, kProjectGridSize);
    for (int t = 0; t < count; ++t) ReadGridRows(rd, record.corners, t);

    const std::string_view tag(kProjectPatternTag);
    record.HasPatternBlock = rd.Remaining() >= tag.size() && rd.Bytes().substr(static_cast<std::size_t>(rd.PrjReadCursor), tag.size()) == tag;
    if (!record.HasPatternBlock) return record;  // stations keep "NOPATLOAD"
    rd.Skip(static_cast<int>(tag.size()));
    for (StationRecord& s : record.header.stations) {
        const auto length = ToInt32(rd.GetnebN(3, 0, 0));
        s.TxPatternText = rd.getnebT(length);
    }
    return record;
}

ProjectServicePeek PeekProjectService(std::string_view bytes) {
    if (bytes.empty()) Fail(ProjectErrorKind::SubscriptOutOfRange);
    if (bytes[0] == '*') return {kProjectServiceOld, std::nullopt};
    try {
        const ProjectLayout layout = LayoutOfFile(bytes);
        ProjectFieldReader rd(bytes);
        rd.Skip((layout.markerPresent ? 10 : 0) + kLevelScaleEntries * kLevelPairBytes + layout.modelLineWidth +
                kReceiverValuesBytes);
        const auto txLast = static_cast<std::int16_t>(static_cast<unsigned char>(rd.GetBytes(1)[0]));
        if (txLast > kProjectMaxTxLast) Fail(ProjectErrorKind::SubscriptOutOfRange);
        rd.Skip((txLast + 1) * layout.stationRecordBytes + kMapWindowLeadBytes + (layout.townLevelStored ? 1 : 0) +
                kMapToServiceBytes);
        return {rd.getnebT(10), txLast};
    } catch (const ProjectCodecError& e) {
        if (e.kind() == ProjectErrorKind::PastEndOfFile) Fail(ProjectErrorKind::SubscriptOutOfRange);
        throw;
    }
}

double OldLLVersion(std::string_view crd) {
    const std::string_view text = TrimBlanks(crd, " ");
    if (!text.empty() && text[0] == 'S') return LeadingNumber(text.substr(1));
    return ParsePackedCoord(text);
}

std::optional<double> ReadProjectCoordText(std::string_view crd) {
    const std::string_view text = TrimBlanks(crd, " ");
    double value = 0;
    if (!text.empty() && text[0] == 'S') {
        if (ReadDecimalNumber(text.substr(1), value) != NumberTextKind::Number) return std::nullopt;
        return value + 0.0;
    }
    // The packed form: an optional "-", five to seven digits, optional decimals.
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const std::size_t dot = text.find('.');
    const std::string_view digits = text.substr(sign, dot == std::string_view::npos ? std::string_view::npos : dot - sign);
    const std::string_view decimals = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    const auto allDigits = [](std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    if (digits.size() < 5 || digits.size() > 7 || !allDigits(digits) || !allDigits(decimals) ||
        (dot != std::string_view::npos && decimals.empty()))
        return std::nullopt;
    return ParsePackedCoord(text);
}

std::string ProjectCoordinateText(double seconds) { return Upto("S" + NumberText(seconds), 10); }

}  // namespace nebw
