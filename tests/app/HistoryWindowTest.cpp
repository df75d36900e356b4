// The history window on Qt with the real main window and the core's history: opened from the
// main window's context menu and by its shortcut, one at a time, named series and a gap where
// a poll's values were kept.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "app/MainWindow.h"
#include "board/ReplyDecoding.h"
#include "history/HistoryReader.h"
#include "history/PollRecording.h"
#include "platform/qt/HistoryChartView.h"
#include "platform/qt/HistoryWindowHost.h"
#include "platform/qt/QtWindowing.h"
#include "tests/platform/QtTestSupport.h"

namespace torvek::qt::test {
namespace {

constexpr std::int64_t kFirstPollMs = 1'330'952'829'000;

class HistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        applyDefaults(state);
        state.history.allocate(16);
        ui.whenWindowOpens([this](WindowId id, QWidget& window) {
            if (id == WindowId::Main) host.attachTo(window);
        });
        ASSERT_TRUE(ui.openWindow(mainWindowSpec()));
        for (const ControlSpec& layout : mainWindowControls(state))
            ui.addControl(WindowId::Main, layout);
        main = findWidget(QStringLiteral("mainWindow"));
        ASSERT_NE(main, nullptr);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    // A poll whose replies all came, with analog 1 reading raw, or one where none came.
    void poll(std::int64_t epochMs, const char* raw) {
        const LatestReply latest = raw ? LatestReply::received : LatestReply::missed;
        if (raw) {
            // The decoded values are fixed except analog 1, so the chart differs between polls
            // only in the first series.
            decodeRelayOutputs("S00001001", state);
            decodeAnalog(raw, state.analogs[0]);
            decodeAnalog("100", state.analogs[1]);
            decodeDigital("1", state.digitals[0]);
            decodeDigital("0", state.digitals[1]);
        }
        for (OutputChannel& relay : state.outputs)
            relay.latestReply = latest;
        for (AnalogChannel& input : state.analogs)
            input.latestReply = latest;
        for (DigitalChannel& input : state.digitals)
            input.latestReply = latest;
        // Each poll is stored in the core history first, and host.pollRecorded() is called after
        // it so the open window can take up the new record.
        state.history.record(pollRecordOf(state, {epochMs, 3600}));
        host.pollRecorded();
    }

    // The context menu of the given widget of the main window, as a right-click asks for it.
    QMenu* contextMenuOf(QWidget& widget) {
        // The click position is given both in the widget's coordinates and in global ones, as a
        // real right-click delivers it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                widget.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&widget, &event);
        // The menu is looked up by name among the main window's children, not the label's.
        return main->findChild<QMenu*>(QStringLiteral("mainWindowMenu"));
    }

    int openHistoryWindows() const {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("historyWindow")) ++count;
        return count;
    }

    MonitorState state;
    HistoryReader reader{state};
    HistoryWindowHost host{reader};
    QtWindowing ui;
    QWidget* main = nullptr;
};

