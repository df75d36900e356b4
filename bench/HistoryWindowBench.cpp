// History window update: after each poll an open history window thins the stored polls to its
// pixel columns and repaints. Timed with a full ring (86,400 polls, a day at one a second, an
// outage in it) for each span, building and painting together, on the offscreen platform.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "bench/Figures.h"
#include "history/HistoryReader.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/HistoryChartView.h"

namespace torvek::bench {
namespace {

constexpr double kUpdateGoalMs = 5.0;
constexpr int kUpdates = 200;
constexpr std::int64_t kStartMs = 1'330'952'829'000;

// Slow waves on the inputs, relays switching every few minutes, ten minutes without replies.
PollRecord pollNumber(std::size_t n) {
    PollRecord poll;
    poll.epochMs = kStartMs + static_cast<std::int64_t>(n) * 1000;
    poll.utcOffsetSeconds = 3600;
    const bool silent = n % 20'000 < 600;
    const Reading reading = silent ? Reading::kept : Reading::current;
    for (std::size_t i = 0; i < poll.relays.size(); ++i)
        poll.relays[i] = {static_cast<std::uint8_t>((n / (120 * (i + 1))) % 2), reading};
    for (std::size_t i = 0; i < poll.analogs.size(); ++i) {
        AnalogSample& analog = poll.analogs[i];
        analog.raw = static_cast<std::int64_t>(512 + 400 * std::sin(n / (900.0 * (i + 1))));
        analog.volts = analog.raw * 0.0048828;
        analog.reading = reading;
    }
    for (std::size_t i = 0; i < poll.digitals.size(); ++i)
        poll.digitals[i] = {static_cast<std::uint8_t>((n / (300 * (i + 1))) % 2), reading};
    return poll;
}

struct Update {
    double buildMs;
    double paintMs;
};

Update timeUpdate(qt::HistoryChartView& view, QImage& image) {
    const auto start = Clock::now();
    view.refresh();
    const auto built = Clock::now();
    QPainter painter(&image);
    view.render(&painter);
    painter.end();
    return {milliseconds(built - start), milliseconds(Clock::now() - built)};
}

void timeSpan(qt::HistoryChartView& view, const char* name, std::int64_t spanMs) {
    view.setSpanMs(spanMs);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> samples, builds, paints;
    for (int i = 0; i < kUpdates; ++i) {
        const Update update = timeUpdate(view, image);
        builds.push_back(update.buildMs);
        paints.push_back(update.paintMs);
        samples.push_back(update.buildMs + update.paintMs);
    }
    const double p99 = quantile(samples, 0.99);
    printFigure(std::string("history update, ") + name + ", median (ms)",
                fixed(median(samples), 2));
    printFigure(std::string("  of which thinning, median (ms)"), fixed(median(builds), 2));
    printFigure(std::string("  of which painting, median (ms)"), fixed(median(paints), 2));
    printFigure(std::string("history update, ") + name + ", 99th percentile (ms)", fixed(p99, 2),
                "<= " + fixed(kUpdateGoalMs, 0), verdict(p99 <= kUpdateGoalMs));
}

}  // namespace
}  // namespace torvek::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    using namespace torvek;
    MonitorState state;
    applyDefaults(state);
    state.history.allocate(kHistoryPolls);
    for (std::size_t n = 0; n < kHistoryPolls; ++n)
        state.history.record(bench::pollNumber(n));
    bench::printFigure(
        "history ring (MiB)",
        bench::fixed(
            static_cast<double>(state.history.capacity() * sizeof(PollRecord)) / (1024.0 * 1024.0),
            1));
    HistoryReader reader(state);
    qt::HistoryChartView view(reader, nullptr);
    view.setFont(qt::controlFont());
    view.resize(1200, 560);  // wider than the window opens: more columns to fill
    bench::timeSpan(view, "10 minutes", 10LL * 60'000);
    bench::timeSpan(view, "1 hour", 60LL * 60'000);
    bench::timeSpan(view, "24 hours", 24LL * 60 * 60'000);
}
