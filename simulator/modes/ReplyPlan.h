#pragma once
// How a reply goes out under the current fault: which bytes, in which pieces, when, and
// whether the connection ends after them. Pure, so every mode can be checked without sockets.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/board/BoardModel.h"
#include "simulator/modes/Fault.h"
#include "simulator/modes/OneShot.h"

namespace torvek::sim {

// In rising strength: where two endings meet, the stronger one holds.
enum class AfterSend { keepOpen, close, reset };

struct PlannedChunk {
    std::chrono::milliseconds delay{0};  // from the moment the command arrived
    std::string bytes;                   // may be empty when only the ending matters
    AfterSend after = AfterSend::keepOpen;

    friend bool operator==(const PlannedChunk&, const PlannedChunk&) = default;
};

// The reply is the board's to `command`, the text as framed. commandNumber counts the commands
// of this connection since the fault was set, this one included (the first is 1).
std::vector<PlannedChunk> planReply(const Fault& fault, std::string_view command,
                                    const Reply& reply, std::uint32_t commandNumber);

// A one-shot on top of the pieces the fault planned: late moves every piece `number` ms later;
// split cuts all the bytes into two pieces `number` ms apart, the first when the first piece
// would go; extra sends its bytes right behind the last piece (at once when there is none).
// Any ending stays behind the last piece. Other kinds leave the pieces as they are.
std::vector<PlannedChunk> reshapeOnce(std::vector<PlannedChunk> chunks, const OneShot& once);

// The connection ends after the last piece (an empty one when there is none); a reset wins over
// a close.
void endAfterLastChunk(std::vector<PlannedChunk>& chunks, AfterSend end);

// "close-after 0" and "reset-after 0" end a connection before any command.
AfterSend endBeforeAnyCommand(const Fault& fault);

}  // namespace torvek::sim
