#pragma once
// The radio link's KML views, from the link window's box texts: one end of the link as a
// placemark, or the whole link with both ends and the line between them. Both are written as the
// program's temporary KML file; the caller opens the returned path with the default program.

#include "core/KmlFile.h"
#include "radiolink/LinkWindow.h"  // LinkSide
#include "startup/SettingsFile.h"

#include <optional>
#include <string>
#include <vector>

namespace nebw {

// The refusal of an end's boxes, naming the first that holds no coordinate (or one off the globe)
// or no antenna height (no number, or no Quantity::AntennaHeight); nullopt when all read.
std::optional<std::string> LinkKmlRefusal(const LinkParameters& link, LinkSide side);

// One end as the KML documents place it: the name box as it stands, the coordinate boxes as
// ReadCoordinate reads a typed text, in degrees, the antenna height box's number. Throws
// std::invalid_argument with LinkKmlRefusal when a box does not read.
KmlLinkEnd LinkKmlEnd(const LinkParameters& link, LinkSide side);

// Writes the view of one end (the caller has normalised the coordinate boxes) and returns the
// file's path. Throws FileError, or std::invalid_argument (nothing written) as LinkKmlEnd does.
std::string WriteLinkSiteView(const LinkParameters& link, LinkSide side, const std::string& appPath);

// Writes the document of the whole link from the boxes as they stand, with the mark of the
// missing terrain tiles (`missingTerrain`, tile names) its figures were computed over, and
// returns the file's path. Throws FileError, or std::invalid_argument (nothing written) as
// LinkKmlEnd does.
std::string WriteLinkExport(const LinkParameters& link, const std::string& appPath,
                            const std::vector<std::string>& missingTerrain = {});

}  // namespace nebw
