#pragma once
// Control numbers of the main window; events name a control by its number.

#include "console/ConsoleControls.h"

namespace torvek::control {

inline constexpr int boardInfoLabel = 24;
inline constexpr int mailLabel = 26;
inline constexpr int intervalValueLabel = 32;
inline constexpr int countdownLabel = 35;
inline constexpr int quitButton = 57;
inline constexpr int sendButton = 58;
inline constexpr int overviewButton = 59;
inline constexpr int mailButton = 60;
inline constexpr int commandField = 61;
inline constexpr int consoleLog = 62;
inline constexpr int intervalSlider = 64;

inline constexpr ConsoleControls console{commandField, sendButton, consoleLog};

// Channels are numbered from 1.
constexpr int outputStatusLabel(int output) {
    return 14 + output;
}  // 15..22
constexpr int analogValueLabel(int input) {
    return 44 + input;
}  // 45..48
constexpr int digitalStatusLabel(int input) {
    return 48 + input;
}  // 49..52

// Start-up windows; their numbers recur in the main window, which does not exist at that time.
inline constexpr int passwordField = 1;
inline constexpr int loginButton = 2;
inline constexpr int cancelButton = 3;
inline constexpr int connectingLabel = 2;

}  // namespace torvek::control
