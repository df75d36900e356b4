// The layers include one way only: every quoted include in the program's folders points down a
// layer or stays in its own folder, and no chain of includes comes back to where it started.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace torvek::test {
namespace {

namespace fs = std::filesystem;

// Bottom first. The platform's implementations sit above its interfaces and are reached only
// by the program's entry; monitor/, console/ and history/ share a rank, so none sees another.
const std::map<std::string, int> kRanks = {
    {"state", 0},           {"platform", 1}, {"platform/qt", 2}, {"platform/sdl", 2},
    {"platform/system", 2}, {"media", 3},    {"board", 4},       {"monitor", 5},
    {"console", 5},         {"history", 5},  {"app", 6},         {"main.cpp", 7},
};
// brokenRule rejects any include of these folders unless it comes from main.cpp, so app/ at rank 6
// may not reach platform/qt/ at rank 2 although that include points down.
const std::set<std::string> kImplementations = {"platform/qt", "platform/sdl", "platform/system"};
// What the platform may take from state/: small value types and the connection it implements,
// never the state itself.
const std::set<std::string> kValueHeaders = {"state/Values.h", "state/Connection.h"};
// Below, yet not allowed: the board knows nothing of pictures and sounds.
const std::set<std::pair<std::string, std::string>> kForbidden = {{"board", "media"}};

// "platform/qt/Cp1252.h" is in "platform/qt", "board/PollCycle.h" in "board".
std::string folderOf(const std::string& path) {
    // main.cpp has no slash but is ranked 7 in kRanks; without this line it would map to "" and
    // count as outside the layered folders.
    if (path == "main.cpp") return path;
    // Only the last slash counts, so "platform/qt/x/y.h" gives "platform/qt/x", which has no rank
    // and is reported as outside; a bare name gives "", which is also reported as outside.
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Why from may not include target, or nothing when it may.
std::optional<std::string> brokenRule(const std::string& from, const std::string& target) {
    // Include targets are compared as written, so they must be spelled from the source root: a
    // bare "Foo.h" has folder "" and is rejected.
    const std::string a = folderOf(from);
    const std::string b = folderOf(target);
    if (!kRanks.contains(a) || !kRanks.contains(b)) return "outside the layered folders";
    // The own-folder check comes before the rank check, since equal ranks would otherwise be
    // rejected as sideways.
    if (a == b) return std::nullopt;
    // Equal ranks are rejected too, so monitor -> console fails; platform/qt -> platform passes
    // because 1 < 2.
    if (kRanks.at(b) >= kRanks.at(a)) return "points up or sideways (" + a + " -> " + b + ")";
    // main.cpp at rank 7 clears the rank check for every folder, so this line alone keeps ranks 3
    // to 6 away from the implementations.
    if (kImplementations.contains(b) && a != "main.cpp") {
        return "a platform implementation is for the program's entry only";
    }
    // The prefix covers platform/ and its three implementation folders, and the check uses the
    // full target path, so "platform/Transport.h" -> "state/BoardLink.h" is rejected.
    if (a.starts_with("platform") && b == "state" && !kValueHeaders.contains(target)) {
        return "the platform takes only value types from state/";
    }
    // board (4) is above media (3), so this include passes the rank check and only this set stops
    // it.
    if (kForbidden.contains({a, b})) return a + " may not include " + b;
    return std::nullopt;
}

struct Include {
    std::string target;
    int line;
};
using IncludeGraph = std::map<std::string, std::vector<Include>>;

// Lines are counted from 1, and only the first match on a line is kept. A file that cannot be
// opened ends the loop at once and yields no includes.
std::vector<Include> includesMatching(const fs::path& file, const std::regex& pattern) {
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch match;
        if (std::regex_search(text, match, pattern)) includes.push_back({match[1].str(), line});
    }
    return includes;
}

std::vector<Include> quotedIncludes(const fs::path& file) {
    // The leading ^\s*# means that an include written after // on the same line does not match.
    static const std::regex kQuoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    return includesMatching(file, kQuoted);
}

// The standard library's headers have neither a folder nor an extension.
std::vector<Include> nonStandardIncludes(const fs::path& file) {
    // <vector> has neither '.' nor '/' and is skipped; <gtest/gtest.h> or <sys/socket.h> would be
    // reported.
    static const std::regex kSystem(R"(^\s*#\s*include\s*<([^>]*[./][^>]*)>)");
    return includesMatching(file, kSystem);
}

// Keys are root-relative with forward slashes, the same form that include targets use, so the
// cycle walk can follow a target to its own entry. Files other than .h and .cpp are skipped.
IncludeGraph readSourceTree(const fs::path& root) {
    IncludeGraph graph;
    graph["main.cpp"] = quotedIncludes(root / "main.cpp");
    for (const char* folder :
         {"state", "platform", "media", "board", "monitor", "console", "history", "app"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            graph[fs::relative(entry.path(), root).generic_string()] = quotedIncludes(entry.path());
        }
    }
    return graph;
}

// Messages come out in the map's path order, one for each offending include, as "file:line:
// includes ...".
std::vector<std::string> brokenIncludes(const IncludeGraph& graph) {
    std::vector<std::string> broken;
    for (const auto& [file, includes] : graph) {
        for (const Include& include : includes) {
            if (const auto why = brokenRule(file, include.target)) {
                broken.push_back(file + ":" + std::to_string(include.line) + ": includes \"" +
                                 include.target + "\": " + *why);
            }
        }
    }
    return broken;
}

// A depth-first walk; a file met again while still on the path closes a cycle.
class CycleFinder {
public:
    // The finder keeps only a reference; at 180 the temporary graph lives until the end of that
    // full expression, which covers find().
    explicit CycleFinder(const IncludeGraph& graph) : graph_(graph) {}

