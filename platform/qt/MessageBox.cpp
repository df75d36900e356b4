/*
 * Sets up a plain-text message box with only an OK button, and widens its text label to fit the
 * longest line, as far as the primary screen allows. Both entry points go through prepareShown.
 * They differ only in how they decode: prepareMessageBox decodes the caption with fromCp1252 and
 * the text with displayText, while showUtf8Message decodes both as UTF-8 and runs its own modal
 * loop.
 */
#include "platform/qt/MessageBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

#include "platform/qt/Cp1252.h"

namespace torvek::qt {

namespace {

// Room the box needs beside its text: its margins and the frame around it.
constexpr int kBoxChrome = 120;

// QMessageBox never grows wider than this and wraps anywhere beyond it.
int boxWidthLimit(const QScreen& screen) {
    const int screenWidth = screen.availableGeometry().width();
    // Example: a screen 1920 px wide gives min(1440, 1000) = 1000; 1280 px gives 800; a screen
    // 1024 px wide or less gives its whole width.
    return screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
}

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    // The longest line is measured, so a report whose lines are short keeps a narrow box.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

void widenText(QMessageBox& box, const QString& text) {
    // Qt's internal label is found by its object name. If it is not there, the box keeps its own
    // width.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    int room = widestLine(label->fontMetrics(), text) + 1;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a wide screen the label is held to 1000 − 120 = 880 px; the floor at 0 guards narrow
        // screens.
        room = std::min(room, boxWidthLimit(*screen) - kBoxChrome);
    }
    label->setMinimumWidth(std::max(room, 0));
}

}  // namespace

namespace {

void prepareShown(QMessageBox& box, const QString& caption, const QString& shown) {
    box.setObjectName(QStringLiteral("messageBox"));
    box.setWindowTitle(caption);
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    box.setStandardButtons(QMessageBox::Ok);
    widenText(box, shown);
}

}  // namespace

void prepareMessageBox(QMessageBox& box, std::string_view caption, std::string_view text) {
    prepareShown(box, fromCp1252(caption), displayText(text));
}

void showUtf8Message(std::string_view caption, std::string_view utf8Text) {
    QMessageBox box;
    prepareShown(box, QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                 QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())));
    box.exec();
}

}  // namespace torvek::qt
