/*
 * Splits a stream into commands one byte at a time, keeping the unfinished command in pending_ and
 * the LCD-mode flags across feed calls, so a command may arrive spread over any number of feeds.
 * takeByte sends each byte to one of two paths. In the LCD path, takeLcdByte counts bytes up to
 * the fixed block size. Otherwise, line ends are handled directly and other bytes go to
 * takeTextByte. Every finished command leaves through emitPending, which empties pending_ for the
 * next one.
 */
#include "simulator/servers/CommandFramer.h"

#include <algorithm>
#include <utility>

#include "simulator/Text.h"

namespace torvek::sim {

namespace {

bool isLineEnd(char byte) {
    return byte == '\r' || byte == '\n';
}

}  // namespace

std::vector<std::string> CommandFramer::feed(std::string_view bytes) {
    std::vector<std::string> commands;
    for (const char byte : bytes)
        takeByte(byte, commands);
    return commands;
}

void CommandFramer::takeByte(char byte, std::vector<std::string>& commands) {
    if (inLcdBlock_) {
        takeLcdByte(byte, commands);
    } else if (isLineEnd(byte)) {
        // A line end with nothing but blanks pending is dropped, so "ab\r\n" gives one command: CR
        // emits "ab", then LF finds pending_ empty and clears it.
        if (trimBlanks(pending_).empty()) {
            pending_.clear();
        } else {
            emitPending(commands);
        }
    } else {
        takeTextByte(byte, commands);
    }
}

void CommandFramer::takeTextByte(char byte, std::vector<std::string>& commands) {
    pending_ += byte;
    // The suffix is cut off before emitting, so a suffix with nothing before it yields an empty
    // command.
    if (pending_.ends_with(kCommandSuffix)) {
        pending_.resize(pending_.size() - kCommandSuffix.size());
        emitPending(commands);
    } else if (pending_.size() == kLcdPrefix.size() && equalsIgnoringCase(pending_, kLcdPrefix)) {
        inLcdBlock_ = true;
    } else if (pending_.size() >= kMaxCommandLength) {
        emitPending(commands);
    }
}

void CommandFramer::takeLcdByte(char byte, std::vector<std::string>& commands) {
    // Only before the zero byte does CR or LF end the block, and that byte is not stored; after
    // the zero byte, every byte counts toward the block size.
    const bool endsEarly = !lcdTextEnded_ && isLineEnd(byte);
    if (!endsEarly) pending_ += byte;
    if (byte == '\0') lcdTextEnded_ = true;
    if (!endsEarly && pending_.size() < kLcdBlockSize) return;
    // The command is cut at its first zero byte; if there is none, npos is larger than the size,
    // so min keeps it whole.
    pending_.resize(std::min(pending_.size(), pending_.find('\0')));
    inLcdBlock_ = false;
    lcdTextEnded_ = false;
    emitPending(commands);
}

void CommandFramer::emitPending(std::vector<std::string>& commands) {
    commands.push_back(std::move(pending_));
    pending_.clear();
}

}  // namespace torvek::sim
