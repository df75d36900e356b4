#pragma once

#include "platform/Platform.h"
#include "state/MonitorState.h"

namespace torvek {

// Only inputs whose reply came in this poll are compared; an input's first reply sets its
// reference without a notification.
void detectDigitalChanges(MonitorState& state, Platform& platform);
void detectAnalogChanges(MonitorState& state, Platform& platform);
// One notification when the second poll of the loop in a row got no reply at all, one when the
// first reply comes after it. Runs after each poll of the loop, before the inputs are examined.
void detectBoardLinkChanges(MonitorState& state, Platform& platform);

// The reference of an input as the initial poll leaves it: its value, counted as a reference
// only when its reply came.
void takeFirstReference(LatestReply latestReply, std::int32_t& hasReference, Text& reference,
                        const Text& current);

}  // namespace torvek
