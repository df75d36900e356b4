#pragma once
// The journal on a thread of its own: writing to the system's journal can block while the
// journal's socket is full, and the window thread must never wait for it. Entries wait in a
// bounded queue; when it is full an entry is dropped, and the next one that gets in says how many
// were dropped before it.

#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

#include "platform/Journal.h"

namespace torvek {

class JournalWriter : public Journal {
public:
    // Writes one entry; runs on the writer's thread. What it throws is dropped.
    using Sink = std::function<void(const JournalEntry&)>;
    static constexpr std::size_t kDefaultCapacity = 64;

    explicit JournalWriter(Sink sink, std::size_t capacity = kDefaultCapacity);
    // Gives the entries still waiting a second; a sink stuck longer is left to the process's end.
    ~JournalWriter() override;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // The thread starts with the first entry; one that cannot start drops the entry.
    void record(const JournalEntry& entry) override;

private:
    struct Shared;  // the queue and the sink, shared with the thread, which may outlive the writer
    static void serve(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace torvek
