// Every test source file has a name of its own across tests/, so that a name in a failure, a
// build log or a review points at one file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace torvek::test {
namespace {

namespace fs = std::filesystem;

// File name -> every path under `root` that has it, for C++ sources and headers.
std::map<std::string, std::vector<std::string>> sourcesByName(const fs::path& root) {
    std::map<std::string, std::vector<std::string>> byName;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        byName[entry.path().filename().string()].push_back(
            fs::relative(entry.path(), root).generic_string());
    }
    for (auto& [name, paths] : byName)
        std::sort(paths.begin(), paths.end());
    return byName;
}

std::string sharedNames(const std::map<std::string, std::vector<std::string>>& byName) {
    std::string shared;
    for (const auto& [name, paths] : byName) {
        if (paths.size() < 2) continue;
        shared += name + ":";
        for (const std::string& path : paths)
            shared += " " + path;
        shared += "\n";
    }
    return shared;
}

TEST(TestFileNames, NoTwoTestSourcesShareAName) {
    const auto byName = sourcesByName(fs::path(TORVEK_SOURCE_DIR) / "tests");
    ASSERT_GT(byName.size(), 50u) << "the tests were not found under " << TORVEK_SOURCE_DIR;
    EXPECT_EQ(sharedNames(byName), "");
}

// The check itself: two folders holding the same name are reported with both paths.
TEST(TestFileNames, ASharedNameIsReportedWithEveryPath) {
    const fs::path root = fs::path(::testing::TempDir()) / "torvek-test-file-names";
    fs::remove_all(root);
    for (const char* path : {"a/SameTest.cpp", "b/SameTest.cpp", "b/OtherTest.cpp", "b/SameTest.h",
                             "a/CMakeLists.txt", "b/CMakeLists.txt"}) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << "\n";
    }
    const std::string shared = sharedNames(sourcesByName(root));
    fs::remove_all(root);
    EXPECT_EQ(shared, "SameTest.cpp: a/SameTest.cpp b/SameTest.cpp\n");
}

}  // namespace
}  // namespace torvek::test
