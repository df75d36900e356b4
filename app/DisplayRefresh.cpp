#include "app/DisplayRefresh.h"

#include "app/Controls.h"
#include "board/PollCycle.h"

namespace torvek {

namespace {

void showStatus(Windowing& ui, const MonitorSettings& settings, int label, const Text& status,
                const Text& closedText) {
    ui.setTextColour(label, status == closedText ? settings.colorRed : settings.colorBlue);
    ui.setText(label, status);
}

}  // namespace

void refreshDisplay(const MonitorState& state, Windowing& ui) {
    const MonitorSettings& settings = state.settings;
    for (int output = 1; output <= 8; ++output) {
        showStatus(ui, settings, control::outputStatusLabel(output),
                   state.outputs[output - 1].status, settings.relayClosedText);
    }
    for (int input = 1; input <= 4; ++input) {
        const DigitalChannel& digital = state.digitals[input - 1];
        showStatus(ui, settings, control::digitalStatusLabel(input), digital.status,
                   digital.closedText);
    }
    for (int input = 1; input <= 4; ++input) {
        ui.setTextColour(control::analogValueLabel(input), settings.colorBlue);
    }
    for (int input = 1; input <= 4; ++input) {
        ui.setText(control::analogValueLabel(input), state.analogs[input - 1].display);
    }
    ui.setText(control::boardInfoLabel, boardInfoText(state.board));
    ui.setTextColour(control::boardInfoLabel, settings.colorBlue);
}

void pollAndRefresh(MonitorState& state, Windowing& ui) {
    pollBoard(state);
    refreshDisplay(state, ui);
}

// The board's own line ends start the lines after its texts; the fixed parts use a lone CR.
std::string boardInfoText(const BoardInfo& board) {
    return "Daten aus dem Board:\r\rFirmware:\r" + board.versionText +
           "\rEinstellungen:\rBoard-IP: " + board.ipText + "Subnetz: " + board.maskText +
           "Gateway: " + board.gatewayText;
}

}  // namespace torvek
