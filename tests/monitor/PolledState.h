#pragma once
// A state as start-up leaves it after its first poll, and the status report that state gives,
// written out literally so that a test compares against the text itself.

#include <string>
#include <string_view>

#include "state/MonitorState.h"

namespace torvek::test {

inline MonitorState polledState() {
    MonitorState state;
    applyDefaults(state);
    state.settings.soundLoaded = 1;  // so that clicks reach the fake sound
    state.board.versionText = "AVR-NET-IO 1.03\r\n";
    state.board.ipText = "192.168.1.90\r\n";
    state.board.gatewayText = "192.168.1.1\r\n";
    state.board.maskText = "255.255.255.0\r\n";
    state.board.anyTextReceived = 1;
    const char* relays[] = {"GESCHLOSSEN", "OFFEN", "OFFEN", "GESCHLOSSEN"};
    for (int i = 0; i < 4; ++i)
        state.outputs[i].status = relays[i];
    state.analogs[0].raw = "512";
    state.analogs[0].display = "2,50";
    state.analogs[1].raw = "205";
    state.analogs[1].display = "1,00";
    state.digitals[0].status = "GESCHLOSSEN";
    state.digitals[1].status = "OFFEN";
    // As if every input's reply came in every poll, inputs 3 and 4 too, so that the rules can
    // be tried on each of them.
    for (AnalogChannel& input : state.analogs) {
        input.previousRaw = input.raw;
        input.hasReference = 1;
        input.latestReply = LatestReply::received;
    }
    for (DigitalChannel& input : state.digitals) {
        input.previousStatus = input.status;
        input.hasReference = 1;
        input.latestReply = LatestReply::received;
    }
    return state;
}

// The parts of polledState() that the tests change.
struct ReportValues {
    std::string_view digital1 = "GESCHLOSSEN";
    std::string_view digital2 = "OFFEN";
    std::string_view analog1 = "2,50";
    std::string_view analog2 = "1,00";
    // What ends the lines of relays 1 to 4, of analog inputs 1 and 2, of digital inputs 1 and 2:
    // " (nicht aktuell)" where the latest poll kept them.
    std::string_view relaysMark = "";
    std::string_view analogsMark = "";
    std::string_view digitalsMark = "";
};

inline constexpr std::string_view kKeptMark = " (nicht aktuell)";

inline std::string polledReport(const ReportValues& v = {}) {
    const std::string relays(v.relaysMark), analogs(v.analogsMark), digitals(v.digitalsMark);
    return "AVR-NET-IO 1.03\r\n"
           "\r\nIP-Adresse: 192.168.1.90\r\n"
           "Gateway: 192.168.1.1\r\n"
           "Subnetz: 255.255.255.0\r\n"
           "\r\nSchaltkontakt von 'Device 1' = Status: GESCHLOSSEN" +
           relays + "\r\nSchaltkontakt von 'Device 2' = Status: OFFEN" + relays +
           "\r\nSchaltkontakt von 'Device 3' = Status: OFFEN" + relays +
           "\r\nSchaltkontakt von 'Device 4' = Status: GESCHLOSSEN" + relays +
           "\r\nSchaltkontakt von 'Device 5' = Status: ---"
           "\r\nSchaltkontakt von 'Device 6' = Status: ---"
           "\r\nSchaltkontakt von 'Device 7' = Status: ---"
           "\r\nSchaltkontakt von 'Device 8' = Status: ---"
           "\r\n\r\n"
           "Messwert von 'Analog 1' = " +
           std::string(v.analog1) + " Volt" + analogs +
           "\r\nMesswert von 'Analog 2' = " + std::string(v.analog2) + " Volt" + analogs +
           "\r\nMesswert von 'Analog 3' = --.-- Volt"
           "\r\nMesswert von 'Analog 4' = --.-- Volt"
           "\r\n\r\n"
           "Schaltzustand von 'Digital 1' = Status: " +
           std::string(v.digital1) + digitals +
           "\r\nSchaltzustand von 'Digital 2' = Status: " + std::string(v.digital2) + digitals +
           "\r\nSchaltzustand von 'Digital 3' = Status: ---"
           "\r\nSchaltzustand von 'Digital 4' = Status: ---"
           "\r\n";
}

}  // namespace torvek::test
