#pragma once
// The parts of the program state a project file is made of and put back into, owned by a test. The
// study state is on the heap: its grids are too large for a test's stack.

#include "core/MapWindow.h"
#include "mapview/MapViewState.h"
#include "project/ProjectIO.h"
#include "project/ProjectState.h"
#include "startup/OptionFiles.h"
#include "startup/SettingsFile.h"
#include "stations/StationSlots.h"
#include "studies/StudyState.h"

#include <memory>

namespace nebw::test {

struct ProjectStateHolder {
    OptionSet options;
    StationSlots stations;
    MapWindow map;
    MapViewState view;
    Settings settings;
    ProjectState project;
    std::unique_ptr<StudyState> studies = std::make_unique<StudyState>();

    ProjectStateRefs Refs() { return {options, stations, map, view, settings, project, *studies}; }
};

}  // namespace nebw::test
