#pragma once
// The platform services handed to the operations together with the one MonitorState.

#include "platform/Clock.h"
#include "platform/DesktopNotifier.h"
#include "platform/HistoryDisplay.h"
#include "platform/Journal.h"
#include "platform/ProcessControl.h"
#include "platform/SoundOutput.h"
#include "platform/Transport.h"
#include "platform/Windowing.h"
#include "platform/Worker.h"

namespace torvek {

struct Platform {
    Windowing& ui;
    Clock& clock;
    SoundOutput& sound;
    ProcessControl& process;
    Transport& transport;
    Worker& worker;  // the board's exchanges, away from the window thread
    DesktopNotifier& desktop;
    Journal& journal;  // every notification, written away from the window thread
    HistoryDisplay& history = noHistoryDisplay();  // the window of the readings over time
};

}  // namespace torvek
