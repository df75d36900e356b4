// The desktop's notifications on the session bus: the Notify call as the notification service
// receives it, on a private bus with a recording service of ours, and where the bus is found.

#include "platform/qt/DbusNotifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/SessionBus.h"

namespace torvek::qt {
namespace {

constexpr int kWaitMs = 30000;  // a bound for a busy machine; the condition ends the wait

const NotifierNames kNames{QStringLiteral("torvek"), QStringLiteral("org.torvek.Torvek"),
                           QStringLiteral("org.torvek.Torvek")};

using torvek::test::Answering;

// The bus connections and the notifier's thread need an application object, from the first
// test to the last; gtest_main owns main().
class CoreApplication : public testing::Environment {
public:
    void SetUp() override { application_ = std::make_unique<QCoreApplication>(argc_, argv_); }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[12] = "torvek-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new CoreApplication);

// Sets or unsets an environment variable for one test and puts it back afterwards.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, std::optional<QByteArray> value)
        : name_(name),
          saved_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                 : std::nullopt) {
        set(value);
    }
    ~EnvironmentVariable() { set(saved_); }

private:
    void set(const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name_, *value);
        } else {
            qunsetenv(name_);
        }
    }
    const char* name_;
    std::optional<QByteArray> saved_;
};

TEST(DbusNotifier, NotifyCallCarriesTheNoticeAsTheServiceExpectsIt) {
    DesktopNotice notice;
    notice.summary = "AVR-NET-IO (05.03.2012 / 14:07:09 - 'Digital 1' OFFEN)";
    notice.body = "Am 05.03.2012 hat \xE4 & <b>\x80</b> empfangen!";
    notice.urgency = 2;
    const QDBusMessage call = notifyCall(notice, 7, kNames);
    EXPECT_EQ(call.service(), "org.freedesktop.Notifications");
    EXPECT_EQ(call.path(), "/org/freedesktop/Notifications");
    EXPECT_EQ(call.interface(), "org.freedesktop.Notifications");
    EXPECT_EQ(call.member(), "Notify");
    const QVariantList a = call.arguments();
    ASSERT_EQ(a.size(), 8);
    EXPECT_EQ(a[0].toString(), "torvek");
    EXPECT_EQ(a[1].metaType(), QMetaType::fromType<uint>());
    EXPECT_EQ(a[1].toUInt(), 7u);
    EXPECT_EQ(a[2].toString(), "org.torvek.Torvek");
    EXPECT_EQ(a[3].toString(), QString::fromUtf8(notice.summary.c_str()));
    EXPECT_EQ(a[4].toString(), QString::fromUtf8("Am 05.03.2012 hat \xC3\xA4 &amp; &lt;b&gt;"
                                                 "\xE2\x82\xAC&lt;/b&gt; empfangen!"));
    EXPECT_TRUE(a[5].toStringList().isEmpty());
    const QVariantMap hints = a[6].toMap();
    EXPECT_EQ(hints.size(), 2);
    EXPECT_EQ(hints.value("desktop-entry").toString(), "org.torvek.Torvek");
    EXPECT_EQ(hints.value("urgency").metaType(), QMetaType::fromType<uchar>());
    EXPECT_EQ(hints.value("urgency").value<uchar>(), 2);
    EXPECT_EQ(a[7].toInt(), -1);
}

// DBUS_SESSION_BUS_ADDRESS first, else a socket at $XDG_RUNTIME_DIR/bus; nothing else is a bus.
TEST(DbusNotifier, FindsTheSessionBusAsQtDoes) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray folder = runtime.path().toUtf8();
    const torvek::test::PrivateSessionBus bus;  // its socket is a real one
    ASSERT_TRUE(bus.running()) << bus.problem().toStdString();
    const QByteArray busFolder = bus.folder().toUtf8();
    ASSERT_TRUE(QDir(runtime.path()).mkdir(QStringLiteral("folder")));
    {
        EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=/x/y"));
        EnvironmentVariable dir("XDG_RUNTIME_DIR", busFolder);
        EXPECT_EQ(sessionBusAddress(), "unix:path=/x/y");
    }
    {
        EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", QByteArray());
        EnvironmentVariable dir("XDG_RUNTIME_DIR", busFolder);
        EXPECT_EQ(sessionBusAddress(), "unix:path=" + bus.folder() + "/bus");
    }
    {
        EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        EnvironmentVariable dir("XDG_RUNTIME_DIR", folder);  // no bus in it
        EXPECT_EQ(sessionBusAddress(), "");
        QFile file(runtime.filePath(QStringLiteral("bus")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // a leftover file is no bus
        EXPECT_EQ(sessionBusAddress(), "");
    }
    {
        EnvironmentVariable address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        EnvironmentVariable dir("XDG_RUNTIME_DIR", std::nullopt);
        EXPECT_EQ(sessionBusAddress(), "");
    }
}

class NotifierOnABus : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus.running()) << bus.problem().toStdString();
        address.emplace("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    }

    torvek::test::PrivateSessionBus bus;
    std::optional<EnvironmentVariable> address;
};

