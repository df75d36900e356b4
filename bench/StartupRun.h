#pragma once
// One start of the program as the operator makes it: its own start-up runs unchanged on the real
// Qt windows (the platform the environment gives: xcb under Xvfb in bench/run.sh), the SDL sound
// and the system clock. Only the operator is played: the password is put into the field and the
// click handed to the login's wait; once the main window has been painted, its close box ends
// the run. Needs a QApplication and a board where the build looks for it.

#include <optional>

#include "bench/Figures.h"

namespace torvek::bench {

struct Moments {
    Clock::time_point anmelden;    // the click handed to the login's wait
    Clock::time_point connecting;  // the connecting window opens
    Clock::time_point connected;   // it closes, the link open
    Clock::time_point filled;      // the loop's first wait: window built, initial poll done
    std::optional<Clock::time_point> painted;  // the board information first painted
    Clock::duration soundOpen{};               // of which opening the sound output
};

Moments startOnce();

}  // namespace torvek::bench
