// The fixed-layout report that ends every notification body. The four board texts carry the
// board's own line ends, so no separator follows them. A value that the latest poll asked for
// and kept, because no usable reply came, is marked as such: a report states no old value as
// the board's present one.

#include "monitor/Composition.h"
#include "monitor/Notification.h"
#include "state/MonitorState.h"

namespace torvek {

namespace {

// Lines of one block are separated, not terminated, by CR LF.
std::string_view lineStart(std::size_t index) {
    return index == 0 ? "" : "\r\n";
}

std::string_view keptMark(LatestReply latestReply) {
    return latestReply == LatestReply::missed ? " (nicht aktuell)" : "";
}

void appendBoardTexts(std::string& body, const BoardInfo& board) {
    appendTexts(body, {board.versionText, "\r\nIP-Adresse: ", board.ipText,
                       "Gateway: ", board.gatewayText, "Subnetz: ", board.maskText});
}

void appendRelayLines(std::string& body, const MonitorState& state) {
    for (const OutputChannel& output : state.outputs) {
        appendTexts(body, {"\r\nSchaltkontakt von '", output.name, "' = Status: ", output.status,
                           keptMark(output.latestReply)});
    }
}

void appendMeasurementLines(std::string& body, const MonitorState& state) {
    for (std::size_t i = 0; i < state.analogs.size(); ++i) {
        const AnalogChannel& input = state.analogs[i];
        appendTexts(body, {lineStart(i), "Messwert von '", input.name, "' = ", input.display, " ",
                           input.unit, keptMark(input.latestReply)});
    }
}

void appendInputLines(std::string& body, const MonitorState& state) {
    for (std::size_t i = 0; i < state.digitals.size(); ++i) {
        const DigitalChannel& input = state.digitals[i];
        appendTexts(body, {lineStart(i), "Schaltzustand von '", input.name,
                           "' = Status: ", input.status, keptMark(input.latestReply)});
    }
}

}  // namespace

void appendStatusReport(MonitorState& state) {
    std::string& body = state.notification.body;
    appendBoardTexts(body, state.board);
    appendRelayLines(body, state);
    body += "\r\n\r\n";
    appendMeasurementLines(body, state);
    body += "\r\n\r\n";
    appendInputLines(body, state);
    body += "\r\n";
}

}  // namespace torvek
