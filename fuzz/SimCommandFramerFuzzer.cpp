// The simulator's framing over any byte stream cut into any pieces: the commands do not depend
// on where the stream was cut, none holds a line end, a text command never holds the suffix
// and a display command fits its block. Each command then goes to the board model.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "simulator/Text.h"
#include "simulator/board/BoardModel.h"
#include "simulator/servers/CommandFramer.h"

namespace {

using torvek::sim::kLcdBlockSize;
using torvek::sim::kLcdPrefix;

bool isLcdCommand(std::string_view command) {
    return command.size() >= kLcdPrefix.size() &&
           torvek::sim::equalsIgnoringCase(command.substr(0, kLcdPrefix.size()), kLcdPrefix);
}

void checkCommand(const std::string& command) {
    FUZZ_CHECK(command.find_first_of("\r\n") == std::string::npos);
    if (isLcdCommand(command)) {
        FUZZ_CHECK(command.size() <= kLcdBlockSize);
        FUZZ_CHECK(command.find('\0') == std::string::npos);
    } else {
        FUZZ_CHECK(command.size() <= torvek::sim::kMaxCommandLength);
        FUZZ_CHECK(command.find(torvek::sim::kCommandSuffix) == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto seed = input.ConsumeIntegral<std::uint32_t>();
    const std::string stream = input.ConsumeRemainingBytesAsString();

    torvek::sim::CommandFramer whole;
    const std::vector<std::string> commands = whole.feed(stream);

    // Cut points from the seed: pieces of 1 to 16 bytes.
    torvek::sim::CommandFramer pieces;
    std::vector<std::string> pieceCommands;
    std::uint32_t state = seed;
    for (std::size_t at = 0; at < stream.size();) {
        state = state * 1664525u + 1013904223u;
        const std::size_t length = 1 + (state >> 28);
        for (std::string& command : pieces.feed(std::string_view(stream).substr(at, length)))
            pieceCommands.push_back(std::move(command));
        at += length;
    }
    FUZZ_CHECK(pieceCommands == commands);

    torvek::sim::BoardModel board;
    for (const std::string& command : commands) {
        checkCommand(command);
        board.handle(command);
    }
    return 0;
}
