// Every notification as one journal entry: its kind's event word and priority, the subject and
// event sentence in UTF-8, the board as the program connects to it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "monitor/ChangeDetection.h"
#include "monitor/Notification.h"
#include "tests/fakes/FakePlatform.h"
#include "tests/monitor/DetectionFixture.h"
#include "tests/monitor/PolledState.h"

namespace torvek {
namespace {

using test::polledState;

// Each row drives one notification through its composer and gives the journal fields it must
// leave. Taking the state and platform lets the board composers stand in the table directly, while
// the change detectors are wrapped in lambdas that first set up a change.
struct JournalCase {
    const char* name;
    std::function<void(MonitorState&, Platform&)> notify;
    const char* event;
    int priority;
    std::string message;  // UTF-8
};

// Must match the date and time in test::stampPrefix, because every event sentence repeats the
// stamp that the subject carries.
const std::string kStampedWhen = "Am 05.03.2012 um 14:07:09";

// The expected message is the subject, one space, then the event sentence. The change and return
// rows carry priority 5, while the lost and partial rows carry priority 4. Both returns share the
// event word "back".
std::vector<JournalCase> journalCases() {
    return {
        {"digital change",
         [](MonitorState& state, Platform& platform) {
             // polledState's reference for input 1 is "GESCHLOSSEN", so this status differs from
             // it and detection composes one change.
             state.digitals[0].status = "OFFEN";
             detectDigitalChanges(state, platform);
         },
         "digital", 5,
         test::stampPrefix + "'Digital 1' OFFEN) " + kStampedWhen +
             " hat das AVR-NET-IO-Board von Digital-Eingang Nr. 1 = 'Digital 1' den Befehl "
             "'OFFEN' empfangen!"},
        {"analog rise",
         [](MonitorState& state, Platform& platform) {
             // Above the polled reference "512", so this reads as a rise. The display text, not
             // the raw one, is what the sentence quotes as the voltage.
             state.analogs[0].raw = "1023";
             state.analogs[0].display = "5,00";
             detectAnalogChanges(state, platform);
         },
         "analog", 5,
         test::stampPrefix + "'Analog 1' hoch auf 5,00) " + kStampedWhen +
             " hat das AVR-NET-IO-Board von Analog-Eingang Nr. 1 = 'Analog 1' eine "
             "Messwerterh\xC3\xB6hung auf '5,00' Volt empfangen!"},
        {"lost", composeBoardLostNotification, "lost", 4,
         test::stampPrefix + "keine Verbindung zum Board) " + kStampedWhen +
             " hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander nicht geantwortet!"},
        {"partial", composeBoardPartialNotification, "partial", 4,
         test::stampPrefix + "Board antwortet unvollst\xC3\xA4ndig) " + kStampedWhen +
             " hat das AVR-NET-IO-Board auf zwei Abfragen nacheinander nicht auf jeden Befehl "
             "geantwortet!"},
        {"back after a loss", composeBoardBackNotification, "back", 5,
         test::stampPrefix + "Verbindung zum Board wiederhergestellt) " + kStampedWhen +
             " hat das AVR-NET-IO-Board wieder geantwortet!"},
        {"back after partial answers", composeBoardCompleteNotification, "back", 5,
         test::stampPrefix + "Board antwortet wieder vollst\xC3\xA4ndig) " + kStampedWhen +
             " hat das AVR-NET-IO-Board wieder auf jeden Befehl geantwortet!"},
        // The status has no event sentence: its body is the report alone.
        {"status on demand", composeStatusNotification, "status", 5, test::stampPrefix + "Status)"},
    };
}

// Each row starts from a fresh fake platform and state, so the single expected entry can only come
// from that row's notification.
TEST(JournalEntry, OneEntryPerNotificationWithItsFields) {
    for (const JournalCase& row : journalCases()) {
        SCOPED_TRACE(row.name);
        fake::FakePlatform fakes;
        MonitorState state = polledState();
        // The board field is built from these two settings as "host:port", not from any text the
        // board reported.
        state.settings.boardHost = "board-7.example";
        state.settings.boardPort = 50300;
        row.notify(state, fakes.platform);
        ASSERT_EQ(fakes.journal.entries.size(), 1u);
        const JournalEntry& entry = fakes.journal.entries.front();
        EXPECT_EQ(entry.message, row.message);
        EXPECT_EQ(entry.priority, row.priority);
        EXPECT_EQ(entry.event, row.event);
        EXPECT_EQ(entry.board, "board-7.example:50300");
        // The journal entry is written in addition to the modal message, not instead of it.
        EXPECT_EQ(fakes.ui.messages.size(), 1u);  // the window is told as before
    }
}

// The journal is a record of what was reported, whether or not a window shows it.
TEST(JournalEntry, WrittenWhetherOrNotTheMessageIsShownOrKeptWatching) {
    // With keepWatching 0 the notifications go to modal boxes and with 1 to the log window. The
    // entries must be written either way.
    for (const std::int32_t keepWatching : {0, 1}) {
        fake::FakePlatform fakes;
        MonitorState state = polledState();
        state.settings.keepWatching = keepWatching;
        composeBoardLostNotification(state, fakes.platform);
        // With mail disabled the return is not presented, yet its entry must still be written.
        // This shows the journal write does not depend on mailEnabled.
        state.settings.mailEnabled = 0;
        composeBoardBackNotification(state, fakes.platform);
        ASSERT_EQ(fakes.journal.entries.size(), 2u);
        EXPECT_EQ(fakes.journal.entries[0].event, "lost");
        EXPECT_EQ(fakes.journal.entries[1].event, "back");
    }
}

// Bytes the code page leaves unassigned cannot make the entry invalid UTF-8.
TEST(JournalEntry, EveryByteOfTheStateBecomesUtf8) {
    // A status request has no event sentence, so the message is the converted subject alone.
    // Default settings are enough because the board field is not checked here.
    PendingNotification n;
    n.kind = NotificationKind::statusRequest;
    // Seven input bytes must yield the seven UTF-8 sequences expected below, one per byte, so no
    // byte may be dropped or passed through raw.
    n.subject = "\x80\x81\x85\x9F\xA0\xE4\xFF";
    EXPECT_EQ(journalEntry(n, MonitorSettings{}).message,
              "\xE2\x82\xAC\xEF\xBF\xBD\xE2\x80\xA6\xC5\xB8\xC2\xA0\xC3\xA4\xC3\xBF");
}

}  // namespace
}  // namespace torvek
