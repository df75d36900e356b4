#pragma once
// The settings files: where they are looked for, and our own small reader of their
// "key = value" lines, which knows line numbers (the operator is told which line is wrong).
// The program only reads them; it never writes one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvek {

// What the program sees of the environment for its settings files; nothing where unset.
struct SettingsEnvironment {
    std::optional<std::string> home;
    std::optional<std::string> configHome;  // XDG_CONFIG_HOME
    std::optional<std::string> configDirs;  // XDG_CONFIG_DIRS
};

SettingsEnvironment currentSettingsEnvironment();

// The files are found where anything stands in their place, so that a folder or a dangling link
// there is reported rather than passed over; nothing when there is none.
// The user's file: $XDG_CONFIG_HOME/torvek/torvek.conf, else ~/.config/torvek/torvek.conf.
std::optional<std::filesystem::path> userSettingsFile(const SettingsEnvironment& environment);
// The system's file: the first folder of $XDG_CONFIG_DIRS (else /etc/xdg) that has
// torvek/torvek.conf, relative folders left out; nothing when none has it.
std::optional<std::filesystem::path> systemSettingsFile(const SettingsEnvironment& environment);

// The paragraph of the help text that names the files and their keys.
std::string settingsFilesHelp();

struct SettingsEntry {
    std::string key;
    std::string value;
    int line = 0;
    std::string lineText;  // as written, without its line end
};

// Where a file is wrong: line 0 for the file as a whole (it cannot be read).
struct SettingsProblem {
    int line = 0;
    std::string lineText;  // the line as written, without its line end; UTF-8
    std::string what;      // names the key and the value where there are ones
};

struct SettingsText {
    std::vector<SettingsEntry> entries;  // in the file's order, each key once
    std::optional<SettingsProblem> problem;
};

// UTF-8 text with an optional byte order mark, LF or CR LF line ends; "key = value" lines,
// blanks around key and value trimmed; empty lines and lines starting with # or ; are
// comments. A [section] line, a line without "=" or with nothing before it, a key given
// twice and bytes that are not UTF-8 are problems; reading stops at the first.
SettingsText parseSettingsText(std::string_view text);

// The file's bytes, or the problem (line 0) why they cannot be had.
struct FileBytes {
    std::string bytes;
    std::optional<SettingsProblem> problem;
};
FileBytes readSettingsFile(const std::filesystem::path& file);

}  // namespace torvek
