#pragma once
// The stored polls as the history window reads them: thinned to its pixels, the poll under the
// pointer, and the CSV text.

#include "platform/HistoryDisplay.h"
#include "state/MonitorState.h"

namespace torvek {

class HistoryReader : public HistorySource {
public:
    // Reads the state's history and the channels' names; the state outlives the reader.
    explicit HistoryReader(const MonitorState& state) : state_(state) {}

    std::optional<std::int64_t> newestMs() override;
    // Analog 1 and 2 as lines, then lanes for digital 1 and 2 and relays 1 to 4.
    void fillChart(std::int64_t endMs, std::int64_t spanMs, int columns,
                   HistoryChart& chart) override;
    std::string readoutNear(std::int64_t epochMs) override;
    std::string csvText() override;

private:
    const MonitorState& state_;
};

}  // namespace torvek
