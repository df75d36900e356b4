/*
 * Fits a label's or push button's text by narrowing the font step by step until the text fits its
 * room. controlFont and headingFont give the 11-pixel semi-condensed base. fitFontToText picks the
 * fit test for the widget type, and narrowUntil first lowers the stretch in steps of 5 down to 70,
 * then takes one pixel off and goes back to semi-condensed, stopping at 8 pixels. From 11 px at
 * stretch 87, it goes to 82, 77 and 72, then to 10 px at 87. Widgets of other types keep their
 * font.
 */
#include "platform/qt/Fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <functional>

namespace torvek::qt {

namespace {

constexpr int kControlPixelSize = 11;
constexpr int kSmallestPixelSize = 8;
constexpr int kNarrowestStretch = 70;
constexpr int kStretchStep = 5;
constexpr int kButtonTextPadding = 3;  // keeps a button's text off its frame

// The room is the contents minus the margin on every side and minus the indent on the side the
// text is aligned to; a negative indent counts as none.
QRect labelTextRoom(const QLabel& label) {
    const int margin = label.margin();
    QRect room = label.contentsRect().marginsRemoved(QMargins(margin, margin, margin, margin));
    const int indent = std::max(label.indent(), 0);
    if (label.alignment() & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (label.alignment() & Qt::AlignRight) room.setRight(room.right() - indent);
    return room;
}

// Each new font is set on the control before fits is asked again, because the tests measure with
// the control's own font.
void narrowUntil(QWidget& control, const std::function<bool()>& fits) {
    QFont font = control.font();
    while (!fits()) {
        if (font.stretch() - kStretchStep >= kNarrowestStretch) {
            font.setStretch(font.stretch() - kStretchStep);
        } else if (font.pixelSize() > kSmallestPixelSize) {
            font.setStretch(QFont::SemiCondensed);
            font.setPixelSize(font.pixelSize() - 1);
        } else {
            return;  // as narrow as it still reads
        }
        control.setFont(font);
    }
}

}  // namespace

QFont controlFont() {
    QFont font = QApplication::font();
    font.setPixelSize(kControlPixelSize);
    font.setStretch(QFont::SemiCondensed);
    return font;
}

QFont headingFont() {
    QFont font = controlFont();
    font.setBold(true);
    return font;
}

bool labelTextFits(const QLabel& label) {
    const QRect room = labelTextRoom(label);
    // With word wrap on, the bounding rectangle is measured over the wrapped lines within the
    // room's width.
    const int flags =
        static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(label.font()).boundingRect(room, flags, label.text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

bool buttonTextFits(const QPushButton& button) {
    const QStyle* style = button.style();
    // The text gets the button's width minus the frame, the default-button indicator when there is
    // one, and the padding on both sides. For example, a frame of 2 on an 80-pixel button leaves
    // 80 − 2·(2+3) = 70 pixels.
    int edge = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    if (button.isDefault())
        edge += style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, nullptr, &button);
    const int room = button.width() - 2 * (edge + kButtonTextPadding);
    return QFontMetrics(button.font()).horizontalAdvance(button.text()) <= room;
}

void fitFontToText(QWidget& control) {
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        narrowUntil(control, [label] { return labelTextFits(*label); });
    } else if (auto* button = qobject_cast<QPushButton*>(&control)) {
        narrowUntil(control, [button] { return buttonTextFits(*button); });
    }
}

}  // namespace torvek::qt
