#include "platform/qt/ControlFactory.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextDocument>

#include "platform/qt/Cp1252.h"
#include "platform/qt/Fonts.h"

namespace torvek::qt {

namespace {

constexpr int kBorderIndent = 2;

Qt::Alignment horizontalAlignment(Align align) {
    switch (align) {
        case Align::Centre:
            return Qt::AlignHCenter;
        case Align::Right:
            return Qt::AlignRight;
        case Align::Left:
            break;
    }
    return Qt::AlignLeft;
}

QWidget* createLabel(QWidget& window, const ControlSpec& spec) {
    auto* label = new QLabel(&window);
    const bool heading = spec.kind == ControlKind::Heading;
    label->setFont(heading ? headingFont() : controlFont());
    label->setTextFormat(Qt::PlainText);
    if (spec.bordered && !heading) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(kBorderIndent);
    }
    // A label with room for several lines starts at the top and wraps long lines.
    const bool severalLines = spec.height >= 2 * QFontMetrics(label->font()).lineSpacing();
    const Qt::Alignment horizontal = heading ? Qt::AlignHCenter : horizontalAlignment(spec.align);
    label->setAlignment(horizontal | (severalLines ? Qt::AlignTop : Qt::AlignVCenter));
    label->setWordWrap(severalLines);
    label->setText(displayText(spec.text));
    return label;
}

QWidget* createField(QWidget& window, const ControlSpec& spec) {
    auto* field = new QLineEdit(fromCp1252(spec.text), &window);
    field->setFont(controlFont());
    if (spec.kind == ControlKind::PasswordField) field->setEchoMode(QLineEdit::Password);
    return field;
}

QWidget* createButton(QWidget& window, const ControlSpec& spec) {
    auto* button = new QPushButton(buttonText(displayText(spec.text)), &window);
    button->setFont(controlFont());
    button->setAutoDefault(false);
    button->setDefault(spec.kind == ControlKind::DefaultPushButton);  // the look only
    return button;
}

QWidget* createLog(QWidget& window, const ControlSpec& spec) {
    auto* log = new QPlainTextEdit(&window);
    log->setFont(controlFont());
    log->setReadOnly(true);
    log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log->setFocusPolicy(Qt::StrongFocus);
    log->setTabChangesFocus(true);
    log->setUndoRedoEnabled(false);  // lines are only ever added or cleared
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (!spec.text.empty()) log->setPlainText(displayText(spec.text));
    return log;
}

QWidget* createSlider(QWidget& window, const ControlSpec& spec) {
    auto* slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(spec.sliderMin, spec.sliderMax);
    slider->setSingleStep(1);
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setValue(spec.sliderMin);
    return slider;
}

QWidget* createWidget(QWidget& window, const ControlSpec& spec) {
    switch (spec.kind) {
        case ControlKind::Label:
        case ControlKind::Heading:
            return createLabel(window, spec);
        case ControlKind::PasswordField:
        case ControlKind::TextField:
            return createField(window, spec);
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
            return createButton(window, spec);
        case ControlKind::LogArea:
            return createLog(window, spec);
        case ControlKind::Slider:
            return createSlider(window, spec);
    }
    return nullptr;
}

// Labels and buttons read out their text; the others are named by what their tooltip says.
void describe(QWidget& widget, const ControlSpec& spec) {
    const QString tooltip = fromCp1252(spec.tooltip);
    if (tooltip.isEmpty()) return;
    widget.setToolTip(plainToolTip(tooltip));
    widget.setAccessibleDescription(tooltip);
    const bool showsItsText = qobject_cast<QLabel*>(&widget) || qobject_cast<QPushButton*>(&widget);
    if (!showsItsText) widget.setAccessibleName(tooltip);
}

}  // namespace

QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

QString buttonText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QWidget* createControl(QWidget& window, const ControlSpec& spec) {
    QWidget* widget = createWidget(window, spec);
    if (!widget) return nullptr;
    widget->setObjectName(QStringLiteral("control%1").arg(spec.number));
    widget->setGeometry(spec.x, spec.y, spec.width, spec.height);
    fitFontToText(*widget);
    describe(*widget, spec);
    widget->show();
    return widget;
}

}  // namespace torvek::qt
