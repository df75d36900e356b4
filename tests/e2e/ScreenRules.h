#pragma once
// What the main window must show after a poll: the decoding rules of the poll (shared with the
// other tests), the controls that show them, and how a label shows Windows-1252 text with its
// line breaks.

#include <QString>
#include <QStringList>
#include <array>
#include <string>
#include <string_view>

#include "tests/oracle/BoardRules.h"

namespace torvek::e2e {

using oracle::boardInfoText;
using oracle::kExchangesPerPoll;
using oracle::PollTexts;
using oracle::receivedText;
using oracle::ruleOf;
using oracle::Screen;
using oracle::screenAfterPoll;

// The main window's controls that show a Screen, in the order of shownTexts.
inline constexpr std::array<int, oracle::kScreenTexts> kScreenControls = {15, 16, 17, 18, 45,
                                                                          46, 49, 50, 24};

// A label's text: Windows-1252 to Unicode, and a CR or a CR LF pair to a line break.
QString shown(std::string_view bytes);
QStringList shownTexts(const Screen& screen);
std::string describe(const Screen& screen);

}  // namespace torvek::e2e
