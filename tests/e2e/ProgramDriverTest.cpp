// The driver of the end-to-end tests: a step that never comes fails the test and the program
// still ends, so a broken scenario cannot hang the suite.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/ProgramDriver.h"

namespace torvek::test {
namespace {

TEST(ProgramDriver, StepThatNeverComesFailsTheTestAndEndsTheProgramThroughQuit) {
    ProgramDriver program;
    if (program.unavailable()) GTEST_SKIP() << *program.unavailable();
    program.logIn();
    program.step(
        "never", [] { return false; }, [] {}, 1'000);
    std::optional<int> status;
    EXPECT_NONFATAL_FAILURE(status = program.run(), "step \"never\" did not come");
    EXPECT_EQ(status, 0);
    EXPECT_GE(program.clicks(), 1);  // the click of QUIT at least
}

TEST(ProgramDriver, LoginThatNeverComesEndsThroughAbbrechen) {
    ProgramDriver program;
    if (program.unavailable()) GTEST_SKIP() << *program.unavailable();
    program.step(
        "never", [] { return false; }, [] {}, 1'000);
    std::optional<int> status;
    EXPECT_NONFATAL_FAILURE(status = program.run(), "step \"never\" did not come");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(program.clicks(), 0);  // the program ended before it polled
}

}  // namespace
}  // namespace torvek::test
