#pragma once
// The update-package maker: change notes and files chosen one by one, then published into the
// program folder's nebuser/ with a CRC-32 manifest (nebwupd.txt), an appended log
// (log_update.txt) and the updater's Ed25519 signature (nebw_update.upd.sig), which the program's
// update check demands before it starts an updater.

#include "core/Crc32.h"  // Crc32, the checksum of the manifest
#include "core/Interaction.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebw {

inline constexpr int kMostUpdateNotes = 10;
inline constexpr int kMostUpdateFiles = 99;

// The standard reflected CRC-32 (polynomial 0xEDB88320, as ZIP and PNG) of a file, read in
// 4096-byte blocks. Throws FileError when the file cannot be read.
std::uint32_t Crc32File(const std::string& path);
// Upper-case hexadecimal without leading zeros: "CBF43926", "0".
std::string CrcText(std::uint32_t crc);

// How a chosen file is published: its name in lower case, a "zip" extension becoming "upz" (a name
// without extension stays as it is), and its target: the folder for a package, the path for any
// other file, both spelt as chosen, since on a case-sensitive file system another spelling names
// another file.
struct PublishedFile {
    std::string name;
    std::string target;
};
PublishedFile PublishedNameOf(const std::string& source);
// The manifest's form of a target: relative to the program folder `appPath`, "/" between its
// parts ("." for the folder itself), as the update check accepts it; nothing for a target outside
// the program folder, which no update may write.
std::optional<std::string> ManifestTargetOf(const std::string& target, const std::string& appPath);

// The administrator's signing key pair as base64 texts (standard alphabet, padded): the 32-byte
// public key that update.ini's publickey holds and the 64-byte secret key that signs.
struct UpdateSigningKey {
    std::string publicKey;
    std::string secretKey;
};
UpdateSigningKey MakeUpdateSigningKey();
// Writes a new key file, "publickey=..." and "secretkey=..." lines, readable by its owner only.
// Never over an existing file (the key it holds would be lost) nor inside the program folder
// (which is handed out); throws FileError saying why.
void WriteUpdateKeyFile(const std::string& path, const UpdateSigningKey& key, const std::string& appPath);
// The key of a key file: nullopt unless its secret key is whole and its public half matches, and
// every line that is not blank is a "publickey=" or "secretkey=" line (any line ends).
std::optional<UpdateSigningKey> ReadUpdateKeyFile(const std::string& path);
// The detached Ed25519 signature of the bytes, base64, as the update check verifies it (the
// package's signature is that of SignedUpdateBytes: manifest and updater together).
std::string SignUpdater(std::string_view bytes, const UpdateSigningKey& key);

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

    // "SALVA": nothing without a note or a file. Refused with a message, before anything is
    // written, without a usable key in keyFile, without an updater (nebw_update.upd among the
    // files or already in nebuser/) or with a file outside the program folder (its target would
    // be). Copies every file into appPath/nebuser/ under its published name and sums the copy
    // (once), signs the manifest with nebuser/nebw_update.upd into nebw_update.upd.sig, writes
    // the manifest, appends the log block and opens the manifest with its default program. All of
    // it is written into a staging folder beside nebuser/ (holding links to what nebuser/ held)
    // that takes nebuser/'s place in one step at the end. `date` is today in the user's short
    // form. A failure is shown naming the file and the step and ends the publication, leaving
    // nebuser/ exactly as it was. True when everything was written.
    bool Publish(const std::string& appPath, const std::string& date, const std::string& keyFile,
                 UserInteraction& ui) const;

private:
    std::vector<std::string> notes_;
    std::vector<std::string> files_;
};

}  // namespace nebw
