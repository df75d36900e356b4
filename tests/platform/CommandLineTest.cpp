// Whether the program can start without a display: which platforms need one that is not there,
// and what stands in for one.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/qt/CommandLine.h"

namespace torvek {
namespace {

constexpr const char* kProgram = "torvek";

// Which platforms need a display that is not there, and what stands in for one.
TEST(CommandLine, NoDisplay) {
    struct Case {
        std::optional<std::string> platformOption;
        std::optional<std::string> displayOption;
        qt::DisplayEnvironment environment;
        bool missing;
    };
    const auto platform = [](const char* name) { return std::optional<std::string>(name); };
    const Case cases[] = {
        {{}, {}, {}, true},
        {{}, {}, {"", "", "xcb;wayland"}, true},
        {{}, {}, {"", "", "wayland-egl"}, true},
        {platform("xcb"), {}, {"", "", "offscreen"}, true},  // the option comes before the variable
        {{}, {}, {":0", "", ""}, false},
        {{}, {}, {"", "wayland-1", ""}, false},
        {{}, platform(":3"), {}, false},
        {{}, {}, {"", "", "offscreen"}, false},
        {{}, {}, {"", "", "minimal"}, false},
        {platform("offscreen"), {}, {}, false},
        {platform("vnc:size=800x600"), {}, {}, false},
        {{}, {}, {"", "", "xcb;offscreen"}, false},
    };
    for (const Case& c : cases) {
        const qt::DisplayOptions options{c.platformOption, c.displayOption};
        EXPECT_EQ(qt::missingDisplay(options, c.environment, kProgram).has_value(), c.missing)
            << c.platformOption.value_or("-") << " " << c.environment.qpaPlatform.toStdString()
            << " " << c.environment.display.toStdString();
    }
}

}  // namespace
}  // namespace torvek
