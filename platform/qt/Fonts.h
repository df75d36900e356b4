#pragma once
// The layout is fixed in pixels, so the fonts are too: a small control font, slightly
// condensed, and its bold face for headings.

#include <QFont>

class QLabel;

namespace torvek::qt {

QFont controlFont();
QFont headingFont();
// Narrows the label's font until its text fits the label, for desktops whose default face is
// wider than the one the layout was measured with.
void fitFontToText(QLabel& label);
// The room the label's text has, and whether its text fits there in the label's font.
bool textFits(const QLabel& label);

}  // namespace torvek::qt
