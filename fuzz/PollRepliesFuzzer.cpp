// Up to four polls whose nine replies are any bytes of any length, answered by the fake
// transport's board: the real poll sends its commands, takes one receive per reply and decodes
// it; then the display refresh and the change detection run as the loop runs them.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "board/LinkOperations.h"
#include "board/PollCycle.h"
#include "fuzz/FuzzCheck.h"
#include "monitor/ChangeDetection.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek {
namespace {

constexpr std::size_t kLongestReply = 256;  // more than any receive takes

using Replies = std::array<std::string, kPollSteps.size()>;

// The main window on the fake toolkit, which keeps no history over the millions of runs, and
// the link to the fake transport's board.
struct Fixture {
    Fixture() {
        allocateExchangeBuffers(state);
        applyDefaults(state);
        buildMainWindow(state, fakes.platform);
        state.link = openBoardLink(fakes.transport, "127.0.0.1", 50290, LinkKind::stream);
        fakes.transport.script = [this](const std::string&) { return nextAnswer(); };
    }

    // Each command gets the next reply as one piece (handed over, it is asked for once);
    // what a receive left of the one before is dropped, so every exchange starts in step. An
    // empty reply is a board that stays silent.
    fake::Answer nextAnswer() {
        fakes.transport.pending.clear();
        std::string& reply = replies[answered++ % replies.size()];
        if (reply.empty()) return {};
        return {fake::Reply::of(std::move(reply))};
    }

