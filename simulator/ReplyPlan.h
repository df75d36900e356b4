#pragma once
// How a reply goes out under the current fault: which bytes, in which pieces, when, and
// whether the connection ends after them. Pure, so every mode can be checked without sockets.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "simulator/BoardModel.h"
#include "simulator/Fault.h"

namespace torvek::sim {

enum class AfterSend { keepOpen, close, reset };

struct PlannedChunk {
    std::chrono::milliseconds delay{0};  // from the moment the command arrived
    std::string bytes;                   // may be empty when only the ending matters
    AfterSend after = AfterSend::keepOpen;

    friend bool operator==(const PlannedChunk&, const PlannedChunk&) = default;
};

// commandNumber counts the commands of this connection since the fault was set, this one
// included (the first is 1).
std::vector<PlannedChunk> planReply(const Fault& fault, const Reply& reply,
                                    std::uint32_t commandNumber);

// "close-after 0" and "reset-after 0" end a connection before any command.
AfterSend endBeforeAnyCommand(const Fault& fault);

}  // namespace torvek::sim
