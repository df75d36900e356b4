/*
 * Checks historyCsv against hand-written text: a header, then one CRLF-ended line per recorded
 * poll, stamped with local time and its UTC offset. A 0/1 column follows each value. A second test
 * checks how names are quoted and encoded as UTF-8 in every column they head.
 */
#include "history/HistoryCsv.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/history/PolledHistory.h"

namespace torvek::test {
namespace {

// Outputs and digitals get two columns each and analogs three, 19 with the time.
const std::string kHeader =
    "Zeit,Device 1,Device 1 aktuell,Device 2,Device 2 aktuell,Device 3,Device 3 aktuell,"
    "Device 4,Device 4 aktuell,Analog 1,Analog 1 V,Analog 1 aktuell,Analog 2,Analog 2 V,"
    "Analog 2 aktuell,Digital 1,Digital 1 aktuell,Digital 2,Digital 2 aktuell\r\n";

// One poll to record and the exact line it must produce. epochMs and the offset together give the
// local time shown.
struct CsvPoll {
    BoardReplies replies;
    std::int64_t epochMs;
    std::int32_t utcOffsetSeconds;
    std::string line;
};

// In order: nothing yet (the board silent from the start), all current, a partial poll whose
// failed values keep theirs, all kept, and one half a second after a full
// second at an offset west of UTC.
const CsvPoll kPolls[] = {
    {kNoneReplied, kFirstPollMs, kCetOffset,
     "2012-03-05T14:07:09+01:00,,0,,0,,0,,0,,,0,,,0,,0,,0\r\n"},
    {kAllReplied, kFirstPollMs + 10'000, kCetOffset,
     "2012-03-05T14:07:19+01:00,1,1,0,1,0,1,1,1,512,2.50,1,1023,4.99,1,1,1,0,1\r\n"},
    {{std::nullopt, "0\r\n", std::nullopt, "0\r\n", std::nullopt},
     kFirstPollMs + 20'000,
     kCetOffset,
     "2012-03-05T14:07:29+01:00,1,0,0,0,0,0,1,0,0,0.00,1,1023,4.99,0,0,1,0,0\r\n"},
    {kNoneReplied, kFirstPollMs + 30'000, kCetOffset,
     "2012-03-05T14:07:39+01:00,1,0,0,0,0,0,1,0,0,0.00,0,1023,4.99,0,0,0,0,0\r\n"},
    {{"S00000000\r\n", "1\r\n", "-5\r\n", "1\r\n", "1\r\n"},
     kFirstPollMs + 40'500,
     -12600,
     "2012-03-05T09:37:49-03:30,0,1,0,1,0,1,0,1,1,0.00,1,-5,-0.0,1,1,1,1,1\r\n"},
};

TEST(HistoryCsv, OneLinePerStoredPollAfterTheHeader) {
    MonitorState state = stateWithHistory();
    std::string expected = kHeader;
    for (const CsvPoll& poll : kPolls) {
        // In the last poll, 40'500 ms puts the local time at 14:07:49.5 +01:00, which is
        // 13:07:49.5 UTC and 09:37:49.5 at -3:30. The line shows 09:37:49, so the half second is
        // dropped.
        recordReplies(state, poll.replies, poll.epochMs, poll.utcOffsetSeconds);
        expected += poll.line;
    }
    EXPECT_EQ(historyCsv(state), expected);
}

// The expected prefix shows that a name with quotes and a comma is wrapped in quotes with its
// inner quotes doubled, and that the derived column name is quoted too. The analog name's one
// non-ASCII byte must appear as the two-byte UTF-8 sequence in all three of its columns.
TEST(HistoryCsv, NamesAreQuotedWhereTheyNeedItAndWrittenInUtf8) {
    MonitorState state = stateWithHistory();
    state.outputs[0].name = "Tor \"Nord\", oben";
    state.analogs[0].name = "K\xFChlraum";  // Windows-1252
    const std::string csv = historyCsv(state);
    EXPECT_EQ(csv.substr(0, csv.find("Device 2")),
              "Zeit,\"Tor \"\"Nord\"\", oben\",\"Tor \"\"Nord\"\", oben aktuell\",");
    EXPECT_NE(csv.find(",K\xC3\xBChlraum,K\xC3\xBChlraum V,K\xC3\xBChlraum aktuell,"),
              std::string::npos);
}

}  // namespace
}  // namespace torvek::test
