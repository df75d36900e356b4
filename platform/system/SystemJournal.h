#pragma once
// The systemd journal through libsystemd, and standard error when it is a terminal, so that
// whoever started the program by hand sees the same lines.

#include "platform/Journal.h"
#include "platform/system/JournalWriter.h"

namespace torvek {

// Writes the entry as torvek's: 0, or a negative error number. libsystemd counts a journal that
// does not run (no socket) as no error.
int sendToSystemJournal(const JournalEntry& entry);
// The entry's message as one line on the file descriptor; a write that fails is not retried.
void writeMessageLine(int fd, const JournalEntry& entry);
// What the program's journal writer writes with: the journal, and standard error when standard
// error is a terminal as the program starts.
JournalWriter::Sink systemJournalSink();

}  // namespace torvek
