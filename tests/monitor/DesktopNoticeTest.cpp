// Which notifications also go to the desktop, and what it is handed: chosen by the kind of the
// notification, never by its text.

#include <gtest/gtest.h>

#include <string>

#include "monitor/ChangeDetection.h"
#include "monitor/Notification.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/monitor/PolledState.h"

namespace torvek {
namespace {

using fake::FakePlatform;
using test::polledState;

const char* nameOf(NotificationKind kind) {
    switch (kind) {
        case NotificationKind::digitalChange:
            return "digitalChange";
        case NotificationKind::analogChange:
            return "analogChange";
        case NotificationKind::statusRequest:
            return "statusRequest";
        case NotificationKind::boardLost:
            return "boardLost";
        case NotificationKind::boardPartial:
            return "boardPartial";
        case NotificationKind::boardBack:
            return "boardBack";
        case NotificationKind::boardComplete:
            return "boardComplete";
    }
    return "?";
}

// The subject as it stands, the body's first line without the status report; urgent and kept
// only for a degraded board (lost, or answering in part), which its return replaces.
TEST(DesktopNotice, TakesSubjectAndEventSentenceUrgencyAndReplacementByKind) {
    struct Case {
        NotificationKind kind;
        std::string body;
        std::string noticeBody;
        int urgency;
        NoticeReplacement replacement;
    };
    const std::string report = "Version\r\nIP-Adresse: 1\r\n";
    const Case cases[] = {
        {NotificationKind::digitalChange,
         "Am 05.03.2012 um 14:07:09 hat \xE4 & <b>!\r\n\r\n" + report,
         "Am 05.03.2012 um 14:07:09 hat \xE4 & <b>!", 1, NoticeReplacement::none},
        {NotificationKind::analogChange, "Analog\r\n\r\n" + report, "Analog", 1,
         NoticeReplacement::none},
        {NotificationKind::boardLost, "keine Verbindung zum Board\n" + report,
         "keine Verbindung zum Board", 2, NoticeReplacement::keep},
        {NotificationKind::boardPartial, "Am 05.03.2012 nicht auf jeden Befehl!\r\n" + report,
         "Am 05.03.2012 nicht auf jeden Befehl!", 2, NoticeReplacement::keep},
        {NotificationKind::boardBack, "Verbindung zum Board wiederhergestellt\r" + report,
         "Verbindung zum Board wiederhergestellt", 1, NoticeReplacement::replaceKept},
        {NotificationKind::boardComplete, "wieder auf jeden Befehl\r\n" + report,
         "wieder auf jeden Befehl", 1, NoticeReplacement::replaceKept},
        // The same text under another kind: the kind decides, not the words.
        {NotificationKind::digitalChange, "keine Verbindung zum Board\r\n",
         "keine Verbindung zum Board", 1, NoticeReplacement::none},
        {NotificationKind::digitalChange, "without a line end", "without a line end", 1,
         NoticeReplacement::none},
        {NotificationKind::digitalChange, "", "", 1, NoticeReplacement::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.kind) + (": " + c.body));
        PendingNotification n;
        n.subject = "AVR-NET-IO (05.03.2012 / 14:07:09 - 'Digital 1' OFFEN)";
        n.body = c.body;
        n.kind = c.kind;
        const DesktopNotice notice = desktopNotice(n);
        EXPECT_EQ(notice.summary, n.subject);
        EXPECT_EQ(notice.body, c.noticeBody);
        EXPECT_EQ(notice.urgency, c.urgency);
        EXPECT_EQ(notice.replacement, c.replacement);
    }
}

// The desktop gets a notification only when it is presented, the poll's judgement sent it
// there, and the operator did not ask for it; the window opens in every such case, after it. A
// return that is not handed on closes the kept notice of the board's trouble instead.
TEST(DesktopNotice, DispatchHandsOnWhatIsPresentedAndJudgedAndNotAskedFor) {
    struct Case {
        NotificationKind kind;
        std::int32_t toDesktop;
        std::int32_t mailEnabled;
        bool sent;
        bool closesKept = false;
    };
    const Case cases[] = {
        {NotificationKind::digitalChange, 1, 1, true},
        {NotificationKind::analogChange, 1, 1, true},
        {NotificationKind::boardLost, 1, 1, true},
        {NotificationKind::boardPartial, 1, 1, true},
        {NotificationKind::boardBack, 1, 1, true},
        {NotificationKind::boardComplete, 1, 1, true},
        {NotificationKind::statusRequest, 1, 1, false},
        {NotificationKind::digitalChange, 0, 1, false},
        {NotificationKind::digitalChange, 2, 1, false},
        {NotificationKind::digitalChange, 1, 0, false},
        {NotificationKind::digitalChange, 1, 2, false},
        {NotificationKind::boardLost, 0, 1, false},
        {NotificationKind::boardBack, 0, 1, false, true},
        {NotificationKind::boardComplete, 0, 1, false, true},
        {NotificationKind::boardBack, 1, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.kind)) + " toDesktop " + std::to_string(c.toDesktop) +
                     " mailEnabled " + std::to_string(c.mailEnabled));
        FakePlatform fakes;
        std::size_t windowsBefore = 99;
        fakes.desktop.onNotify = [&](const DesktopNotice&) {
            windowsBefore = fakes.ui.messages.size();
        };
        MonitorState state = polledState();
        state.settings.mailEnabled = c.mailEnabled;
        state.notification.subject = "Betreff";
        state.notification.body = "Satz\r\n\r\nBericht";
        state.notification.pending = 1;
        state.notification.kind = c.kind;
        state.notification.toDesktop = c.toDesktop;
        dispatchNotification(state, fakes.platform);
        ASSERT_EQ(fakes.desktop.sent.size(), c.sent ? 1u : 0u);
        EXPECT_EQ(fakes.desktop.closeKeptCalls, c.closesKept ? 1 : 0);
        EXPECT_EQ(fakes.ui.messages.size(), c.mailEnabled == 1 ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(fakes.desktop.sent[0].summary, "Betreff");
            EXPECT_EQ(fakes.desktop.sent[0].body, "Satz");
            EXPECT_EQ(windowsBefore, 0u);
        }
        EXPECT_EQ(state.notification.toDesktop, c.toDesktop);  // the poll's, not the dispatch's
    }
}

