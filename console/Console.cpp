#include "console/Console.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "console/CommandOverview.h"
#include "media/Media.h"

namespace torvek {

namespace {

// Bytes sent for an LCD command, and the most bytes taken per reply.
constexpr std::size_t kExchangeSize = 100;
constexpr std::string_view kLcdPrefix = "WriteLCD";
constexpr std::string_view kCommandSuffix = " \\r\\n";  // printable: blank \ r \ n
constexpr std::string_view kEchoPrefix = ">";

// Only ASCII letters fold: the prefix is ASCII, so no other byte can match it either way.
char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isLcdCommand(std::string_view command) {
    const std::string_view head = command.substr(0, kLcdPrefix.size());
    return std::ranges::equal(head, kLcdPrefix, {}, foldCase, foldCase);
}

// Never more than the buffer holds, whatever it was allocated with.
std::size_t exchangeSize(const ExchangeBuffer& buffer) {
    return std::min(kExchangeSize, buffer.capacity());
}

void fillWithBlanks(ExchangeBuffer& buffer) {
    std::fill_n(buffer.data(), buffer.capacity(), static_cast<std::uint8_t>(' '));
    buffer.data()[buffer.capacity()] = 0;
}

// The display command goes out as a fixed block: the text, one zero byte, the blanks behind.
// A text too long for the block is cut so that its zero byte still fits. The block's size.
std::size_t layOutLcdBlock(ExchangeBuffer& buffer, std::string_view command) {
    const std::size_t size = exchangeSize(buffer);
    if (size == 0) return 0;
    const std::size_t copied = std::min(command.size(), size - 1);
    std::copy_n(command.begin(), copied, buffer.data());
    buffer.data()[copied] = 0;
    return size;
}

void replaceLog(Windowing& ui, int log, Colour colour, std::span<const std::string> lines) {
    ui.clearLines(log);
    ui.setTextColour(log, colour);
    for (const std::string& line : lines)
        ui.appendLine(log, line);
}

}  // namespace

void beginConsoleCommand(MonitorState& state, Platform& platform, const ConsoleControls& controls,
                         std::string_view command, ConsoleExchange& exchange) {
    Windowing& ui = platform.ui;
    ui.setEnabled(controls.sendButton, false);
    ui.clearLines(controls.log);
    ExchangeBuffer& buffer = state.buffers.consoleBuffer;
    fillWithBlanks(buffer);
    state.commandText = command;
    exchange.received = -1;
    exchange.line.clear();
    exchange.lcdBlock = isLcdCommand(state.commandText);
    exchange.blockBytes = 0;
    if (exchange.lcdBlock) {
        exchange.blockBytes = layOutLcdBlock(buffer, state.commandText);
    } else {
        exchange.line.append(state.commandText).append(kCommandSuffix);
    }
}

// The reply lands in the console's buffer, over the block that was sent from it. Without a
// link nothing is sent and the reply is empty.
void exchangeConsoleCommand(std::optional<BoardLink>& link, ExchangeBuffer& consoleBuffer,
                            const ExchangeWaits& waits, ConsoleExchange& exchange) {
    exchange.received = -1;
    if (!link || !consoleBuffer.allocated()) return;
    const int maxBytes = static_cast<int>(exchangeSize(consoleBuffer));
    if (exchange.lcdBlock) {
        const std::span<const std::uint8_t> block{consoleBuffer.data(), exchange.blockBytes};
        exchange.received = exchangeWithBoard(*link, block, consoleBuffer, maxBytes, waits);
    } else {
        exchange.received = exchangeWithBoard(*link, exchange.line, consoleBuffer, maxBytes, waits);
    }
}

void finishConsoleCommand(MonitorState& state, Platform& platform, const ConsoleControls& controls,
                          const ConsoleExchange& exchange) {
    Windowing& ui = platform.ui;
    playClickSound(state, platform.sound);
    state.replyText = receivedText(state.buffers.consoleBuffer, exchange.received);
    const std::array<std::string, 2> lines{std::string(kEchoPrefix) + state.commandText,
                                           state.replyText};
    replaceLog(ui, controls.log, state.settings.colorBlue, lines);
    ui.setEnabled(controls.sendButton, true);
    ui.setFocus(controls.sendButton);
}

void sendConsoleCommand(MonitorState& state, Platform& platform, const ConsoleControls& controls) {
    ConsoleExchange exchange;
    beginConsoleCommand(state, platform, controls, platform.ui.text(controls.commandField),
                        exchange);
    exchangeConsoleCommand(state.link, state.buffers.consoleBuffer, exchangeWaitsOf(state.settings),
                           exchange);
    finishConsoleCommand(state, platform, controls, exchange);
}

void showCommandOverview(MonitorState& state, Platform& platform, const ConsoleControls& controls) {
    playClickSound(state, platform.sound);
    replaceLog(platform.ui, controls.log, state.settings.colorRed, commandOverviewLines());
    platform.ui.setFocus(controls.sendButton);
}

}  // namespace torvek
