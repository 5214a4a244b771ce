#pragma once
// Packing the files of one folder into a ZIP archive, in process (libzip): no outside program, no
// command line.

#include <string>

namespace nebw {

// Every normal file directly in `folder` stored under its bare name (sorted by name, deflated) in
// a new archive at `archivePath`, written whole as "<archivePath>.~tmp" and renamed into place,
// so an archive that cannot be made leaves an earlier file there untouched. Throws FileError.
void PackFolderAsZip(const std::string& folder, const std::string& archivePath);

}  // namespace nebw
