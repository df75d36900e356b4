// The console with any typed text and any reply: what goes to the board is the text with the
// suffix, or for a display command exactly one 100-byte block; the log shows both sides; and
// nothing is written outside the console buffer (101 bytes, watched by AddressSanitizer).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Controls.h"
#include "app/MainWindow.h"
#include "board/LinkOperations.h"
#include "console/Console.h"
#include "fuzz/FuzzCheck.h"
#include "state/MonitorState.h"
#include "tests/fakes/FakePlatform.h"

namespace torvek {
namespace {

constexpr std::size_t kBlockSize = 100;

struct Fixture {
    Fixture() {
        applyDefaults(state);
        allocateExchangeBuffers(state);
        state.settings.soundLoaded = 1;
        state.link = openBoardLink(fakes.transport, "127.0.0.1", 50290, LinkKind::stream);
        buildMainWindow(state, fakes.platform);
    }
    fake::FakePlatform fakes{fake::History::None};  // no history over the millions of runs
    MonitorState state;
};

// The board answers the command with the reply; what a receive does not take is thrown away
// before the next command, and dropped here, so the next run starts clean either way.
void answerOnce(fake::FakeTransport& board, const std::string& reply) {
    board.sent.clear();
    board.pending.clear();
    board.script = [reply](const std::string&) { return fake::Answer{fake::Reply::of(reply)}; };
}

bool startsWithLcdCommand(std::string_view text) {
    constexpr std::string_view prefix = "writelcd";
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char c) {
        return p == ((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    });
}

std::string expectedFrame(const std::string& typed) {
    if (!startsWithLcdCommand(typed)) return typed + " \\r\\n";
    std::string block = typed.substr(0, kBlockSize - 1);
    block += '\0';
    block.resize(kBlockSize, ' ');
    return block;
}

}  // namespace
}  // namespace torvek

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace torvek;
    static Fixture f;
    FuzzedDataProvider input(data, size);
    const std::string typed = input.ConsumeRandomLengthString(4096);
    const std::string reply = input.ConsumeRemainingBytesAsString();

    f.fakes.ui.setText(control::commandField, typed);
    answerOnce(f.fakes.transport, reply);
    sendConsoleCommand(f.state, f.fakes.platform, control::console);

    const std::vector<std::string>& sent = f.fakes.transport.sent;
    FUZZ_CHECK(sent.size() == 1 && sent.front() == expectedFrame(typed));
    const ExchangeBuffer& buffer = f.state.buffers.consoleBuffer;
    FUZZ_CHECK(buffer.data()[buffer.capacity()] == 0);

    const std::string_view received = std::string_view(reply).substr(0, kBlockSize);
    const std::string shown(received.substr(0, received.find('\0')));
    FUZZ_CHECK(f.state.replyText == shown);
    const auto& lines = f.fakes.ui.control(control::consoleLog).lines;
    FUZZ_CHECK(lines.size() == 2 && lines[0] == ">" + typed && lines[1] == shown);
    FUZZ_CHECK(f.fakes.ui.control(control::sendButton).enabled);
    return 0;
}
