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

}  // namespace torvek::qt
