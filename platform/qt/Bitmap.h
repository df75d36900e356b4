#pragma once

#include <QByteArrayView>
#include <QImage>
#include <cstdint>
#include <span>

namespace torvek::qt {

// A null image when the bytes are no Windows bitmap that Qt can read.
inline QImage decodeBitmap(std::span<const std::uint8_t> file) {
    if (file.empty()) return {};
    const QByteArrayView bytes(file.data(), static_cast<qsizetype>(file.size()));
    return QImage::fromData(bytes, "BMP");
}

}  // namespace torvek::qt
