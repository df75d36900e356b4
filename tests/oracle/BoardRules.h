#pragma once
// The board's rules written down again apart from the program's own code, for the tests that
// hold the program against them: how the texts that the receives of a poll delivered become the
// values the window shows, and when a change of those values is notified, with which text.
// One statement of each rule serves the monitor tests and the end-to-end tests alike.

#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "state/MonitorState.h"

namespace torvek::oracle {

inline constexpr int kExchangesPerPoll = 9;
// The commands of a poll as the client writes them, in their order.
inline constexpr std::array<std::string_view, kExchangesPerPoll> kPollCommands = {
    "Version \\r\\n",  "Getip \\r\\n",    "Getgw \\r\\n",     "Getmask \\r\\n",  "Getstatus \\r\\n",
    "GETADC 1 \\r\\n", "GETADC 2 \\r\\n", "GETPORT 1 \\r\\n", "GETPORT 2 \\r\\n"};
// Bytes asked for by the receives of a poll, in the order of its commands.
inline constexpr std::array<std::size_t, kExchangesPerPoll> kReceiveLimits = {
    200, 100, 100, 100, 200, 100, 100, 100, 100};
using PollTexts = std::array<std::string, kExchangesPerPoll>;  // in the order of the commands

// The values of the polled channels, as Windows-1252 texts.
struct Screen {
    std::array<std::string, 4> relays;    // outputs 1 to 4
    std::array<std::string, 2> analogs;   // displays of analog inputs 1 and 2
    std::array<std::string, 2> digitals;  // digital inputs 1 and 2
    std::string boardInfo;

    auto operator<=>(const Screen&) const = default;
};

// A Screen's texts in one row: relays 1 to 4, analogs 1 and 2, digitals 1 and 2, board info.
inline constexpr std::size_t kScreenTexts = 9;
std::array<std::string, kScreenTexts> screenTexts(const Screen& screen);

// The bytes of one receive as the program takes them: cut before the first zero byte.
std::string receivedText(std::string_view bytes);
std::string relayStatus(std::string_view statusReply, int output);
std::string analogDisplay(std::string_view reply);
// The first character decides; 2 to 9 keep what the input showed before.
std::string digitalStatus(std::string_view reply, const std::string& before);
std::string boardInfoText(std::string_view version, std::string_view ip, std::string_view gateway,
                          std::string_view mask);
// The value of a reading that the change detection compares.
std::int64_t integerReading(std::string_view text);

// A poll taken in reply by reply; the settings texts wait until the board info can be shown.
struct PollProgress {
    Screen screen;
    std::array<std::string, 4> settings;

    auto operator<=>(const PollProgress&) const = default;
};
void takeReply(PollProgress& poll, int exchange, const std::string& text);
// Which of the screenTexts the reply of an exchange decides.
std::span<const std::size_t> decidedBy(int exchange);

// The screen after a poll that received these texts; digital inputs start from `before`.
Screen screenAfterPoll(const PollTexts& texts, const Screen& before);

// Which inputs notify after a poll, in which order and with which texts, and where the
// references stand afterwards. The model keeps references of its own.
class ChangeModel {
public:
    void takeReferences(const MonitorState& s);
    // The texts presented for this poll, in order; moves the model's references.
    std::vector<std::string> expectedMessages(const MonitorState& s, const LocalDateTime& now);
    // Where the state's references or date stamp differ from the model's; empty when nowhere.
    std::string mismatch(const MonitorState& s) const;

private:
    std::array<std::string, 4> rawRef_;
    std::array<std::string, 4> statusRef_;
    std::array<std::string, 2> stamp_;

    void digitalEvent(const MonitorState& s, int i, std::vector<std::string>& events);
    void analogEvent(const MonitorState& s, int i, std::vector<std::string>& events);
};

}  // namespace torvek::oracle
