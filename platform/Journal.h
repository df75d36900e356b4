#pragma once
// The system's journal, where every notification is written so that what happened while nobody
// watched the window can be read afterwards. platform/system writes it through libsystemd; tests
// use a fake.

#include <cstdint>
#include <string>

namespace torvek {

struct JournalEntry {
    std::string message;  // UTF-8, one line
    int priority = 5;     // as syslog counts: 4 warning, 5 notice
    std::string event;    // what happened, one word: digital, analog, lost, partial, back, status
    std::string board;    // host ":" port, as the program connects to it
    // Entries left out before this one because the journal did not take them in time.
    std::uint32_t droppedBefore = 0;
};

class Journal {
public:
    virtual ~Journal() = default;

    // Hands the entry on and returns at once: no journal, or one that is full or slow, changes
    // nothing for the caller.
    virtual void record(const JournalEntry& entry) = 0;
};

}  // namespace torvek
