// main() of the window tests: one QApplication on the offscreen platform for the whole run.
//
// With NEBW_THREADED_TESTS naming a file, the full name of every test that handed work to other
// threads (studies, checks, multi-project runs) is written to it, one a line, as the test ends:
// scripts/tsan finds the tests to run under ThreadSanitizer so.
#include "core/ThreadHandOvers.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class ThreadedTests : public ::testing::EmptyTestEventListener {
public:
    explicit ThreadedTests(const std::string& path) : out_(path, std::ios::trunc) {}
    void OnTestStart(const ::testing::TestInfo&) override { before_ = nebw::WorkHandedToThreads(); }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (nebw::WorkHandedToThreads() == before_) return;
        out_ << test.test_suite_name() << '.' << test.name() << '\n' << std::flush;
    }

private:
    std::ofstream out_;
    std::uint64_t before_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (const char* list = std::getenv("NEBW_THREADED_TESTS"); list && *list)
        ::testing::UnitTest::GetInstance()->listeners().Append(new ThreadedTests(list));
    return RUN_ALL_TESTS();
}
