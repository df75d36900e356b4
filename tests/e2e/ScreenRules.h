#pragma once
// What the main window must show for the texts that the nine receives of a poll delivered,
// written down again apart from the program's own readers: the decoding rules of the poll
// with the built-in settings, and how a label shows Windows-1252 text with its line breaks.

#include <QString>
#include <QStringList>
#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvek::e2e {

inline constexpr int kExchangesPerPoll = 9;
// The commands of a poll as the client writes them, in their order.
inline constexpr std::array<std::string_view, kExchangesPerPoll> kPollCommands = {
    "Version \\r\\n",  "Getip \\r\\n",    "Getgw \\r\\n",     "Getmask \\r\\n",  "Getstatus \\r\\n",
    "GETADC 1 \\r\\n", "GETADC 2 \\r\\n", "GETPORT 1 \\r\\n", "GETPORT 2 \\r\\n"};
using PollTexts = std::array<std::string, kExchangesPerPoll>;  // in the order of the commands

// The values of the polled channels, as Windows-1252 texts.
struct Screen {
    std::array<std::string, 4> relays;    // outputs 1 to 4
    std::array<std::string, 2> analogs;   // displays of analog inputs 1 and 2
    std::array<std::string, 2> digitals;  // digital inputs 1 and 2
    std::string boardInfo;

    auto operator<=>(const Screen&) const = default;
};

// The main window's controls that show a Screen, in the order of shownTexts.
inline constexpr std::array<int, 9> kScreenControls = {15, 16, 17, 18, 45, 46, 49, 50, 24};

// The bytes of one receive as the program takes them: cut before the first zero byte.
std::string receivedText(std::string_view bytes);
std::string relayStatus(std::string_view statusReply, int output);
std::string analogDisplay(std::string_view reply);
// The first character decides; 2 to 9 keep what the input showed before.
std::string digitalStatus(std::string_view reply, const std::string& before);
std::string boardInfoText(std::string_view version, std::string_view ip, std::string_view gateway,
                          std::string_view mask);
// The integer reading that the change detection compares.
std::int64_t integerReading(std::string_view text);

// The screen after a poll that received these texts; digital inputs start from `before`.
Screen screenAfterPoll(const PollTexts& texts, const Screen& before);

// A label's text: Windows-1252 to Unicode, and a CR or a CR LF pair to a line break.
QString shown(std::string_view bytes);
QStringList shownTexts(const Screen& screen);
std::string describe(const Screen& screen);

}  // namespace torvek::e2e
