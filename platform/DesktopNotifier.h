#pragma once
// The desktop's own notifications, which the desktop shows and keeps in its list even while
// the operator works in another program. platform/qt hands them to the session bus; tests use
// a fake.

#include <cstdint>
#include <string>

namespace torvek {

// How a notice stands to the one before: the board's loss is kept, so that its return can take
// its place on the desktop instead of adding a second entry.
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
};

}  // namespace torvek
