/*
 * Collects the names of a folder's files, hands them to libzip and moves the finished archive to
 * its place. libzip only notes the files while they are added and reads them in zip_close, so the
 * folder must stay unchanged until then. Each failure copies its error text before the archive
 * handle is released.
 */
#include "reports/ZipPacking.h"

#include "core/TextFile.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace nebw {

namespace fs = std::filesystem;

namespace {

std::string ZipErrorText(zip_t* archive) {
    const char* text = archive ? zip_strerror(archive) : nullptr;
    return text ? text : "zip error";
}

}  // namespace

void PackFolderAsZip(const std::string& folder, const std::string& archivePath) {
    std::error_code ec;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    if (ec) throw FileError(ec.message() + " [" + folder + "]");
    // Directory order is unspecified; sorting makes the order of the entries repeatable.
    std::sort(names.begin(), names.end());

    const std::string temporary = archivePath + ".~tmp";
    fs::remove(temporary, ec);
    int openError = 0;
    zip_t* archive = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw FileError(text + " [" + archivePath + "]");
    }
    for (const std::string& name : names) {
        const std::string path = JoinPath(folder, name);
        // Start 0 and length -1 mean the whole file.
        zip_source_t* source = zip_source_file(archive, path.c_str(), 0, -1);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            const std::string text = ZipErrorText(archive);
            // zip_file_add takes over the source only when it succeeds; after a failure it is
            // still ours to free.
            if (source) zip_source_free(source);
            zip_discard(archive);
            throw FileError(text + " [" + path + "]");
        }
    }
    if (zip_close(archive) != 0) {
        const std::string text = ZipErrorText(archive);
        // A failed zip_close leaves the handle open, so it has to be discarded.
        zip_discard(archive);
        fs::remove(temporary, ec);
        throw FileError(text + " [" + archivePath + "]");
    }
    fs::rename(temporary, archivePath, ec);
    if (ec) {
        // The message is taken first because the removal below overwrites ec.
        const std::string text = ec.message();
        fs::remove(temporary, ec);
        throw FileError(text + " [" + archivePath + "]");
    }
}

}  // namespace nebw
