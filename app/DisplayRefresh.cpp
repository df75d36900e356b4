/*
 * Writes the monitor state into the main window's labels. Each output and digital label gets its
 * colour and its text, each analog label gets its colour and then its text, and the board
 * information and window title follow. A value the latest poll kept is grey. Otherwise a status
 * equal to its closed text is red and everything else is blue.
 */
#include "app/DisplayRefresh.h"

#include <algorithm>

#include "app/Controls.h"
#include "board/PollCycle.h"
#include "state/Cp1252Literal.h"

namespace torvek {

namespace {

constexpr const char* kTitle = "AVR-NET-IO-Torvek V1.1";
constexpr const char* kNoBoardTitle = "AVR-NET-IO-Torvek V1.1 - keine Verbindung zum Board";
constexpr const char* kPartialTitle =
    u8"AVR-NET-IO-Torvek V1.1 - Board antwortet unvollständig"_cp1252.data();
constexpr const char* kBoardInfoStartText =
    "Daten aus dem Board:\r\rFirmware:\ruC: ---\rVer: ---\rNIC: ---\r\r"
    "Einstellungen:\rBoard-IP: ---\rSubnetz: ---\rGateway: ---";

// A value the latest poll kept is no longer current, whatever it reads.
Colour colourOf(const MonitorSettings& settings, LatestReply latestReply, Colour current) {
    return latestReply == LatestReply::missed ? settings.colorGrey : current;
}

void showStatus(Windowing& ui, const MonitorSettings& settings, int label, const Text& status,
                const Text& closedText, LatestReply latestReply) {
    // Relays all compare with settings.relayClosedText, while each digital input compares with its
    // own closedText.
    const Colour current = status == closedText ? settings.colorRed : settings.colorBlue;
    ui.setTextColour(label, colourOf(settings, latestReply, current));
    ui.setText(label, status);
}

void showBoardInfo(const MonitorState& state, Windowing& ui) {
    const BoardInfo& board = state.board;
    // One missed settings reply turns the whole information label grey.
    const bool anyKept =
        std::ranges::find(board.latestReplies, LatestReply::missed) != board.latestReplies.end();
    // Only the value 1 shows the board's texts; any other value keeps the start text.
    if (board.anyTextReceived == 1) {
        ui.setText(control::boardInfoLabel, boardInfoText(board));
    } else {
        ui.setText(control::boardInfoLabel, boardInfoStartText());
    }
    ui.setTextColour(control::boardInfoLabel,
                     anyKept ? state.settings.colorGrey : state.settings.colorBlue);
}

}  // namespace

void refreshDisplay(const MonitorState& state, Windowing& ui) {
    const MonitorSettings& settings = state.settings;
    // Channels are numbered from 1, so channel n reads index n - 1 and maps to its label through
    // control::outputStatusLabel.
    for (int output = 1; output <= 8; ++output) {
        const OutputChannel& relay = state.outputs[output - 1];
        showStatus(ui, settings, control::outputStatusLabel(output), relay.status,
                   settings.relayClosedText, relay.latestReply);
    }
    for (int input = 1; input <= 4; ++input) {
        const DigitalChannel& digital = state.digitals[input - 1];
        showStatus(ui, settings, control::digitalStatusLabel(input), digital.status,
                   digital.closedText, digital.latestReply);
    }
    for (int input = 1; input <= 4; ++input) {
        ui.setTextColour(
            control::analogValueLabel(input),
            colourOf(settings, state.analogs[input - 1].latestReply, settings.colorBlue));
    }
    for (int input = 1; input <= 4; ++input) {
        ui.setText(control::analogValueLabel(input), state.analogs[input - 1].display);
    }
    showBoardInfo(state, ui);
    ui.setWindowTitle(WindowId::Main, mainWindowTitle(state.reach));
}

// The board's own line ends start the lines after its texts; the fixed parts use a lone CR.
std::string boardInfoText(const BoardInfo& board) {
    // No separator follows the IP and mask texts: each carries its own line end from the board.
    return "Daten aus dem Board:\r\rFirmware:\r" + board.versionText +
           "\rEinstellungen:\rBoard-IP: " + board.ipText + "Subnetz: " + board.maskText +
           "Gateway: " + board.gatewayText;
}

std::string_view boardInfoStartText() {
    return kBoardInfoStartText;
}

std::string_view mainWindowTitle(const BoardReach& reach) {
    // A complete poll falls through to the plain title.
    switch (reach.latestPoll) {
        case PollAnswer::silent:
            return kNoBoardTitle;
        case PollAnswer::partial:
            return kPartialTitle;
        case PollAnswer::complete:
            break;
    }
    return kTitle;
}

}  // namespace torvek
