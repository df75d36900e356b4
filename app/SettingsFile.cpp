/*
 * Finds and reads the settings files. The user's file is looked for under XDG_CONFIG_HOME or
 * HOME/.config. The system's file is looked for in the first absolute folder of XDG_CONFIG_DIRS
 * that has one, /etc/xdg when that is unset or empty. readSettingsFile yields at most 64 KiB of a
 * regular file's bytes, and parseSettingsText splits them into lines, checks each is UTF-8 and
 * turns "key = value" lines into entries. Reading stops at the first bad line with a problem
 * naming the line number and the line made fit to show.
 */
#include "app/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

namespace torvek {

namespace fs = std::filesystem;

namespace {

// Appended to each candidate folder to form the file's full path.
constexpr std::string_view kRelativeFile = "torvek/torvek.conf";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A settings file holds a few lines; anything much larger is not one.
constexpr std::uintmax_t kLargestFile = 64 * 1024;

// An unset variable gives nothing; a set but empty one gives an empty string, which absoluteFolder
// then rejects.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// Relative and empty folder names are passed over by the callers.
bool absoluteFolder(std::string_view folder) {
    return folder.starts_with('/');
}

// Trims only spaces and tabs; an all-blank line becomes empty.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Length of the UTF-8 sequence at the start of text, or 0 when it is not one (overlong forms,
// surrogates and code points beyond U+10FFFF included).
std::size_t utf8SequenceLength(std::string_view text) {
    // Callers pass non-empty text, since byte(0) is read before any size check.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are refused as lead bytes because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 the second byte must be at least A0, which refuses overlong forms. After ED it
        // may be at most 9F, which refuses the surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 the second byte must be at least 90, which refuses overlong forms. After F4 it
        // may be at most 8F, which keeps code points at or below U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the line is refused as a whole.
    if (text.size() < length) return 0;
    // Only the second byte has a narrowed range; later bytes need only be 80 to BF. So ED A0 80 is
    // refused, as A0 is above 9F.
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

// The line for showing: every byte that is not UTF-8 becomes U+FFFD.
std::string validUtf8(std::string_view line, bool* wasValid) {
    std::string shown;
    *wasValid = true;
    while (!line.empty()) {
        const std::size_t length = utf8SequenceLength(line);
        // Each refused byte becomes its own U+FFFD and scanning resumes one byte on. E2 82 at the
        // end of a line thus gives two replacement characters.
        if (length == 0) {
            shown += "\xEF\xBF\xBD";
            *wasValid = false;
            line.remove_prefix(1);
        } else {
            shown.append(line.substr(0, length));
            line.remove_prefix(length);
        }
    }
    return shown;
}

std::optional<fs::path> present(const fs::path& file) {
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present and is reported
    // when it is read.
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::not_found) return std::nullopt;
    return file;  // an error in looking counts as there, so that reading it names the error
}

SettingsProblem problemAt(int line, std::string_view lineText, std::string what) {
    return {line, std::string(lineText), std::move(what)};
}

// One line, known to be UTF-8: nothing for a comment or an empty line.
std::optional<SettingsProblem> readLine(std::string_view raw, int number,
                                        std::set<std::string>& keys, SettingsText& read) {
    const std::string_view line = trimmed(raw);
    // Comment marks count only as the first non-blank character; a # inside a value is kept.
    if (line.empty() || line.front() == '#' || line.front() == ';') return std::nullopt;
    if (line.front() == '[') {
        return problemAt(number, raw, "sections are not used here: " + std::string(line));
    }
    const auto equals = line.find('=');
    // The key is everything before the first "=", so the value may itself hold "=": "host = a=b"
    // gives host and "a=b".
    const std::string key(trimmed(line.substr(0, equals == std::string_view::npos ? 0 : equals)));
    if (equals == std::string_view::npos || key.empty()) {
        return problemAt(number, raw, "not a \"key = value\" line: " + std::string(line));
    }
    const std::string value(trimmed(line.substr(equals + 1)));
    // Keys are compared exactly, so case matters; the second occurrence is the problem, and the
    // first stays among the entries.
    if (!keys.insert(key).second) {
        return problemAt(number, raw, key + " is given twice, here as \"" + value + "\"");
    }
    // The untrimmed line is kept so problems reported later can show it as written.
    read.entries.push_back({key, value, number, std::string(raw)});
    return std::nullopt;
}

}  // namespace

SettingsEnvironment currentSettingsEnvironment() {
    return {variable("HOME"), variable("XDG_CONFIG_HOME"), variable("XDG_CONFIG_DIRS")};
}

// Only the first usable folder is tried: with an absolute XDG_CONFIG_HOME set, HOME is not
// consulted even when no file is there.
std::optional<fs::path> userSettingsFile(const SettingsEnvironment& environment) {
    if (environment.configHome && absoluteFolder(*environment.configHome)) {
        return present(fs::path(*environment.configHome) / kRelativeFile);
    }
    if (environment.home && absoluteFolder(*environment.home)) {
        return present(fs::path(*environment.home) / ".config" / kRelativeFile);
    }
    return std::nullopt;
}

std::optional<fs::path> systemSettingsFile(const SettingsEnvironment& environment) {
    const std::string dirs = environment.configDirs && !environment.configDirs->empty()
                                 ? *environment.configDirs
                                 : std::string("/etc/xdg");
    std::size_t start = 0;
    // Using <= visits the empty piece after a trailing ':', and empty pieces from "::" or a
    // trailing ':' are skipped by absoluteFolder. So "/a:" tries "/a" and then skips "".
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string folder = dirs.substr(start, end - start);
        start = end + 1;
        if (!absoluteFolder(folder)) continue;
        if (auto file = present(fs::path(folder) / kRelativeFile)) return file;
    }
    return std::nullopt;
}

