#include "board/ReplyDecoding.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "state/NumberText.h"

namespace torvek {

namespace {

// Beyond the finite range a value is held at the largest finite one of its sign, so a wild
// reading shows the leading digits of that number instead of "inf"; NaN counts as 0.
double finiteOrLimit(double value) {
    if (std::isnan(value)) return 0.0;
    const double max = std::numeric_limits<double>::max();
    return std::clamp(value, -max, max);
}

// A scale of 0 would divide by zero: it counts as 1 (whole volts). A negative scale gives the
// same result as its magnitude, because the rounding is symmetric about zero.
double usableScale(std::int32_t scale) {
    return scale == 0 ? 1.0 : static_cast<double>(scale);
}

}  // namespace

bool decodeRelayOutputs(std::string_view reply, MonitorState& state) {
    for (int output = 1; output <= 4; ++output) {
        const std::size_t position = 10 - static_cast<std::size_t>(output);  // output 4 at 6
        const std::string_view state01 =
            reply.size() >= position ? reply.substr(position - 1, 1) : std::string_view{};
        state.outputs[output - 1].status =
            state01 == "1" ? state.settings.relayClosedText : state.settings.relayOpenText;
    }
    return true;
}

std::string analogDisplay(std::string_view raw, const AnalogChannel& input) {
    const double scale = usableScale(input.scale);
    double volts = finiteOrLimit(textToNumber(raw) * input.factor);
    const double rounded = roundHalfAwayFromZero(finiteOrLimit(volts * scale));
    volts = finiteOrLimit(rounded / scale);
    std::string display = formatTenDecimals(volts);
    display.resize(
        std::min(display.size(), static_cast<std::size_t>(std::max(input.displayLength, 0))));
    std::replace(display.begin(), display.end(), '.', ',');
    return display;
}

bool decodeAnalog(std::string_view reply, AnalogChannel& input) {
    input.raw.assign(reply);
    std::erase_if(input.raw, [](char c) { return c == '\r' || c == '\n'; });
    input.display = analogDisplay(input.raw, input);
    return true;
}

bool decodeDigital(std::string_view reply, DigitalChannel& input) {
    const std::int64_t value = textToInteger(reply.substr(0, 1));
    if (value == 1) input.status = input.openText;
    if (value == 0) input.status = input.closedText;
    return value == 0 || value == 1;
}

}  // namespace torvek