    fake::FakePlatform fakes{fake::History::None};
    MonitorState state;
    Replies replies;
    std::size_t answered = 0;
};

// What the poll should keep of a reply: the first receive, cut before a zero byte.
std::string kept(const std::string& reply, int limit) {
    const std::string_view received =
        std::string_view(reply).substr(0, static_cast<std::size_t>(limit));
    return std::string(received.substr(0, received.find('\0')));
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

void checkAnalog(const AnalogChannel& input, const std::string& reply, fake::FakeWindowing& ui,
                 int number) {
    std::string raw = reply;
    std::erase_if(raw, isLineEnd);
    FUZZ_CHECK(input.raw == raw);
    FUZZ_CHECK(input.display.size() <= static_cast<std::size_t>(input.displayLength));
    FUZZ_CHECK(input.display.find_first_not_of("-0123456789,") == std::string::npos);
    FUZZ_CHECK(ui.control(control::analogValueLabel(number)).text == input.display);
}

void checkDigital(const DigitalChannel& input, const std::string& before,
                  const std::string& reply) {
    const char first = reply.empty() ? '\0' : reply.front();
    if (first == '1') {
        FUZZ_CHECK(input.status == input.openText);
    } else if (first >= '2' && first <= '9') {
        FUZZ_CHECK(input.status == before);
    } else {
        FUZZ_CHECK(input.status == input.closedText);
    }
}

// The polled values before a poll: a reply that does not come keeps them.
struct Polled {
    BoardInfo board;
    std::array<OutputChannel, 8> outputs;
    std::array<AnalogChannel, 4> analogs;
    std::array<DigitalChannel, 4> digitals;
};

Polled polledOf(const MonitorState& state) {
    return {state.board, state.outputs, state.analogs, state.digitals};
}

// What the poll should keep of each command's reply, by command; a command that is missing got
// no reply.
using Kept = std::map<std::string_view, std::string>;

// The text a command's reply left, or what the value held before where no reply came.
const std::string& keptOr(const Kept& expected, std::string_view command,
                          const std::string& before) {
    const auto reply = expected.find(command);
    return reply == expected.end() ? before : reply->second;
}

void checkBoardTexts(const MonitorState& state, const Kept& expected, const Polled& before,
                     fake::FakeWindowing& ui) {
    const BoardInfo& b = state.board;
    const BoardInfo& then = before.board;
    FUZZ_CHECK(b.versionText == keptOr(expected, "Version \\r\\n", then.versionText) &&
               b.ipText == keptOr(expected, "Getip \\r\\n", then.ipText) &&
               b.gatewayText == keptOr(expected, "Getgw \\r\\n", then.gatewayText) &&
               b.maskText == keptOr(expected, "Getmask \\r\\n", then.maskText));
    FUZZ_CHECK(ui.control(control::boardInfoLabel).text ==
               (b.anyTextReceived == 1 ? boardInfoText(b) : boardInfoStartText()));
}

void checkPoll(const MonitorState& state, const Kept& expected, const Polled& before,
               fake::FakeWindowing& ui) {
    checkBoardTexts(state, expected, before, ui);
    const auto statusReply = expected.find("Getstatus \\r\\n");
    const bool statusCame = statusReply != expected.end();
    for (int output = 1; output <= 8; ++output) {
        const std::size_t at = 9 - static_cast<std::size_t>(output);  // output 4 at offset 5
        const bool closed = output <= 4 && statusCame && statusReply->second.size() > at &&
                            statusReply->second[at] == '1';
        const std::string status = output > 4    ? std::string("---")
                                   : !statusCame ? before.outputs[output - 1].status
                                   : closed      ? state.settings.relayClosedText
                                                 : state.settings.relayOpenText;
        FUZZ_CHECK(state.outputs[output - 1].status == status);
        FUZZ_CHECK(ui.control(control::outputStatusLabel(output)).text == status);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const int number = static_cast<int>(i) + 1;
        const auto adc = expected.find("GETADC " + std::to_string(number) + " \\r\\n");
        if (adc != expected.end()) {
            checkAnalog(state.analogs[i], adc->second, ui, number);
        } else {
            FUZZ_CHECK(state.analogs[i].raw == before.analogs[i].raw &&
                       state.analogs[i].display == before.analogs[i].display);
            FUZZ_CHECK(ui.control(control::analogValueLabel(number)).colour ==
                       state.settings.colorGrey);
        }
        const auto port = expected.find("GETPORT " + std::to_string(number) + " \\r\\n");
        if (port != expected.end()) {
            checkDigital(state.digitals[i], before.digitals[i].status, port->second);
        } else {
            FUZZ_CHECK(state.digitals[i].status == before.digitals[i].status);
        }
    }
}

void runPoll(Fixture& f, MonitorState& state, FuzzedDataProvider& input) {
    Kept expected;
    for (std::size_t i = 0; i < kPollSteps.size(); ++i) {
        f.replies[i] = input.ConsumeRandomLengthString(kLongestReply);
        // what one receive takes; an empty reply is a board that stays silent
        if (!f.replies[i].empty())
            expected[kPollSteps[i].command] = kept(f.replies[i], kPollSteps[i].maxBytes);
    }
    const Polled before = polledOf(state);
    f.answered = 0;
    f.fakes.transport.sent.clear();
    pollBoard(state);
    FUZZ_CHECK(f.answered == kPollSteps.size() &&
               f.fakes.transport.sent.size() == kPollSteps.size());
    refreshDisplay(state, f.fakes.ui);
    checkPoll(state, expected, before, f.fakes.ui);
}

}  // namespace
}  // namespace torvek

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvek;
    static Fixture f;
    FuzzedDataProvider input(data, size);
    MonitorState& state = f.state;
    applyDefaults(state);  // the buffers stay: only what a receive writes is ever read back

    runPoll(f, state, input);  // the initial poll gives the references
    takeReferenceSnapshot(state);
    for (int poll = 1; poll < 4 && input.remaining_bytes() > 0; ++poll) {
        runPoll(f, state, input);
        detectBoardLinkChanges(state, f.fakes.platform);
        detectDigitalChanges(state, f.fakes.platform);
        detectAnalogChanges(state, f.fakes.platform);
        for (const DigitalChannel& digital : state.digitals)
            FUZZ_CHECK(digital.previousStatus == digital.status);
    }
    return 0;
}
