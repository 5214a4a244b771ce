#pragma once
// Small helpers of the readers' registries: the program folder's sample files and an entry set
// up from one of them.

#include "core/TextFile.h"
#include "support/ReaderSweep.h"

#include <string>
#include <vector>

namespace nebw::test {

// The bytes of a file the built program folder ships ("" when it is missing, which the sweep
// then reports as a refused good file).
inline std::string ShippedSample(const std::string& name) {
    return ReadFileBytes(std::string(NEBW_BUILT_APP_DIR) + "/" + name).value_or("");
}

// An entry whose good file is the shipped `sample`, read under `fileName`, damaged at `line` in
// its number field `numberField` between `separator`s; `read` is set by the caller.
inline ReaderEntry ShippedEntry(const std::string& layout, const std::string& sample, const std::string& fileName,
                                int line, char separator, int numberField) {
    ReaderEntry e;
    e.layout = layout;
    e.sample = ShippedSample(sample);
    e.fileName = fileName;
    e.line = line;
    e.separator = separator;
    e.numberField = numberField;
    return e;
}

// Texts joined with "|" after each: a canonical text of the values read.
inline std::string JoinedTexts(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& t : texts) out += t + "|";
    return out;
}

}  // namespace nebw::test
