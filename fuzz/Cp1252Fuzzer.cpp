// Windows-1252 both ways: any bytes survive the trip to Unicode and back; any Unicode text
// (UTF-16 units as they come, lone surrogates included) gives one byte per code point, each
// either the character's own byte or "?"; the display form never keeps a CR.
#include <QList>
#include <QString>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/qt/Cp1252.h"

namespace {

void checkBytes(std::string_view bytes) {
    const QString text = torvek::qt::fromCp1252(bytes);
    FUZZ_CHECK(text.size() == static_cast<qsizetype>(bytes.size()));
    FUZZ_CHECK(torvek::qt::toCp1252(text) == bytes);
    const QString shown = torvek::qt::displayText(bytes);
    FUZZ_CHECK(!shown.contains(QLatin1Char('\r')));
    FUZZ_CHECK(shown.size() <= text.size());
}

void checkUnicode(const QString& text) {
    const QList<uint> codePoints = text.toUcs4();
    const std::string bytes = torvek::qt::toCp1252(text);
    FUZZ_CHECK(bytes.size() == static_cast<std::size_t>(codePoints.size()));
    const QString back = torvek::qt::fromCp1252(bytes);
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const bool replaced = bytes[static_cast<std::size_t>(i)] == '?' && codePoints[i] != '?';
        FUZZ_CHECK(replaced || back.at(i).unicode() == codePoints[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkBytes(bytes);

    QString units(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    checkUnicode(units);
    checkUnicode(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size)));
    return 0;
}
