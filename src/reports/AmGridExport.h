#pragma once
// The grid export AM_exp.txt in the program folder: a bracketed text header (study, project,
// wanted and interfering transmitters, two corners of the map window) followed by one byte per
// fine point of the map, the export code a study run in export mode left in StudyCodes.

#include "core/MapWindow.h"
#include "stations/StationSlots.h"
#include "studies/StudySettings.h"
#include "studies/StudyState.h"

#include <string>

namespace nebw {

inline constexpr const char* kAmGridExportFileName = "AM_exp.txt";
// A cell that carries no value.
inline constexpr unsigned char kAmNoValueByte = 128;

// The name written under "[Study Type]": the study routine's own name ("Study_LoS",
// "Study_Coverage" for field strength, field difference and best server alike,
// "Study_FM_Interfernce", "Study_COFDM_Quality", "Study_FM_Quality"); empty for None.
std::string AmExportStudyName(StudyToRun study);

// What the file is written from. The references outlive the call.
struct AmGridExportInput {
    std::string studyName;
    std::string PrjName;              // UTF-8; written in Windows-1252
    const StationSlots& stations;     // TxLast and each slot's TxSiteName
    const StudyColumns& columns;      // txEnable and txInterf of slots 0..TxLast
    const MapWindow& map;             // the corners, through PixelToGeo
    const StudyCodeGrid& codes;       // the codes of cells (x, y), x and y 0..2N-1
};

// The whole file: the header lines, each ended by CR LF, then 2N rows from the south of 2N
// bytes from the west (the code of each cell; kAmNoValueByte where the run left none), then CR
// LF. Transmitter lines are "01 - " + the site name for slots whose use box is ticked, wanted
// ones (interferer box clear) under "[Network Plants]", interferers under
// "[Other Network Plants]". The corner lines are latitude "," longitude in decimal degrees: the
// south-west corner under "[Lower-Right Corner]", the north-east one under "[Upper-Left Corner]",
// as the file's readers expect the labels.
std::string AmGridExportText(const AmGridExportInput& in);

// Writes AmGridExportText to appPath/AM_exp.txt through a complete temporary file renamed into
// place and returns the path. Throws FileError; the older file then stays whole.
std::string WriteAmGridExport(const std::string& appPath, const AmGridExportInput& in);

}  // namespace nebw
