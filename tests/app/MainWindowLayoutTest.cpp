// The real main window on Qt: every control in its place with its text, tooltip, look and a
// font its fixed text fits in, and the Tab order of creation.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <vector>

#include "app/MainWindow.h"
#include "platform/qt/QtWindowing.h"
#include "state/MonitorState.h"
#include "tests/platform/QtTestSupport.h"

namespace torvek::qt::test {
namespace {

// Label, Bordered and Heading rows must be QLabels, with a Panel frame only for Bordered; Widget
// rows skip the label checks and are matched by accessible name instead.
enum class Look { Label, Bordered, Heading, Widget };

// One row per control: number names the widget control<number>, the rectangle is in window
// coordinates, a null text means the channel name shownText derives, and align is compared only on
// labels.
struct Expected {
    int number;
    int x, y, width, height;
    const char* text;  // as shown, UTF-8
    Look look = Look::Widget;
    Qt::Alignment align = Qt::AlignLeft;
    const char* tooltip = "";
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight;

// Output rows sit at y 20, 40, 60 and 80: names at x 10 and 210, statuses at x 110 and 310; i = 2
// gives controls 5, 9, 17 and 21 at y 60.
void addOutputRows(std::vector<Expected>& table) {
    for (int i = 0; i < 4; ++i) {
        const int y = 20 + 20 * i;
        table.push_back({3 + i, 10, y, 100, 20, nullptr, Look::Bordered, kLeft});
        table.push_back({7 + i, 210, y, 100, 20, nullptr, Look::Bordered, kLeft});
        table.push_back({15 + i, 110, y, 100, 20, "---", Look::Bordered, kCentre});
        table.push_back({19 + i, 310, y, 100, 20, "---", Look::Bordered, kCentre});
    }
}

std::vector<Expected> expectedControls() {
    std::vector<Expected> table = {
        {11, 8, 0, 100, 20, "Ausgang 1-4", Look::Heading, kCentre},
        {12, 110, 0, 100, 20, "Relais-Status", Look::Heading, kCentre},
        {13, 208, 0, 100, 20, "Ausgang 5-8", Look::Heading, kCentre},
        {14, 310, 0, 100, 20, "Relais-Status", Look::Heading, kCentre},
        {23, 160, 500, 90, 20, "Programmende:", Look::Bordered, kCentre},
        {24, 280, 390, 130, 160,
         "Daten aus dem Board:\n\nFirmware:\nuC: ---\nVer: ---\nNIC: ---\n\nEinstellungen:\n"
         "Board-IP: ---\nSubnetz: ---\nGateway: ---",
         Look::Bordered, kLeft},
        {57, 170, 530, 70, 20, "QUIT", Look::Widget, kLeft, "Programm beenden"},
        {27, 10, 100, 100, 20, "Analogeingang", Look::Heading, kCentre},
        {28, 111, 100, 40, 20, "Wert", Look::Heading, kCentre},
        {29, 152, 100, 50, 20, "Einheit", Look::Heading, kCentre},
        {30, 210, 100, 100, 20, "Digitaleingang", Look::Heading, kCentre},
        {31, 310, 100, 100, 20, "Status", Look::Heading, kCentre},
        {25, 10, 250, 400, 20, "Konsole für direkte Befehle an das AVR-NET-IO-Board", Look::Heading,
         kCentre},
        {32, 299, 228, 20, 15, "60", Look::Label, kCentre},
        {33, 211, 215, 10, 20, "1", Look::Label, kLeft},
        {34, 397, 215, 13, 20, "60", Look::Label, kLeft},
        {35, 10, 215, 192, 20, "Nächste Datenabfrage in 60 Sekunden", Look::Label, kCentre},
        {61, 10, 270, 200, 20, "", Look::Widget, kLeft,
         "Konsolenbefehl hier eingeben und anschließend 'Befehl Senden' anklicken"},
        {58, 220, 270, 90, 20, "Befehl Senden", Look::Widget, kLeft, "Konsolenbefehl absenden"},
        {59, 320, 270, 90, 20, "Befehlsübersicht", Look::Widget, kLeft,
         "Übersicht der möglichen Konsolen-Befehle"},
        {62, 10, 295, 400, 80, "", Look::Widget, kLeft,
         "Hier erscheinen Ihre Konsolenbefehle mit entsprechenden Rückmeldungen des AVR-NET-IO"},
        {60, 170, 460, 70, 20, "Mail senden", Look::Widget, kLeft, "Versendung einer Status-Email"},
        {26, 160, 390, 90, 60, "Boardstatus\nper EMail an\nJohn Doe\nversenden!", Look::Bordered,
         kCentre},
        {64, 220, 213, 175, 20, "", Look::Widget, kLeft,
         "Abfrageintervall der Messdaten. Von 1...60 Sekunden einstellbar"},
    };
    // With the 24 listed rows, the 16 output rows and 20 input rows make 60, the count the
    // window's control children are checked against.
    addOutputRows(table);
    // Input rows start at y 120; i = 0 gives analog name 37, value 45, unit 53, digital name 41
    // and status 49.
    for (int i = 0; i < 4; ++i) {
        const int y = 120 + 20 * i;
        table.push_back({37 + i, 10, y, 100, 20, nullptr, Look::Bordered, kLeft});
        table.push_back({45 + i, 111, y, 40, 20, "--.--", Look::Bordered, kRight});
        table.push_back({53 + i, 152, y, 50, 20, "Volt", Look::Bordered, kLeft});
        table.push_back({41 + i, 210, y, 100, 20, nullptr, Look::Bordered, kLeft});
        table.push_back({49 + i, 310, y, 100, 20, "---", Look::Bordered, kCentre});
    }
    return table;
}

// Channel names follow from their number, so the table needs no copy of them.
QString shownText(const Expected& e) {
    if (e.text) return QString::fromUtf8(e.text);
    // Only null-text rows get here: 3 to 10 become Device 1 to 8, 37 to 40 Analog 1 to 4, and 41
    // to 44 Digital 1 to 4.
    if (e.number <= 10) return QStringLiteral("Device %1").arg(e.number - 2);
    if (e.number <= 40) return QStringLiteral("Analog %1").arg(e.number - 36);
    return QStringLiteral("Digital %1").arg(e.number - 40);
}

QWidget* control(int number) {
    // The tests treat a null result as the control being absent.
    return findWidget(QStringLiteral("control%1").arg(number));
}

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // An empty name when Qt offers no accessible interface for the widget.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The label's own room for its text, measured here rather than trusted from the program.
bool fits(const QLabel& label) {
    QRect room = label.contentsRect();
    // A negative indent counts as none.
    const int indent = std::max(label.indent(), 0);
    // The indent narrows the room only on the side the text is aligned to.
    if (label.alignment() & Qt::AlignLeft) room.setLeft(room.left() + indent);
    if (label.alignment() & Qt::AlignRight) room.setRight(room.right() - indent);
    const int flags =
        static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
    // The bounding rectangle of the text laid out in the room with the label's own alignment and
    // wrapping; it fits only if neither side exceeds the room.
    const QRect needed = QFontMetrics(label.font()).boundingRect(room, flags, label.text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// A button's text inside the contents rectangle of its style, a few pixels off the frame.
bool fits(const QPushButton& button) {
    QStyleOptionButton option;
    // The option is filled as for painting the button, default-button feature included when it
    // applies, so the style reports the contents rectangle the button really uses.
    option.initFrom(&button);
    option.text = button.text();
    option.features =
        button.isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // Three pixels of clearance on each side: a contents rectangle 60 wide accepts text up to 54
    // pixels wide.
    return QFontMetrics(button.font()).horizontalAdvance(button.text()) + 2 * 3 <= contents.width();
}

// Builds the real window through QtWindowing from the control list mainWindowControls gives for
// the state.
class MainWindowLayout : public ::testing::Test {
protected:
    // Call it through ASSERT_NO_FATAL_FAILURE: a test must not go on without its window.
    void build(bool mailEnabled) {
        applyDefaults(state);
        state.settings.mailEnabled = mailEnabled ? 1 : 0;
        const std::vector<ControlSpec> controls = mainWindowControls(state);
        // Stops early when the list is empty, before any window opens.
        ASSERT_FALSE(controls.empty()) << "mainWindowControls() lists no controls";
        ASSERT_TRUE(ui.openWindow(mainWindowSpec()));
        for (const ControlSpec& layout : controls)
            ASSERT_TRUE(ui.addControl(WindowId::Main, layout));
        window = findWidget(QStringLiteral("mainWindow"));
        ASSERT_NE(window, nullptr);
    }

    std::vector<QString> tabCycle(Qt::Key key, int steps) {
        // Focus moves by key only within the active window, so activation is awaited before focus
        // is put on control 57.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        control(57)->setFocus(Qt::OtherFocusReason);
        std::vector<QString> order;
        for (int i = 0; i < steps; ++i) {
            // The name is recorded before each key, so steps entries hold the start and steps - 1
            // moves; with 8 steps the last entry shows where seven moves lead.
            order.push_back(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return order;
    }

    MonitorState state;
    QtWindowing ui;
    QWidget* window = nullptr;
};

TEST_F(MainWindowLayout, TheWindowHasItsTitleSizeAndFrame) {
    ASSERT_NO_FATAL_FAILURE(build(true));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("AVR-NET-IO-Torvek V1.1"));
    EXPECT_EQ(window->size(), QSize(420, 560));
    EXPECT_EQ(window->maximumSize(), QSize(420, 560));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(MainWindowLayout, EveryControlIsInItsPlaceWithItsTextAndTooltip) {
    ASSERT_NO_FATAL_FAILURE(build(true));
    const std::vector<Expected> table = expectedControls();
    // Counting only direct children named control plus digits makes an extra or missing control
    // fail even when every listed one is correct.
    EXPECT_EQ(window
                  ->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^control\\d+$")),
                                           Qt::FindDirectChildrenOnly)
                  .size(),
              static_cast<qsizetype>(table.size()));
    for (const Expected& e : table) {
        SCOPED_TRACE(e.number);
        QWidget* widget = control(e.number);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), QRect(e.x, e.y, e.width, e.height));
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(e.tooltip));
        if (const auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), shownText(e));
            EXPECT_TRUE(fits(*button)) << e.text;
        }
        if (e.look == Look::Widget) {
            // For Widget rows the accessible name is the tooltip for the slider and for controls
            // showing no text, otherwise the shown text; every Widget row has a non-null text, so
            // reading its first character is defined.
            EXPECT_EQ(accessibleName(widget), qobject_cast<QSlider*>(widget) || e.text[0] == '\0'
                                                  ? QString::fromUtf8(e.tooltip)
                                                  : shownText(e));
            continue;
        }
        const auto* label = qobject_cast<QLabel*>(widget);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), shownText(e));
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Only the horizontal part is compared; vertical alignment is left to the program.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, e.align);
        EXPECT_EQ(label->frameShape(), e.look == Look::Bordered ? QFrame::Panel : QFrame::NoFrame);
        EXPECT_EQ(accessibleName(widget), shownText(e));
        EXPECT_TRUE(fits(*label)) << label->text().toStdString();
    }
}

