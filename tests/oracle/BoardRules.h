#pragma once
// The board's rules written down again apart from the program's own code, for the tests that
// hold the program against them: how the texts that the receives of a poll delivered become the
// values the window shows, and when a change of those values is notified, with which text.
// One statement of each rule serves the monitor tests and the end-to-end tests alike.

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "state/MonitorState.h"

namespace torvek::oracle {

// What a reply decides: one of the four board settings, the relay outputs, or one input.
enum class Decodes { setting, relays, analog, digital };

// The rule of one command of a poll, found by the command's text as the client writes it. The
// rules say nothing about the order of the commands: the program's table alone does.
struct CommandRule {
    std::string_view command;
    std::size_t receiveLimit;  // the most bytes its receive takes
    Decodes decodes;
    std::size_t index;  // which setting (version, ip, gateway, mask) or input, from 0
};
inline constexpr std::array kCommandRules = std::to_array<CommandRule>({
    {"Version \\r\\n", 200, Decodes::setting, 0},
    {"Getip \\r\\n", 100, Decodes::setting, 1},
    {"Getgw \\r\\n", 100, Decodes::setting, 2},
    {"Getmask \\r\\n", 100, Decodes::setting, 3},
    {"Getstatus \\r\\n", 200, Decodes::relays, 0},
    {"GETADC 1 \\r\\n", 100, Decodes::analog, 0},
    {"GETADC 2 \\r\\n", 100, Decodes::analog, 1},
    {"GETPORT 1 \\r\\n", 100, Decodes::digital, 0},
    {"GETPORT 2 \\r\\n", 100, Decodes::digital, 1},
});
inline constexpr int kExchangesPerPoll = static_cast<int>(kCommandRules.size());
// The rule of a command; throws std::out_of_range for a command no rule knows.
const CommandRule& ruleOf(std::string_view command);

// The reply texts of a poll by command.
using PollTexts = std::map<std::string, std::string, std::less<>>;
// What the receives of a poll got, by command: a text where at least one byte came, none where
// the exchange failed (no byte in time, the connection ended or failed, no link, the job could
// not run). A command the receipt does not hold failed too.
using PollReceipt = std::map<std::string, std::optional<std::string>, std::less<>>;
PollReceipt repliedAll(const PollTexts& texts);

// A Screen's texts in one row: relays 1 to 4, analogs 1 and 2, digitals 1 and 2, board info.
inline constexpr std::size_t kScreenTexts = 9;

// The values of the polled channels, as Windows-1252 texts, and which of them the latest poll
// kept because their reply did not come: those show in grey.
struct Screen {
    std::array<std::string, 4> relays;    // outputs 1 to 4
    std::array<std::string, 2> analogs;   // displays of analog inputs 1 and 2
    std::array<std::string, 2> digitals;  // digital inputs 1 and 2
    std::string boardInfo;
    std::array<bool, kScreenTexts> grey{};  // in the order of screenTexts

    auto operator<=>(const Screen&) const = default;
};

std::array<std::string, kScreenTexts> screenTexts(const Screen& screen);
// The board information before the board has sent any of its texts.
std::string boardInfoStartText();
// How a poll answered, judged on the commands that read values (relays, analog and digital
// inputs; the board's four settings do not count): complete when each of them got a usable reply,
// silent when no command at all got a reply, partial otherwise.
enum class PollClass { complete, partial, silent };
// The main window's title after a poll.
std::string mainWindowTitle(PollClass poll);
// The program's own judgement of a poll, to compare with the rules'.
constexpr PollClass classOf(PollAnswer answer) {
    switch (answer) {
        case PollAnswer::silent:
            return PollClass::silent;
        case PollAnswer::partial:
            return PollClass::partial;
        case PollAnswer::complete:
            break;
    }
    return PollClass::complete;
}

// The bytes of one receive as the program takes them: cut before the first zero byte.
std::string receivedText(std::string_view bytes);
std::string relayStatus(std::string_view statusReply, int output);
std::string analogDisplay(std::string_view reply);
// The first character decides; 2 to 9 keep what the input showed before.
std::string digitalStatus(std::string_view reply, const std::string& before);
// Whether a reply that came sets what its command decides: all do but a digital input's whose
// first character is 2 to 9, which leaves the input as it was, kept like a reply that never came.
bool usableReply(std::string_view command, std::string_view text);
std::string boardInfoText(std::string_view version, std::string_view ip, std::string_view gateway,
                          std::string_view mask);
// The value of a reading that the change detection compares.
std::int64_t integerReading(std::string_view text);

// A poll taken in reply by reply, in whatever order; the settings texts wait until the outcomes
// of all four are in, and then the board info can be shown. It carries over to the next poll: a
// failed exchange keeps what the one before left.
struct PollProgress {
    Screen screen;
    std::array<std::string, 4> settings;
    std::array<bool, 4> settingsKept{};
    int settingsTaken = 0;  // in this poll
    bool anyTextReceived = false;

