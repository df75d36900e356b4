#pragma once
// The desktop's own notifications, which the desktop shows and keeps in its list even while
// the operator works in another program. platform/qt hands them to the session bus; tests use
// a fake.

#include <cstdint>
#include <string>

namespace torvek {

// How a notice stands to the one before. At most one notice is kept at a time: a degraded
// board's notice (lost, or answering only in part) takes the place of the one kept before and is
// kept in turn; the board's return takes the kept one's place and keeps nothing.
enum class NoticeReplacement { none, keep, replaceKept };

struct DesktopNotice {
    std::string summary;       // Windows-1252, plain text
    std::string body;          // Windows-1252, plain text
    std::uint8_t urgency = 1;  // 0 low, 1 normal, 2 critical
    NoticeReplacement replacement = NoticeReplacement::none;
};

class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;

    // Hands the notice on and returns at once: no bus, no service, or one that errs or is slow
    // changes nothing for the caller.
    virtual void notify(const DesktopNotice& notice) = 0;
    // Closes the kept notice, if there is one, so that nothing on the desktop goes on reporting
    // what has ended; returns at once, like notify.
    virtual void closeKept() = 0;
};

}  // namespace torvek
