#pragma once
// The one record of the program. Owned by the program's entry and handed to every operation.
// Texts are Windows-1252 byte strings.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "state/BoardLink.h"
#include "state/ExchangeBuffer.h"
#include "state/PollHistory.h"
#include "state/Values.h"

namespace torvek {

using Text = std::string;

// A board that accepted a command and never answers must not freeze the program: a reply gives
// up after this long without a first byte.
inline constexpr std::int32_t kReplyWaitMs = 2000;
// A board whose receive window stays closed must not hold a send for longer than this.
inline constexpr std::int32_t kSendWaitMs = 2000;
// An address where nothing answers connection requests must not hold the operator for minutes.
inline constexpr std::int32_t kConnectWaitMs = 15000;
// One attempt to reach a board that dropped the link, made at the start of a poll.
inline constexpr std::int32_t kReconnectWaitMs = 2000;

struct MonitorSettings {
    Text boardHost;
    std::int32_t boardPort = 0;
    std::int32_t pollIntervalMs = 0;
    std::int32_t maxPollIntervalMs = 0;
    std::int32_t soundEnabled = 0;
    std::int32_t soundLoaded = 0;
    std::int32_t mailEnabled = 0;
    // 1: a notification is also handed to the desktop while the operator looks elsewhere.
    std::int32_t desktopNotifications = 0;
    // 1: a message window does not stop the loop; later messages gather in it.
    std::int32_t keepWatching = 0;
    Text mailToName;
    Text mailFrom;
    Text mailTo;
    Text smtpServer;
    Colour colorRed = 0;
    Colour colorBlue = 0;
    Colour colorGrey = 0;  // a value kept from an earlier poll because its reply did not come
    Text relayClosedText;
    Text relayOpenText;
    std::int32_t replyWaitMs = kReplyWaitMs;          // how long a reply may keep its first byte
    std::int32_t sendWaitMs = kSendWaitMs;            // how long a send may wait for room
    std::int32_t connectWaitMs = kConnectWaitMs;      // the connection at start-up
    std::int32_t reconnectWaitMs = kReconnectWaitMs;  // each attempt after a drop
};

struct OutputChannel {
    Text name;
    Text status;
    LatestReply latestReply = LatestReply::notAsked;
};

struct AnalogChannel {
    Text name;
    Text unit;
    Text display;
    double factor = 0.0;
    std::int32_t scale = 0;
    std::int32_t displayLength = 0;
    std::int32_t riseThreshold = 0;
    std::int32_t fallThreshold = 0;
    Text raw;
    Text previousRaw;
    std::int32_t hasReference = 0;  // flag: previousRaw holds a reading the board sent
    LatestReply latestReply = LatestReply::notAsked;
};

struct DigitalChannel {
    Text name;
    Text status;
    Text closedText;
    Text openText;
    Text previousStatus;
    std::int32_t hasReference = 0;  // flag: previousStatus comes from a reply of the board
    LatestReply latestReply = LatestReply::notAsked;
};

struct BoardInfo {
    Text versionText;
    Text ipText;
    Text gatewayText;
    Text maskText;
    // The latest poll's outcome for each text, in that order.
    std::array<LatestReply, 4> latestReplies{};
    std::int32_t anyTextReceived = 0;  // flag: until then the label keeps its start text
};

// How the board answered a poll, judged on the commands that read values (the board's four
// texts do not count): each of them set its values, some did not, or no command got any reply.
enum class PollAnswer { complete, partial, silent };

// How the board answered the polls: the main window's title, and the notifications of a degraded
// stretch (a run of polls of the loop that were not complete): at most one that it answers in
// part, one that it is lost, and one when it answers completely again.
struct BoardReach {
    PollAnswer latestPoll = PollAnswer::complete;  // the latest poll, the initial one too
    std::int32_t degradedLoopPolls = 0;  // polls of the loop in a row that were not complete
    std::int32_t silentLoopPolls = 0;    // polls of the loop in a row without any reply
    std::int32_t lossNotified = 0;       // flag: this stretch's loss has been composed
    std::int32_t partialNotified = 0;    // flag: this stretch's partial answers have been
};

// What a notification tells; the desktop's notifications are chosen by it, never by the text.
enum class NotificationKind {
    digitalChange,
    analogChange,
    statusRequest,
    boardLost,
    boardPartial,  // the board answered two polls in a row, but not every command
    boardBack,     // after a loss
    boardComplete  // after partial answers only
};

struct PendingNotification {
    Text subject;
    Text body;
    std::int32_t pending = 0;
    Text dateText;
    Text timeText;
    NotificationKind kind = NotificationKind::statusRequest;  // set by each composer
    // 1 while the notifications of a poll also go to the desktop: judged once per poll, before
    // its first message window takes the focus.
    std::int32_t toDesktop = 0;
};

// The message window that leaves the loop running (keepWatching): the messages it shows, newest
// first, the latest kMessageLogSize of them; the operator's closing it empties it.
inline constexpr std::size_t kMessageLogSize = 100;
struct MessageLog {
    std::deque<Text> messages;
    std::int32_t olderDropped = 0;  // messages that no longer fit, the oldest first
};

struct ExchangeBuffers {
    ExchangeBuffer statusBuffer;
    ExchangeBuffer adcBuffer;
    ExchangeBuffer portBuffer;
    ExchangeBuffer versionBuffer;
    ExchangeBuffer ipBuffer;
    ExchangeBuffer maskBuffer;
    ExchangeBuffer gatewayBuffer;
    ExchangeBuffer consoleBuffer;
};

// Each buffer with its capacity: the one place that says how large a buffer is.
struct BufferCapacity {
    ExchangeBuffer ExchangeBuffers::*buffer;
    std::size_t capacity;
};
inline constexpr std::array<BufferCapacity, 8> kBufferCapacities = {{
    {&ExchangeBuffers::statusBuffer, 1000},
    {&ExchangeBuffers::adcBuffer, 100},
    {&ExchangeBuffers::portBuffer, 100},
    {&ExchangeBuffers::versionBuffer, 200},
    {&ExchangeBuffers::ipBuffer, 100},
    {&ExchangeBuffers::maskBuffer, 100},
    {&ExchangeBuffers::gatewayBuffer, 100},
    {&ExchangeBuffers::consoleBuffer, 100},
}};
// 0 for a member that is no buffer of the table.
constexpr std::size_t capacityOf(ExchangeBuffer ExchangeBuffers::*buffer) {
    for (const BufferCapacity& row : kBufferCapacities)
        if (row.buffer == buffer) return row.capacity;
    return 0;
}

struct MonitorState {
    MonitorSettings settings;
    std::array<OutputChannel, 8> outputs;  // outputs 1 to 8 at indices 0 to 7
    std::array<AnalogChannel, 4> analogs;
    std::array<DigitalChannel, 4> digitals;
    BoardInfo board;
    BoardReach reach;
    PendingNotification notification;
    MessageLog messageLog;
    Text commandText;
    Text replyText;

    Text passwordText;
    EventKind lastEvent = EventKind::Timeout;
    std::int32_t nextPollTick = 0;
    std::optional<BoardLink> link;

    ExchangeBuffers buffers;
    PollHistory history;  // the readings of the last 24 hours, room made at start

    // Resources that shutdown releases.
    bool socketLayerStarted = false;
    std::optional<BoardLink> probeLink;  // kept open, unused, until the socket layer stops
    bool pictureLoaded = false;
};

// What the shipped program runs with: the board's address as the build was configured.
MonitorSettings builtInSettings();
void allocateExchangeBuffers(MonitorState& state);
// The settings given, and the channel tables, board texts and console texts as at start.
void applyDefaults(MonitorState& state, const MonitorSettings& settings = builtInSettings());

}  // namespace torvek
