#pragma once
// The radio link's KML views, from the link window's box texts: one end of the link as a
// placemark, or the whole link with both ends and the line between them. Both are written as the
// program's temporary KML file; the caller opens the returned path with the default program.

#include "core/KmlFile.h"
#include "radiolink/LinkWindow.h"  // LinkSide
#include "startup/SettingsFile.h"

#include <string>
#include <vector>

namespace nebw {

// One end as the KML documents place it: the name box as it stands, the coordinate boxes through
// ParseCoord in degrees (0 for a text it cannot read), the antenna height box read as a number.
KmlLinkEnd LinkKmlEnd(const LinkParameters& link, LinkSide side);

// Writes the view of one end (the caller has normalised the coordinate boxes) and returns the
// file's path. Throws FileError.
std::string WriteLinkSiteView(const LinkParameters& link, LinkSide side, const std::string& appPath);

// Writes the document of the whole link from the boxes as they stand, with the mark of the
// missing terrain tiles (`missingTerrain`, tile names) its figures were computed over, and
// returns the file's path. Throws FileError.
std::string WriteLinkExport(const LinkParameters& link, const std::string& appPath,
                            const std::vector<std::string>& missingTerrain = {});

}  // namespace nebw