// Switched on and the operator elsewhere: only then.
TEST(DesktopNotice, JudgementNeedsTheSettingAndTheOperatorLookingElsewhere) {
    struct Case {
        std::int32_t setting;
        bool outOfSight;
        std::int32_t toDesktop;
    };
    for (const Case c : {Case{1, true, 1}, Case{1, false, 0}, Case{0, true, 0}, Case{2, true, 0}}) {
        SCOPED_TRACE("setting " + std::to_string(c.setting) + " out of sight " +
                     std::to_string(c.outOfSight));
        FakePlatform fakes;
        fakes.ui.outOfSightNow = c.outOfSight;
        MonitorState state = polledState();
        state.settings.desktopNotifications = c.setting;
        judgeDesktopDelivery(state, fakes.platform);
        EXPECT_EQ(state.notification.toDesktop, c.toDesktop);
    }
}

// Each composer names its kind: the changes are handed on, the requested status is not.
TEST(DesktopNotice, ComposersSetTheirKinds) {
    FakePlatform fakes;
    MonitorState state = polledState();
    state.notification.toDesktop = 1;
    state.digitals[0].status = state.digitals[0].openText;
    state.digitals[0].previousStatus = state.digitals[0].closedText;
    detectDigitalChanges(state, fakes.platform);
    state.analogs[0].raw = "1000";
    state.analogs[0].previousRaw = "10";
    detectAnalogChanges(state, fakes.platform);
    composeStatusNotification(state, fakes.platform);
    ASSERT_EQ(fakes.ui.messages.size(), 3u);
    ASSERT_EQ(fakes.desktop.sent.size(), 2u);
    EXPECT_NE(fakes.desktop.sent[0].body.find("Digital-Eingang Nr. 1"), std::string::npos);
    EXPECT_NE(fakes.desktop.sent[1].body.find("Analog-Eingang Nr. 1"), std::string::npos);
    EXPECT_EQ(state.notification.kind, NotificationKind::statusRequest);
}

}  // namespace
}  // namespace torvek