std::string settingsFilesHelp() {
    return "Settings that the command line does not give are read from\n"
           "  $XDG_CONFIG_HOME/torvek/torvek.conf (~/.config/torvek/torvek.conf), then from\n"
           "  torvek/torvek.conf in $XDG_CONFIG_DIRS (/etc/xdg/torvek/torvek.conf),\n"
           "with lines \"key = value\"; keys: host, port, desktop-notifications and\n"
           "keep-watching (true or false).\n";
}

SettingsText parseSettingsText(std::string_view text) {
    SettingsText read;
    // A byte order mark is dropped only at the very start of the text.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::set<std::string> keys;
    int number = 0;
    // Text ending in a line end yields no extra empty line, as the loop ends once the text is used
    // up.
    while (!text.empty()) {
        ++number;
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Only one \r is dropped, so LF and CR LF lines read alike.
        if (raw.ends_with('\r')) raw.remove_suffix(1);
        bool valid = true;
        const std::string shown = validUtf8(raw, &valid);
        if (!valid) {
            // The shown line, with U+FFFD in place of bad bytes, becomes lineText, so problems
            // always carry UTF-8.
            read.problem = problemAt(number, shown, "this line is not UTF-8 text");
            return read;
        }
        // Entries read before the failing line stay in read.entries for the caller to check.
        if ((read.problem = readLine(raw, number, keys, read))) return read;
    }
    return read;
}

FileBytes readSettingsFile(const fs::path& file) {
    const auto cannot = [](std::string why) {
        return FileBytes{{}, problemAt(0, "", "cannot be read: " + why)};
    };
    std::error_code error;
    // fs::status follows links, so a link to a folder is reported as a folder.
    const fs::file_status status = fs::status(file, error);
    if (error) return cannot(error.message());
    if (status.type() == fs::file_type::directory) return cannot("it is a folder");
    if (status.type() != fs::file_type::regular) return cannot("it is not a regular file");
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return cannot(error.message());
    // The size check refuses a large file before any byte is read.
    if (size > kLargestFile) return cannot("it is larger than 64 KiB");
    std::ifstream in(file, std::ios::binary);
    if (!in) return cannot(std::strerror(errno));
    // Read up to one byte past the limit: a file that grew since its size was taken, or one
    // that tells no size (as /proc's), is still never read beyond it.
    std::string bytes(kLargestFile + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A short read sets eof and fail but not bad, so only bad counts as a failure; gcount gives
    // how much arrived.
    if (in.bad()) return cannot("a read error");
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kLargestFile) return cannot("it is larger than 64 KiB");
    return {std::move(bytes), std::nullopt};
}

}  // namespace torvek
