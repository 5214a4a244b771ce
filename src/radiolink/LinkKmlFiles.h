#pragma once
// The radio link's KML views, from the link window's box texts: one end of the link as a
// placemark, or the whole link with both ends and the line between them. Both are written as the
// program's temporary KML file; the caller opens the returned path with the default program.

#include "core/KmlFile.h"
#include "radiolink/LinkWindow.h"  // LinkSide
#include "startup/SettingsFile.h"

#include <optional>
#include <string>

namespace nebw {

// The refusal of an end's antenna height box (no number, or outside 0..kHighestAntennaHeight m),
// naming the box; nullopt when it holds a height.
std::optional<std::string> LinkKmlRefusal(const LinkParameters& link, LinkSide side);

// One end as the KML documents place it: the name box as it stands, the coordinate boxes as
// ReadCoordinate reads a typed text, in degrees (0 for a box that holds no coordinate, which the
// commands refuse first), the antenna height box's number. Throws std::invalid_argument with
// LinkKmlRefusal when the height box holds no height.
KmlLinkEnd LinkKmlEnd(const LinkParameters& link, LinkSide side);

// Writes the view of one end (the caller has normalised the coordinate boxes) and returns the
// file's path. Throws FileError, or std::invalid_argument (nothing written) as LinkKmlEnd does.
std::string WriteLinkSiteView(const LinkParameters& link, LinkSide side, const std::string& appPath);

// Writes the document of the whole link from the boxes as they stand and returns the file's path.
// Throws FileError, or std::invalid_argument (nothing written) as LinkKmlEnd does.
std::string WriteLinkExport(const LinkParameters& link, const std::string& appPath);

}  // namespace nebw
