/*
 * Builds one Qt widget per layout entry: createWidget picks a builder by control kind, and each
 * builder parents the widget to the window. createControl then names it after the control's
 * number, places it at the layout's fixed pixel geometry, fits its font, attaches tooltip and
 * accessibility texts and shows it. Texts arrive as Windows-1252 bytes and are shown as plain
 * text, so text that looks like markup or contains "&" appears literally.
 */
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

// Pixels between a bordered label's sunken frame and its text.
constexpr int kBorderIndent = 2;

// Align::Left, and any value not listed, falls through to AlignLeft.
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

QWidget* createLabel(QWidget& window, const ControlSpec& layout) {
    auto* label = new QLabel(&window);
    const bool heading = layout.kind == ControlKind::Heading;
    label->setFont(heading ? headingFont() : controlFont());
    label->setTextFormat(Qt::PlainText);
    if (layout.bordered && !heading) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setIndent(kBorderIndent);
    }
    // A label with room for several lines starts at the top and wraps long lines.
    const bool severalLines = layout.height >= 2 * QFontMetrics(label->font()).lineSpacing();
    const Qt::Alignment horizontal = heading ? Qt::AlignHCenter : horizontalAlignment(layout.align);
    label->setAlignment(horizontal | (severalLines ? Qt::AlignTop : Qt::AlignVCenter));
    label->setWordWrap(severalLines);
    label->setText(displayText(layout.text));
    return label;
}

QWidget* createField(QWidget& window, const ControlSpec& layout) {
    auto* field = new QLineEdit(fromCp1252(layout.text), &window);
    field->setFont(controlFont());
    if (layout.kind == ControlKind::PasswordField) field->setEchoMode(QLineEdit::Password);
    return field;
}

QWidget* createButton(QWidget& window, const ControlSpec& layout) {
    auto* button = new QPushButton(buttonText(displayText(layout.text)), &window);
    button->setFont(controlFont());
    // Without autoDefault, a button that takes focus does not become the default one.
    button->setAutoDefault(false);
    button->setDefault(layout.kind == ControlKind::DefaultPushButton);  // the look only
    return button;
}

QWidget* createLog(QWidget& window, const ControlSpec& layout) {
    auto* log = new QPlainTextEdit(&window);
    log->setFont(controlFont());
    log->setReadOnly(true);
    // Read-only but selectable. StrongFocus with tabChangesFocus lets Tab move on instead of being
    // typed, so the keyboard can reach the log and leave it.
    log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    log->setFocusPolicy(Qt::StrongFocus);
    log->setTabChangesFocus(true);
    log->setUndoRedoEnabled(false);  // lines are only ever added or cleared
    log->setLineWrapMode(QPlainTextEdit::NoWrap);
    log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (!layout.text.empty()) log->setPlainText(displayText(layout.text));
    return log;
}

QWidget* createSlider(QWidget& window, const ControlSpec& layout) {
    auto* slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(layout.sliderMin, layout.sliderMax);
    slider->setSingleStep(1);
    slider->setFocusPolicy(Qt::StrongFocus);
    // Whatever the range, the slider starts at its minimum.
    slider->setValue(layout.sliderMin);
    return slider;
}

QWidget* createWidget(QWidget& window, const ControlSpec& layout) {
    switch (layout.kind) {
        case ControlKind::Label:
        case ControlKind::Heading:
            return createLabel(window, layout);
        case ControlKind::PasswordField:
        case ControlKind::TextField:
            return createField(window, layout);
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
            return createButton(window, layout);
        case ControlKind::LogArea:
            return createLog(window, layout);
        case ControlKind::Slider:
            return createSlider(window, layout);
    }
    // Reached only for a value outside the enum; createControl then returns nullptr before
    // touching anything.
    return nullptr;
}

// Labels and buttons read out their text; the others are named by what their tooltip says.
void describe(QWidget& widget, const ControlSpec& layout) {
    const QString tooltip = fromCp1252(layout.tooltip);
    // An empty tooltip sets nothing, not even the accessible description.
    if (tooltip.isEmpty()) return;
    widget.setToolTip(plainToolTip(tooltip));
    widget.setAccessibleDescription(tooltip);
    const bool showsItsText = qobject_cast<QLabel*>(&widget) || qobject_cast<QPushButton*>(&widget);
    if (!showsItsText) widget.setAccessibleName(tooltip);
}

}  // namespace

QString plainToolTip(const QString& text) {
    // Only text Qt would take as markup is changed: for "<b>Port</b>" the tags are escaped, and
    // white-space:pre keeps its spaces and line breaks as written.
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

QString buttonText(const QString& text) {
    QString escaped = text;
    // "Laden & Senden" becomes "Laden && Senden", which the button shows with one "&" and no
    // mnemonic.
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QWidget* createControl(QWidget& window, const ControlSpec& layout) {
    QWidget* widget = createWidget(window, layout);
    // An unknown kind leaves no widget behind.
    if (!widget) return nullptr;
    widget->setObjectName(QStringLiteral("control%1").arg(layout.number));
    widget->setGeometry(layout.x, layout.y, layout.width, layout.height);
    fitFontToText(*widget);
    describe(*widget, layout);
    widget->show();
    return widget;
}

}  // namespace torvek::qt