TEST_F(NotifierOnABus, TheServiceReceivesOneCallPerNotice) {
    torvek::test::NotificationRecorder recorder(bus.address());
    ASSERT_TRUE(recorder.ready());
    DbusNotifier notifier(kNames);
    DesktopNotice notice;
    notice.summary = "Betreff \xE4";
    notice.body = "Satz <1>";
    notifier.notify(notice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.calls.empty(); }, kWaitMs));
    const torvek::test::NotifyCall& call = recorder.calls[0];
    EXPECT_EQ(call.signature, "susssasa{sv}i");
    EXPECT_EQ(torvek::test::recordLine(call),
              QString::fromUtf8("Betreff \xC3\xA4\tSatz &lt;1&gt;\torg.torvek.Torvek\ttorvek\t0\t1"
                                "\torg.torvek.Torvek\tsusssasa{sv}i"));
}

// The board's return takes the place of its loss on the desktop, also when it is handed on
// before the service has answered the loss.
TEST_F(NotifierOnABus, TheBoardsReturnReplacesItsLoss) {
    torvek::test::NotificationRecorder recorder(bus.address());
    ASSERT_TRUE(recorder.ready());
    DbusNotifier notifier(kNames);
    const DesktopNotice other{"Digital", "x", 1, NoticeReplacement::none};
    const DesktopNotice lost{"keine Verbindung", "x", 2, NoticeReplacement::keep};
    const DesktopNotice back{"wiederhergestellt", "x", 1, NoticeReplacement::replaceKept};
    notifier.notify(other);
    notifier.notify(lost);
    notifier.notify(back);
    notifier.notify(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.size() == 4; }, kWaitMs));
    EXPECT_EQ(recorder.calls[0].replacesId, 0u);
    EXPECT_EQ(recorder.calls[1].summary, "keine Verbindung");
    EXPECT_EQ(recorder.calls[1].hints.value("urgency").value<uchar>(), 2);
    EXPECT_EQ(recorder.calls[1].replacesId, 0u);
    // The recorder gave the loss id 2, the first call id 1.
    const auto backCall = std::find_if(
        recorder.calls.begin(), recorder.calls.end(),
        [](const torvek::test::NotifyCall& c) { return c.summary == "wiederhergestellt"; });
    ASSERT_NE(backCall, recorder.calls.end());
    EXPECT_EQ(backCall->replacesId, 2u);
    EXPECT_EQ(backCall->hints.value("urgency").value<uchar>(), 1);
}

// A bus without the service, or a service that never answers: the notices go nowhere, and the
// notifier still ends.
TEST_F(NotifierOnABus, NoServiceOrASilentOneChangesNothing) {
    {
        DbusNotifier notifier(kNames);
        notifier.notify({"a", "b", 1, NoticeReplacement::keep});
    }
    torvek::test::NotificationRecorder recorder(bus.address());
    ASSERT_TRUE(recorder.ready());
    recorder.answering = torvek::test::Answering::never;
    DbusNotifier notifier(kNames);
    notifier.notify({"lost", "b", 2, NoticeReplacement::keep});
    notifier.notify({"back", "b", 1, NoticeReplacement::replaceKept});
    notifier.notify({"other", "b", 1, NoticeReplacement::none});
    // The return waits for the loss's answer; the next notice does not wait for either.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.size() == 2; }, kWaitMs));
    EXPECT_EQ(recorder.calls[0].summary, "lost");
    EXPECT_EQ(recorder.calls[1].summary, "other");
}

