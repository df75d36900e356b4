/*
 * Turns a journal entry into systemd journal fields and sends them in one sd_journal_sendv call.
 * It also builds the sink the journal writer uses, which echoes each message as a single line to
 * standard error when that is a terminal.
 */
#include "platform/system/SystemJournal.h"

#include <sys/uio.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

namespace torvek {

namespace {

iovec fieldOf(const std::string& field) {
    // The cast only fits iovec's non-const pointer; the strings in fields stay alive until the
    // send returns.
    return {const_cast<char*>(field.data()), field.size()};
}

}  // namespace

int sendToSystemJournal(const JournalEntry& entry) {
    const std::array<std::string, 6> fields = {
        "SYSLOG_IDENTIFIER=torvek",
        "MESSAGE=" + entry.message,
        "PRIORITY=" + std::to_string(entry.priority),
        "TORVEK_EVENT=" + entry.event,
        "TORVEK_BOARD=" + entry.board,
        "TORVEK_DROPPED=" + std::to_string(entry.droppedBefore),
    };
    std::array<iovec, fields.size()> vectors{};
    std::transform(fields.begin(), fields.end(), vectors.begin(), fieldOf);
    // The count of drops only where there were some.
    const int count = static_cast<int>(fields.size()) - (entry.droppedBefore == 0 ? 1 : 0);
    return sd_journal_sendv(vectors.data(), count);
}

void writeMessageLine(int fd, const JournalEntry& entry) {
    std::string line = entry.message;
    // Line breaks become spaces, so each message stays one line.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    line += '\n';
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        // An interrupted write is retried; any other failure, or a zero write, gives up and leaves
        // a partial line.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        written += static_cast<std::size_t>(n);
    }
}

JournalWriter::Sink systemJournalSink() {
    // Checked once, when the sink is built, not for each entry.
    const bool toTerminal = ::isatty(STDERR_FILENO) == 1;
    return [toTerminal](const JournalEntry& entry) {
        sendToSystemJournal(entry);
        if (toTerminal) writeMessageLine(STDERR_FILENO, entry);
    };
}

}  // namespace torvek
