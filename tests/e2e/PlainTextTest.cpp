// Every text from the board or the operator reaches the screen as plain text: a walk over all
// widgets of the real program's windows and over every message box it presents fails on any
// widget that could render markup, and markup from the board and the console shows literally.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <string>
#include <vector>

#include "app/Controls.h"
#include "tests/support/ProgramDriver.h"

namespace torvek::e2e {
namespace {

using test::ProgramDriver;

std::string nameOf(const QWidget& widget) {
    return widget.metaObject()->className() + std::string(" ") + widget.objectName().toStdString();
}

// Labels that never get a text: the board picture, and Qt's own empty ones such as the icon
// place of a message box without icon.
bool neverShowsText(const QLabel& label) {
    if (!label.text().isEmpty()) return false;
    return !label.pixmap().isNull() || label.objectName().startsWith(QStringLiteral("qt_"));
}

// A tooltip that looks like markup is fine only when it renders as the text it describes.
bool tooltipIsPlain(const QWidget& widget) {
    const QString tip = widget.toolTip();
    if (!Qt::mightBeRichText(tip)) return true;
    QTextDocument rendered;
    rendered.setHtml(tip);
    return rendered.toPlainText() == widget.accessibleDescription();
}

std::vector<std::string> richTextRisks(QWidget& root) {
    std::vector<std::string> risks;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* w : widgets) {
        const auto* label = qobject_cast<QLabel*>(w);
        if (label && label->textFormat() != Qt::PlainText && !neverShowsText(*label)) {
            risks.push_back(nameOf(*w) + " renders markup");
        }
        const auto* edit = qobject_cast<QTextEdit*>(w);
        if (edit && edit->acceptRichText()) risks.push_back(nameOf(*w) + " accepts rich text");
        if (!tooltipIsPlain(*w)) risks.push_back(nameOf(*w) + " has a rich tooltip");
    }
    if (const auto* box = qobject_cast<QMessageBox*>(&root)) {
        if (box->textFormat() != Qt::PlainText) risks.push_back("message box renders markup");
        if (!box->informativeText().isEmpty() || !box->detailedText().isEmpty()) {
            risks.push_back("message box has texts besides its plain text");
        }
    }
    return risks;
}

// The walk itself finds what it is for.
TEST(RichTextRisks, NameEveryWidgetThatCouldRenderMarkup) {
    test::ensureApplication();
    QWidget window;
    auto* label = new QLabel(QStringLiteral("<b>x</b>"), &window);
    label->setObjectName(QStringLiteral("autoLabel"));
    new QTextEdit(&window);
    auto* tipped = new QLineEdit(&window);
    tipped->setToolTip(QStringLiteral("<b>tip</b>"));
    EXPECT_EQ(richTextRisks(window).size(), 3u);
    label->setTextFormat(Qt::PlainText);
    EXPECT_EQ(richTextRisks(window).size(), 2u);

    QMessageBox box;
    box.setTextFormat(Qt::RichText);
    box.setInformativeText(QStringLiteral("more"));
    EXPECT_GE(richTextRisks(box).size(), 2u);
}

// Every widget that the program shows, and every message box it presents, is walked.
class PlainTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (program_.unavailable()) GTEST_SKIP() << *program_.unavailable();
        program_.onMessage = [this](QMessageBox& box) { walk(box, "message box"); };
    }

    void walk(QWidget& root, const std::string& what) {
        ++walks_;
        for (const std::string& risk : richTextRisks(root))
            ADD_FAILURE() << what << ": " << risk;
    }

    void walkWindow(WindowId id, const std::string& what) {
        QWidget* window = program_.window(id);
        ASSERT_NE(window, nullptr) << what;
        walk(*window, what);
    }

    ProgramDriver program_;
    int walks_ = 0;
};

TEST_F(PlainTextTest, MarkupFromBoardAndConsoleShowsLiterallyInEveryWidgetAndMessageBox) {
    ASSERT_EQ(program_.tellBoard("fault reply <b>x</b>\\r\\n"), "ok\n");
    QString boardInfo;
    QString consoleLog;
    program_.step(
        "login window", [this] { return program_.window(WindowId::Login) != nullptr; },
        [this] { walkWindow(WindowId::Login, "login window"); });
    program_.logIn();
    program_.stepWhenMainWindowIsUp("status notification and console", [&] {
        walkWindow(WindowId::Main, "main window");
        boardInfo = program_.labelText(control::boardInfoLabel);
        program_.click(WindowId::Main, control::mailButton);
        QTest::keyClicks(program_.control(WindowId::Main, control::commandField),
                         QStringLiteral("<i>y</i>"));
        program_.click(WindowId::Main, control::sendButton);
    });
    program_.step(
        "console exchange done",
        [this] {
            const auto* log = qobject_cast<QPlainTextEdit*>(
                program_.control(WindowId::Main, control::consoleLog));
            return log && log->toPlainText().contains(QLatin1Char('>'));
        },
        [&] {
            consoleLog =
                qobject_cast<QPlainTextEdit*>(program_.control(WindowId::Main, control::consoleLog))
                    ->toPlainText();
            walkWindow(WindowId::Main, "main window after the console");
        });
    program_.quit();

    EXPECT_EQ(program_.run(), 0);
    ASSERT_TRUE(program_.stepsDone());
    EXPECT_EQ(walks_, 4);  // login, main window twice, the status notification
    EXPECT_TRUE(boardInfo.contains(QStringLiteral("Firmware:\n<b>x</b>\n")))
        << boardInfo.toStdString();
    EXPECT_TRUE(consoleLog.startsWith(QStringLiteral("><i>y</i>\n<b>x</b>\n")))
        << consoleLog.toStdString();
    ASSERT_EQ(program_.messages().size(), 1u);
    const test::ShownMessage& notice = program_.messages()[0];
    EXPECT_EQ(notice.title, QStringLiteral("TestFenster"));
    EXPECT_TRUE(notice.text.contains(QStringLiteral("\n\n<b>x</b>\n\nIP-Adresse: <b>x</b>\n")))
        << notice.text.toStdString();
}

TEST_F(PlainTextTest, ProblemMessageIsPlainText) {
    program_.logIn(QStringLiteral("<b>lumo</b>"));
    EXPECT_EQ(program_.run(), 0);
    ASSERT_TRUE(program_.stepsDone());
    EXPECT_EQ(walks_, 1);
    ASSERT_EQ(program_.messages().size(), 1u);
    EXPECT_EQ(program_.messages()[0].title, QStringLiteral("AVR-NET-IO: Problem"));
}

}  // namespace
}  // namespace torvek::e2e
