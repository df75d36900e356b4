#pragma once
// What the polls of the last 24 hours read: one record per poll, in a ring made once at start,
// so that recording a poll allocates nothing.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvek {

// 24 hours at the shortest interval, one second.
inline constexpr std::size_t kHistoryPolls = 86'400;
inline constexpr std::int64_t kHistoryAgeMs = 24LL * 60 * 60 * 1000;

// none: no reply has ever set the value, so there is nothing to tell.
enum class Reading : std::uint8_t { none, current, kept };

// A relay (1: on) or a digital input (1: open).
struct SwitchSample {
    std::uint8_t value = 0;
    Reading reading = Reading::none;
};

struct AnalogSample {
    std::int64_t raw = 0;  // the reading as the change detection takes it
    double volts = 0.0;    // as the main window shows it
    // The main window's text, cut to this room: the display is a handful of characters.
    std::array<char, 15> display{};
    std::uint8_t displayLength = 0;
    Reading reading = Reading::none;
};

struct PollRecord {
    std::int64_t epochMs = 0;  // the poll's end, by the wall clock
    std::int32_t utcOffsetSeconds = 0;
    std::array<SwitchSample, 4> relays;
    std::array<AnalogSample, 2> analogs;
    std::array<SwitchSample, 2> digitals;
};

class PollHistory {
public:
    // The room for capacity records; the one allocation the history makes.
    void allocate(std::size_t capacity);
    std::size_t capacity() const { return slots_.size(); }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Oldest first.
    const PollRecord& at(std::size_t index) const;
    const PollRecord& newest() const { return at(count_ - 1); }
    // Drops what the new record leaves older than 24 hours and, when full, the oldest. Without
    // room nothing is kept.
    void record(const PollRecord& poll);
    // Calls visit with each record from index on, oldest first, while it returns true; reads
    // the ring in its two contiguous pieces.
    template <typename Visit>
    void visitFrom(std::size_t index, Visit visit) const {
        for (; index < count_; ++index) {
            const std::size_t slot = (first_ + index) % slots_.size();
            const std::size_t run = std::min(count_ - index, slots_.size() - slot);
            for (std::size_t i = 0; i < run; ++i)
                if (!visit(slots_[slot + i])) return;
            index += run - 1;
        }
    }

private:
    void dropOldest();

    std::vector<PollRecord> slots_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace torvek
