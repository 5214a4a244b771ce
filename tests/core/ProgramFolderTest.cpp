/*
 * Checks that ResolveAppPath takes its folder from NEBW_HOME while that holds text and finds one
 * itself otherwise.
 */
#include "core/ProgramFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nebw::NEBW_UNIT {
namespace {

class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // The value is copied because a later setenv may change what getenv pointed to; had_ tells
        // a variable set to empty from an unset one.
        if (const char* v = std::getenv(name)) old_ = v, had_ = true;
    }
    ~EnvGuard() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(ResolveAppPath, NebwHomeWinsOverTheExecutableFolder) {
    EnvGuard guard("NEBW_HOME");
    setenv("NEBW_HOME", "/tmp/some/folder/", 1);
    EXPECT_EQ(ResolveAppPath(nullptr), "/tmp/some/folder");
    unsetenv("NEBW_HOME");
    const std::string own = ResolveAppPath(nullptr);
    EXPECT_FALSE(own.empty());
    EXPECT_NE(own.back(), '/');
    setenv("NEBW_HOME", "", 1);  // empty counts as unset
    EXPECT_EQ(ResolveAppPath(nullptr), own);
}

}  // namespace
}  // namespace nebw::NEBW_UNIT
