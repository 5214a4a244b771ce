#pragma once
// A fresh temporary folder for one test, removed with everything in it afterwards.

#include "core/TextFile.h"

#include <string>

namespace nebw::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return JoinPath(path_, name); }
    // Writes bytes to a file in the folder (sub-folders created) and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

}  // namespace nebw::test
