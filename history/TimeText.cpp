/*
 * Writes a poll's moment as local date and time text by adding the stored UTC offset to the epoch,
 * rather than asking a time zone. Both public forms share dateAndTime and differ only in the
 * separator and the offset suffix.
 */
#include "history/TimeText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace torvek {

namespace {

std::string dateAndTime(std::int64_t epochMs, std::int32_t utcOffsetSeconds, char separator) {
    using namespace std::chrono;
    // Milliseconds are first cut to whole seconds, rounding down even before 1970, and then the
    // offset moves them to local time.
    const sys_seconds local =
        floor<seconds>(sys_time<milliseconds>(milliseconds(epochMs))) + seconds(utcOffsetSeconds);
    const sys_days day = floor<days>(local);
    const year_month_day date(day);
    const hh_mm_ss clock(local - day);
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02u%c%02d:%02d:%02d", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), separator,
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace

std::string isoLocalTime(std::int64_t epochMs, std::int32_t utcOffsetSeconds) {
    // The offset prints from its absolute value in hours and minutes. For example, -5400 s gives
    // 90 minutes, written as "-01:30".
    const int minutes = std::abs(utcOffsetSeconds) / 60;
    char offset[16];
    std::snprintf(offset, sizeof offset, "%c%02d:%02d", utcOffsetSeconds < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return dateAndTime(epochMs, utcOffsetSeconds, 'T') + offset;
}

std::string readableLocalTime(std::int64_t epochMs, std::int32_t utcOffsetSeconds) {
    return dateAndTime(epochMs, utcOffsetSeconds, ' ');
}

}  // namespace torvek
