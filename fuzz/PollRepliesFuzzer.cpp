// Up to four polls whose nine replies are any bytes of any length. Each reply lands in its
// exchange buffer as one receive would leave it, is read back with receivedText and decoded as
// the poll does; then the display refresh and the change detection run as the loop runs them.
// (The socket path costs far more than the decoding; the console target covers it.)
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "app/Controls.h"
#include "app/DisplayRefresh.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "board/BoardLink.h"
#include "board/ReplyDecoding.h"
#include "fuzz/FuzzCheck.h"
#include "monitor/ChangeDetection.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek {
namespace {

constexpr std::size_t kLongestReply = 256;  // more than any receive takes

struct Exchange {
    ExchangeBuffer ExchangeBuffers::*buffer;
    int receiveLimit;  // what one receive takes
};

// The poll's nine exchanges in its order.
constexpr std::array<Exchange, 9> kExchanges = {{
    {&ExchangeBuffers::versionBuffer, 200},
    {&ExchangeBuffers::ipBuffer, 100},
    {&ExchangeBuffers::gatewayBuffer, 100},
    {&ExchangeBuffers::maskBuffer, 100},
    {&ExchangeBuffers::statusBuffer, 200},
    {&ExchangeBuffers::adcBuffer, 100},
    {&ExchangeBuffers::adcBuffer, 100},
    {&ExchangeBuffers::portBuffer, 100},
    {&ExchangeBuffers::portBuffer, 100},
}};

using Replies = std::array<std::string, kExchanges.size()>;

// The main window on the fake toolkit, which keeps no history over the millions of runs.
struct Fixture {
    Fixture() {
        allocateExchangeBuffers(state);
        applyDefaults(state);
        buildMainWindow(state, fakes.platform);
    }
    fake::FakePlatform fakes{fake::History::None};
    MonitorState state;
};

// One receive into the start of the buffer, the rest of it left as it was; an empty reply is
// a closed connection.
std::string receive(ExchangeBuffer& buffer, const std::string& reply, int limit) {
    const std::size_t count =
        std::min({reply.size(), static_cast<std::size_t>(limit), buffer.capacity()});
    std::memcpy(buffer.data(), reply.data(), count);
    return receivedText(buffer, static_cast<int>(count));
}

// What the poll should keep of a reply: the first receive, cut before a zero byte.
std::string kept(const std::string& reply, int limit) {
    const std::string_view received =
        std::string_view(reply).substr(0, static_cast<std::size_t>(limit));
    return std::string(received.substr(0, received.find('\0')));
}

void decodeAll(MonitorState& state, const Replies& texts) {
    state.board.versionText = texts[0];
    state.board.ipText = texts[1];
    state.board.gatewayText = texts[2];
    state.board.maskText = texts[3];
    decodeRelayOutputs(texts[4], state);
    decodeAnalog(texts[5], state.analogs[0]);
    decodeAnalog(texts[6], state.analogs[1]);
    decodeDigital(texts[7], state.digitals[0]);
    decodeDigital(texts[8], state.digitals[1]);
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

void checkPoll(const MonitorState& state, const Replies& expected,
               const std::array<std::string, 2>& digitalsBefore, fake::FakeWindowing& ui) {
    FUZZ_CHECK(ui.control(control::boardInfoLabel).text == boardInfoText(state.board));
    for (int output = 1; output <= 8; ++output) {
        const std::size_t at = 9 - static_cast<std::size_t>(output);  // output 4 at offset 5
        const bool closed = output <= 4 && expected[4].size() > at && expected[4][at] == '1';
        const std::string status = output > 4 ? std::string("---")
                                   : closed   ? state.settings.relayClosedText
                                              : state.settings.relayOpenText;
        FUZZ_CHECK(state.outputs[output - 1].status == status);
        FUZZ_CHECK(ui.control(control::outputStatusLabel(output)).text == status);
    }
    checkAnalog(state.analogs[0], expected[5], ui, 1);
    checkAnalog(state.analogs[1], expected[6], ui, 2);
    checkDigital(state.digitals[0], digitalsBefore[0], expected[7]);
    checkDigital(state.digitals[1], digitalsBefore[1], expected[8]);
}

void runPoll(Fixture& f, MonitorState& state, FuzzedDataProvider& input) {
    Replies texts;
    Replies expected;
    for (std::size_t i = 0; i < kExchanges.size(); ++i) {
        const std::string reply = input.ConsumeRandomLengthString(kLongestReply);
        const Exchange& exchange = kExchanges[i];
        texts[i] = receive(state.buffers.*exchange.buffer, reply, exchange.receiveLimit);
        expected[i] = kept(reply, exchange.receiveLimit);
        FUZZ_CHECK(texts[i] == expected[i]);
    }
    const std::array<std::string, 2> digitalsBefore{state.digitals[0].status,
                                                    state.digitals[1].status};
    decodeAll(state, texts);
    refreshDisplay(state, f.fakes.ui);
    checkPoll(state, expected, digitalsBefore, f.fakes.ui);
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
        detectDigitalChanges(state, f.fakes.platform);
        detectAnalogChanges(state, f.fakes.platform);
        for (const DigitalChannel& digital : state.digitals)
            FUZZ_CHECK(digital.previousStatus == digital.status);
    }
    return 0;
}