TEST_F(HistoryWindowTest, OpensFromTheContextMenuOfALabelOnceAtATime) {
    QLabel* label = find<QLabel>(QStringLiteral("control37"));  // "Analog 1"
    ASSERT_NE(label, nullptr);
    QMenu* menu = contextMenuOf(*label);
    ASSERT_NE(menu, nullptr);
    // A label's context menu holds exactly one entry, the history action, and it shows its Ctrl+H
    // shortcut.
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* show = menu->actions().front();
    EXPECT_EQ(show->text(), QStringLiteral("Verlauf anzeigen…"));
    EXPECT_EQ(show->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    EXPECT_TRUE(show->isShortcutVisibleInContextMenu());
    show->trigger();
    ASSERT_NE(host.window(), nullptr);
    EXPECT_TRUE(host.window()->isVisible());
    EXPECT_EQ(host.window()->windowTitle(), QStringLiteral("AVR-NET-IO-Torvek V1.1 - Verlauf"));
    HistoryWindow* first = host.window();
    // Triggering again while the window is open returns the same window instead of a second one.
    show->trigger();
    EXPECT_EQ(host.window(), first);
    EXPECT_EQ(openHistoryWindows(), 1);
}

TEST_F(HistoryWindowTest, OpensByItsShortcutFromTheCommandField) {
    QWidget* field = findWidget(QStringLiteral("control61"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("GETADC"));
    // Ctrl+H is pressed while the command field has the focus and already holds text.
    QTest::keyClick(field, Qt::Key_H, Qt::ControlModifier);
    ASSERT_NE(host.window(), nullptr);
    EXPECT_TRUE(host.window()->isVisible());
    // The field's text is unchanged after Ctrl+H, so the key went to the shortcut and not into the
    // field.
    EXPECT_EQ(ui.text(61), "GETADC");  // the field did not take the key
    // The shortcut pressed on the main window itself still leaves a single history window.
    QTest::keyClick(main, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(openHistoryWindows(), 1);
}

// Counts the pixels of a colour in a column of the chart.
int pixelsInColumn(const QImage& image, int x, QColor colour) {
    // Only pixels whose colour equals the given one exactly are counted; blended edge pixels of a
    // line do not count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == colour) ++count;
    return count;
}

TEST_F(HistoryWindowTest, NamesItsSeriesAndLeavesAGapWhereAPollWasKept) {
    host.open(*main);
    HistoryChartView& view = host.window()->chartView();
    // Four polls 30 s apart; the third is the silent one, so its record has its values kept rather
    // than read.
    poll(kFirstPollMs, "512");
    poll(kFirstPollMs + 30'000, "700");
    poll(kFirstPollMs + 60'000, nullptr);  // the board silent: every value kept
    poll(kFirstPollMs + 90'000, "300");
    std::vector<std::string> names;
    for (const ChartSeries& series : view.chart().series)
        names.push_back(series.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Analog 1", "Analog 2", "Digital 1", "Digital 2",
                                               "Device 1", "Device 2", "Device 3", "Device 4"}));
    // The chart is rendered into an image so its columns can be read pixel by pixel.
    const QImage image = view.grab().toImage();
    const Colour analog1 = view.chart().series[0].colour;
    // The series colour is unpacked as red in the low byte, green in the next and blue in the
    // third.
    const QColor line(analog1 & 0xFF, (analog1 >> 8) & 0xFF, (analog1 >> 16) & 0xFF);
    // Returns the x halfway between the chart positions of two offsets from the first poll, such
    // as 15 s for between(0, 30'000).
    auto between = [&](std::int64_t a, std::int64_t b) {
        return (view.xOf(kFirstPollMs + a) + view.xOf(kFirstPollMs + b)) / 2;
    };
    // The line is drawn between the first two polls but is absent at the kept poll and on both
    // sides of it, up to the poll after it.
    EXPECT_GT(pixelsInColumn(image, between(0, 30'000), line), 0);
    EXPECT_EQ(pixelsInColumn(image, view.xOf(kFirstPollMs + 60'000), line), 0);
    EXPECT_EQ(pixelsInColumn(image, between(30'000, 60'000), line), 0);
    EXPECT_EQ(pixelsInColumn(image, between(60'000, 90'000), line), 0);
}

TEST_F(HistoryWindowTest, AFailedSaveSaysWhyInAMessageWindow) {
    host.open(*main);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file is created at this path, so the target below, which treats it as a folder,
    // cannot be written.
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString target = notAFolder + QStringLiteral("/verlauf.csv");
    host.window()->saveCsv(target);
    auto* box = host.window()->findChild<QMessageBox*>(QStringLiteral("historySaveFailure"));
    ASSERT_NE(box, nullptr);
    // Plain text format shows the path exactly as given, without markup being interpreted.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(
        box->text().startsWith(QStringLiteral("Der Verlauf konnte nicht gespeichert werden: ") +
                               target + QStringLiteral("\n")))
        << box->text().toStdString();
    // The text must be longer than the prefix, the path and the newline together, so a reason
    // follows them.
    EXPECT_GT(box->text().size(),
              QStringLiteral("Der Verlauf konnte nicht gespeichert werden: ").size() +
                  target.size() + 1);  // and a reason
}

}  // namespace
}  // namespace torvek::qt::test
