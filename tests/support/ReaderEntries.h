#pragma once
// Small helpers of the readers' registries: the program folder's sample files and an entry set
// up from one of them.

#include "core/TextFile.h"
#include "support/ReaderSweep.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace nebw::test {

// The bytes of a file the built program folder ships ("" when it is missing, which the sweep
// then reports as a refused good file).
inline std::string ShippedSample(const std::string& name) {
    return ReadFileBytes(std::string(NEBW_BUILT_APP_DIR) + "/" + name).value_or("");
}

// The folder a file stands in: the program folder a reader is given.
inline std::string FolderOfFile(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// An entry whose good file is `sample`, read under `fileName`, damaged at `line` in its number
// field `numberField` between `separator`s; `read` is set by the caller.
inline ReaderEntry SampleEntry(const std::string& layout, std::string sample, const std::string& fileName, int line,
                               char separator, int numberField) {
    ReaderEntry e;
    e.layout = layout;
    e.sample = std::move(sample);
    e.fileName = fileName;
    e.line = line;
    e.separator = separator;
    e.numberField = numberField;
    return e;
}

// The same with the shipped file `sample` as the good file.
inline ReaderEntry ShippedEntry(const std::string& layout, const std::string& sample, const std::string& fileName,
                                int line, char separator, int numberField) {
    return SampleEntry(layout, ShippedSample(sample), fileName, line, separator, numberField);
}

// Texts joined with "|" after each: a canonical text of the values read.
inline std::string JoinedTexts(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "|";
    return out;
}

}  // namespace nebw::test
