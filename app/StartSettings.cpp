/*
 * Settles the settings the program starts with. readStartSettings reads the command line first and
 * returns at once when that ends the program. Otherwise it starts from the built-in values,
 * applies the system file and then the user file, and finally lays the command-line values on top.
 * readFile turns each file entry into FileSettings through the kKeys table and warns about unknown
 * keys. The first problem ends reading, and badFile sets status 2, a line on standard error and
 * the message for the problem box.
 */
#include "app/StartSettings.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace torvek {

namespace {

// What one settings file sets; nothing for a key it does not give.
struct FileSettings {
    // Each field stays empty unless the file gives its key, so apply overwrites only what the file
    // sets.
    std::optional<std::string> host;
    std::optional<int> port;
    std::optional<std::int32_t> desktopNotifications;
    std::optional<std::int32_t> keepWatching;
};

// "true" or "false" into flag, or what is wrong with the value.
std::optional<std::string> takeFlag(std::string_view key, const std::string& value,
                                    std::optional<std::int32_t>& flag) {
    // Only lowercase "true" and "false" are taken; "True" or "1" is a problem. The flag stores 1
    // or 0.
    if (value != "true" && value != "false") {
        return std::string(key) + " wants true or false, not " + inQuotes(value);
    }
    flag = value == "true" ? 1 : 0;
    return std::nullopt;
}

// Plain function pointers, which the capture-less lambdas below convert to, let the table be
// constexpr.
struct SettingKey {
    std::string_view key;
    // Takes the value into settings, or says what is wrong with it.
    std::optional<std::string> (*take)(const std::string& value, FileSettings& settings);
};

constexpr SettingKey kKeys[] = {
    {"host",
     [](const std::string& value, FileSettings& settings) {
         // The host is stored only when hostProblem finds nothing; otherwise its text is returned
         // as the problem.
         const std::optional<std::string> problem = hostProblem("host", value);
         if (!problem) settings.host = value;
         return problem;
     }},
    {"port",
     [](const std::string& value, FileSettings& settings) -> std::optional<std::string> {
         const PortReading reading = readPort("port", value);
         // Without a port, the reading's problem text is what is reported.
         if (!reading.port) return reading.problem;
         settings.port = reading.port;
         return std::nullopt;
     }},
    {"desktop-notifications",
     [](const std::string& value, FileSettings& settings) {
         return takeFlag("desktop-notifications", value, settings.desktopNotifications);
     }},
    {"keep-watching",
     [](const std::string& value, FileSettings& settings) {
         return takeFlag("keep-watching", value, settings.keepWatching);
     }},
};

// Linear search with an exact match over the four keys; nullptr marks an unknown key.
const SettingKey* keyNamed(std::string_view key) {
    for (const SettingKey& known : kKeys) {
        if (known.key == key) return &known;
    }
    return nullptr;
}

struct FileReading {
    FileSettings settings;
    std::string warnings;
    std::optional<SettingsProblem> problem;
};

std::string where(const std::string& name, const std::filesystem::path& file, int line) {
    return name + ": " + file.string() + (line > 0 ? ", line " + std::to_string(line) : "");
}

FileReading readFile(const std::string& name, const std::filesystem::path& file) {
    FileReading reading;
    const FileBytes bytes = readSettingsFile(file);
    // A file that cannot be read yields no settings and no warnings, only the problem.
    if (bytes.problem) {
        reading.problem = bytes.problem;
        return reading;
    }
    const SettingsText text = parseSettingsText(bytes.bytes);
    // Every entry before a problem is checked too; the first problem is the one named.
    for (const SettingsEntry& entry : text.entries) {
        const SettingKey* known = keyNamed(entry.key);
        if (!known) {
            reading.warnings += where(name, file, entry.line) + ": unknown key " +
                                inQuotes(entry.key) + " is ignored\n";
            continue;
        }
        // A bad value ends reading before any parse problem is looked at, as its line comes
        // earlier; unknown keys only warn.
        if (auto what = known->take(entry.value, reading.settings)) {
            reading.problem = SettingsProblem{entry.line, entry.lineText, std::move(*what)};
            return reading;
        }
    }
    reading.problem = text.problem;
    return reading;
}

StartSettings badFile(StartSettings start, const std::string& name,
                      const std::filesystem::path& file, const SettingsProblem& problem) {
    start.exitStatus = kExitBadSettings;
    start.standardError += where(name, file, problem.line) + ": " + problem.what + "\n";
    const std::string place = "Fehler in der Einstellungsdatei " + file.string();
    start.problemMessage = problem.line > 0 ? place + ", Zeile " + std::to_string(problem.line) +
                                                  ": " + problem.lineText
                                            : place + ": Die Datei kann nicht gelesen werden.";
    return start;
}

void apply(const FileSettings& file, MonitorSettings& settings) {
    if (file.host) settings.boardHost = *file.host;
    if (file.port) settings.boardPort = *file.port;
    if (file.desktopNotifications) settings.desktopNotifications = *file.desktopNotifications;
    if (file.keepWatching) settings.keepWatching = *file.keepWatching;
}

}  // namespace

StartSettings readStartSettings(const std::vector<std::string>& arguments,
                                const SettingsEnvironment& environment, const ProgramFacts& program,
                                const MonitorSettings& builtIn) {
    const CommandLine line =
        readCommandLine(arguments, {program, builtIn.boardHost, builtIn.boardPort});
    StartSettings start;
    start.standardOutput = line.standardOutput;
    start.standardError = line.standardError;
    // Help, version or a bad command line end the program here, before any file is read.
    if (line.exitStatus) {
        start.exitStatus = line.exitStatus;
        return start;
    }
    start.settings = builtIn;
    // The system's file lies under the user's: applied first, so the user's keys win.
    for (const auto& file : {systemSettingsFile(environment), userSettingsFile(environment)}) {
        if (!file) continue;
        const FileReading reading = readFile(program.name, *file);
        start.standardError += reading.warnings;
        // A bad file stops everything: the other file is not applied, nor is the command line.
        // Warnings gathered so far stay in standard error.
        if (reading.problem)
            return badFile(std::move(start), program.name, *file, *reading.problem);
        apply(reading.settings, start.settings);
    }
    if (line.host) start.settings.boardHost = *line.host;
    if (line.port) start.settings.boardPort = *line.port;
    // The command line's keepWatching is a bool, turned into the 1 or 0 the settings keep.
    if (line.keepWatching) start.settings.keepWatching = *line.keepWatching ? 1 : 0;
    start.qtPlatform = line.qtPlatform;
    start.qtDisplay = line.qtDisplay;
    return start;
}

}  // namespace torvek
