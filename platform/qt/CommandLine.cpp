/*
 * Decides, before Qt is started, whether the program has a display to start on. The environment is
 * read once into DisplayEnvironment. missingDisplay returns nothing when DISPLAY, WAYLAND_DISPLAY
 * or a non-empty -display option is set. Otherwise it returns the error line only when every
 * requested platform is xcb or a wayland variant.
 */
#include "platform/qt/CommandLine.h"

#include <QStringList>

namespace torvek::qt {

DisplayEnvironment currentDisplayEnvironment() {
    return {qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"),
            qEnvironmentVariable("QT_QPA_PLATFORM")};
}

std::optional<std::string> missingDisplay(const DisplayOptions& options,
                                          const DisplayEnvironment& environment,
                                          const std::string& programName) {
    if (!environment.display.isEmpty() || !environment.waylandDisplay.isEmpty()) return {};
    if (options.x11Display && !options.x11Display->empty()) return {};
    // Debian's Qt starts on xcb unless told otherwise; "xcb;wayland" tries each in turn.
    QString platforms = QStringLiteral("xcb");
    if (options.platform) {
        platforms = QString::fromLocal8Bit(*options.platform);
    } else if (!environment.qpaPlatform.isEmpty()) {
        platforms = environment.qpaPlatform;
    }
    // Each ";"-separated entry is judged by its name, with any ":" options cut off. One entry that
    // is neither xcb nor wayland-something, such as "xcb;offscreen", needs no display, so nothing
    // is returned.
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name != QLatin1String("xcb") && !name.startsWith(QLatin1String("wayland"))) return {};
    }
    return programName +
           ": no display: neither DISPLAY nor WAYLAND_DISPLAY is set; start it inside a desktop "
           "session";
}

}  // namespace torvek::qt
