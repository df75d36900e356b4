// The settings file reader over any bytes: it stops at a problem or reads every line; what it
// keeps is trimmed, each key once, on a line that exists, and whatever it shows of a line is
// UTF-8.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "app/SettingsFile.h"
#include "fuzz/FuzzCheck.h"

namespace {

bool trimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return text.empty() || (!blank(text.front()) && !blank(text.back()));
}

std::size_t lineCount(std::string_view text) {
    std::size_t lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const torvek::SettingsText read = torvek::parseSettingsText(text);
    std::set<std::string> keys;
    int lastLine = 0;
    for (const torvek::SettingsEntry& entry : read.entries) {
        FUZZ_CHECK(!entry.key.empty() && trimmed(entry.key) && trimmed(entry.value));
        FUZZ_CHECK(keys.insert(entry.key).second);
        FUZZ_CHECK(entry.line > lastLine &&
                   static_cast<std::size_t>(entry.line) <= lineCount(text));
        FUZZ_CHECK(entry.lineText.find('\n') == std::string::npos);
        lastLine = entry.line;
    }
    if (read.problem) {
        FUZZ_CHECK(read.problem->line > lastLine);
        FUZZ_CHECK(!read.problem->what.empty());
        // What the message box shows reads as UTF-8 again, unchanged.
        const torvek::SettingsText again = torvek::parseSettingsText(read.problem->lineText);
        FUZZ_CHECK(!again.problem || again.problem->what != "this line is not UTF-8 text");
    }
    return 0;
}
