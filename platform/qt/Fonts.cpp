#include "platform/qt/Fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

namespace torvek::qt {

namespace {

constexpr int kControlPixelSize = 11;
constexpr int kSmallestPixelSize = 8;
constexpr int kNarrowestStretch = 70;
constexpr int kStretchStep = 5;

QRect textRoom(const QLabel& label) {
    QRect room = label.contentsRect().marginsRemoved(
        QMargins(label.margin(), label.margin(), label.margin(), label.margin()));
    const int indent = label.indent() > 0 ? label.indent() : 0;
    if (label.alignment() & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (label.alignment() & Qt::AlignRight) room.setRight(room.right() - indent);
    return room;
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

bool textFits(const QLabel& label) {
    const QRect room = textRoom(label);
    const int flags =
        static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(label.font()).boundingRect(room, flags, label.text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

void fitFontToText(QLabel& label) {
    QFont font = label.font();
    while (!textFits(label) && font.pixelSize() > kSmallestPixelSize) {
        if (font.stretch() - kStretchStep >= kNarrowestStretch) {
            font.setStretch(font.stretch() - kStretchStep);
        } else {
            font.setStretch(QFont::SemiCondensed);
            font.setPixelSize(font.pixelSize() - 1);
        }
        label.setFont(font);
    }
}

}  // namespace torvek::qt
