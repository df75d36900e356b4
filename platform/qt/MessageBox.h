#pragma once

#include <QMessageBox>
#include <string_view>

namespace torvek::qt {

// Caption, plain text with its line breaks, a single OK and no icon; as wide as its longest
// line needs, as far as the screen has room, so a long report reads without wrapping.
void prepareMessageBox(QMessageBox& box, std::string_view caption, std::string_view text);
// The same box for a text from outside the program (a settings file's name and line), which
// is UTF-8; returns once it is closed. Needs a QApplication.
void showUtf8Message(std::string_view caption, std::string_view utf8Text);

}  // namespace torvek::qt