// One step of a sequence: a notice handed on, the kept one closed, or the service's answers
// held so far sent once it holds at least one.
struct Step {
    enum class Kind { notify, closeKept, answerHeld } kind;
    DesktopNotice notice;
};

Step keep(const char* summary) {
    return {Step::Kind::notify, {summary, "x", 2, NoticeReplacement::keep}};
}
Step back(const char* summary) {
    return {Step::Kind::notify, {summary, "x", 1, NoticeReplacement::replaceKept}};
}
Step other(const char* summary) {
    return {Step::Kind::notify, {summary, "x", 1, NoticeReplacement::none}};
}
const Step kCloseKept{Step::Kind::closeKept, {}};
const Step kAnswerHeld{Step::Kind::answerHeld, {}};

struct NoticeSequence {
    const char* name;
    Answering answering;  // until the last step; then every answer is sent
    std::vector<Step> steps;
    // What the service receives, in its order: "SUMMARY replaces ID" or "CLOSE ID". The
    // service gives ids from 1 and keeps the id of the notice it replaces.
    std::vector<std::string> received;
};

void PrintTo(const NoticeSequence& sequence, std::ostream* out) {
    *out << sequence.name;
}

std::string describe(const torvek::test::NotifyCall& call) {
    return call.summary.toStdString() + " replaces " + std::to_string(call.replacesId);
}

class NoticeSequences : public NotifierOnABus,
                        public testing::WithParamInterface<NoticeSequence> {};

// At most one notice is kept: the next degraded one and the board's return take its place,
// its close names its id, and whatever needs that id while it is on its way waits for it in
// its order.
TEST_P(NoticeSequences, TheServiceReceives) {
    const NoticeSequence& sequence = GetParam();
    torvek::test::NotificationRecorder recorder(bus.address());
    ASSERT_TRUE(recorder.ready());
    recorder.answering = sequence.answering;
    std::vector<std::string> received;
    recorder.onCall = [&](const torvek::test::NotifyCall& call) {
        received.push_back(describe(call));
    };
    recorder.onClose = [&](uint id) { received.push_back("CLOSE " + std::to_string(id)); };
    DbusNotifier notifier(kNames);
    for (const Step& step : sequence.steps) {
        switch (step.kind) {
            case Step::Kind::notify:
                notifier.notify(step.notice);
                break;
            case Step::Kind::closeKept:
                notifier.closeKept();
                break;
            case Step::Kind::answerHeld:
                ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.heldAnswers() > 0; }, kWaitMs));
                recorder.answerHeld();
                break;
        }
    }
    recorder.answering = Answering::atOnce;
    recorder.answerHeld();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return received.size() >= sequence.received.size(); }, kWaitMs))
        << testing::PrintToString(received);
    // A notice handed on last goes out after every call made before it: nothing more came.
    notifier.notify({"last", "x", 1, NoticeReplacement::none});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !received.empty() && received.back() == "last replaces 0"; }, kWaitMs));
    received.pop_back();
    EXPECT_EQ(received, sequence.received);
}

