#pragma once
// Builds the Qt widget for one control of the core's layout.

#include <QString>

#include "platform/Windowing.h"

class QWidget;

namespace torvek::qt {

// The widget is a child of window, shown, with its object name "control<number>"; nullptr for
// a kind that is not known.
QWidget* createControl(QWidget& window, const ControlSpec& layout);
// Tooltips are plain text too: Qt would take a text that looks like markup as rich text.
QString plainToolTip(const QString& text);
// A button shows "&" literally instead of taking it as a mnemonic.
QString buttonText(const QString& text);

}  // namespace torvek::qt