    auto operator<=>(const PollProgress&) const = default;
};
// Each returns true when the screen texts the command decides are final with its outcome (a
// setting's only once all four are in).
bool takeReply(PollProgress& poll, std::string_view command, const std::string& text);
// A failed exchange: what it decides keeps its value and turns grey.
bool takeFailure(PollProgress& poll, std::string_view command);
bool takeOutcome(PollProgress& poll, std::string_view command,
                 const std::optional<std::string>& text);
// Where the window stands before the first poll: every polled value shows its start text.
PollProgress startProgress();
// A whole poll from where the last one left.
PollProgress progressAfterPoll(const PollReceipt& receipt, PollProgress before);
// Which of the screenTexts the reply of a command decides.
std::span<const std::size_t> decidedBy(std::string_view command);

// The screen after a poll that received these texts; digital inputs start from `before`.
Screen screenAfterPoll(const PollTexts& texts, const Screen& before);

// Which inputs of a kind the rules read at all; the others never get a reply.
constexpr std::array<bool, 4> polledInputs(Decodes decodes) {
    std::array<bool, 4> polled{};
    for (const CommandRule& rule : kCommandRules)
        if (rule.decodes == decodes) polled.at(rule.index) = true;
    return polled;
}

// Which values got a usable reply in a poll; by default every one the rules read.
struct InputReplies {
    std::array<bool, 4> digitals = polledInputs(Decodes::digital);
    std::array<bool, 4> analogs = polledInputs(Decodes::analog);
    bool relays = true;
};
// What a receipt gave: usable replies by value, and whether any command got a reply at all.
InputReplies usableReplies(const PollReceipt& receipt);
bool anyReply(const PollReceipt& receipt);
PollClass classOf(const InputReplies& came, bool anyReply);

// The status report as it ends every notification: a line whose value the poll asked for and
// kept ends with " (nicht aktuell)".
std::string statusReport(const MonitorState& s, const InputReplies& came);

// Which notifications a poll of the loop presents, in which order and with which texts, and
// where the references stand afterwards. The model keeps references of its own: only an input
// whose usable reply came is compared, and its first reply becomes its reference silently.
// Before the inputs' own, the board's link: a degraded stretch is a run of polls that are not
// complete. At its second poll: "keine Verbindung zum Board" when both were silent, else "Board
// antwortet unvollständig"; later, once, "keine Verbindung zum Board" at two silent polls in a
// row if that was not told yet; at the first complete poll "Verbindung zum Board
// wiederhergestellt" if it was, else "Board antwortet wieder vollständig" if partial answers
// were told, else nothing.
class ChangeModel {
public:
    // After the initial poll: the inputs whose reply came have a reference.
    void takeReferences(const MonitorState& s, const InputReplies& came = {});
    // The texts presented for this poll, in order; moves the model's references. anyReply is
    // false only for a poll in which no command at all got a reply.
    std::vector<std::string> expectedMessages(const MonitorState& s, const LocalDateTime& now,
                                              const InputReplies& came = {}, bool anyReply = true);
    // Where the state's references or date stamp differ from the model's; empty when nowhere.
    std::string mismatch(const MonitorState& s) const;

private:
    std::array<std::string, 4> rawRef_;
    std::array<std::string, 4> statusRef_;
    std::array<bool, 4> hasRawRef_{};
    std::array<bool, 4> hasStatusRef_{};
    std::array<std::string, 2> stamp_;
    std::string stretch_;  // the classes of the degraded stretch's polls: 'P' or 'S' each
    bool lossTold_ = false;
    bool partialTold_ = false;

    void linkEvent(PollClass poll, std::vector<std::string>& events);
    void digitalEvent(const MonitorState& s, int i, std::vector<std::string>& events);
    void analogEvent(const MonitorState& s, int i, std::vector<std::string>& events);
};

}  // namespace torvek::oracle