INSTANTIATE_TEST_SUITE_P(
    KeptNotices, NoticeSequences,
    testing::Values(NoticeSequence{"DegradedReplacesDegraded",
                                   Answering::atOnce,
                                   {keep("lost"), keep("partly")},
                                   {"lost replaces 0", "partly replaces 1"}},
                    NoticeSequence{"DegradedWaitsForTheKeptId",
                                   Answering::held,
                                   {keep("lost"), keep("partly"), kAnswerHeld},
                                   {"lost replaces 0", "partly replaces 1"}},
                    NoticeSequence{"ReturnReplacesDegraded",
                                   Answering::held,
                                   {keep("lost"), back("back"), kAnswerHeld},
                                   {"lost replaces 0", "back replaces 1"}},
                    NoticeSequence{"ReturnKeepsNothingToClose",
                                   Answering::atOnce,
                                   {keep("lost"), back("back"), kCloseKept},
                                   {"lost replaces 0", "back replaces 1"}},
                    NoticeSequence{"CloseNamesTheKeptId",
                                   Answering::atOnce,
                                   {keep("lost"), kCloseKept},
                                   {"lost replaces 0", "CLOSE 1"}},
                    NoticeSequence{"CloseWaitsForTheKeptId",
                                   Answering::held,
                                   {keep("lost"), kCloseKept, kAnswerHeld},
                                   {"lost replaces 0", "CLOSE 1"}},
                    NoticeSequence{"CloseWaitsBehindTheNextDegraded",
                                   Answering::held,
                                   {keep("lost"), keep("partly"), kCloseKept, kAnswerHeld},
                                   {"lost replaces 0", "partly replaces 1", "CLOSE 1"}},
                    NoticeSequence{"NoticeAfterACloseIsNotClosed",
                                   Answering::held,
                                   {keep("lost"), kCloseKept, keep("partly"), kAnswerHeld},
                                   {"lost replaces 0", "CLOSE 1", "partly replaces 0"}},
                    NoticeSequence{"ClosedIdIsForgotten",
                                   Answering::atOnce,
                                   {keep("lost"), kCloseKept, keep("partly"), kCloseKept},
                                   {"lost replaces 0", "CLOSE 1", "partly replaces 0", "CLOSE 2"}},
                    NoticeSequence{"NothingKeptNothingClosed",
                                   Answering::atOnce,
                                   {other("input"), kCloseKept},
                                   {"input replaces 0"}},
                    NoticeSequence{"CloseBeforeAnyNotice", Answering::atOnce, {kCloseKept}, {}}),
    [](const testing::TestParamInfo<NoticeSequence>& info) { return info.param.name; });

// The end of the program follows the close at once, and the service answers nothing while it
// ends (its thread is the one that ends the notifier): the close is on the bus all the same.
TEST_F(NotifierOnABus, TheEndDeliversAClosePostedJustBefore) {
    torvek::test::NotificationRecorder recorder(bus.address());
    ASSERT_TRUE(recorder.ready());
    {
        DbusNotifier notifier(kNames);
        notifier.notify({"lost", "x", 2, NoticeReplacement::keep});
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.size() == 1; }, kWaitMs));
        // The kept id is with the notifier before the close is handed on.
        ASSERT_TRUE(recorder.roundTripToLastCaller(kWaitMs));
        recorder.answering = Answering::never;
        notifier.closeKept();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.closedIds.empty(); }, kWaitMs));
    EXPECT_EQ(recorder.closedIds, std::vector<uint>{1});
}

// The close waits for the kept id at the end, and goes out when it comes within the end's wait
// (long here, so that the machine's load cannot decide).
TEST_F(NotifierOnABus, TheEndSendsACloseWhoseKeptIdComesMeanwhile) {
    torvek::test::NotificationRecorder recorder(bus.address());
    ASSERT_TRUE(recorder.ready());
    recorder.answering = Answering::held;
    {
        DbusNotifier notifier(kNames, std::chrono::milliseconds(kWaitMs));
        notifier.notify({"lost", "x", 2, NoticeReplacement::keep});
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.heldAnswers() == 1; }, kWaitMs));
        notifier.closeKept();
        recorder.answerHeld();  // goes out without this thread, which ends the notifier now
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.closedIds.empty(); }, kWaitMs));
    EXPECT_EQ(recorder.closedIds, std::vector<uint>{1});
}

// A kept id that never comes holds the end for its share only, not for the call's timeout
// (10 s).
TEST_F(NotifierOnABus, TheEndDoesNotWaitForAKeptIdThatNeverComes) {
    constexpr auto kWellBeforeTheCallsTimeout = std::chrono::seconds(5);
    torvek::test::NotificationRecorder recorder(bus.address());
    ASSERT_TRUE(recorder.ready());
    recorder.answering = Answering::never;
    std::optional<DbusNotifier> notifier(std::in_place, kNames);
    notifier->notify({"lost", "x", 2, NoticeReplacement::keep});
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.calls.size() == 1; }, kWaitMs));
    notifier->closeKept();
    const auto endBegins = std::chrono::steady_clock::now();
    notifier.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - endBegins, kWellBeforeTheCallsTimeout);
}

}  // namespace
}  // namespace torvek::qt
