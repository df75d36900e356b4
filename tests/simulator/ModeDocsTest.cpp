// Every word that may follow "fault" or "once", taken from the simulator's own tables, is named
// wherever users look for it: the help (--help and the control port's "help"), the README and
// both manual pages. A new mode that one of them leaves out fails here.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "simulator/Options.h"
#include "simulator/control/ControlChannel.h"
#include "simulator/modes/Fault.h"
#include "simulator/modes/OneShot.h"

namespace torvek::sim {
namespace {

std::string readSource(const std::string& path) {
    std::ifstream in(std::string(TORVEK_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text as a reader sees it: roff's font changes gone and its "\-" a plain hyphen.
std::string asRead(std::string text) {
    std::string plain;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 2, "\\-") == 0) {
            plain += '-';
            ++at;
        } else if (text.compare(at, 2, "\\f") == 0 && at + 2 < text.size()) {
            at += 2;
        } else {
            plain += text[at];
        }
    }
    return plain;
}

bool partOfAName(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

// "fault long" in "fault long N", but not in "fault longer".
bool names(const std::string& text, const std::string& controlLine) {
    for (auto at = text.find(controlLine); at != std::string::npos;
         at = text.find(controlLine, at + 1)) {
        const std::size_t end = at + controlLine.size();
        if (end == text.size() || !partOfAName(text[end])) return true;
    }
    return false;
}

std::vector<std::string> everyModeLine() {
    std::vector<std::string> lines;
    for (const auto word : faultWords())
        lines.push_back("fault " + std::string(word));
    for (const auto word : oneShotWords())
        lines.push_back("once " + std::string(word));
    return lines;
}

struct Document {
    const char* name;
    std::string (*text)();
};

void PrintTo(const Document& document, std::ostream* out) {
    *out << document.name;
}

class BoardSimModeDocs : public testing::TestWithParam<Document> {};

TEST_P(BoardSimModeDocs, NameEveryFaultWordAndOneShot) {
    const std::vector<std::string> lines = everyModeLine();
    ASSERT_GE(lines.size(), 18u) << "the mode tables lost rows";
    const std::string text = asRead(GetParam().text());
    ASSERT_FALSE(text.empty()) << GetParam().name << " was not found";
    for (const std::string& line : lines)
        EXPECT_TRUE(names(text, line)) << GetParam().name << " does not name \"" << line << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    BoardSim, BoardSimModeDocs,
    testing::Values(Document{"Help", helpText}, Document{"ControlHelp", controlHelpText},
                    Document{"Readme", [] { return readSource("README.md"); }},
                    Document{"ClientManual",
                             [] { return readSource("packaging/man/torvek.1.in"); }},
                    Document{"SimulatorManual",
                             [] { return readSource("packaging/man/torvek-boardsim.1.in"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoardSimModeDocs, ReadingFindsWholeNamesOnly) {
    EXPECT_TRUE(names(asRead(".BI \"fault close\\-after \" N"), "fault close-after"));
    EXPECT_TRUE(names(asRead("\\fBonce mute\\fR"), "once mute"));
    EXPECT_TRUE(names("`fault long N`", "fault long"));
    EXPECT_TRUE(names("ends with fault long", "fault long"));
    EXPECT_FALSE(names("fault longer", "fault long"));
    EXPECT_FALSE(names("once split-second", "once split"));
}

}  // namespace
}  // namespace torvek::sim
