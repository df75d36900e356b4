/*
 * Builds the built-in settings, resets a MonitorState's channels and runtime fields to defaults,
 * and sizes the exchange buffers from the kBufferCapacities table. applyDefaults does not touch
 * the buffers, so allocateExchangeBuffers is the only thing that creates them.
 */
#include <string>

#include "state/MonitorState.h"

#ifndef TORVEK_BOARD_HOST
#define TORVEK_BOARD_HOST "192.168.1.90"
#endif
#ifndef TORVEK_BOARD_PORT
#define TORVEK_BOARD_PORT 50290
#endif

namespace torvek {

void allocateExchangeBuffers(MonitorState& state) {
    // Each row names its buffer as a pointer to a member of state.buffers, so one loop allocates
    // every buffer in the table to its capacity, zero-filled.
    for (const BufferCapacity& row : kBufferCapacities)
        (state.buffers.*row.buffer).allocate(row.capacity);
}

MonitorSettings builtInSettings() {
    MonitorSettings s;
    s.boardHost = TORVEK_BOARD_HOST;
    s.boardPort = TORVEK_BOARD_PORT;
    s.pollIntervalMs = 60000;
    // The largest poll interval starts equal to the interval itself.
    s.maxPollIntervalMs = s.pollIntervalMs;
    s.soundEnabled = 1;
    s.soundLoaded = 0;
    s.mailEnabled = 1;
    s.desktopNotifications = 1;
    s.mailToName = "John Doe";
    s.mailFrom = "torvek@example.org";
    s.mailTo = "operator@example.org";
    s.smtpServer = "mail.example.org";
    s.colorRed = 0x000000FF;
    s.colorBlue = 0x00FF0000;
    s.colorGrey = 0x00808080;
    s.relayClosedText = "GESCHLOSSEN";
    s.relayOpenText = "OFFEN";
    return s;  // the reply, connect and reconnect waits as MonitorSettings declares them
}

namespace {

void applyChannelDefaults(MonitorState& state) {
    // Every channel is first reset to a default-constructed value, so no field from earlier
    // settings survives; names count from 1, so outputs[0] becomes "Device 1".
    for (std::size_t i = 0; i < state.outputs.size(); ++i) {
        state.outputs[i] = OutputChannel{};
        state.outputs[i].name = "Device " + std::to_string(i + 1);
        state.outputs[i].status = "---";
    }
    for (std::size_t i = 0; i < state.analogs.size(); ++i) {
        AnalogChannel& a = state.analogs[i];
        // The first two analog channels get a threshold of 1, the rest 512, used for both rising
        // and falling.
        const std::int32_t threshold = i < 2 ? 1 : 512;
        a = AnalogChannel{};
        a.name = "Analog " + std::to_string(i + 1);
        a.unit = "Volt";
        a.display = "--.--";
        a.factor = 0.0048828;
        a.scale = 1000;
        a.displayLength = 4;
        a.riseThreshold = threshold;
        a.fallThreshold = threshold;
    }
    for (std::size_t i = 0; i < state.digitals.size(); ++i) {
        DigitalChannel& d = state.digitals[i];
        d = DigitalChannel{};
        d.name = "Digital " + std::to_string(i + 1);
        d.status = "---";
        d.closedText = "GESCHLOSSEN";
        d.openText = "OFFEN";
    }
}

}  // namespace

void applyDefaults(MonitorState& state, const MonitorSettings& settings) {
    // The settings are copied first, then every channel, board, reach and notification field is
    // reset, and the command and reply texts are emptied.
    state.settings = settings;
    applyChannelDefaults(state);
    state.board = BoardInfo{};
    state.reach = BoardReach{};
    state.notification = PendingNotification{};
    state.commandText.clear();
    state.replyText.clear();
}

}  // namespace torvek
