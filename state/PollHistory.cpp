/*
 * A fixed ring of poll records: first_ is the oldest slot and count_ the records held; record
 * drops by age, then by room, then writes behind the newest.
 */
#include "state/PollHistory.h"

namespace torvek {

void PollHistory::allocate(std::size_t capacity) {
    slots_.assign(capacity, PollRecord{});
    first_ = 0;
    count_ = 0;
}

const PollRecord& PollHistory::at(std::size_t index) const {
    return slots_[(first_ + index) % slots_.size()];
}

void PollHistory::dropOldest() {
    first_ = (first_ + 1) % slots_.size();
    --count_;
}

void PollHistory::record(const PollRecord& poll) {
    if (slots_.empty()) return;
    while (count_ > 0 && poll.epochMs - at(0).epochMs > kHistoryAgeMs)
        dropOldest();
    // Reached only when every kept record is within 24 hours.
    if (count_ == slots_.size()) dropOldest();
    slots_[(first_ + count_) % slots_.size()] = poll;
    ++count_;
}

}  // namespace torvek
