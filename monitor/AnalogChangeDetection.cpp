// Analog inputs: a reading that has moved beyond its threshold since the last notification
// gives one notification and becomes the new reference. Compared in counts, shown in volts.

#include <cstdint>
#include <string>

#include "monitor/ChangeDetection.h"
#include "monitor/Composition.h"
#include "state/Cp1252Literal.h"
#include "state/NumberText.h"

namespace torvek {

namespace {

// Readings saturate at the int64 limits, so their sums and differences need more room.
__extension__ using WideCount = __int128;

struct Direction {
    std::string_view subjectWords;
    std::string_view bodyWords;
};

constexpr Direction rose{"' hoch auf ", u8"' eine Messwerterhöhung auf '"_cp1252};
constexpr Direction fell{"' runter auf ", "' eine Messwertreduktion auf '"};

bool exceedsThreshold(WideCount current, WideCount reference, const AnalogChannel& input) {
    return current > reference + input.riseThreshold || current < reference - input.fallThreshold;
}

void composeAnalogEvent(MonitorState& state, Clock& clock, std::size_t index,
                        const Direction& direction) {
    const AnalogChannel& input = state.analogs[index];
    beginNotification(state, clock, NotificationKind::analogChange,
                      joinTexts({"'", input.name, direction.subjectWords, input.display}));
    setEventBody(state,
                 joinTexts({" hat das AVR-NET-IO-Board von Analog-Eingang Nr. ",
                            std::to_string(index + 1), " = '", input.name, direction.bodyWords,
                            input.display, "' ", input.unit, " empfangen!\r\n\r\n"}));
}

// Two separate comparisons, rise first; none holds only when a negative threshold let an
// unchanged reading trigger, and then there is no direction to name and nothing is reported.
const Direction* directionOf(WideCount current, WideCount reference) {
    if (current > reference) return &rose;
    if (current < reference) return &fell;
    return nullptr;
}

void reportAnalogChange(MonitorState& state, Platform& platform, std::size_t index) {
    AnalogChannel& input = state.analogs[index];
    if (!readyToCompare(input.latestReply, input.hasReference, input.previousRaw, input.raw))
        return;
    const WideCount current = textToInteger(input.raw);
    const WideCount reference = textToInteger(input.previousRaw);
    if (!exceedsThreshold(current, reference, input)) return;
    const Direction* direction = directionOf(current, reference);
    if (direction == nullptr) return;
    composeAnalogEvent(state, platform.clock, index, *direction);
    finishChangeNotification(state, platform, input.previousRaw, input.raw);
}

}  // namespace

void detectAnalogChanges(MonitorState& state, Platform& platform) {
    for (std::size_t i = 0; i < state.analogs.size(); ++i)
        reportAnalogChange(state, platform, i);
}

}  // namespace torvek
