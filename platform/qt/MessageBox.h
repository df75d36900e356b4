#pragma once

#include <QMessageBox>
#include <string_view>

namespace torvek::qt {

// Caption, plain text with its line breaks, a single OK and no icon; as wide as its longest
// line needs, as far as the screen has room, so a long report reads without wrapping.
void prepareMessageBox(QMessageBox& box, std::string_view caption, std::string_view text);

}  // namespace torvek::qt
