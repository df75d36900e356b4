/*
 * Keeps the notifications of one open message window in state.messageLog, newest first and at most
 * kMessageLogSize of them, counting those pushed out. Each time a message is added, the window's
 * title and text are rendered again from that log.
 */
#include "monitor/MessageLog.h"

#include <string>

#include "monitor/Composition.h"
#include "state/Cp1252Literal.h"

namespace torvek {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// A message ends where its text ends: the line breaks after it are the log's to set.
std::string_view withoutTrailingBreaks(std::string_view message) {
    // A message made only of line breaks becomes empty.
    const std::size_t end = message.find_last_not_of("\r\n");
    return end == std::string_view::npos ? std::string_view{} : message.substr(0, end + 1);
}

}  // namespace

Text messageLogTitle(const MessageLog& log) {
    if (log.messages.size() <= 1) return "TestFenster";
    return joinTexts({"TestFenster (", std::to_string(log.messages.size()), " Meldungen)"});
}

Text messageLogText(const MessageLog& log) {
    static const std::string separator =
        joinTexts({kLineBreak, kLineBreak, std::string(40, '-'), kLineBreak});
    Text text;
    for (const Text& message : log.messages) {
        if (!text.empty()) text += separator;
        text += withoutTrailingBreaks(message);
    }
    if (log.olderDropped > 0) {
        appendTexts(text,
                    {kLineBreak, kLineBreak, u8"… und "_cp1252, std::to_string(log.olderDropped),
                     u8" ältere Meldungen im Systemjournal"_cp1252});
    }
    return text;
}

void addToMessageLog(MonitorState& state, Windowing& ui, std::string_view message) {
    MessageLog& log = state.messageLog;
    // A closed window starts a fresh log, dropping the earlier messages and their count of older
    // ones.
    if (!ui.messageLogOpen()) log = MessageLog{};
    log.messages.emplace_front(message);
    // Past the bound the oldest message goes and is counted for the closing line of the text.
    if (log.messages.size() > kMessageLogSize) {
        log.messages.pop_back();
        ++log.olderDropped;
    }
    ui.showMessageLog(messageLogTitle(log), messageLogText(log));
}

}  // namespace torvek
