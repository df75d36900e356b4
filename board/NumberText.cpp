// Placeholder: being written.
#include "board/NumberText.h"
namespace torvek {
std::int64_t textToInteger(std::string_view) {
    return 0;
}
double textToNumber(std::string_view) {
    return 0;
}
double roundHalfAwayFromZero(double v) {
    return v;
}
std::string formatTenDecimals(double) {
    return {};
}
}  // namespace torvek
