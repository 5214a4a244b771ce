/*
 * Builds a zip archive from entries held in memory. WriteZip opens the file, adds the entries in
 * order, marks them as stored and leaves the writing to zip_close; a failed open, add or close
 * becomes a std::runtime_error.
 */
#pragma once
// Small zip archives written by the tests themselves, with libzip.

#include <zip.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace nebw::test {

struct ZipEntry {
    // For a folder only the name is used; for a symbolic link, bytes holds the path it points to.
    std::string name;
    std::string bytes;
    enum Kind { File, Folder, SymbolicLink } kind = File;
};

// Writes the entries, stored uncompressed, so a test can find and spoil an entry's bytes. The
// archive's folder is created when missing.
inline void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open failed for " + path);
    for (const ZipEntry& e : entries) {
        zip_int64_t index = -1;
        if (e.kind == ZipEntry::Folder) {
            index = zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The final 0 leaves the buffer with the caller. libzip reads it as late as zip_close,
            // so entries must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
            if (!source) throw std::runtime_error("zip_source_buffer failed");
            index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            // A successful add hands the source to the archive, so it is freed here only after a
            // failure.
            if (index < 0) zip_source_free(source);
        }
        if (index < 0) throw std::runtime_error(std::string("cannot add ") + e.name + ": " + zip_strerror(archive));
        const auto i = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, i, ZIP_CM_STORE, 0);
        // Unix file modes sit in the upper 16 bits of the external attributes.
        if (e.kind == ZipEntry::SymbolicLink)
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    if (zip_close(archive) != 0) {
        const std::string reason = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("zip_close failed: " + reason);
    }
}

}  // namespace nebw::test
