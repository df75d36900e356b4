// Controls: texts as plain text, line breaks, colours, fields, the log and the slider.

#include <QAccessible>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/qt/ControlFactory.h"
#include "platform/qt/Fonts.h"
#include "tests/platform/QtWindowingFixture.h"

namespace torvek::qt::test {
namespace {

// SetUp opens the 420 by 560 main window before each test; controls are then added by number and
// read back as widgets with control(number).
class QtControlsTest : public QtWindowingTest {
protected:
    void SetUp() override { openWindow(WindowId::Main, Frame::SystemMenuMinimize, 420, 560); }

    // Every label is placed at 10,10 and 200 wide; tests tell them apart only by their numbers,
    // and height is raised only for multi-line text.
    void addLabel(int number, std::string text, Align align = Align::Left, bool bordered = false,
                  int height = 20) {
        add(WindowId::Main, {number, ControlKind::Label, 10, 10, 200, height, std::move(text), "",
                             align, bordered});
    }
    // The log always sits at the same place with the accessible name Log; the cast yields nullptr
    // if the control is not a QPlainTextEdit.
    QPlainTextEdit* addLog(int number) {
        add(WindowId::Main, {number, ControlKind::LogArea, 10, 295, 400, 80, "", "Log"});
        return qobject_cast<QPlainTextEdit*>(control(number));
    }
    static QLabel* label(int number) { return qobject_cast<QLabel*>(control(number)); }
    static QString accessibleName(QWidget* widget) {
        // The name as assistive technology reads it through Qt's accessibility interface.
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    }
};

TEST_F(QtControlsTest, MarkupInALabelShowsLiterally) {
    // Each text would render as an image, bold text or an entity if treated as rich text; each
    // must come back character for character, both when created and after setText, and ui.text
    // must return exactly what the core set.
    const char* texts[] = {"<img src=x>", "<b>x</b>", "a & b", "<qt>&amp;</qt>"};
    int number = 10;
    for (const char* text : texts) {
        addLabel(number, text);
        EXPECT_EQ(label(number)->textFormat(), Qt::PlainText);
        EXPECT_EQ(label(number)->text(), QString::fromLatin1(text));
        ui.setText(number, std::string(text) + "!");
        EXPECT_EQ(label(number)->text(), QString::fromLatin1(text) + QLatin1Char('!'));
        EXPECT_EQ(ui.text(number), std::string(text) + "!");
        ++number;
    }
}

TEST_F(QtControlsTest, CrAndCrLfBreakALabelIntoLines) {
    // A lone CR counts as a line break just as CR LF does, so the two CRs give an empty line and
    // CR LF gives one break.
    addLabel(24, "Daten aus dem Board:\r\rFirmware:\r\nuC: ---", Align::Left, true, 160);
    EXPECT_EQ(label(24)->text(), QStringLiteral("Daten aus dem Board:\n\nFirmware:\nuC: ---"));
    EXPECT_EQ(ui.text(24), "Daten aus dem Board:\r\rFirmware:\r\nuC: ---");  // as the core set it
    ui.setText(24, "a\r\nb");
    EXPECT_EQ(label(24)->text(), QStringLiteral("a\nb"));
}

struct AlignCase {
    Align align;
    Qt::Alignment expected;
};

TEST_F(QtControlsTest, LabelsTakeTheirAlignmentBorderAndFont) {
    const AlignCase table[] = {{Align::Left, Qt::AlignLeft},
                               {Align::Centre, Qt::AlignHCenter},
                               {Align::Right, Qt::AlignRight}};
    int number = 40;
    for (const AlignCase& c : table) {
        addLabel(number, "x", c.align, true);
        // The mask drops the vertical bits, so only the horizontal alignment is compared.
        EXPECT_EQ(label(number)->alignment() & Qt::AlignHorizontal_Mask, c.expected);
        EXPECT_EQ(label(number)->frameStyle(), QFrame::Panel | QFrame::Sunken);
        ++number;
    }
    addLabel(number, "plain");
    EXPECT_EQ(label(number)->frameShape(), QFrame::NoFrame);
    add(WindowId::Main, {60, ControlKind::Heading, 8, 0, 100, 20, "Ausgang 1-4"});
    EXPECT_EQ(label(60)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // After the loop number is 43, the plain label, whose font weight the heading must exceed.
    EXPECT_GT(label(60)->font().weight(), label(number)->font().weight());
    EXPECT_EQ(accessibleName(label(60)), QStringLiteral("Ausgang 1-4"));
}

TEST_F(QtControlsTest, AFixedTextTooWideForItsControlGetsANarrowerFont) {
    add(WindowId::Main, {30, ControlKind::Heading, 10, 100, 60, 20, "Digitaleingang"});
    // The literal is split so the hex escape ends before the letter b, which would otherwise be
    // read as a further hex digit.
    add(WindowId::Main, {59, ControlKind::PushButton, 320, 270, 70, 20,
                         "Befehls\xFC"
                         "bersicht"});
    for (const int number : {30, 59}) {
        const QFont font = control(number)->font();
        // Narrower means a smaller stretch or a smaller pixel size than the heading font, but
        // never shrunk to nothing, and the heading stays bold.
        EXPECT_TRUE(font.stretch() < headingFont().stretch() ||
                    font.pixelSize() < headingFont().pixelSize());
        EXPECT_GT(font.pixelSize(), 0);
    }
    EXPECT_TRUE(labelTextFits(*label(30)));
    EXPECT_TRUE(buttonTextFits(*qobject_cast<QPushButton*>(control(59))));
    EXPECT_TRUE(control(30)->font().bold());
}

TEST_F(QtControlsTest, TextColoursAreRedInTheLowestByte) {
    addLabel(15, "---", Align::Centre, true);
    QPlainTextEdit* log = addLog(62);
    // Colours come as 0x00BBGGRR with red in the lowest byte: 0x000000FF is red, 0x00FF0000 is
    // blue, and 0x00123456 gives red 0x56, green 0x34, blue 0x12; the log takes it in its Text
    // role.
    ui.setTextColour(15, 0x000000FF);
    EXPECT_EQ(label(15)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    ui.setTextColour(15, 0x00FF0000);
    EXPECT_EQ(label(15)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    ui.setTextColour(62, 0x00123456);
    EXPECT_EQ(log->palette().color(QPalette::Text), QColor(0x56, 0x34, 0x12));
}

TEST_F(QtControlsTest, ButtonsShowTheirTextLiterallyAndOnlyLookDefault) {
    // The default button only looks default: autoDefault is off, so focus does not move the
    // default to another button, and an ampersand stays in the accessible name.
    add(WindowId::Main, {2, ControlKind::DefaultPushButton, 50, 40, 60, 20, "Anmelden"});
    add(WindowId::Main, {3, ControlKind::PushButton, 140, 40, 60, 20, "A & B"});
    auto* login = qobject_cast<QPushButton*>(control(2));
    auto* other = qobject_cast<QPushButton*>(control(3));
    EXPECT_TRUE(login->isDefault());
    EXPECT_FALSE(login->autoDefault());
    EXPECT_FALSE(other->isDefault());
    EXPECT_EQ(accessibleName(other), QStringLiteral("A & B"));
    ui.setEnabled(3, false);
    EXPECT_FALSE(other->isEnabled());
    ui.setEnabled(3, true);
    EXPECT_TRUE(other->isEnabled());
}

TEST_F(QtControlsTest, FieldsConvertTypedTextToTheCodePage) {
    add(WindowId::Main, {1, ControlKind::PasswordField, 10, 10, 230, 20, ""});
    add(WindowId::Main, {61, ControlKind::TextField, 10, 270, 200, 20, "", "Konsolenbefehl"});
    auto* password = qobject_cast<QLineEdit*>(control(1));
    auto* command = qobject_cast<QLineEdit*>(control(61));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(command->echoMode(), QLineEdit::Normal);
    // Typed text reaches the core in its single-byte code page: ä becomes 0xE4 and € 0x80, while
    // characters the code page lacks become '?', the emoji one '?' as well.
    command->setText(QStringLiteral("SETIP ä€ Ā 😀"));
    EXPECT_EQ(ui.text(61), "SETIP \xE4\x80 ? ?");
    // The other way round, byte 0xFC is shown as ü.
    ui.setText(61, "GETSTATUS \xFC");
    EXPECT_EQ(command->text(), QStringLiteral("GETSTATUS ü"));
    EXPECT_EQ(accessibleName(command), QStringLiteral("Konsolenbefehl"));
}

TEST_F(QtControlsTest, TheLogTakesLinesAsPlainText) {
    QPlainTextEdit* log = addLog(62);
    EXPECT_TRUE(log->isReadOnly());
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    ui.appendLine(62, "");  // an empty first line stays a line
    ui.appendLine(62, ">GETIP <b>&amp;</b>");
    // One appended text holding CR LF and a lone CR gives three blocks, so the log ends with five:
    // the empty line, the command and the three parts; the markup stays literal and no object
    // replacement character means no image was inserted.
    ui.appendLine(62, "192.168.1.90\r\n<img src=x>\rend");
    EXPECT_EQ(log->document()->blockCount(), 5);
    EXPECT_EQ(log->toPlainText(),
              QStringLiteral("\n>GETIP <b>&amp;</b>\n192.168.1.90\n<img src=x>\nend"));
    EXPECT_EQ(log->document()->toRawText().count(QChar::ObjectReplacementCharacter), 0);
    // After clearing, the document has no leftover empty line, so the next line is the only one.
    ui.clearLines(62);
    EXPECT_TRUE(log->document()->isEmpty());
    ui.appendLine(62, "Befehle");
    EXPECT_EQ(log->toPlainText(), QStringLiteral("Befehle"));
}

// Three lines of 100000 characters each stay whole: no block count cap drops lines and no line is
// cut short.
TEST_F(QtControlsTest, TheLogHasNoLengthLimit) {
    QPlainTextEdit* log = addLog(62);
    const std::string longLine(100000, 'x');
    for (int i = 0; i < 3; ++i)
        ui.appendLine(62, longLine);
    EXPECT_EQ(log->document()->blockCount(), 3);
    EXPECT_EQ(log->document()->lastBlock().text().size(), 100000);
}

TEST_F(QtControlsTest, TheSliderHasItsRangeAndPosition) {
    // The last two values are the slider's minimum and maximum; it starts at the minimum, and 99
    // is held at the maximum of 60.
    add(WindowId::Main,
        {64, ControlKind::Slider, 220, 213, 175, 20, "", "Intervall", Align::Left, false, 1, 60});
    auto* slider = qobject_cast<QSlider*>(control(64));
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 60);
    EXPECT_EQ(ui.sliderPosition(64), 1);
    ui.setSliderPosition(64, 10);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(ui.sliderPosition(64), 10);
    ui.setSliderPosition(64, 99);
    EXPECT_EQ(ui.sliderPosition(64), 60);
}

TEST_F(QtControlsTest, TooltipsArePlainTextAndCanBeRemoved) {
    // The second text of each button is its tooltip; markup in it is escaped so it shows
    // literally, while the accessible description keeps it raw; removeTooltips clears every
    // tooltip.
    add(WindowId::Main,
        {57, ControlKind::PushButton, 170, 530, 70, 20, "QUIT", "Programm beenden"});
    add(WindowId::Main, {58, ControlKind::PushButton, 220, 270, 90, 20, "Senden", "<b>fett</b>"});
    EXPECT_EQ(control(57)->toolTip(), QStringLiteral("Programm beenden"));
    const QString escaped = control(58)->toolTip();
    EXPECT_TRUE(escaped.contains(QStringLiteral("&lt;b&gt;fett&lt;/b&gt;")))
        << escaped.toStdString();
    EXPECT_EQ(control(58)->accessibleDescription(), QStringLiteral("<b>fett</b>"));
    ui.removeTooltips();
    EXPECT_TRUE(control(57)->toolTip().isEmpty());
    EXPECT_TRUE(control(58)->toolTip().isEmpty());
}

TEST_F(QtControlsTest, EveryControlHasItsObjectNameAndGeometry) {
    // All eight kinds are made once each at 5n,10n; the trailing range 1 to 5 matters only to the
    // slider, and the ASSERT stops at the first kind that makes no widget.
    const ControlKind kinds[] = {ControlKind::Label,         ControlKind::Heading,
                                 ControlKind::PasswordField, ControlKind::TextField,
                                 ControlKind::PushButton,    ControlKind::DefaultPushButton,
                                 ControlKind::LogArea,       ControlKind::Slider};
    int number = 3;
    for (const ControlKind kind : kinds) {
        add(WindowId::Main,
            {number, kind, 5 * number, 10 * number, 90, 20, "t", "", Align::Left, false, 1, 5});
        const QWidget* widget = control(number);
        ASSERT_NE(widget, nullptr) << number;
        EXPECT_EQ(widget->geometry(), QRect(5 * number, 10 * number, 90, 20));
        EXPECT_TRUE(widget->isVisible());
        ++number;
    }
}

}  // namespace
}  // namespace torvek::qt::test