TEST_F(MainWindowLayout, HeadingsAreInAHeavierFaceThanEveryOtherControl) {
    ASSERT_NO_FATAL_FAILURE(build(true));
    // Starts at 1000, the top of Qt's weight range, so any heading lowers it.
    int lightestHeading = 1000;
    int heaviestOther = 0;
    for (const Expected& e : expectedControls()) {
        const int weight = control(e.number)->font().weight();
        if (e.look == Look::Heading) {
            lightestHeading = std::min(lightestHeading, weight);
        } else {
            heaviestOther = std::max(heaviestOther, weight);
        }
    }
    EXPECT_GT(lightestHeading, heaviestOther);
}

TEST_F(MainWindowLayout, TabFollowsTheOrderOfCreationAndWraps) {
    ASSERT_NO_FATAL_FAILURE(build(true));
    // Only focusable controls appear, in creation order: QUIT, the console field, its two buttons
    // and log, the mail button, then the slider, and the eighth entry back at control 57 shows the
    // wrap.
    const std::vector<QString> forward = {"control57", "control61", "control58", "control59",
                                          "control62", "control60", "control64", "control57"};
    EXPECT_EQ(tabCycle(Qt::Key_Tab, 8), forward);
    // Backtab walks the same cycle in reverse.
    const std::vector<QString> backward = {"control57", "control64", "control60", "control62",
                                           "control59", "control58", "control61", "control57"};
    EXPECT_EQ(tabCycle(Qt::Key_Backtab, 8), backward);
}

TEST_F(MainWindowLayout, WithoutMailTheButtonAndItsLabelAreAbsent) {
    ASSERT_NO_FATAL_FAILURE(build(false));
    EXPECT_EQ(control(60), nullptr);
    EXPECT_EQ(control(26), nullptr);
    // The slider keeps its place when the mail controls are left out.
    EXPECT_EQ(control(64)->geometry(), QRect(220, 213, 175, 20));
    // Tab skips the missing mail button, so the cycle closes after six moves.
    const std::vector<QString> forward = {"control57", "control61", "control58", "control59",
                                          "control62", "control64", "control57"};
    EXPECT_EQ(tabCycle(Qt::Key_Tab, 7), forward);
}

}  // namespace
}  // namespace torvek::qt::test