    // done_ survives across start points, so each file is expanded at most once over the whole
    // search.
    std::optional<std::string> find() {
        for (const auto& entry : graph_) {
            if (auto cycle = visit(entry.first)) return cycle;
        }
        return std::nullopt;
    }

private:
    std::optional<std::string> visit(const std::string& file) {
        // A finished file was fully walked without a cycle; skipping it keeps a diamond, where d.h
        // is reached twice, from counting as a loop.
        if (done_.contains(file)) return std::nullopt;
        for (std::size_t i = 0; i < path_.size(); ++i) {
            if (path_[i] == file) return describe(i, file);
        }
        path_.push_back(file);
        // Targets with no entry of their own, such as paths outside the read folders, are leaves.
        if (const auto it = graph_.find(file); it != graph_.end()) {
            for (const Include& include : it->second) {
                if (auto cycle = visit(include.target)) return cycle;
            }
        }
        path_.pop_back();
        done_.insert(file);
        return std::nullopt;
    }

    // With path_ = [a.h, b.h, d.h] and file b.h found at index 1, the result is "b.h -> d.h ->
    // b.h".
    std::string describe(std::size_t from, const std::string& file) const {
        std::string cycle;
        for (std::size_t i = from; i < path_.size(); ++i)
            cycle += path_[i] + " -> ";
        return cycle + file;
    }

    const IncludeGraph& graph_;
    // Files on the current depth-first path, in visiting order.
    std::vector<std::string> path_;
    // Files whose every include has been walked without finding a cycle.
    std::set<std::string> done_;
};

// Each line gets its own "\n"; an empty list gives "".
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(LayerIncludes, EveryIncludeInTheSourceTreePointsDown) {
    const IncludeGraph graph = readSourceTree(TORVEK_SOURCE_DIR);
    // With fewer than 50 files the graph cannot be the real tree, so the check stops rather than
    // passing on almost nothing.
    ASSERT_GT(graph.size(), 50u) << "the source tree was not found at " << TORVEK_SOURCE_DIR;
    const std::vector<std::string> broken = brokenIncludes(graph);
    EXPECT_TRUE(broken.empty()) << joined(broken);
}

TEST(LayerIncludes, StateUsesOnlyTheStandardLibrary) {
    std::vector<std::string> broken;
    // This iterator does not recurse, so only the files directly in state/ are checked, whatever
    // their extension.
    for (const auto& entry : fs::directory_iterator(fs::path(TORVEK_SOURCE_DIR) / "state")) {
        for (const Include& include : nonStandardIncludes(entry.path())) {
            broken.push_back(entry.path().filename().string() + ":" + std::to_string(include.line) +
                             ": includes <" + include.target + ">");
        }
    }
    EXPECT_TRUE(broken.empty()) << joined(broken);
}

TEST(LayerIncludes, TheSourceTreeHasNoIncludeCycle) {
    const auto cycle = CycleFinder(readSourceTree(TORVEK_SOURCE_DIR)).find();
    EXPECT_FALSE(cycle) << cycle.value_or("");
}

struct RuleCase {
    const char* from;
    const char* target;
    bool allowed;
};

TEST(LayerIncludes, RulesAllowDownAndOwnFolderOnly) {
    // Each rule in brokenRule has a case here; the simulator path has no rank and is rejected as
    // outside.
    const RuleCase cases[] = {
        {"app/EventLoop.cpp", "console/Console.h", true},
        {"monitor/Notification.cpp", "media/Media.h", true},
        {"platform/Windowing.h", "state/Values.h", true},
        {"platform/system/TcpTransport.h", "state/Connection.h", true},
        {"platform/qt/QtWindowing.h", "platform/Windowing.h", true},
        {"main.cpp", "platform/sdl/SdlSound.h", true},
        {"state/MonitorState.h", "board/LinkOperations.h", false},
        {"board/PollCycle.cpp", "app/Controls.h", false},
        {"console/Console.cpp", "monitor/Notification.h", false},
        {"monitor/Notification.cpp", "console/Console.h", false},
        {"board/PollCycle.cpp", "media/Media.h", false},
        {"platform/Windowing.h", "state/MonitorState.h", false},
        {"platform/Transport.h", "state/BoardLink.h", false},
        {"platform/qt/QtWindowing.cpp", "platform/sdl/SdlSound.h", false},
        {"app/Startup.cpp", "platform/qt/QtWindowing.h", false},
        {"app/Startup.cpp", "simulator/board/BoardModel.h", false},
    };
    for (const RuleCase& c : cases) {
        // An empty optional means allowed, so !brokenRule(...) is true exactly for an allowed
        // include.
        EXPECT_EQ(!brokenRule(c.from, c.target), c.allowed) << c.from << " -> " << c.target;
    }
}

TEST(LayerIncludes, CycleFinderNamesTheCycleAndPassesADiamond) {
    const IncludeGraph diamond = {
        {"a.h", {{"b.h", 1}, {"c.h", 2}}}, {"b.h", {{"d.h", 1}}}, {"c.h", {{"d.h", 1}}}};
    EXPECT_FALSE(CycleFinder(diamond).find());
    IncludeGraph looped = diamond;
    // d.h -> b.h closes b.h -> d.h, while a.h and c.h stay outside the loop, so only the two-file
    // cycle is named.
    looped["d.h"] = {{"b.h", 3}};
    EXPECT_EQ(CycleFinder(looped).find().value_or("none"), "b.h -> d.h -> b.h");
}

}  // namespace
}  // namespace torvek::test
