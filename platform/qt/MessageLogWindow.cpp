#include "platform/qt/MessageLogWindow.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/Cp1252.h"

namespace torvek::qt {

namespace {

// Of the screen's free room, the most the window takes.
constexpr double kLargestShare = 0.8;
// Room beside the text: the frame, the margins, the scroll bar, the button row.
constexpr int kChromeWidth = 60;
constexpr int kChromeHeight = 90;

QSize screenRoom(const QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return {800, 600};
    const QSize free = screen->availableGeometry().size();
    return {static_cast<int>(free.width() * kLargestShare),
            static_cast<int>(free.height() * kLargestShare)};
}

QSize textExtent(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return {widest, static_cast<int>(lines.size()) * metrics.lineSpacing()};
}

}  // namespace

MessageLogWindow::MessageLogWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), text_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("messageLog"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A message that comes while the operator types elsewhere must not take the keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    text_->setObjectName(QStringLiteral("messageLogText"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFocusPolicy(Qt::ClickFocus);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setFocusPolicy(Qt::ClickFocus);
    connect(buttons, &QDialogButtonBox::accepted, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
}

void MessageLogWindow::showLog(std::string_view title, std::string_view text) {
    setWindowTitle(fromCp1252(title));
    text_->setPlainText(displayText(text));
    text_->verticalScrollBar()->setValue(0);  // the newest message is on top
    fitToText();
    if (!isVisible()) show();
}

// Only ever grows, so the window does not jump under the operator's pointer as messages come.
void MessageLogWindow::fitToText() {
    const QSize room = screenRoom(*this);
    const QSize extent = textExtent(text_->fontMetrics(), text_->toPlainText());
    const QSize wanted(std::min(extent.width() + kChromeWidth, room.width()),
                       std::min(extent.height() + kChromeHeight, room.height()));
    const QSize size = isVisible() ? wanted.expandedTo(this->size()).boundedTo(room) : wanted;
    if (size != this->size()) resize(size);
}

}  // namespace torvek::qt
