#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "board/LinkOperations.h"
#include "console/ConsoleControls.h"
#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

// A console command on its way: what goes out and what came back. The line keeps its room
// between commands.
struct ConsoleExchange {
    std::string line;            // a line command with its suffix
    bool lcdBlock = false;       // instead of the line: the block laid out in the console buffer
    std::size_t blockBytes = 0;  // the block's size
    int received = -1;           // as exchangeWithBoard counts it
};

// The whole command on the calling thread: begin, exchange, finish.
void sendConsoleCommand(MonitorState& state, Platform& platform, const ConsoleControls& controls);
// Its steps, so that the board's wait can run away from the window thread. On the window
// thread: the send button off, the log cleared, the command laid out for the wire. The command
// is what the field held when the send button was clicked, whatever was typed since.
void beginConsoleCommand(MonitorState& state, Platform& platform, const ConsoleControls& controls,
                         std::string_view command, ConsoleExchange& exchange);
// Away from it, touching nothing but the link, the console buffer and the exchange.
void exchangeConsoleCommand(std::optional<BoardLink>& link, ExchangeBuffer& consoleBuffer,
                            const ExchangeWaits& waits, ConsoleExchange& exchange);
// Back on the window thread: the click, the command and its reply in the log, the button on.
void finishConsoleCommand(MonitorState& state, Platform& platform, const ConsoleControls& controls,
                          const ConsoleExchange& exchange);

void showCommandOverview(MonitorState& state, Platform& platform, const ConsoleControls& controls);

}  // namespace torvek
