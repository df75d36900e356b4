#pragma once
// The layout is fixed in pixels, so the fonts are too: a small control font, slightly
// condensed, and its bold face for headings.

#include <QFont>

class QLabel;
class QPushButton;
class QWidget;

namespace torvek::qt {

QFont controlFont();
QFont headingFont();

// Whether the text fits the room the control has for it, in the control's font.
bool labelTextFits(const QLabel& label);
bool buttonTextFits(const QPushButton& button);
// Narrows the font of a label or button until its text fits, for desktops whose default face
// is wider than the one the layout was measured with. Other widgets are left as they are.
void fitFontToText(QWidget& control);

}  // namespace torvek::qt
