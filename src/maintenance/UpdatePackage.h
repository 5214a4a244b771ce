#pragma once
// The update-package maker: change notes and files chosen one by one, then published into the
// program folder's nebuser/ with a CRC-32 manifest (nebwupd.txt) and an appended log
// (log_update.txt).

#include "core/Interaction.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

inline constexpr int kMostUpdateNotes = 10;
inline constexpr int kMostUpdateFiles = 99;

// The standard reflected CRC-32 (polynomial 0xEDB88320, as ZIP and PNG) of a file, read in
// 4096-byte blocks. Throws FileError when the file cannot be read.
std::uint32_t Crc32File(const std::string& path);
std::uint32_t Crc32(std::string_view bytes);
// Upper-case hexadecimal without leading zeros: "CBF43926", "0".
std::string CrcText(std::uint32_t crc);

// How a chosen file is published: its name in lower case, a "zip" extension becoming "upz" (a name
// without extension stays as it is), and its target: the lower-case folder for a package, the
// lower-case path for any other file.
struct PublishedFile {
    std::string name;
    std::string target;
};
PublishedFile PublishedNameOf(const std::string& source);

class UpdatePackage {
public:
    // Adds a note (trimmed); an empty one is ignored, an 11th refused with a message. True when added.
    bool AddNote(const std::string& note, UserInteraction& ui);
    // Adds a file (trimmed path); a 100th, or one whose published name an earlier file already
    // has, is refused with a message naming both paths. True when added.
    bool AddFile(const std::string& path, UserInteraction& ui);
    void ClearNotes() { notes_.clear(); }
    void ClearFiles() { files_.clear(); }
    const std::vector<std::string>& Notes() const { return notes_; }
    const std::vector<std::string>& Files() const { return files_; }

    // "SALVA": nothing without a note or a file. Copies every file into appPath/nebuser/ under its
    // published name and sums the copy (once), then replaces the manifest, appends the log block
    // and opens the manifest with its default program. `date` is today in the user's short form.
    // A failure is shown naming the file and the step and ends the publication (the manifest
    // is written only after every copy succeeded). True when everything was written.
    bool Publish(const std::string& appPath, const std::string& date, UserInteraction& ui) const;

private:
    std::vector<std::string> notes_;
    std::vector<std::string> files_;
};

}  // namespace nebw
