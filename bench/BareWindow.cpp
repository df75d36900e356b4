// The yardstick for the client's memory: a bare Qt window with the same number and kinds of
// widgets as the client's main window, in the same places with the same texts, and a label with
// a picture of the same size; nothing else. It runs until it is ended.
// Built a second time with TORVEK_BARE_WITH_SOUND: then it also opens the SDL sound output and
// loads the click as the client does, which tells the sound's share of the client's memory.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include "app/MainWindow.h"
#include "state/MonitorState.h"
#ifdef TORVEK_BARE_WITH_SOUND
#include "media/Assets.h"
#include "media/WaveFile.h"
#include "platform/sdl/SdlSound.h"
#endif

namespace {

QWidget* plainWidget(QWidget& window, const torvek::ControlSpec& layout) {
    const QString text = QString::fromLatin1(layout.text);
    switch (layout.kind) {
        case torvek::ControlKind::Label:
        case torvek::ControlKind::Heading: {
            auto* label = new QLabel(text, &window);
            if (layout.bordered) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return label;
        }
        case torvek::ControlKind::PasswordField:
        case torvek::ControlKind::TextField:
            return new QLineEdit(text, &window);
        case torvek::ControlKind::PushButton:
        case torvek::ControlKind::DefaultPushButton:
            return new QPushButton(text, &window);
        case torvek::ControlKind::LogArea:
            return new QPlainTextEdit(&window);
        case torvek::ControlKind::Slider:
            return new QSlider(Qt::Horizontal, &window);
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    torvek::MonitorState state;
    torvek::applyDefaults(state);
    const torvek::WindowSpec layout = torvek::mainWindowSpec();
    QWidget window;
    window.setWindowTitle(QStringLiteral("torvek bare window"));
    window.setFixedSize(layout.clientWidth, layout.clientHeight);
    for (const torvek::ControlSpec& control : torvek::mainWindowControls(state)) {
        if (QWidget* widget = plainWidget(window, control)) {
            widget->setGeometry(control.x, control.y, control.width, control.height);
        }
    }
    QImage photo(120, 160, QImage::Format_RGB888);
    photo.fill(Qt::white);
    auto* picture = new QLabel(&window);
    picture->setPixmap(QPixmap::fromImage(photo));
    picture->setGeometry(20, 390, 120, 160);
    window.show();
#ifdef TORVEK_BARE_WITH_SOUND
    torvek::SdlSound sound;
    if (sound.open()) {
        if (const auto click = torvek::media::readWaveFile(torvek::clickSoundFile())) {
            sound.load(click->format, click->samples);
        }
    }
#endif
    return QApplication::exec();
}
