#pragma once
// The program's top-level windows: fixed client size, centred, in one of three frames.

#include <QIcon>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/Windowing.h"

class QWidget;

namespace torvek::qt {

// "loginWindow", "connectingWindow" or "mainWindow".
QString windowObjectName(WindowId id);
// A null icon when the bytes are no bitmap Qt can read.
QIcon decodeIcon(std::span<const std::uint8_t> bitmapFile);
// Created hidden; the caller shows it once its watcher is in place.
std::unique_ptr<QWidget> createWindow(const WindowSpec& layout, const QIcon& icon);
// A fixed-size window asked to maximise or fill the screen (Qt's own title bar on Wayland has a
// maximise button) goes back to its normal state and keeps its size. Creates the native window.
void keepFixedSize(QWidget& window);

}  // namespace torvek::qt
