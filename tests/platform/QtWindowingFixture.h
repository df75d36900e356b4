/*
 * Gives each test a QtWindowing whose message-box hook records the box instead of showing it, so
 * every showMessage leaves one ShownMessage in shown. The members are declared in the order they
 * are needed: shown and the 47×37 icon bitmap are initialised before ui, whose constructor takes
 * the icon and whose hook writes to shown. The helpers assert that opening and adding succeed, and
 * control looks widgets up by the object name "control" followed by the number.
 */
#pragma once
// A QtWindowing whose message boxes are recorded and closed instead of shown.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/QtWindowing.h"
#include "tests/platform/QtTestSupport.h"

namespace torvek::qt::test {

struct ShownMessage {
    QString caption;
    QString text;
    Qt::TextFormat format;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    int labelMinimumWidth;
};

class QtWindowingTest : public ::testing::Test {
protected:
    std::vector<ShownMessage> shown;
    std::vector<std::uint8_t> icon = bitmapFile(47, 37, Qt::darkGreen);
    QtWindowing ui{icon, [this](QMessageBox& box) { record(box); }};

    void record(QMessageBox& box) {
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        // A box without a label named qt_msgbox_label records a minimum width of 0.
        shown.push_back({box.windowTitle(), box.text(), box.textFormat(), box.icon(),
                         box.standardButtons(), label ? label->minimumWidth() : 0});
    }

    void openWindow(WindowId id, Frame frame = Frame::SystemMenu, int width = 250,
                    int height = 70) {
        ASSERT_TRUE(ui.openWindow({id, "Fenster", width, height, frame}));
    }

    void add(WindowId window, ControlSpec layout) { ASSERT_TRUE(ui.addControl(window, layout)); }

    static QWidget* control(int number) {
        return findWidget(QStringLiteral("control%1").arg(number));
    }
};

}  // namespace torvek::qt::test
