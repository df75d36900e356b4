// The control operations of QtWindowing. Each compares before it changes anything: a widget
// that is set to what it already shows does not repaint, so it does not wake the next wait.

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/qt/ControlFactory.h"
#include "platform/qt/Cp1252.h"
#include "platform/qt/QtWindowing.h"

namespace torvek::qt {

namespace {

QColor qtColour(Colour colour) {
    const auto bits = static_cast<std::uint32_t>(colour);  // 0x00BBGGRR
    return QColor(static_cast<int>(bits & 0xFFU), static_cast<int>((bits >> 8) & 0xFFU),
                  static_cast<int>((bits >> 16) & 0xFFU));
}

// The log's text comes back with CRLF line ends, encoded as Windows-1252.
std::string logText(const QPlainTextEdit& log) {
    QString text = log.toPlainText();
    return toCp1252(text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

}  // namespace

QtWindowing::Control* QtWindowing::find(int number) {
    const auto it = controls_.find(number);
    // An unknown number, or a control whose widget has been deleted, gives null, and every
    // operation below then does nothing.
    if (it == controls_.end() || !it->second.widget) return nullptr;
    return &it->second;
}

template <typename Widget>
Widget* QtWindowing::widgetOf(int number) {
    Control* control = find(number);
    // Null when the control is missing or its widget is of another type.
    return control ? qobject_cast<Widget*>(control->widget.data()) : nullptr;
}

void QtWindowing::setText(int number, std::string_view text) {
    Control* control = find(number);
    // The cached bytes are compared before any decoding; the same text returns without touching
    // the widget.
    if (!control || control->text == text) return;
    control->text = text;
    setWidgetText(*control, text);
}

// Each widget type gets its own decoding. Any other widget, such as a slider, keeps only the
// cached text.
void QtWindowing::setWidgetText(Control& control, std::string_view text) {
    QWidget* widget = control.widget.data();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(displayText(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(buttonText(displayText(text)));
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        const QSignalBlocker quiet(field);  // the operator's edits are events, ours are not
        field->setText(fromCp1252(text));
    } else if (auto* log = qobject_cast<QPlainTextEdit*>(widget)) {
        log->setPlainText(displayText(text));
        // Records whether appendLine must start a new line before its text.
        control.logHasLines = !text.empty();
    }
}

std::string QtWindowing::text(int number) {
    Control* control = find(number);
    if (!control) return {};
    // Fields and logs are read from the widget, since the operator may have changed them; any
    // other control returns the text last set.
    if (auto* field = qobject_cast<QLineEdit*>(control->widget.data())) {
        return toCp1252(field->text());
    }
    if (auto* log = qobject_cast<QPlainTextEdit*>(control->widget.data())) return logText(*log);
    return control->text;
}

void QtWindowing::setTextColour(int number, Colour colour) {
    Control* control = find(number);
    // The cached colour skips setting a palette that would not change anything.
    if (!control || control->colour == colour) return;
    control->colour = colour;
    QPalette palette = control->widget->palette();
    palette.setColor(QPalette::WindowText, qtColour(colour));  // labels
    palette.setColor(QPalette::Text, qtColour(colour));        // fields and the log
    control->widget->setPalette(palette);
}

int QtWindowing::sliderPosition(int number) {
    const QSlider* slider = widgetOf<QSlider>(number);
    // 0 when the number names no slider.
    return slider ? slider->value() : 0;
}

void QtWindowing::setSliderPosition(int number, int position) {
    QSlider* slider = widgetOf<QSlider>(number);
    if (!slider) return;
    const QSignalBlocker quiet(slider);  // only the operator's moves are events
    slider->setValue(position);
}

void QtWindowing::setEnabled(int number, bool enabled) {
    if (Control* control = find(number)) control->widget->setEnabled(enabled);
}

void QtWindowing::setFocus(int number) {
    if (Control* control = find(number)) control->widget->setFocus(Qt::OtherFocusReason);
}

void QtWindowing::clearLines(int number) {
    Control* control = find(number);
    // If widgetOf finds a log, find has already found its control, so control is not null.
    QPlainTextEdit* log = widgetOf<QPlainTextEdit>(number);
    if (!log) return;
    if (!log->document()->isEmpty()) log->clear();
    control->logHasLines = false;
}

// Unlike appendPlainText, this keeps an empty first line and leaves the view where it is, so
// the operator reads a fresh log from its top.
void QtWindowing::appendLine(int number, std::string_view line) {
    Control* control = find(number);
    QPlainTextEdit* log = widgetOf<QPlainTextEdit>(number);
    if (!log) return;
    QTextCursor end(log->document());
    end.movePosition(QTextCursor::End);
    // A line break comes only after a line exists. After clearLines, appendLine("") fills the
    // first block and appendLine("a") then breaks, giving two lines.
    if (control->logHasLines) end.insertBlock();
    end.insertText(displayText(line));
    control->logHasLines = true;
}

void QtWindowing::removeTooltips() {
    for (auto& [number, control] : controls_) {
        // Controls whose widget has been deleted are skipped.
        if (control.widget) control.widget->setToolTip(QString());
    }
}

}  // namespace torvek::qt
