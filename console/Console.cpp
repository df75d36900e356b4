#include "console/Console.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "board/LinkOperations.h"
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
// A text too long for the block is cut so that its zero byte still fits.
std::span<const std::uint8_t> lcdBlock(ExchangeBuffer& buffer, std::string_view command) {
    const std::size_t size = exchangeSize(buffer);
    if (size == 0) return {};
    const std::size_t copied = std::min(command.size(), size - 1);
    std::copy_n(command.begin(), copied, buffer.data());
    buffer.data()[copied] = 0;
    return {buffer.data(), size};
}

// The reply lands in the console's buffer, over the block that was sent from it.
int exchangeCommand(MonitorState& state) {
    if (!state.link) return -1;
    ExchangeBuffer& buffer = state.buffers.consoleBuffer;
    const int maxBytes = static_cast<int>(exchangeSize(buffer));
    const int waitMs = state.settings.replyWaitMs;
    if (isLcdCommand(state.commandText)) {
        return exchangeWithBoard(*state.link, lcdBlock(buffer, state.commandText), buffer, maxBytes,
                                 waitMs);
    }
    const std::string line = state.commandText + std::string(kCommandSuffix);
    return exchangeWithBoard(*state.link, line, buffer, maxBytes, waitMs);
}

void replaceLog(Windowing& ui, int log, Colour colour, std::span<const std::string> lines) {
    ui.clearLines(log);
    ui.setTextColour(log, colour);
    for (const std::string& line : lines)
        ui.appendLine(log, line);
}

}  // namespace

void sendConsoleCommand(MonitorState& state, Platform& platform, const ConsoleControls& controls) {
    Windowing& ui = platform.ui;
    ui.setEnabled(controls.sendButton, false);
    ui.clearLines(controls.log);
    fillWithBlanks(state.buffers.consoleBuffer);
    state.commandText = ui.text(controls.commandField);
    const int received = exchangeCommand(state);
    playClickSound(state, platform.sound);
    state.replyText = receivedText(state.buffers.consoleBuffer, received);
    const std::array<std::string, 2> exchange{std::string(kEchoPrefix) + state.commandText,
                                              state.replyText};
    replaceLog(ui, controls.log, state.settings.colorBlue, exchange);
    ui.setEnabled(controls.sendButton, true);
    ui.setFocus(controls.sendButton);
}

void showCommandOverview(MonitorState& state, Platform& platform, const ConsoleControls& controls) {
    playClickSound(state, platform.sound);
    replaceLog(platform.ui, controls.log, state.settings.colorRed, commandOverviewLines());
    platform.ui.setFocus(controls.sendButton);
}

}  // namespace torvek
