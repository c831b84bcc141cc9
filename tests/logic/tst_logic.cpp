// The connection logic against the simulated modem and recording sibling fakes.

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "ConnectionHandover.h"
#include "DialupCancelThread.h"
#include "DialupConfigParse.h"
#include "DialupLog.h"
#include "DialupSynchroniseThread.h"
#include "DialupUILogic.h"
#include "HostConstants.h"
#include "HostFixture.h"
#include "SdkSim.h"

using SdkSim::Fn;

// Lets poll_data() put a QVector of this type in a test column: Qt registers a QVector as a
// metatype only when its element type is one. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(SdkSim::ConnectionEntry)

namespace {

// The twenty profile fields in their fixed order.
QString DialupProfile::*const kFields[20] = {
    &DialupProfile::strProfileName,
    &DialupProfile::strDialNumber,
    &DialupProfile::strIndex,
    &DialupProfile::strConnectionName,
    &DialupProfile::strUserName,
    &DialupProfile::strPassword,
    &DialupProfile::strAuthProtocol,
    &DialupProfile::strStaticIP,
    &DialupProfile::strAPN,
    &DialupProfile::strStaticDNS,
    &DialupProfile::strStaticWINS,
    &DialupProfile::strIPAddress,
    &DialupProfile::strPrimaryDNS,
    &DialupProfile::strSecondaryDNS,
    &DialupProfile::strPrimaryWINS,
    &DialupProfile::strSecondaryWINS,
    &DialupProfile::strAuthPrompt,
    &DialupProfile::strRememberPassword,
    &DialupProfile::strReadOnly,
    &DialupProfile::strReserved,
};

// The password addProfile() stores. Several tests search the whole log for this exact text to show
// that it was not written there, so it must stay a string that no profile name, user name or log
// message contains.
const char kPassword[] = "pw-Zq81x";

// Gives the id of whichever thread calls it, so it means the GUI thread only when called from a
// test slot, never from a worker or an injector thread. The result is compared with
// CallRecord::threadId to tell whether an SDK call ran in the GUI thread or in a worker.
quintptr guiThreadId()
{
    return reinterpret_cast<quintptr>(QThread::currentThreadId());
}

QString nameOfRecord(const QByteArray& record)
{
    // Reads UTF-16 units from offset 0 up to the first zero unit. This works because the profile
    // name is the first field of the record and holds at most 255 units, while the next field
    // starts at byte 512. Unit 255, bytes 510 and 511, therefore stays zero and ends the text.
    return QString::fromUtf16(reinterpret_cast<const ushort*>(record.constData()));
}

void putText(QByteArray& record, int offset, const QString& text)
{
    // Copies two bytes for each UTF-16 unit and writes no terminator, so the buffer must be
    // zero-filled beforehand and reach past the text. For example, 15 units at offset 512 fill
    // bytes 512 to 541, and bytes 542 and 543 stay as the terminator before the next field at 544.
    std::memcpy(record.data() + offset, text.utf16(), size_t(text.size()) * 2);
}

// "3:0 8:0" -> (state, type) pairs
QList<QPair<int, int>> parseEvents(const QString& text)
{
    QList<QPair<int, int>> events;
    const QStringList items = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // An item without a colon would make parts.at(1) run out of range, so the row strings must
        // keep the "state:type" form. Text that is not a number silently becomes 0, which is
        // itself a valid state and type.
        events.append(qMakePair(parts.at(0).toInt(), parts.at(1).toInt()));
    }
    return events;
}

// Records the level of every plug-in line while it lives and passes each message on.
class LevelCapture {
public:
    // A message handler is a plain function pointer, so the capture keeps its data in statics, and
    // one instance may live at a time. A nested second instance would store handle() as its own
    // predecessor, and handle() would then call itself without end. Lines of an earlier capture
    // are dropped here, not in the destructor.
    LevelCapture()
    {
        QMutexLocker lock(&s_mutex);
        s_lines.clear();
        // Installed while the mutex is held: a message from another thread that reaches handle()
        // at once waits until s_previous is set, and so is still passed on.
        s_previous = qInstallMessageHandler(&LevelCapture::handle);
    }
    ~LevelCapture() { qInstallMessageHandler(s_previous); }
    Q_DISABLE_COPY(LevelCapture)

    // The level of the first line that ends with text; -1 when there is none.
    static int levelOf(const QString& text)
    {
        QMutexLocker lock(&s_mutex);
        for (const auto& line : qAsConst(s_lines)) {
            // Compares the end of the line because a plug-in line starts with a time stamp that
            // changes from run to run. The caller decides how much of the rest it pins: logLines()
            // gives file, function and text, profileQueryFailures() just the text.
            if (line.second.endsWith(text)) {
                return line.first;
            }
        }
        // No message type has this value, as QtDebugMsg is 0. A caller can therefore wait for a
        // result of at least 0 and then compare the level.
        return -1;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&s_mutex);
            // A context may carry no category, hence the fallback to an empty string. The prefix
            // keeps lines of Qt and of the host categories out of s_lines, so they cannot be taken
            // for a plug-in line with the same ending.
            if (QLatin1String(context.category ? context.category : "")
                    .startsWith(QLatin1String("dialup."))) {
                s_lines.append(qMakePair(int(type), text));
            }
            // The pointer is copied under the lock and called after the lock has ended, so the
            // mutex is not held while the other handler runs and threads that log at the same time
            // do not wait for its output.
            previous = s_previous;
        }
        if (previous) {
            previous(type, context, text);
        }
    }

    static QMutex s_mutex;
    static QtMessageHandler s_previous;
    static QList<QPair<int, QString>> s_lines;
};

QMutex LevelCapture::s_mutex;
QtMessageHandler LevelCapture::s_previous = nullptr;
QList<QPair<int, QString>> LevelCapture::s_lines;

// Puts the logic or its surroundings where one log line of interest is written.
using Provoke = std::function<void(DialupUILogic*, HostFixture*)>;

} // namespace

// Needed for the "provoke" column of logLines_data(). A test row compares the type of each value
// with the type of its column, so a bare lambda does not fit there and has to be wrapped in
// Provoke or come from a helper that returns one.
Q_DECLARE_METATYPE(Provoke)

// Receives the logic's signals the way the controller does: automatic connection, GUI thread.
class Recorder : public QObject {
    Q_OBJECT
public:
    QList<int> states;
    QStringList messages;
    // Stays true once any slot has run outside the recorder's own thread, so one check at the end
    // of a test covers every signal received before it.
    bool offGuiThread = false;

public slots:
    void onState(int state)
    {
        // The recorder is created in init(), so thread() is the GUI thread. With the automatic
        // connection a signal emitted by a worker is queued and still runs there; the flag would
        // show a connection that calls the slot directly in the emitting thread.
        offGuiThread |= QThread::currentThread() != thread();
        states.append(state);
    }
    void onMessage(QString message)
    {
        offGuiThread |= QThread::currentThread() != thread();
        messages.append(message);
    }
};

// Runs every test against the one DialupUILogic instance of the process. initTestCase() starts it
// once, and init() gives each test a new HostFixture, a reset simulator, the state "disconnected"
// with no type, and a new Recorder. A test then sets up the simulator or the fakes, calls the
// logic or injects an SDK event, and checks signals, notification records, SDK calls and log text.
// Work done by the workers arrives later, so it is checked with the QTRY macros or after settle().
class TestLogic : public QObject {
    Q_OBJECT

private:
    DialupUILogic* logic() { return DialupUILogic::Instance(); }
    // Returns the wParam values in the order of the records, without those sent to a single
    // plug-in. sent() is the counterpart for those, so a notification that changes from broadcast
    // to directed disappears from one list and shows up in the other.
    QList<unsigned int> broadcasts(unsigned int code) const
    {
        QList<unsigned int> values;
        for (const HostNotifyService::Record& r : m_host->notifyService()->records(code)) {
            if (r.broadcast) {
                values.append(r.wParam);
            }
        }
        return values;
    }
    QList<HostNotifyService::Record> sent(unsigned int code) const
    {
        QList<HostNotifyService::Record> list;
        for (const HostNotifyService::Record& r : m_host->notifyService()->records(code)) {
            if (!r.broadcast) {
                list.append(r);
            }
        }
        return list;
    }
    // Stores a profile with a fixed user name and password. rememberPassword() and profileWrites()
    // expect exactly these two values back, so changing them here means changing them there too.
    void addProfile(const QString& name, const QString& apn = QString())
    {
        DialupProfile profile = FakeNetConnectSetting::makeProfile(name, QStringLiteral("*99#"), apn);
        profile.strUserName = QStringLiteral("user");
        profile.strPassword = QString::fromLatin1(kPassword);
        m_host->netConnectSetting()->addProfile(profile);
    }
    // Delivers everything the simulator has queued and the queued signals it caused.
    void settle()
    {
        // The order matters: first the simulator must have handed its events to the logic, then
        // the signals queued by those events can be delivered. A failing QVERIFY leaves just this
        // helper, and the calling test goes on with its own checks.
        QVERIFY(SdkSim::waitForIdle());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The worker has passed every request posted so far: a disconnect posted now is carried out.
    void workerBarrier()
    {
        // The count is taken first because the test may already have caused disconnects. The
        // barrier itself is a real disconnect request: it adds one Disconnect call and goes
        // through caseConnected(), so exact checks on that count or on the state belong before it.
        const int before = SdkSim::callCount(Fn::Disconnect);
        logic()->caseConnected(QStringLiteral("barrier"), CONNECT_TYPE_NDIS);
        QTRY_COMPARE(SdkSim::callCount(Fn::Disconnect), before + 1);
    }
    void setHomePage(const QString& timeWait, const QString& def, const QString& imsiEnable,
        const QString& apnEnable, const QHash<QString, QString>& imsi, const QHash<QString, QString>& apn)
    {
        // Writes straight into the parser singleton, which lives on from test to test. init()
        // calls this with empty values so that no table or switch of an earlier homePage() row is
        // left for the next test.
        DialupConfigParse* parser = DialupConfigParse::GetInstance();
        parser->m_strHomePageTimeWait = timeWait;
        parser->m_strHomePageSetting.clear();
        parser->m_strHomePageDefault = def;
        parser->m_strIMSIHomePageEnable = imsiEnable;
        parser->m_strAPNHomePageEnable = apnEnable;
        parser->m_hashIMSIHomePage = imsi;
        parser->m_hashAPNHomePage = apn;
    }

    // The SDK record GetProfileToConnect fills from a stored profile "P" whose field holds value.
    QByteArray recordOfProfileP(int field, const QString& value, int* rc)
    {
        DialupProfile profile;
        profile.strProfileName = QStringLiteral("P");
        // Field 0 is the name itself, so this may replace "P". The lookup below therefore uses
        // profile.strProfileName and not a literal; with a 300-character name the profile is
        // stored and found under all 300 characters.
        profile.*kFields[field] = value;
        m_host->netConnectSetting()->addProfile(profile);
        // Starting from zero bytes makes the whole record comparable: any byte the logic does not
        // write stays 0, and a stray write shows up in the comparison with recordNamedP().
        QByteArray record(int(sizeof(_UTPS_ST_DIALUPPROFILE)), '\0');
        *rc = logic()->GetProfileToConnect(
            profile.strProfileName, reinterpret_cast<_UTPS_ST_DIALUPPROFILE*>(record.data()));
        return record;
    }
    // The expected record of a profile with nothing but its name set. Tests write their one
    // expected change into this and compare all bytes, so a value copied to the wrong place fails
    // twice, at the missing offset and at the wrong one.
    static QByteArray recordNamedP()
    {
        QByteArray record(int(sizeof(_UTPS_ST_DIALUPPROFILE)), '\0');
        putText(record, 0, QStringLiteral("P"));
        return record;
    }

    std::unique_ptr<HostFixture> m_host;
    std::unique_ptr<Recorder> m_recorder;

private slots:
    void handoverWaitsForTheOtherSideDown_data();
    void handoverWaitsForTheOtherSideDown();
    void initTestCase()
    {
        // The simulator is reset before Init(), since Init() registers the callback with it. The
        // synchronise worker started by Init() then serves all tests; registration() checks that a
        // second Init() does not add another.
        SdkSim::reset();
        QVERIFY(logic());
        QVERIFY(logic()->Init());
        QVERIFY(SdkSim::callbackRegistered());
    }

    void cleanupTestCase()
    {
        // Stops the workers; the object itself stays (Destroy is final for the process).
        logic()->OnDestroy();
        // After OnDestroy() no SDK event may reach the logic any more, and neither kind of worker
        // may still run. The thread counts are kept per source file, so a leftover thread can be
        // told apart by its class.
        QVERIFY(!SdkSim::callbackRegistered());
        QCOMPARE(HostApi::threadCount(DialupSynchroniseThread::threadCountFile()), 0);
        QCOMPARE(HostApi::threadCount(DialupCancelThread::threadCountFile()), 0);
    }

    void init()
    {
        // The surroundings come first: the fixture supplies the container, the sibling fakes and
        // the log that the logic uses when it is called further down.
        m_host.reset(new HostFixture);
        QVERIFY(m_host->isValid());
        SdkSim::reset();
        SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
        // Registers again for every test, because a test may have left the callback unregistered,
        // as the unregister rows of logLines() do. Without it, injected events would not reach the
        // logic.
        QVERIFY(logic()->RegisterCallBacks());
        // State and type live in the shared logic object, so the values of the previous test would
        // otherwise decide which events this one accepts and whether a broadcast counts as a
        // change.
        logic()->SetConnectState(CONNECT_STATE_DISCONNECTED);
        logic()->SetConnectType(CONNECT_TYPE_NONE);
        setHomePage(QString(), QString(), QString(), QString(), {}, {});
        m_recorder.reset(new Recorder);
        connect(logic(), &DialupUILogic::connectStatusChanged, m_recorder.get(), &Recorder::onState);
        connect(logic(), &DialupUILogic::connectionMsgUpdated, m_recorder.get(), &Recorder::onMessage);
        // Comes last, so that lines written during the setup cannot satisfy a hasLog() check or
        // add to a logCount() of the test.
        m_host->clearLog();
    }

    void cleanup()
    {
        // Waits before the recorder and the fixture go away, so that the simulator is not still
        // delivering events into a test that is being taken down. The lost-work report has to be
        // read while the fixture still exists, which is why its reset is the final step.
        SdkSim::waitForIdle();
        m_recorder.reset();
        QVERIFY2(m_host->lostWorkReport().isEmpty(), qPrintable(m_host->lostWorkReport()));
        m_host.reset();
    }

    // ---- SDK events become signals in the GUI thread

    void statusEvents_data()
    {
        // Each row sets a stored state and type, feeds "state:type" events in order and lists the
        // signals, the broadcasts and what is stored at the end. Signals and broadcasts have
        // separate columns because they follow different rules: an accepted event is signalled
        // even when it repeats the state, while a broadcast needs a change.
        QTest::addColumn<int>("initialState");
        QTest::addColumn<int>("initialType");
        QTest::addColumn<bool>("quitting");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QList<int>>("emitted");
        QTest::addColumn<QList<int>>("expectedBroadcasts");
        QTest::addColumn<int>("finalState");
        QTest::addColumn<int>("finalType");

        // clang-format off
        QTest::newRow("wifi type ignored") << 0 << 5 << false << "1:1 8:1" << QList<int>() << QList<int>() << 0 << 5;
        // The stored type is 2, so both events of type 0 are passed over, the failure as well as
        // the connected one.
        QTest::newRow("type mismatch ignored") << 3 << 2 << false << "5:0 1:0" << QList<int>() << QList<int>() << 3 << 2;
        // With no type stored (5), a connected event is accepted and its type 2 is taken over.
        QTest::newRow("first connected adopts type") << 0 << 5 << false << "1:2" << QList<int> { 1 } << QList<int> { 1 } << 1 << 2;
        // The counterpart of the row above: with no type stored, states 3 and 8 do not bring in a
        // type, so neither is signalled.
        QTest::newRow("not connected with no type ignored") << 0 << 5 << false << "3:0 8:0" << QList<int>() << QList<int>() << 0 << 5;
        QTest::newRow("cancel success passes on as 0") << 3 << 0 << false << "9:0" << QList<int> { 0 } << QList<int> { 0 } << 0 << 5;
        // The failure resets the type to 5. The event 3:0 that follows then meets the rule for "no
        // type" and is ignored, which is why just the 5 is emitted and the state stays 5.
        QTest::newRow("failure forgets the type") << 3 << 0 << false << "5:0 3:0" << QList<int> { 5 } << QList<int> { 5 } << 5 << 5;
        // The event 0:2 matches the stored type, ends the connection and resets the type to 5. Now
        // 1:0 counts as a first connected event and is accepted although its type differs from the
        // earlier 2.
        QTest::newRow("disconnected forgets the type") << 1 << 2 << false << "0:2 1:0" << QList<int> { 0, 1 } << QList<int> { 0, 1 } << 1 << 0;
        // The first 3 changes the state from 0 and is broadcast. The second finds 3 already
        // stored, so it is signalled again but not broadcast.
        QTest::newRow("two identical events") << 0 << 0 << false << "3:0 3:0" << QList<int> { 3, 3 } << QList<int> { 3 } << 3 << 0;
        // The state is 3 before the first event, so 3:0 gives a signal and no broadcast; 8 and 1
        // are changes and give both.
        QTest::newRow("dial in order") << 3 << 0 << false << "3:0 8:0 1:0" << QList<int> { 3, 8, 1 } << QList<int> { 8, 1 } << 1 << 0;
        // While the host shuts down no signal goes out, but the state is still tracked: 8 is
        // broadcast once for the two equal events, then 1.
        QTest::newRow("quitting broadcasts only") << 3 << 0 << true << "8:0 8:0 1:0" << QList<int>() << QList<int> { 8, 1 } << 1 << 0;
        // clang-format on
    }

    void statusEvents()
    {
        QFETCH(int, initialState);
        QFETCH(int, initialType);
        QFETCH(bool, quitting);
        QFETCH(QString, events);
        QFETCH(QList<int>, emitted);
        QFETCH(QList<int>, expectedBroadcasts);
        QFETCH(int, finalState);
        QFETCH(int, finalType);

        logic()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(initialState));
        logic()->SetConnectType(static_cast<_UTPS_EN_CONNECT_TYPE>(initialType));
        HostApi::setShuttingDown(quitting);
        for (const auto& event : parseEvents(events)) {
            SdkSim::injectStatus(event.first, event.second, QStringLiteral("Home"));
        }
        // Needed before the comparison for the rows that expect no signal: an empty list equals
        // the expected one at once, so only after everything has been delivered does it show that
        // nothing was emitted.
        settle();
        QTRY_COMPARE(m_recorder->states, emitted);
        QVERIFY(!m_recorder->offGuiThread);
        QList<int> sentStates;
        for (unsigned int value : broadcasts(NTF_CONNECTSTATUS_UPDATED)) {
            sentStates.append(int(value));
        }
        QCOMPARE(sentStates, expectedBroadcasts);
        for (const HostNotifyService::Record& r :
            m_host->notifyService()->records(NTF_CONNECTSTATUS_UPDATED)) {
            QCOMPARE(r.lParam, 0u);
        }
        QCOMPARE(logic()->m_enConnectState.load(), finalState);
        QCOMPARE(logic()->m_enConnectType.load(), finalType);
        if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("wifi type ignored")) {
            QVERIFY(m_host->hasLog("Not Process Wifi State at here"));
        }
    }

    void messages()
    {
        SdkSim::injectMessage(QStringLiteral("Dialing *99#..."));
        SdkSim::injectMessage(QStringLiteral("Authenticating"));
        // Non-ASCII text given as UTF-8 bytes. It has to arrive unchanged, so a conversion through
        // an 8-bit or Latin-1 string on the way to the signal would fail here.
        SdkSim::injectMessage(QString::fromUtf8("\xd8\xa7\xd8\xaa\xd8\xb5\xd8\xa7\xd9\x84"));
        QTRY_COMPARE(m_recorder->messages,
            QStringList() << "Dialing *99#..."
                          << "Authenticating"
                          << QString::fromUtf8("\xd8\xa7\xd8\xaa\xd8\xb5\xd8\xa7\xd9\x84"));
        QVERIFY(!m_recorder->offGuiThread);

        HostApi::setShuttingDown(true);
        SdkSim::injectMessage(QStringLiteral("late"));
        settle();
        // Still the three messages from before: a message that arrives during shutdown is dropped,
        // not kept for later delivery.
        QCOMPARE(m_recorder->messages.size(), 3);
    }

    void callbackResults()
    {
        // Calls the callback directly in the GUI thread instead of through the simulator, because
        // the return value is of interest here. A missing status gives 0. A Wi-Fi status gives 1
        // although it is ignored, so 1 does not mean that the state changed or that a signal
        // follows.
        _UTPS_ST_CONNECTSTATUS status;
        std::memset(&status, 0, sizeof(status));
        status.enState = CONNECT_STATE_CONNECTED;
        status.enType = CONNECT_TYPE_WIFI;
        QCOMPARE(DialupUILogic::LogicCallBackMethod(EVENT_NETCONNECT_NETSTATUS, nullptr), 0);
        QCOMPARE(DialupUILogic::LogicCallBackMethod(EVENT_NETCONNECT_NETSTATUS, &status), 1);
        QCOMPARE(DialupUILogic::LogicCallBackMethod(7, &status), 1);
        QCoreApplication::processEvents();
        QVERIFY(m_recorder->states.isEmpty());
        QCOMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_DISCONNECTED));
    }

    // Several SDK threads feed events while the GUI thread polls: nothing is lost or reordered.
    void eventStorm()
    {
        // Switches off delivery on the notification service for this mass of events. The records
        // are still kept, and the broadcasts are counted from them at the end.
        m_host->notifyService()->setDeliveryEnabled(false);
        // Without this, many thousands of events and polls would each be able to write debug
        // lines. The rules are switched on again below, since other tests look for debug lines in
        // the log.
        QLoggingCategory::setFilterRules(QStringLiteral("dialup.logic.debug=false"));
        // State and type are set so that the injected dial-up events match the stored type and are
        // accepted from the first one on. The starting state is also the starting point for
        // counting changes below.
        logic()->SetConnectState(CONNECT_STATE_CONNECTING);
        logic()->SetConnectType(CONNECT_TYPE_DIALUP);

        const int kThreads = 4;
        const int kPerThread = 6000;
        // Leaves out "disconnected" on purpose of the counting: polls emit 0, and as no injected
        // event does, the two kinds of signal can be told apart in the recorded list. A
        // disconnected or failed event would also reset the type, and later events would be
        // ignored.
        const int accepted[] = { CONNECT_STATE_CONNECTING, CONNECT_STATE_CONNECT_SUCCESS,
            CONNECT_STATE_CONNECTED, CONNECT_STATE_DISCONNECTING };
        std::atomic<int> running { kThreads };
        std::atomic<int> dialupEvents { 0 };
        std::vector<std::thread> injectors;
        for (int t = 0; t < kThreads; ++t) {
            injectors.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    // Index 4 of every five is a Wi-Fi event that must leave no trace. Per thread
                    // that is 1200 of 6000, so 4800 count, and the four threads together give
                    // 19200 accepted events.
                    if (i % 5 == 4) {
                        SdkSim::injectStatus(CONNECT_STATE_CONNECTED, CONNECT_TYPE_WIFI); // ignored
                    } else {
                        // Adding the thread number shifts the sequence, so at the same index the
                        // threads inject different states and changes of state really mix.
                        SdkSim::injectStatus(accepted[(i + t) % 4], CONNECT_TYPE_DIALUP);
                        ++dialupEvents;
                    }
                }
                --running;
            });
        }
        int polls = 0;
        while (running.load() > 0) {
            // The simulator has no connection here, so each poll emits and broadcasts 0 but leaves
            // the stored state alone, as the row "connecting finds nothing" in poll_data() shows.
            // The polls therefore do not disturb the count of changes between events.
            logic()->UpdateConnectionStatus();
            logic()->IsConnected();
            ++polls;
            // Works off queued signals while the threads still inject, so that the recorder
            // receives them interleaved with the polls and the queue does not grow to the full
            // number of events.
            QCoreApplication::processEvents();
        }
        for (std::thread& t : injectors) {
            t.join();
        }
        // Injected after all threads have ended, so it is certain to be the last event. That makes
        // the final state predictable although the order among the threads is not.
        SdkSim::injectStatus(CONNECT_STATE_CONNECT_SUCCESS, CONNECT_TYPE_DIALUP);
        QVERIFY(SdkSim::waitForIdle(60000));
        QLoggingCategory::setFilterRules(QStringLiteral("dialup.*.debug=true\nhost.*.debug=true"));

        // One more than the threads counted, for the closing event: 19200 + 1 = 19201.
        const int expectedEventSignals = dialupEvents.load() + 1;
        auto eventSignals = [this] {
            QList<int> list;
            for (int s : qAsConst(m_recorder->states)) {
                if (s != CONNECT_STATE_DISCONNECTED) {
                    list.append(s);
                }
            }
            return list;
        };
        // Waits for the full number and not just for an idle simulator: the signals are queued to
        // the GUI thread and can still be on their way after the simulator has finished.
        QTRY_COMPARE_WITH_TIMEOUT(eventSignals().size(), expectedEventSignals, 30000);
        QCOMPARE(m_recorder->states.size() - expectedEventSignals, polls); // each poll emitted its 0
        QVERIFY(!m_recorder->offGuiThread);
        QCOMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_CONNECT_SUCCESS));
        QCOMPARE(eventSignals().last(), int(CONNECT_STATE_CONNECT_SUCCESS));

        // A broadcast for each change in the order of the signals, and one per poll.
        const QList<int> sequence = eventSignals();
        int changes = 0;
        // Starts with the state stored before the storm. If the first event is again "connecting",
        // it is no change and no broadcast is expected for it.
        int previous = CONNECT_STATE_CONNECTING;
        for (int s : sequence) {
            changes += s != previous ? 1 : 0;
            previous = s;
        }
        const QList<unsigned int> sentStates = broadcasts(NTF_CONNECTSTATUS_UPDATED);
        // A poll broadcasts its 0 each time, without comparing it with the stored state, so zeros
        // and polls must match in number. What remains after subtracting them are the broadcasts
        // caused by events.
        QCOMPARE(int(sentStates.count(0u)), polls);
        QCOMPARE(sentStates.size() - polls, changes);
    }

    // ---- polling

    void poll_data()
    {
        // The rows show when a poll stores what it found. From idle, a connected line is taken
        // over with its type. A line that is still connecting, or a stored state of "connecting",
        // leaves state and type as they were, although the found state is signalled and broadcast.
        QTest::addColumn<int>("storedState");
        QTest::addColumn<int>("storedType");
        QTest::addColumn<QVector<SdkSim::ConnectionEntry>>("connections");
        QTest::addColumn<int>("sdkResult");
        QTest::addColumn<QList<int>>("emitted");
        QTest::addColumn<int>("finalState");
        QTest::addColumn<int>("finalType");
        QTest::addColumn<QString>("name");

        auto entry = [](const QString& name, int state, int type) {
            SdkSim::ConnectionEntry e;
            e.name = name;
            e.state = state;
            e.type = type;
            return e;
        };
        // clang-format off
        QTest::newRow("connecting finds nothing") << 3 << 0 << QVector<SdkSim::ConnectionEntry>() << 0 << QList<int> { 0 } << 3 << 0 << QString();
        // The Wi-Fi entry comes first and is connected, yet it is passed over; the name and the
        // type come from the dial-up entry behind it.
        QTest::newRow("idle finds connected dial-up") << 0 << 5 << QVector<SdkSim::ConnectionEntry> { entry("Cafe", 1, CONNECT_TYPE_WIFI), entry("Home", 1, 0) } << 0 << QList<int> { 1 } << 1 << 0 << "Home";
        QTest::newRow("idle finds connected NDIS") << 0 << 5 << QVector<SdkSim::ConnectionEntry> { entry("Fast", 1, 2) } << 0 << QList<int> { 1 } << 1 << 2 << "Fast";
        // The search ends at the first entry that is not Wi-Fi. A is still connecting, so 3 is
        // emitted and nothing is stored, although B further down is connected.
        QTest::newRow("first data line wins") << 0 << 5 << QVector<SdkSim::ConnectionEntry> { entry("A", 3, 0), entry("B", 1, 2) } << 0 << QList<int> { 3 } << 0 << 5 << "A";
        QTest::newRow("connected polled again") << 1 << 0 << QVector<SdkSim::ConnectionEntry> { entry("Home", 1, 0) } << 0 << QList<int> { 1 } << 1 << 0 << "Home";
        // The stored 3 stays while 1 is announced, so a poll does not move the logic from
        // connecting to connected; that is left to the SDK event.
        QTest::newRow("connecting finds connected") << 3 << 0 << QVector<SdkSim::ConnectionEntry> { entry("Home", 1, 0) } << 0 << QList<int> { 1 } << 3 << 0 << "Home";
        QTest::newRow("sdk fails") << 0 << 5 << QVector<SdkSim::ConnectionEntry> { entry("Home", 1, 0) } << 1 << QList<int>() << 0 << 5 << QString();
        // clang-format on
    }

    void poll()
    {
        QFETCH(int, storedState);
        QFETCH(int, storedType);
        QFETCH(QVector<SdkSim::ConnectionEntry>, connections);
        QFETCH(int, sdkResult);
        QFETCH(QList<int>, emitted);
        QFETCH(int, finalState);
        QFETCH(int, finalType);
        QFETCH(QString, name);

        SdkSim::setConnections(connections);
        SdkSim::setResult(Fn::GetConnectionStatus, sdkResult);
        logic()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(storedState));
        logic()->SetConnectType(static_cast<_UTPS_EN_CONNECT_TYPE>(storedType));

        _UTPS_EN_CONNECT_STATE state = CONNECT_STATE_CONNECT_FAILED;
        _UTPS_EN_CONNECT_TYPE type = CONNECT_TYPE_WIFI;
        // A marker to see whether the query touches the output. It keeps this text when the SDK
        // fails and also when there is no connection to name.
        QString polledName = QStringLiteral("unchanged");
        QCOMPARE(logic()->QueryNetConnectStatus(state, type, polledName), sdkResult == 0 ? 0 : 1);
        QCOMPARE(polledName, sdkResult == 0 && !name.isEmpty() ? name : QStringLiteral("unchanged"));
        // The list obtained from the SDK has to be given back exactly once after a successful
        // query and not at all after a failed one. This is checked before the call below, which
        // queries a second time.
        QCOMPARE(SdkSim::callCount(Fn::ReleaseConnectionStatus), sdkResult == 0 ? 1 : 0);

        logic()->UpdateConnectionStatus(); // emitted in the GUI thread: delivered at once
        QCOMPARE(m_recorder->states, emitted);
        QList<int> sentStates;
        for (unsigned int v : broadcasts(NTF_CONNECTSTATUS_UPDATED)) {
            sentStates.append(int(v));
        }
        // Signals and broadcasts are equal here even for "connected polled again", where the state
        // does not change. A poll announces what it finds each time, unlike an event, which is
        // broadcast on a change only.
        QCOMPARE(sentStates, emitted);
        QCOMPARE(logic()->m_enConnectState.load(), finalState);
        QCOMPARE(logic()->m_enConnectType.load(), finalType);
        if (sdkResult != 0) {
            QVERIFY(m_host->hasLog("Failed to get connect status from SDK"));
            QVERIFY(m_host->hasLog("failed to get connection status"));
        }
    }

    void pollWhileQuitting()
    {
        // Same rule as for events during shutdown: the signal is held back while the broadcast,
        // here the 0 of a poll that finds nothing, still goes out.
        HostApi::setShuttingDown(true);
        logic()->UpdateConnectionStatus();
        QVERIFY(m_recorder->states.isEmpty());
        QCOMPARE(broadcasts(NTF_CONNECTSTATUS_UPDATED), QList<unsigned int> { 0u });
    }

    // ---- connect worker

    void connectButton_data()
    {
        // The stored state decides between dialling and hanging up. When dialling, the SDK type
        // follows from the dial mode, 0 to 0 and 1 to 2. When hanging up, the stored type is used:
        // "disconnecting disconnects again" has dial mode 1 and still passes 0.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("dialMode");
        QTest::addColumn<bool>("expectConnect");
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("sdkType");

        QTest::newRow("idle dials up") << 0 << 5 << 0 << true << 3 << 0;
        QTest::newRow("idle dials NDIS") << 0 << 5 << 1 << true << 3 << 2;
        QTest::newRow("failed dials again") << 5 << 5 << 0 << true << 3 << 0;
        // The announced state equals the stored one, so the signal is repeated but no broadcast
        // goes out. The same holds for the last row with state 4.
        QTest::newRow("connecting dials again") << 3 << 0 << 0 << true << 3 << 0;
        QTest::newRow("connected disconnects") << 1 << 2 << 0 << false << 4 << 2;
        QTest::newRow("connect success disconnects") << 8 << 0 << 0 << false << 4 << 0;
        QTest::newRow("disconnecting disconnects again") << 4 << 0 << 1 << false << 4 << 0;
    }

    void connectButton()
    {
        QFETCH(int, state);
        QFETCH(int, type);
        QFETCH(int, dialMode);
        QFETCH(bool, expectConnect);
        QFETCH(int, announced);
        QFETCH(int, sdkType);

        addProfile(QStringLiteral("Home"), QStringLiteral("internet"));
        SdkSim::setDialMode(dialMode);
        logic()->SetConnectState(static_cast<_UTPS_EN_CONNECT_STATE>(state));
        logic()->SetConnectType(static_cast<_UTPS_EN_CONNECT_TYPE>(type));

        logic()->ConnectButtonClicked(QStringLiteral("Home"));
        // Announced synchronously, before the worker can see the request.
        QCOMPARE(m_recorder->states.value(0, -1), announced);
        QCOMPARE(broadcasts(NTF_CONNECTSTATUS_UPDATED).size(), state == announced ? 0 : 1);

        const Fn expected = expectConnect ? Fn::Connect : Fn::Disconnect;
        QTRY_COMPARE(SdkSim::callCount(expected), 1);
        const SdkSim::CallRecord call = SdkSim::calls(expected).first();
        QCOMPARE(call.intArg, sdkType);
        // The SDK call may block, so it has to come from the worker and not from the thread that
        // handled the click.
        QVERIFY(call.threadId != guiThreadId());
        if (expectConnect) {
            QCOMPARE(logic()->m_enConnectType.load(), sdkType);
            // Builds the record a second time with the same function and compares it with what the
            // SDK received. The simulator keeps the record without the password and a digest of
            // it, so it takes two comparisons to cover all fields.
            _UTPS_ST_DIALUPPROFILE record;
            std::memset(&record, 0, sizeof(record));
            QCOMPARE(logic()->GetProfileToConnect(QStringLiteral("Home"), &record), 0);
            QCOMPARE(call.profile, SdkSim::withoutPassword(record));
            QCOMPARE(call.passwordDigest, SdkSim::passwordDigest(record));
            // Waited for, because the worker writes this line after the Connect call has returned,
            // while the call count can already be 1 before that.
            QTRY_VERIFY(m_host->hasLog("Connected"));
        } else {
            QCOMPARE(call.textArg, QStringLiteral("Home"));
            QCOMPARE(SdkSim::callCount(Fn::Connect), 0);
        }
        QVERIFY(!m_host->hasLog(QString::fromLatin1(kPassword)));
    }

    void latestRequestWins()
    {
        addProfile(QStringLiteral("A"));
        addProfile(QStringLiteral("B"));
        // Holds the worker inside a disconnect, so that the two connects below are both posted
        // while it cannot take either. The wait for the call count makes sure it really is inside
        // before they are posted.
        SdkSim::blockNextCall(Fn::Disconnect, 1000);
        logic()->caseConnected(QStringLiteral("A"), CONNECT_TYPE_DIALUP);
        QTRY_COMPARE(SdkSim::callCount(Fn::Disconnect), 1); // the worker is held inside the call

        logic()->caseDisconnected(QStringLiteral("A"), CONNECT_TYPE_DIALUP);
        // Replaces the request for A: the worker has room for one pending request, not a queue.
        // After the held call it finds B with NDIS and nothing else.
        logic()->caseDisconnected(QStringLiteral("B"), CONNECT_TYPE_NDIS);
        QTRY_COMPARE_WITH_TIMEOUT(SdkSim::callCount(Fn::Connect), 1, 5000);
        // Without the barrier a single Connect might just mean that the worker has not reached a
        // second one yet. Once it has carried out a later disconnect, the count of 1 is final.
        workerBarrier();
        QCOMPARE(SdkSim::callCount(Fn::Connect), 1);
        QCOMPARE(nameOfRecord(SdkSim::calls(Fn::Connect).first().profile), QStringLiteral("B"));
        QCOMPARE(SdkSim::calls(Fn::Connect).first().intArg, int(CONNECT_TYPE_NDIS));
    }

    void cancelDropsPendingRequest()
    {
        addProfile(QStringLiteral("A"));
        SdkSim::blockNextCall(Fn::Disconnect, 800);
        logic()->caseConnected(QStringLiteral("A"), CONNECT_TYPE_DIALUP);
        QTRY_COMPARE(SdkSim::callCount(Fn::Disconnect), 1);
        // The worker writes this line when it wakes or returns without a valid request. Taking the
        // count now lets the test see a new one later, which shows that the worker looked for work
        // after the held call and found none.
        const int sleeps = m_host->logCount(QStringLiteral("Invalid request sleeping"));

        logic()->caseDisconnected(QStringLiteral("A"), CONNECT_TYPE_DIALUP); // pending
        logic()->CancelConnect();
        QTRY_COMPARE(SdkSim::callCount(Fn::CancelConnect), 1);
        // The cancel has a thread of its own. The connect worker is still held in its Disconnect
        // call at this point, so a cancel routed through it would have had to wait.
        QVERIFY(SdkSim::calls(Fn::CancelConnect).first().threadId != guiThreadId());
        QVERIFY(m_host->hasLog("CancelThread started"));

        // The dropped connect never started: nothing keeps the state at connecting.
        QCOMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_DISCONNECTED));

        // Back to sleep after the held call, without taking the dropped connect.
        QTRY_VERIFY_WITH_TIMEOUT(m_host->logCount(QStringLiteral("Invalid request sleeping")) > sleeps, 5000);
        QCOMPARE(SdkSim::callCount(Fn::Connect), 0);
        // Queued back to the GUI thread; the SDK had no attempt to cancel.
        QTRY_VERIFY(m_host->hasLog("cancel result false"));
        // The cancel thread has ended on its own by now, so the second cancel below has to start
        // it again and does not find it running.
        QTRY_COMPARE(HostApi::threadCount(DialupCancelThread::threadCountFile()), 0);

        // The cancel worker is reused by the next cancel.
        logic()->CancelConnect();
        QTRY_COMPARE(SdkSim::callCount(Fn::CancelConnect), 2);
        QTRY_COMPARE(m_host->logCount(QStringLiteral("cancel result false")), 2);
    }

    // A cancel while the worker still reads the profile: no Connect goes out afterwards and the
    // attempt ends as disconnected, never as a failure that would be redialled or counted.
    void cancelDuringProfileReadIssuesNoConnect()
    {
        addProfile(QStringLiteral("Home"));
        FakeNetConnectSetting* settings = m_host->netConnectSetting();
        // Counted beforehand, because the next wait needs to see one more read than there was. The
        // hold keeps the worker inside that read, at the point between taking the request and
        // calling Connect.
        const int reads = settings->callCount(FakeNetConnectSetting::OpGetProfile);
        settings->holdGetProfile(true);
        QSignalSpy states(logic(), &DialupUILogic::connectStatusChanged);
        logic()->caseDisconnected(QStringLiteral("Home"), CONNECT_TYPE_NDIS);
        QTRY_COMPARE(settings->callCount(FakeNetConnectSetting::OpGetProfile), reads + 1);

        logic()->CancelConnect();
        QTRY_COMPARE(SdkSim::callCount(Fn::CancelConnect), 1);
        // Released only after the cancel has reached the SDK. If the read could finish earlier,
        // Connect might go out first and the test would check a different case.
        settings->holdGetProfile(false);
        QTRY_COMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_DISCONNECTED));
        QTRY_VERIFY(m_host->hasLog("connect cancelled before it was issued"));
        settle();
        // Checked after settle(), when the worker has already reported that it gave up, so the
        // zero is not merely the state before a late call.
        QCOMPARE(SdkSim::callCount(Fn::Connect), 0);
        QList<int> seen;
        for (const QList<QVariant>& args : qAsConst(states))
            seen.append(args.at(0).toInt());
        QCOMPARE(seen.first(), int(CONNECT_STATE_CONNECTING));
        // The order of the remaining signals is left open; what counts is that it starts with
        // connecting, ends with disconnected and has no failure in between.
        QVERIFY2(!seen.contains(CONNECT_STATE_CONNECT_FAILED), qPrintable(QString::number(seen.size())));
        QCOMPARE(seen.last(), int(CONNECT_STATE_DISCONNECTED));
    }

    // A cancel while the Connect call is being issued reaches the SDK before the dial exists;
    // the worker repeats it once the call returned, and the dial ends cancelled.
    void cancelDuringBlockingConnectTakesEffect()
    {
        addProfile(QStringLiteral("Home"));
        SdkSim::setDialOutcome(SdkSim::DialOutcome::Hang);
        // Keeps the worker inside Connect long enough for the cancel to be sent meanwhile. The
        // wait for the call count places CancelConnect() after Connect has begun and before it has
        // returned.
        SdkSim::blockNextCall(Fn::Connect, 500);
        logic()->caseDisconnected(QStringLiteral("Home"), CONNECT_TYPE_NDIS);
        QTRY_COMPARE(SdkSim::callCount(Fn::Connect), 1);

        logic()->CancelConnect();
        // Whichever of the two cancels comes second finds nothing to cancel: harmless.
        QTRY_COMPARE_WITH_TIMEOUT(SdkSim::callCount(Fn::CancelConnect), 2, 5000);
        QTRY_COMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_DISCONNECTED));
        settle();
        // The decisive check: the state alone could read "disconnected" while the simulated modem
        // still dials. The state is then compared once more, as an event delivered by settle()
        // could have moved it back.
        QVERIFY(!SdkSim::dialInProgress());
        QCOMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_DISCONNECTED));
        QCOMPARE(SdkSim::callCount(Fn::Connect), 1);
    }

    void emptyProfileKeepsLast()
    {
        addProfile(QStringLiteral("Home"));
        logic()->caseDisconnected(QStringLiteral("Home"), CONNECT_TYPE_NDIS);
        QTRY_COMPARE(SdkSim::callCount(Fn::Connect), 1);
        // An empty name is no error once a name has been used: the worker keeps the last one and
        // dials "Home" again. Connecting without a choice of profile thus repeats the previous
        // profile.
        logic()->caseDisconnected(QString(), CONNECT_TYPE_NDIS);
        QTRY_COMPARE(SdkSim::callCount(Fn::Connect), 2);
        QCOMPARE(nameOfRecord(SdkSim::calls(Fn::Connect).at(1).profile), QStringLiteral("Home"));
    }

    void workerWithoutProfileName()
    {
        addProfile(QString()); // even a stored nameless profile is not dialled
        // A worker of its own, because the one inside the logic may remember a profile name from
        // an earlier test and would dial that one for an empty name, as emptyProfileKeepsLast()
        // shows.
        DialupSynchroniseThread worker;
        worker.start();
        worker.SetDialupData(CONNECT_REQUEST, QString(), CONNECT_TYPE_DIALUP);
        QTRY_VERIFY(m_host->hasLog("Cannot call connect as the profile was not retrieved"));
        // Ends the loop in run(). The test has to wait for the end before it returns, since
        // destroying a QThread that still runs aborts the program.
        worker.SetDialupData(QUIT_REQUEST, QString(), CONNECT_TYPE_NONE);
        QVERIFY(worker.wait(5000));
        QCOMPARE(SdkSim::callCount(Fn::Connect), 0);
        QVERIFY(m_host->hasLog("QUIT_REQUEST"));
    }

    void modemRelease_data()
    {
        // The call plug-in can hold the modem. It is asked before a dial-up connect and can refuse
        // it; when it is missing nobody can object and the connect goes ahead. The last row would
        // refuse, but NDIS does not ask, so the count stays 0 and the connect is made.
        QTest::addColumn<bool>("callPlugin");
        QTest::addColumn<bool>("releases");
        QTest::addColumn<int>("dialMode");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<int>("releaseAsked");

        QTest::newRow("call plug-in refuses") << true << false << 0 << false << 1;
        QTest::newRow("call plug-in releases") << true << true << 0 << true << 1;
        QTest::newRow("no call plug-in") << false << false << 0 << true << 0;
        QTest::newRow("NDIS never asks") << true << false << 1 << true << 0;
    }

    void modemRelease()
    {
        QFETCH(bool, callPlugin);
        QFETCH(bool, releases);
        QFETCH(int, dialMode);
        QFETCH(bool, connects);
        QFETCH(int, releaseAsked);

        addProfile(QStringLiteral("Home"));
        m_host->call()->setReleaseModem(releases);
        if (!callPlugin) {
            m_host->removePlugin(QStringLiteral(CLSID_CALL));
        }
        SdkSim::setDialMode(dialMode);

        logic()->ConnectButtonClicked(QStringLiteral("Home"));
        if (connects) {
            QTRY_COMPARE(SdkSim::callCount(Fn::Connect), 1);
            QCOMPARE(m_recorder->states.value(0, -1), int(CONNECT_STATE_CONNECTING));
            QVERIFY(sent(NTF_DIALUP_ALREAD).isEmpty());
        } else {
            // The refusal comes before anything is announced: neither "connecting" nor a failure
            // is signalled, and the state stays disconnected. The Wi-Fi plug-in gets a directed
            // notification instead.
            QVERIFY(m_recorder->states.isEmpty());
            QCOMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_DISCONNECTED));
            const QList<HostNotifyService::Record> aborts = sent(NTF_DIALUP_ALREAD);
            QCOMPARE(aborts.size(), 1);
            QCOMPARE(aborts.first().target, QStringLiteral(CLSID_WLAN));
            QCOMPARE(aborts.first().wParam, 3u);
            QCOMPARE(aborts.first().lParam, 0u);
            QVERIFY(m_host->hasLog("SendNotify NTF_DIALUP_ALREAD to WIFI"));
            // The click returns before the worker acts, so a count of 0 right away would say
            // nothing. The worker first has to carry out a request that was posted after the
            // click.
            workerBarrier();
            QCOMPARE(SdkSim::callCount(Fn::Connect), 0);
        }
        QCOMPARE(m_host->call()->releaseModemCount(), releaseAsked);
    }

    void releaseModemWithoutContainer()
    {
        HostApi::setContainerEnabled(false);
        const bool released = logic()->ReleaseModem();
        // The container is switched on again before the check, because a failing QVERIFY leaves
        // the function at once and the following tests would run without a container.
        HostApi::setContainerEnabled(true);
        QVERIFY(!released);
    }

    void globalDisconnect_data()
    {
        // The SDK's own code is not handed on: the refusal with 4 becomes 23 for the caller, while
        // 0 stays 0.
        QTest::addColumn<int>("sdkResult");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("log");
        QTest::newRow("accepted") << 0 << 0 << "Disconnected Successfully";
        QTest::newRow("refused") << 4 << 23 << "Disconnect Request returned failure";
    }

    void globalDisconnect()
    {
        QFETCH(int, sdkResult);
        QFETCH(int, expected);
        QFETCH(QString, log);
        SdkSim::setResult(Fn::Disconnect, sdkResult);
        logic()->SetConnectType(CONNECT_TYPE_NDIS);
        QCOMPARE(logic()->GlobalDisconnectCalled(QStringLiteral("Home")), expected);
        const SdkSim::CallRecord call = SdkSim::calls(Fn::Disconnect).value(0);
        // Unlike the button, this call runs in the caller's thread and has finished when it
        // returns, so nothing has to be waited for. The type comes from the stored connection
        // type, since the function takes just the name.
        QCOMPARE(call.threadId, guiThreadId());
        QCOMPARE(call.textArg, QStringLiteral("Home"));
        QCOMPARE(call.intArg, int(CONNECT_TYPE_NDIS));
        QVERIFY(m_host->hasLog(log));
    }

    // The worker only logs the SDK's answer; a refused connect logs the one connect failure line.
    void workerOutcome_data()
    {
        QTest::addColumn<bool>("dial");
        QTest::addColumn<int>("sdkResult");
        QTest::addColumn<QString>("log");
        // clang-format off
        QTest::newRow("connect accepted") << true << 0 << "run: Connected";
        // The same text as for an unreadable profile, so the log alone does not tell the two cases
        // apart. The profile is stored in this test, hence the refusal is the SDK's.
        QTest::newRow("connect refused") << true << 1 << "run: Cannot call connect as the profile was not retrieved";
        QTest::newRow("disconnect accepted") << false << 0 << "run: Disconnected";
        QTest::newRow("disconnect refused") << false << 1 << "run: Failed to Disconnect";
        // clang-format on
    }

    void workerOutcome()
    {
        QFETCH(bool, dial);
        QFETCH(int, sdkResult);
        QFETCH(QString, log);

        addProfile(QStringLiteral("Home"));
        const Fn fn = dial ? Fn::Connect : Fn::Disconnect;
        SdkSim::setResult(fn, sdkResult);
        if (dial) {
            logic()->caseDisconnected(QStringLiteral("Home"), CONNECT_TYPE_NDIS);
        } else {
            logic()->caseConnected(QStringLiteral("Home"), CONNECT_TYPE_NDIS);
        }
        QTRY_COMPARE(SdkSim::callCount(fn), 1);
        QTRY_VERIFY2(m_host->hasLog(log), qPrintable(log));
        if (dial && sdkResult != 0) {
            // No SDK event follows a refused connect: the attempt ends as failed, not connecting.
            QTRY_COMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_CONNECT_FAILED));
            // As after a failure event, the type is forgotten, so the next connected event of any
            // data type can be taken over.
            QCOMPARE(logic()->m_enConnectType.load(), int(CONNECT_TYPE_NONE));
        }
    }

    // A connect whose profile cannot be read never starts: the connecting state ends as failed,
    // and the failure is announced to the controller and broadcast.
    void connectWithUnreadableProfileFails()
    {
        QSignalSpy states(logic(), &DialupUILogic::connectStatusChanged);
        logic()->caseDisconnected(QStringLiteral("Nobody"), CONNECT_TYPE_NDIS);
        QTRY_VERIFY(m_host->hasLog(QStringLiteral("Cannot call connect as the profile was not retrieved")));
        QTRY_COMPARE(logic()->m_enConnectState.load(), int(CONNECT_STATE_CONNECT_FAILED));
        QCOMPARE(SdkSim::callCount(Fn::Connect), 0);
        // Waited for, because the worker sets the failed state before the signal is counted here.
        // Exactly two signals are expected: connecting from the request and failed from the
        // worker.
        QTRY_COMPARE(states.count(), 2);
        QCOMPARE(states.at(0).at(0).toInt(), int(CONNECT_STATE_CONNECTING));
        QCOMPARE(states.at(1).at(0).toInt(), int(CONNECT_STATE_CONNECT_FAILED));
    }

    // Every line starts with "hh:mm:ss:zzz: ../../src/DialupUIPlugin/<file>: <function>: " in local time.
    void logPrefix()
    {
        const QTime before = QTime::currentTime();
        // The directories in front of src are cut off and replaced by "../../", so the line does
        // not depend on where the sources were built. Here "/any/where/" must not appear in the
        // result.
        const QString prefix = DialupLog::prefix("/any/where/src/DialupUIPlugin/DialupUILogic.cpp", "Init");
        const QTime after = QTime::currentTime();
        const QRegularExpression shape(
            QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d): "
                           "\\.\\./\\.\\./src/DialupUIPlugin/DialupUILogic\\.cpp: Init: $"));
        const QRegularExpressionMatch match = shape.match(prefix);
        QVERIFY2(match.hasMatch(), qPrintable(prefix));
        const QTime stamp = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss:zzz"));
        QVERIFY(stamp.isValid());
        // Times of day start over at midnight: with 23:59:59:999 before and 00:00:00:001 after,
        // the range test would fail for a correct stamp. One millisecond of tolerance is allowed
        // on both sides.
        if (before <= after) { // not across midnight
            QVERIFY2(stamp >= before.addMSecs(-1) && stamp <= after.addMSecs(1),
                qPrintable(match.captured(1) + " outside " + before.toString("hh:mm:ss:zzz") + " .. "
                    + after.toString("hh:mm:ss:zzz")));
        }
    }

    // Each line names the class's source file and the operation; failures are warnings, while
    // decisions and the absence of an optional plug-in stay debug lines.
    void logLines_data()
    {
        QTest::addColumn<Provoke>("provoke");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("level");

        const QString logic = QStringLiteral("../../src/DialupUIPlugin/DialupUILogic.cpp: ");
        const QString worker = QStringLiteral("../../src/DialupUIPlugin/DialupSynchroniseThread.cpp: run: ");
        const QString cancel = QStringLiteral("../../src/DialupUIPlugin/DialupCancelThread.cpp: run: ");
        const int debug = QtDebugMsg;
        const int warning = QtWarningMsg;
        // Returns an action that makes one SDK function answer 1 from then on. It stays in force
        // for the rest of the test and is undone by the simulator reset in init().
        auto refuse = [](Fn fn) { return [fn](DialupUILogic*, HostFixture*) { SdkSim::setResult(fn, 1); }; };
        // Stores the profile before connecting. Otherwise the connect would fail for want of a
        // profile and write the same line as an SDK refusal, and the refused row would pass for
        // the wrong reason. NDIS avoids the question to the call plug-in.
        auto dial = [](DialupUILogic* l, HostFixture* h) {
            h->netConnectSetting()->addProfile(FakeNetConnectSetting::makeProfile(QStringLiteral("Home")));
            l->caseDisconnected(QStringLiteral("Home"), CONNECT_TYPE_NDIS);
        };
        auto hangUp = [](DialupUILogic* l, HostFixture*) {
            l->caseConnected(QStringLiteral("Home"), CONNECT_TYPE_NDIS);
        };
        auto noPlugin = [](const char* clsid) {
            return [clsid](DialupUILogic*, HostFixture* h) { h->removePlugin(QString::fromLatin1(clsid)); };
        };
        // Runs the preparation first and the provoking call second. The return type is spelled out
        // so that the result fits the Provoke column without a wrapper.
        auto both = [](Provoke first, Provoke second) -> Provoke {
            return [first, second](DialupUILogic* l, HostFixture* h) {
                first(l, h);
                second(l, h);
            };
        };

        // clang-format off
        QTest::newRow("register refused") << both(refuse(Fn::RegisterNetConnectEvent), [](DialupUILogic* l, HostFixture*) { l->Init(); }) << logic + "Init: RegisterCallBacks failed" << warning;
        QTest::newRow("register call refused") << both(refuse(Fn::RegisterNetConnectEvent), [](DialupUILogic* l, HostFixture*) { l->RegisterCallBacks(); }) << logic + "RegisterCallBacks: UTPS_NetConnectSrv_RegisterNetConnectEvent failed" << warning;
        QTest::newRow("unregister refused") << both(refuse(Fn::UnRegisterNetConnectEvent), [](DialupUILogic* l, HostFixture*) { l->UnregisterCallback(); }) << logic + "UnregisterCallback: UTPS_NetConnectSrv_UnRegisterNetConnectEvent failed" << warning;
        // The second call finds nothing registered. That is noted as a debug line, while a refusal
        // by the SDK, as in the row above, is a warning.
        QTest::newRow("unregister again") << Provoke([](DialupUILogic* l, HostFixture*) { l->UnregisterCallback(); l->UnregisterCallback(); }) << logic + "UnregisterCallback: UTPS_NetConnectSrv_UnRegisterNetConnectEvent failed (not registered)" << debug;
        QTest::newRow("status query refused") << both(refuse(Fn::GetConnectionStatus), [](DialupUILogic* l, HostFixture*) { l->UpdateConnectionStatus(); }) << logic + "QueryNetConnectStatus: Failed to get connect status from SDK" << warning;
        // The same action as in the row above it. One refused query writes two lines, first from
        // QueryNetConnectStatus and then from its caller, and each row looks for one of them.
        QTest::newRow("poll refused") << both(refuse(Fn::GetConnectionStatus), [](DialupUILogic* l, HostFixture*) { l->UpdateConnectionStatus(); }) << logic + "UpdateConnectionStatus: failed to get connection status" << warning;
        QTest::newRow("Wi-Fi event passed over") << Provoke([](DialupUILogic*, HostFixture*) { SdkSim::injectStatus(CONNECT_STATE_CONNECTED, CONNECT_TYPE_WIFI); SdkSim::waitForIdle(); }) << logic + "LogicCallBackMethod: Not Process Wifi State at here" << debug;
        QTest::newRow("modem held by a call") << Provoke([](DialupUILogic* l, HostFixture* h) { h->call()->setReleaseModem(false); l->caseDisconnected(QStringLiteral("Home"), CONNECT_TYPE_DIALUP); }) << logic + "caseDisconnected: the modem is not released" << warning;
        QTest::newRow("no notification service") << both(noPlugin(CLSID_NOTIFY_SERVICE), [](DialupUILogic* l, HostFixture*) { l->AbortConnection(DIALUP_ALREAD_MODEM_BUSY); }) << logic + "AbortConnection: failed to get NotifyService" << warning;
        QTest::newRow("disconnect refused") << both(refuse(Fn::Disconnect), [](DialupUILogic* l, HostFixture*) { l->GlobalDisconnectCalled(QStringLiteral("Home")); }) << logic + "GlobalDisconnectCalled: Disconnect Request returned failure" << warning;
        QTest::newRow("worker: connect refused") << both(refuse(Fn::Connect), dial) << worker + "Cannot call connect as the profile was not retrieved" << warning;
        QTest::newRow("worker: connect accepted") << Provoke(dial) << worker + "Connected" << debug;
        QTest::newRow("worker: disconnect refused") << both(refuse(Fn::Disconnect), hangUp) << worker + "Failed to Disconnect" << warning;
        QTest::newRow("worker: cancel refused") << both(refuse(Fn::CancelConnect), [](DialupUILogic* l, HostFixture*) { l->CancelConnect(); }) << cancel + "UTPS_NetConnectSrv_CancelConnect returned 1" << warning;
        QTest::newRow("no settings plug-in") << both(noPlugin(CLSID_NETCONNECT_SETTING), [](DialupUILogic* l, HostFixture*) { QList<QString> names; l->GetDialupProfiles(&names); }) << logic + "GetDialupProfiles: No Memory allocated for Function Param" << warning;
        QTest::newRow("profile unreadable") << Provoke([](DialupUILogic* l, HostFixture*) { l->AuthenticateDialup(QStringLiteral("Nobody"), QString(), QString()); }) << logic + "AuthenticateDialup: Unable to get the Dialup Profile Property from NetConnectSetting" << warning;
        QTest::newRow("IMSI refused") << both(refuse(Fn::GetImsiInfo), [](DialupUILogic* l, HostFixture*) { l->GetIMSINumber(); }) << logic + "GetIMSINumber: UTPS_DevSrv_GetImsiInfo failed" << warning;
        QTest::newRow("no device plug-in") << both(noPlugin(CLSID_DEVICEMGR), [](DialupUILogic* l, HostFixture*) { l->IsDeviceAvailable(); }) << logic + "IsDeviceAvailable: failed to get DeviceUI instance" << warning;
        QTest::newRow("SIM query refused") << both(refuse(Fn::GetSimStatus), [](DialupUILogic* l, HostFixture*) { l->IsValidSim(); }) << logic + "IsValidSim: UTPS_DevSrv_GetSimStatus failed" << warning;
        // The query succeeds and the value rules the SIM out, so this is a decision and a debug
        // line. The failed query one row up is a warning.
        QTest::newRow("SIM not usable") << Provoke([](DialupUILogic* l, HostFixture*) { SdkSim::setSimStatus(255); l->IsValidSim(); }) << logic + "IsValidSim: SIM status 255 is not usable" << debug;
        QTest::newRow("PIN query refused") << both(refuse(Fn::GetPinStatus), [](DialupUILogic* l, HostFixture*) { l->IsValidSim(); }) << logic + "IsValidSim: UTPS_DevSrv_GetPinStatus failed" << warning;
        QTest::newRow("RF switch query refused") << both(refuse(Fn::GetRFSwitch), [](DialupUILogic* l, HostFixture*) { l->IsRFSwitchEnabled(); }) << logic + "IsRFSwitchEnabled: UTPS_DevSrv_GetRFSwitch failed" << warning;
        QTest::newRow("dial mode refused") << both(refuse(Fn::DSGetDialMode), [](DialupUILogic* l, HostFixture*) { l->GetDialMode(); }) << logic + "GetDialMode: UTPS_NetConnectSrv_DSGetDialMode failed" << warning;
        QTest::newRow("device absent") << Provoke([](DialupUILogic* l, HostFixture* h) { h->deviceMgr()->setDeviceAvailable(false); l->IsDeviceAvailable(); }) << logic + "IsDeviceAvailable: Device is not available" << debug;
        QTest::newRow("home page off") << Provoke([](DialupUILogic* l, HostFixture*) { QString url; int wait = 0; l->GetHomePageUrl(QStringLiteral("Home"), &url, &wait); }) << logic + "GetHomePageUrl: home page is not enabled" << debug;
        QTest::newRow("home page without outputs") << Provoke([](DialupUILogic* l, HostFixture*) { l->GetHomePageUrl(QStringLiteral("Home"), nullptr, nullptr); }) << logic + "GetHomePageUrl: bad param" << warning;
        QTest::newRow("no status bar") << both(noPlugin(CLSID_STATUSBAR), [](DialupUILogic* l, HostFixture*) { l->GetSignalStrength(); }) << logic + "GetSignalStrength: failed to get StatusBar instance" << warning;
        // Without the Wi-Fi plug-in its automatic mode cannot decide the matter first, so the
        // function gets as far as the missing "enable" setting.
        QTest::newRow("redial not enabled") << Provoke([](DialupUILogic* l, HostFixture* h) { h->removePlugin(QStringLiteral(CLSID_WLAN)); l->IsAutoRedialEnabled(); }) << logic + "IsAutoRedialEnabled: REDIAL is not enabled" << debug;
        // Needs "enable" set to 1: with the setting missing the function would answer before it
        // turns to the status bar, and this line would not be written.
        QTest::newRow("dial-on-start without status bar") << Provoke([](DialupUILogic* l, HostFixture* h) { h->removePlugin(QStringLiteral(CLSID_WLAN)); h->removePlugin(QStringLiteral(CLSID_STATUSBAR)); h->setSetting(QStringLiteral("AUTODIALONSTART"), QStringLiteral("enable"), QStringLiteral("1")); l->IsDialupOnStartEnabled(); }) << logic + "IsDialupOnStartEnabled: failed to get StatusBar instance" << warning;
        QTest::newRow("no Wi-Fi plug-in") << both(noPlugin(CLSID_WLAN), [](DialupUILogic* l, HostFixture*) { l->IsWifiConnected(); }) << logic + "IsWifiConnected: pIWLANUIPlugin is NULL" << debug;
        QTest::newRow("Wi-Fi refuses a request") << Provoke([](DialupUILogic* l, HostFixture* h) { h->wlan()->setActionResult(false); l->ConnectWiFiNetwork(QStringLiteral("Cafe")); }) << logic + "ConnectWiFiNetwork: return is false" << warning;
        QTest::newRow("Wi-Fi not connected") << Provoke([](DialupUILogic* l, HostFixture* h) { h->wlan()->setConnected(false); l->IsWifiConnected(); }) << logic + "IsWifiConnected: return is false" << debug;
        QTest::newRow("no MMS plug-in") << both(noPlugin(CLSID_MMS), [](DialupUILogic* l, HostFixture*) { l->SendNotifyProfileChanged(); }) << logic + "SendNotifyProfileChanged: The current software has not mms plugin!" << debug;
        QTest::newRow("no container") << Provoke([](DialupUILogic* l, HostFixture*) { HostApi::setContainerEnabled(false); l->GetWiFiUIPluginInstance(); HostApi::setContainerEnabled(true); }) << logic + "GetWiFiUIPluginInstance: pPluginContainer is NULL" << warning;
        // clang-format on
    }

    void logLines()
    {
        QFETCH(Provoke, provoke);
        QFETCH(QString, line);
        QFETCH(int, level);

        // Has to exist before the action runs, as lines written earlier are not recorded. It stays
        // installed until the end of the function, after the last wait.
        const LevelCapture capture;
        provoke(logic(), m_host.get());
        // Some lines come from the function called and are there at once, others from a worker
        // thread, so the search is repeated until the line turns up or the time is over.
        QTRY_VERIFY2(LevelCapture::levelOf(line) >= 0, qPrintable(line));
        QCOMPARE(LevelCapture::levelOf(line), level);
        SdkSim::waitForIdle();
    }

    void registration()
    {
        QCOMPARE(logic()->IsReady(CONNECT_TYPE_NDIS), true);
        QCOMPARE(SdkSim::calls(Fn::IsReady).first().intArg, int(CONNECT_TYPE_NDIS));
        // A code other than 0 from the SDK turns into false; the type is passed through unchanged
        // in the call above.
        SdkSim::setResult(Fn::IsReady, 1);
        QCOMPARE(logic()->IsReady(CONNECT_TYPE_DIALUP), false);

        SdkSim::setResult(Fn::RegisterNetConnectEvent, 1);
        QVERIFY(!logic()->Init()); // the worker is kept: no second one
        QVERIFY(m_host->hasLog("RegisterCallBacks failed"));
        QCOMPARE(HostApi::threadCount(DialupSynchroniseThread::threadCountFile()), 1);

        // The refusal is reported in the log, as the function returns nothing here to check. The
        // next init() registers the callback anew, so this leaves nothing behind for other tests.
        SdkSim::setResult(Fn::UnRegisterNetConnectEvent, 1);
        logic()->UnregisterCallback();
        QVERIFY(m_host->hasLog("UTPS_NetConnectSrv_UnRegisterNetConnectEvent failed"));
    }

    // ---- notifications

    void notifications()
    {
        logic()->SetConnectState(CONNECT_STATE_CONNECTED);
        logic()->SetConnectType(CONNECT_TYPE_NDIS);
        // One call produces two notifications with different codes: one sent to the MMS plug-in
        // with 1 and 2, and a broadcast with 1 and 1. The two codes are therefore checked through
        // separate record lists.
        logic()->SendNotifyHideDlg(true);
        const QList<HostNotifyService::Record> toMms = sent(NTF_MMS_HIDE_DIALOGS);
        QCOMPARE(toMms.size(), 1);
        QCOMPARE(toMms.first().target, QStringLiteral(CLSID_MMS));
        QCOMPARE(toMms.first().wParam, 1u);
        QCOMPARE(toMms.first().lParam, 2u);
        const QList<HostNotifyService::Record> hide = m_host->notifyService()->records(NTF_HIDE_DIALOGS);
        QCOMPARE(hide.size(), 1);
        QVERIFY(hide.first().broadcast);
        QCOMPARE(hide.first().wParam, 1u);
        QCOMPARE(hide.first().lParam, 1u);

        logic()->SetXFramMinSize(640, 120);
        const QList<HostNotifyService::Record> size = sent(NTF_SET_MIN_SIZE);
        QCOMPARE(size.size(), 1);
        QCOMPARE(size.first().target, QStringLiteral(CLSID_MAINFRAME));
        QCOMPARE(size.first().wParam, 640u);
        QCOMPARE(size.first().lParam, 120u);

        logic()->SendNotifyProfileChanged();
        QCOMPARE(sent(NTF_PROFILES_UPDATED).size(), 1);
        QCOMPARE(sent(NTF_PROFILES_UPDATED).first().target, QStringLiteral(CLSID_MMS));
        m_host->removePlugin(QStringLiteral(CLSID_MMS));
        logic()->SendNotifyProfileChanged();
        // The count is still 1 from the call before the plug-in was removed, so the second call
        // sent nothing and wrote a debug line instead.
        QCOMPARE(sent(NTF_PROFILES_UPDATED).size(), 1);
        QVERIFY(m_host->hasLog("The current software has not mms plugin!"));

        logic()->AbortConnection(DIALUP_ALREAD_ROAM_DECLINED);
        QCOMPARE(sent(NTF_DIALUP_ALREAD).value(0).wParam, 2u);
        QCOMPARE(sent(NTF_DIALUP_ALREAD).value(0).target, QStringLiteral(CLSID_WLAN));
    }

    // ---- profile record of a connect

    void profileRecord_data()
    {
        // Offsets are in bytes, maxChars in UTF-16 units without the terminator. The rows fit
        // together: the user name at 1056 has room for 256 units, 512 bytes, so the password
        // starts at 1568. An offset of -1 marks a field that must not appear in the record at all.
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("maxChars");

        QTest::newRow("name") << 0 << 20 << 0 << 255;
        QTest::newRow("long name") << 0 << 300 << 0 << 255;
        QTest::newRow("dial number cut") << 1 << 20 << 512 << 15;
        QTest::newRow("connection name") << 3 << 10 << 544 << 255;
        // 300 characters are cut to 255. The last unit of the field stays zero, so the text is
        // still terminated and does not run into the password behind it.
        QTest::newRow("user name 300 -> 255") << 4 << 300 << 1056 << 255;
        QTest::newRow("password") << 5 << 12 << 1568 << 255;
        QTest::newRow("auth protocol cut") << 6 << 40 << 2080 << 31;
        QTest::newRow("APN 200 -> 127") << 8 << 200 << 2144 << 127;
        QTest::newRow("ip address") << 11 << 40 << 2400 << 31;
        QTest::newRow("primary DNS") << 12 << 40 << 2464 << 31;
        QTest::newRow("secondary DNS") << 13 << 40 << 2528 << 31;
        QTest::newRow("primary WINS") << 14 << 40 << 2592 << 31;
        // Exactly as long as the field allows, so all 31 characters have to arrive; the
        // 40-character rows above test the cut.
        QTest::newRow("secondary WINS") << 15 << 31 << 2656 << 31;
        QTest::newRow("unused field 2") << 2 << 10 << -1 << 0;
        QTest::newRow("auth prompt not copied") << 16 << 4 << -1 << 0;
    }

    void profileRecord()
    {
        QFETCH(int, field);
        QFETCH(int, length);
        QFETCH(int, offset);
        QFETCH(int, maxChars);

        // Distinct characters, so a shifted or overlapping copy shows.
        QString text;
        for (int i = 0; i < length; ++i) {
            // Runs through 64 letters from 0x0410 to 0x044F and then starts again, so a shift by
            // fewer than 64 units changes the text. Each letter needs both bytes, which would
            // expose a copy that keeps just the low byte.
            text.append(QChar(0x0410 + i % 64));
        }
        int rc = -1;
        const QByteArray record = recordOfProfileP(field, text, &rc);
        QCOMPARE(rc, 0);
        // For a field that is not copied this stays as it is, a "P" and zeros, so the test fails
        // if the logic writes the value anywhere in the record.
        QByteArray expected = recordNamedP();
        if (offset >= 0) { // the name field overwrites "P"
            putText(expected, offset, text.left(maxChars));
        }
        // Compared as hex text so that a failure prints readable digits; the record contains many
        // zero bytes.
        QCOMPARE(record.toHex(), expected.toHex());
    }

    void profileFlags_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("expected");

        // These three text fields are stored as one flag byte each, side by side: field 7 at 2784,
        // field 9 at 2785 and field 10 at 2786. The loop index gives the byte, not the field
        // number.
        const int flagFields[] = { 7, 9, 10 };
        for (int i = 0; i < 3; ++i) {
            const int f = flagFields[i];
            const QByteArray tag = "field " + QByteArray::number(f) + " ";
            QTest::newRow(tag + "TRUE") << f << "TRUE" << 2784 + i << 1;
            // Any text that contains "true", in whatever case, sets the flag. So "xtruex" gives 1,
            // while "1" in the row below gives 0.
            QTest::newRow(tag + "xtruex") << f << "xtruex" << 2784 + i << 1;
            QTest::newRow(tag + "empty") << f << "" << 2784 + i << 0;
            QTest::newRow(tag + "false") << f << "false" << 2784 + i << 0;
            QTest::newRow(tag + "1") << f << "1" << 2784 + i << 0;
        }
    }

    void profileFlags()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(int, byte);
        QFETCH(int, expected);

        int rc = -1;
        const QByteArray record = recordOfProfileP(field, value, &rc);
        QCOMPARE(rc, 0);
        QByteArray wanted = recordNamedP();
        wanted[byte] = char(expected);
        QCOMPARE(record.toHex(), wanted.toHex());
    }

    void profileRecordResults_data()
    {
        // Input that cannot be used, which includes a missing settings plug-in, gives 13. A
        // profile that cannot be read gives 23. The two codes have different log lines.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nullRecord");
        QTest::addColumn<bool>("settingsPlugin");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("log");

        // clang-format off
        QTest::newRow("found") << "Home" << false << true << 0 << "";
        QTest::newRow("empty name") << "" << false << true << 13 << "One of the Function Input Param in NULL";
        QTest::newRow("null record") << "Home" << true << true << 13 << "One of the Function Input Param in NULL";
        QTest::newRow("no settings plug-in") << "Home" << false << false << 13 << "One of the Function Input Param in NULL";
        QTest::newRow("unknown profile") << "Other" << false << true << 23 << "failed to get the profile properties";
        // clang-format on
    }

    void profileRecordResults()
    {
        QFETCH(QString, name);
        QFETCH(bool, nullRecord);
        QFETCH(bool, settingsPlugin);
        QFETCH(int, expected);
        QFETCH(QString, log);

        addProfile(QStringLiteral("Home"));
        if (!settingsPlugin) {
            m_host->removePlugin(QStringLiteral(CLSID_NETCONNECT_SETTING));
        }
        _UTPS_ST_DIALUPPROFILE record;
        std::memset(&record, 0, sizeof(record));
        QCOMPARE(logic()->GetProfileToConnect(name, nullRecord ? nullptr : &record), expected);
        if (!log.isEmpty()) {
            QVERIFY(m_host->hasLog(log));
        }
    }

    // ---- profiles, dial mode, device

    void profileOperations()
    {
        addProfile(QStringLiteral("Home"), QStringLiteral("internet"));
        addProfile(QStringLiteral("Work"), QStringLiteral("corp"));
        m_host->netConnectSetting()->setDefaultProfileName(QStringLiteral("Work"));

        QList<QString> names;
        QVERIFY(logic()->GetDialupProfiles(&names));
        QCOMPARE(names,
            QList<QString>() << "Home"
                             << "Work");
        QVERIFY(!logic()->GetDialupProfiles(nullptr));
        QString def;
        QVERIFY(logic()->GetDefaultProfile(&def));
        QCOMPARE(def, QStringLiteral("Work"));
        QVERIFY(!logic()->GetDefaultProfile(nullptr));
        QCOMPARE(logic()->SetDefaultProfile(QStringLiteral("Home")), 0);
        QCOMPARE(m_host->netConnectSetting()->defaultProfileName(), QStringLiteral("Home"));
        QString apn = QStringLiteral("keep");
        logic()->GetAPN(QStringLiteral("Work"), apn);
        QCOMPARE(apn, QStringLiteral("corp"));
        logic()->GetAPN(QStringLiteral("Nope"), apn);
        // An unknown profile leaves the output alone: it still holds "corp" from the call before
        // and is not emptied.
        QCOMPARE(apn, QStringLiteral("corp"));
    }

    // The settings plug-in refuses every query, or is missing: each fails with its own warning.
    void profileQueryFailures_data()
    {
        // With the plug-in present its own codes 7 and 9 are handed back unchanged. Without it
        // there is nobody to ask, and the results are 0 and 23; the two queries return false in
        // both rows and differ in their log line.
        QTest::addColumn<bool>("pluginThere");
        QTest::addColumn<QString>("listLog");
        QTest::addColumn<QString>("defaultLog");
        QTest::addColumn<int>("setDefaultResult");
        QTest::addColumn<int>("saveResult");

        // clang-format off
        QTest::newRow("store refuses") << true << "Failed to get the profiles from NetConnectSettingPlugin" << "Failed to Get the default profile from NetConnectSettingPlugin" << 7 << 9;
        QTest::newRow("no settings plug-in") << false << "No Memory allocated for Function Param" << "Memory not allocate for the Input Param" << 0 << 23;
        // clang-format on
    }

    void profileQueryFailures()
    {
        QFETCH(bool, pluginThere);
        QFETCH(QString, listLog);
        QFETCH(QString, defaultLog);
        QFETCH(int, setDefaultResult);
        QFETCH(int, saveResult);

        addProfile(QStringLiteral("Work"), QStringLiteral("corp"));
        FakeNetConnectSetting* settings = m_host->netConnectSetting();
        settings->setResult(FakeNetConnectSetting::OpGetProfileList, 2);
        settings->setResult(FakeNetConnectSetting::OpGetDefaultProfile, 2);
        settings->setResult(FakeNetConnectSetting::OpSetDefaultProfile, 7);
        settings->setResult(FakeNetConnectSetting::OpSaveProfile, 9);
        if (!pluginThere) {
            m_host->removePlugin(QStringLiteral(CLSID_NETCONNECT_SETTING));
        }
        const LevelCapture capture;
        QList<QString> names;
        QVERIFY(!logic()->GetDialupProfiles(&names));
        QCOMPARE(LevelCapture::levelOf(listLog), int(QtWarningMsg));
        QString def;
        QVERIFY(!logic()->GetDefaultProfile(&def));
        QCOMPARE(LevelCapture::levelOf(defaultLog), int(QtWarningMsg));
        QCOMPARE(logic()->SetDefaultProfile(QStringLiteral("Work")), setDefaultResult);
        QCOMPARE(logic()->SaveDialUpProfile(FakeNetConnectSetting::makeProfile(QStringLiteral("New"))),
            saveResult);
        QString apn = QStringLiteral("keep");
        logic()->GetAPN(QStringLiteral("Work"), apn);
        // The read of a single profile is not among the operations made to fail above, so the APN
        // is still found as long as the plug-in is there. Without it the output keeps its old
        // text.
        QCOMPARE(apn, pluginThere ? QStringLiteral("corp") : QStringLiteral("keep"));
    }

    void dialMode_data()
    {
        // Mode 1 alone means NDIS (2), and mode 2 leaves the choice to the setting. A failed
        // query, mode 0 and mode 3 give dial-up (0), whatever the setting says.
        QTest::addColumn<int>("sdkResult");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("expected");

        QTest::newRow("sdk fails despite NDIS setting") << 1 << 1 << "NDIS" << 0;
        QTest::newRow("mode 0") << 0 << 0 << "NDIS" << 0;
        QTest::newRow("mode 1") << 0 << 1 << "" << 2;
        // The setting is searched for "ndis" in any case, not compared as a whole, so "xndisy"
        // counts. An absent setting and "RAS" both lead to 0.
        QTest::newRow("mode 2 ndis in a longer word") << 0 << 2 << "xndisy" << 2;
        QTest::newRow("mode 2 no setting") << 0 << 2 << "" << 0;
        QTest::newRow("mode 2 RAS setting") << 0 << 2 << "RAS" << 0;
        QTest::newRow("mode 3") << 0 << 3 << "NDIS" << 0;
    }

    void dialMode()
    {
        QFETCH(int, sdkResult);
        QFETCH(int, mode);
        QFETCH(QString, setting);
        QFETCH(int, expected);
        SdkSim::setResult(Fn::DSGetDialMode, sdkResult);
        SdkSim::setDialMode(mode);
        if (!setting.isEmpty()) {
            m_host->setSetting(QStringLiteral("Connect"), QStringLiteral("type"), setting);
        }
        QCOMPARE(int(logic()->GetDialMode()), expected);
        // This function looks at the setting and not at the dial mode, so its answer can differ
        // from the one above: in the row "mode 0" the dial type is 0 and this is still true.
        QCOMPARE(
            logic()->IsConfigConnectTypeNDIS(), setting.contains(QLatin1String("ndis"), Qt::CaseInsensitive));
    }

    void validSim_data()
    {
        // The checks run in a fixed order: device plug-in, device, SIM query and value, then the
        // PIN. The pinAsked column shows where they stop; the first check that fails spares the
        // PIN query. SIM values 0 and 255 are refused, 1 and 254 pass, and of the PIN values tried
        // 8 passes and 7 does not.
        QTest::addColumn<bool>("devicePlugin");
        QTest::addColumn<bool>("device");
        QTest::addColumn<int>("simResult");
        QTest::addColumn<int>("sim");
        QTest::addColumn<int>("pinResult");
        QTest::addColumn<int>("pin");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("pinAsked");

        QTest::newRow("usable") << true << true << 0 << 1 << 0 << 8 << true << true;
        QTest::newRow("sim 254") << true << true << 0 << 254 << 0 << 8 << true << true;
        QTest::newRow("sim 0") << true << true << 0 << 0 << 0 << 8 << false << false;
        QTest::newRow("sim 255") << true << true << 0 << 255 << 0 << 8 << false << false;
        QTest::newRow("sim query fails") << true << true << 1 << 1 << 0 << 8 << false << false;
        QTest::newRow("pin 7") << true << true << 0 << 1 << 0 << 7 << false << true;
        QTest::newRow("pin query fails") << true << true << 0 << 1 << 1 << 8 << false << true;
        QTest::newRow("no device") << true << false << 0 << 1 << 0 << 8 << false << false;
        QTest::newRow("no device plug-in") << false << true << 0 << 1 << 0 << 8 << false << false;
    }

    void validSim()
    {
        QFETCH(bool, devicePlugin);
        QFETCH(bool, device);
        QFETCH(int, simResult);
        QFETCH(int, sim);
        QFETCH(int, pinResult);
        QFETCH(int, pin);
        QFETCH(bool, expected);
        QFETCH(bool, pinAsked);

        m_host->deviceMgr()->setDeviceAvailable(device);
        if (!devicePlugin) {
            m_host->removePlugin(QStringLiteral(CLSID_DEVICEMGR));
        }
        SdkSim::setResult(Fn::GetSimStatus, simResult);
        SdkSim::setSimStatus(sim);
        SdkSim::setResult(Fn::GetPinStatus, pinResult);
        SdkSim::setPinStatus(pin);
        QCOMPARE(logic()->IsValidSim(), expected);
        QCOMPARE(SdkSim::callCount(Fn::GetPinStatus), pinAsked ? 1 : 0);
        if (pinAsked) {
            QCOMPARE(SdkSim::calls(Fn::GetPinStatus).first().intArg, 0);
        }
        QCOMPARE(logic()->IsDeviceAvailable(), devicePlugin && device);
        // The expected text follows the same order as the checks: without the plug-in that message
        // comes first, even though the row says the device is there.
        QVERIFY(m_host->hasLog(!devicePlugin ? "failed to get DeviceUI instance"
                : device                     ? "Device is OK"
                                             : "Device is not available"));
    }

    void rfSwitch_data()
    {
        QTest::addColumn<int>("sdkResult");
        QTest::addColumn<int>("hardware");
        QTest::addColumn<int>("software");
        QTest::addColumn<bool>("expected");
        // The one row that gives false: the query succeeds and both values are exactly 1. A value
        // of 0 or 2, or a failed query, gives true, so a caller cannot tell a switch from an SDK
        // error by this result.
        QTest::newRow("both on") << 0 << 1 << 1 << false;
        QTest::newRow("software off") << 0 << 1 << 0 << true;
        QTest::newRow("hardware off") << 0 << 0 << 1 << true;
        QTest::newRow("other value") << 0 << 2 << 1 << true;
        QTest::newRow("sdk fails") << 1 << 1 << 1 << true;
    }

    void rfSwitch()
    {
        QFETCH(int, sdkResult);
        QFETCH(int, hardware);
        QFETCH(int, software);
        QFETCH(bool, expected);
        SdkSim::setResult(Fn::GetRFSwitch, sdkResult);
        SdkSim::setRfSwitch(hardware, software);
        QCOMPARE(logic()->IsRFSwitchEnabled(), expected);
    }

    void deviceQueries()
    {
        SdkSim::setImsi("460019876543210");
        QCOMPARE(logic()->GetIMSINumber(), QStringLiteral("460019876543210"));
        SdkSim::setResult(Fn::GetImsiInfo, 1);
        // A null string and not just an empty one marks the failed query, so the two can be told
        // apart. The IMSI set earlier is not returned again.
        QVERIFY(logic()->GetIMSINumber().isNull());

        m_host->statusBar()->setSignalLevel(3);
        QCOMPARE(logic()->GetSignalStrength(), 3);
        m_host->removePlugin(QStringLiteral(CLSID_STATUSBAR));
        QCOMPARE(logic()->GetSignalStrength(), -1);

        // Looks for "true" anywhere in the text and in any case; the blank in "tru e" breaks the
        // word.
        QVERIFY(DialupUILogic::StringToBool(QStringLiteral("xTrUe")));
        QVERIFY(!DialupUILogic::StringToBool(QStringLiteral("tru e")));
    }

    // ---- policies

    void onOffPolicies_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("wifiMode"); // -1: no Wi-Fi plug-in
        QTest::addColumn<QString>("enable");
        QTest::addColumn<QString>("roamEnable"); // null: absent
        QTest::addColumn<bool>("statusBar");
        QTest::addColumn<bool>("roaming");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("log");

        // Redial and dial-on-start follow the same rules with a settings group each, so every row
        // is run for both. The tag starts with the group name to keep the row names unique.
        const QString groups[] = { QStringLiteral("REDIAL"), QStringLiteral("AUTODIALONSTART") };
        for (const QString& g : groups) {
            const QByteArray p = g.toLatin1() + ": ";
            const QString autoLog = g == QLatin1String("REDIAL")
                ? QStringLiteral("Wifi mode is AutoMode, so disable auto-redial")
                : QStringLiteral("Wifi mode is AutoMode, so disable dialup-on-start");
            // clang-format off
            QTest::newRow(p + "wifi automatic mode") << g << 1 << "1" << "1" << true << false << false << autoLog;
            // In manual mode the Wi-Fi plug-in has no say. Its automatic mode, in the row above,
            // ends the check with false although "enable" is 1 and the modem is not roaming.
            QTest::newRow(p + "wifi manual mode") << g << 0 << "1" << "0" << true << false << true << "is not Roaming";
            QTest::newRow(p + "not roaming") << g << -1 << "1" << "0" << true << false << true << "is not Roaming";
            // The setting counts as on when it contains a "1", so "10" and "x1" work like "1".
            QTest::newRow(p + "enable 10") << g << -1 << "10" << "0" << true << false << true << "is not Roaming";
            QTest::newRow(p + "enable x1") << g << -1 << "x1" << "0" << true << false << true << "is not Roaming";
            QTest::newRow(p + "enable 0") << g << -1 << "0" << "1" << true << false << false << "";
            QTest::newRow(p + "enable absent") << g << -1 << QString() << "1" << true << false << false << "";
            QTest::newRow(p + "roaming, roamenable 0") << g << -1 << "1" << "0" << true << true << false << "is Roaming and roamenable is false";
            QTest::newRow(p + "roaming, roamenable 1") << g << -1 << "1" << "1" << true << true << true << "is Roaming and roamenable is true";
            // A missing "roamenable" is treated like 0. It matters only while roaming: "not
            // roaming" has the value 0 and is still allowed.
            QTest::newRow(p + "roaming, roamenable absent") << g << -1 << "1" << QString() << true << true << false << "is Roaming and roamenable is false";
            QTest::newRow(p + "no status bar") << g << -1 << "1" << "1" << false << false << false << "";
            // clang-format on
        }
    }

    void onOffPolicies()
    {
        QFETCH(QString, group);
        QFETCH(int, wifiMode);
        QFETCH(QString, enable);
        QFETCH(QString, roamEnable);
        QFETCH(bool, statusBar);
        QFETCH(bool, roaming);
        QFETCH(bool, expected);
        QFETCH(QString, log);

        if (wifiMode < 0) {
            m_host->removePlugin(QStringLiteral(CLSID_WLAN));
        } else {
            m_host->wlan()->setMode(static_cast<WLAN_MODE>(wifiMode));
        }
        // A null string stands for an absent key, so nothing is written for it. Writing an empty
        // value would test a different case.
        if (!enable.isNull()) {
            m_host->setSetting(group, QStringLiteral("enable"), enable);
        }
        if (!roamEnable.isNull()) {
            m_host->setSetting(group, QStringLiteral("roamenable"), roamEnable);
        }
        m_host->statusBar()->setRoaming(roaming);
        if (!statusBar) {
            m_host->removePlugin(QStringLiteral(CLSID_STATUSBAR));
        }
        // The other group's settings must not matter.
        const QString other
            = group == QLatin1String("REDIAL") ? QStringLiteral("AUTODIALONSTART") : QStringLiteral("REDIAL");
        // Gives the other group "0" where this one has "1", and "1" where it has something else.
        // In "enable 0", for instance, reading the wrong group would find 1 and answer true.
        m_host->setSetting(other, QStringLiteral("enable"), enable == QLatin1String("1") ? "0" : "1");
        m_host->setSetting(other, QStringLiteral("roamenable"), roamEnable == QLatin1String("1") ? "0" : "1");

        const bool result = group == QLatin1String("REDIAL") ? logic()->IsAutoRedialEnabled()
                                                             : logic()->IsDialupOnStartEnabled();
        QCOMPARE(result, expected);
        if (!log.isEmpty()) {
            QVERIFY2(m_host->hasLog(log), qPrintable(log));
        }
    }

    void roamDialog_data()
    {
        // The dialog needs a usable SIM and the option to ask first. In "both false" two lines are
        // expected, so the option is evaluated and logged even when the SIM has already decided
        // the result.
        QTest::addColumn<bool>("devicePlugin");
        QTest::addColumn<bool>("validSim");
        QTest::addColumn<bool>("statusBar");
        QTest::addColumn<bool>("askBefore");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QStringList>("logs");

        // clang-format off
        QTest::newRow("ask") << true << true << true << true << true << QStringList { "Need show roam dialog" };
        QTest::newRow("invalid SIM") << true << false << true << true << false << QStringList { "IsValidSim is false" };
        QTest::newRow("option off") << true << true << true << false << false << QStringList { "IsShowBeforeConnectingEnabled is false" };
        QTest::newRow("both false") << true << false << true << false << false << QStringList { "IsValidSim is false", "IsShowBeforeConnectingEnabled is false" };
        QTest::newRow("no device plug-in") << false << true << true << true << false << QStringList { "IfShowRoamDlg: failed to get DeviceUI instance" };
        QTest::newRow("no status bar") << true << true << false << true << false << QStringList { "IfShowRoamDlg: failed to get StatusBar instance" };
        // clang-format on
    }

    void roamDialog()
    {
        QFETCH(bool, devicePlugin);
        QFETCH(bool, validSim);
        QFETCH(bool, statusBar);
        QFETCH(bool, askBefore);
        QFETCH(bool, expected);
        QFETCH(QStringList, logs);

        // Here the validity comes from the fake device plug-in, not from the simulated SIM status
        // that validSim() uses.
        m_host->deviceMgr()->setValidSim(validSim);
        m_host->statusBar()->setAskBeforeConnecting(askBefore);
        if (!devicePlugin) {
            m_host->removePlugin(QStringLiteral(CLSID_DEVICEMGR));
        }
        if (!statusBar) {
            m_host->removePlugin(QStringLiteral(CLSID_STATUSBAR));
        }
        QCOMPARE(logic()->IfShowRoamDlg(), expected);
        for (const QString& line : logs) {
            QVERIFY2(m_host->hasLog(line), qPrintable(line));
        }
        if (!expected) {
            QVERIFY(!m_host->hasLog("Need show roam dialog"));
        }
    }

    void authentication_data()
    {
        // Two global settings are looked at before the profile. An enable value of "false"
        // switches the prompt off; "true" together with a default of "false" forces it on. In all
        // other combinations the prompt field of the profile decides.
        QTest::addColumn<QString>("promptEnable");
        QTest::addColumn<QString>("promptDefault");
        QTest::addColumn<QString>("profilePrompt");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("log");

        // clang-format off
        QTest::newRow("prompt off beats profile") << "false" << "true" << "true" << "Home" << false << "Authentication should be disabled";
        QTest::newRow("prompt forced") << "true" << "false" << "false" << "Home" << true << "Authentication should be enabled";
        QTest::newRow("profile decides, TRUE") << "true" << "true" << "TRUE" << "Home" << true << "";
        QTest::newRow("profile decides, false") << "true" << "true" << "false" << "Home" << false << "";
        QTest::newRow("profile decides, empty") << "true" << "true" << "" << "Home" << false << "";
        // "False" with a capital is not taken as "false", so the global switch has no effect and
        // the profile's "true" decides.
        QTest::newRow("comparisons are exact") << "False" << "false" << "true" << "Home" << true << "";
        // The profile value has to be "true" as a whole, in any case: "TRUE" in a row above passes
        // and "truex" does not. This is stricter than StringToBool(), which accepts the word
        // inside a longer text.
        QTest::newRow("profile says trueish") << "" << "" << "truex" << "Home" << false << "";
        QTest::newRow("empty name") << "true" << "false" << "true" << "" << false << "Input param string was NULL :Operation not performed";
        // The settings of this row would force the prompt on, yet the result is false: the profile
        // has to be readable before the global values count.
        QTest::newRow("unknown profile") << "true" << "false" << "true" << "Other" << false << "Failed to get the profile properties from NetConnectSetting";
        // clang-format on
    }

    void authentication()
    {
        QFETCH(QString, promptEnable);
        QFETCH(QString, promptDefault);
        QFETCH(QString, profilePrompt);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        QFETCH(QString, log);

        DialupProfile profile = FakeNetConnectSetting::makeProfile(QStringLiteral("Home"));
        profile.strAuthPrompt = profilePrompt;
        m_host->netConnectSetting()->addProfile(profile);
        UserPrompt prompt;
        prompt.strPromptEnable = promptEnable;
        prompt.strPromptDefault = promptDefault;
        m_host->netConnectSetting()->setUserPrompt(prompt);

        QCOMPARE(logic()->CheckAuthenticationEnabled(name), expected);
        if (!log.isEmpty()) {
            QVERIFY(m_host->hasLog(log));
        }
        m_host->removePlugin(QStringLiteral(CLSID_NETCONNECT_SETTING));
        QVERIFY(!logic()->CheckAuthenticationEnabled(QStringLiteral("Home")));
    }

    void rememberPassword_data()
    {
        QTest::addColumn<QString>("remember");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("log");

        // clang-format off
        QTest::newRow("remembered") << "true" << "Home" << true << "";
        QTest::newRow("remembered, capitals") << "TRUE" << "Home" << true << "";
        QTest::newRow("not remembered") << "false" << "Home" << false << "";
        // The whole value has to be "true", capitals allowed. A value that merely contains the
        // word does not count as remembered.
        QTest::newRow("contains true only") << "xtrue" << "Home" << false << "";
        QTest::newRow("unknown profile") << "true" << "Other" << false << "cannot get profile Details from NetConnectSetting";
        QTest::newRow("empty name") << "true" << "" << false << "One of the input details was NULL :Operation not performed";
        // clang-format on
    }

    void rememberPassword()
    {
        QFETCH(QString, remember);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        QFETCH(QString, log);

        addProfile(QStringLiteral("Home"));
        DialupProfile profile = m_host->netConnectSetting()->profile(QStringLiteral("Home"));
        profile.strRememberPassword = remember;
        // Adding under an existing name takes the place of the stored profile, so "Home" now has
        // the remember value of this row together with the credentials from addProfile().
        m_host->netConnectSetting()->addProfile(profile);

        QString user = QStringLiteral("u0");
        QString password = QStringLiteral("p0");
        QCOMPARE(logic()->RememberPasswordEnabled(name, &user, &password), expected);
        // Both outputs are written only when the password is remembered. Otherwise the caller's
        // own values stay, which the markers "u0" and "p0" show.
        QCOMPARE(user, expected ? QStringLiteral("user") : QStringLiteral("u0"));
        QCOMPARE(password, expected ? QString::fromLatin1(kPassword) : QStringLiteral("p0"));
        // A missing output is refused even for a remembered profile. These calls come after the
        // checks of user and password, so they cannot disturb them.
        QVERIFY(!logic()->RememberPasswordEnabled(QStringLiteral("Home"), &user, nullptr));
        QVERIFY(!logic()->RememberPasswordEnabled(QStringLiteral("Home"), nullptr, &password));
        if (!log.isEmpty()) {
            QVERIFY(m_host->hasLog(log));
        }
        QVERIFY(!m_host->hasLog(QString::fromLatin1(kPassword)));
    }

    // Both writes read the whole profile, change their fields and store it whole.
    void profileWrites_data()
    {
        QTest::addColumn<QString>("write"); // "remember", "forget" or "credentials"
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("saveResult");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("log");

        // clang-format off
        QTest::newRow("remember") << "remember" << "Home" << 0 << true << "Remember password option has been saved";
        QTest::newRow("forget") << "forget" << "Home" << 0 << true << "Remember password option has been saved";
        QTest::newRow("remember: store refuses") << "remember" << "Home" << 3 << false << "Could not save Remember password option";
        QTest::newRow("remember: unknown profile") << "remember" << "Other" << 0 << false << "Failed to get the Dialup Profile from NetConnectSetting";
        QTest::newRow("remember: empty name") << "remember" << "" << 0 << false << "One of the input details was NULL :Operation not performed";
        QTest::newRow("credentials") << "credentials" << "Home" << 0 << true << "User name and pwd saved";
        QTest::newRow("credentials: store refuses") << "credentials" << "Home" << 5 << false << "Could not save user name and  password ";
        QTest::newRow("credentials: unknown profile") << "credentials" << "Other" << 0 << false << "Unable to get the Dialup Profile Property from NetConnectSetting";
        QTest::newRow("credentials: empty name") << "credentials" << "" << 0 << false << "One of the input details was NULL :Operation not performed";
        // clang-format on
    }

    void profileWrites()
    {
        QFETCH(QString, write);
        QFETCH(QString, name);
        QFETCH(int, saveResult);
        QFETCH(bool, expected);
        QFETCH(QString, log);

        addProfile(QStringLiteral("Home"), QStringLiteral("internet"));
        m_host->netConnectSetting()->setResult(FakeNetConnectSetting::OpSaveProfile, saveResult);
        const bool credentials = write == QLatin1String("credentials");
        const QString secret = QStringLiteral("n3w-S3cret");
        const bool result = credentials
            ? logic()->AuthenticateDialup(name, QStringLiteral("alice"), secret)
            : logic()->SaveRememberPassword(name, write == QLatin1String("remember"));
        QCOMPARE(result, expected);
        QVERIFY2(m_host->hasLog(log), qPrintable(log));
        const QList<DialupProfile> saved = m_host->netConnectSetting()->savedProfiles();
        // Counts saves made by the logic; the addProfile() call above is not among them. A refused
        // save leaves the list empty, just like an unknown or empty name, where no save should be
        // tried.
        QCOMPARE(saved.size(), expected ? 1 : 0);
        if (expected) {
            const DialupProfile stored = m_host->netConnectSetting()->profile(QStringLiteral("Home"));
            QCOMPARE(stored.strRememberPassword,
                write == QLatin1String("remember") ? QStringLiteral("true") : QStringLiteral("false"));
            QCOMPARE(stored.strUserName, credentials ? QStringLiteral("alice") : QStringLiteral("user"));
            QCOMPARE(stored.strPassword, credentials ? secret : QString::fromLatin1(kPassword));
            // This field is changed by neither write. Finding it intact shows that the other
            // fields survive when the profile is stored back.
            QCOMPARE(stored.strAPN, QStringLiteral("internet"));
        }
        QVERIFY(!m_host->hasLog(secret));
        QVERIFY(!m_host->hasLog(QString::fromLatin1(kPassword)));
        // The password must not show up in the recorded plug-in calls either, as these texts end
        // up in test output.
        QVERIFY(!m_host->netConnectSetting()->calls().join(' ').contains(secret));
    }

    void homePage_data()
    {
        // The page is looked for in the APN table, then the IMSI table, then the default, and each
        // table is used only if its switch is exactly "true". An entry that matches ends the
        // search even when its value is empty, so the default is not used and the result is false.
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("apnEnable");
        QTest::addColumn<QString>("imsiEnable");
        QTest::addColumn<QStringList>("apnTable"); // "key=value"
        QTest::addColumn<QStringList>("imsiTable"); // "key=value"
        QTest::addColumn<QString>("defaultPage");
        QTest::addColumn<QString>("timeWait");
        QTest::addColumn<bool>("imsiReadable");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("wait");

        const QStringList apnHit { "internet=apn.example.net" };
        const QStringList imsiBoth { "46000=five.example.net", "4600012=seven.example.net" };
        // clang-format off
        QTest::newRow("APN hit") << "true" << "true" << "true" << apnHit << imsiBoth << "portal.example.net" << "5" << true << true << "http://apn.example.net" << 5;
        QTest::newRow("APN hit with empty value ends the search") << "true" << "true" << "true" << QStringList { "internet=" } << imsiBoth << "portal.example.net" << "5" << true << false << "" << 0;
        // The APN "internet" has no entry, so the IMSI 460001234567890 is tried. It contains both
        // "46000" and "4600012"; the longer key wins, and "seven" is opened after 3.
        QTest::newRow("APN miss, longest IMSI fragment") << "true" << "true" << "true" << QStringList { "corp=corp.example.net" } << imsiBoth << "portal.example.net" << "3" << true << true << "http://seven.example.net" << 3;
        QTest::newRow("APN table off") << "true" << "false" << "true" << apnHit << QStringList { "46000=five.example.net" } << "portal.example.net" << "0" << true << true << "http://five.example.net" << 0;
        // The key may stand anywhere in the IMSI: 460001234567890 contains "4567" in its middle,
        // not at its start.
        QTest::newRow("IMSI fragment elsewhere in the number") << "true" << "false" << "true" << QStringList() << QStringList { "4567=mid.example.net" } << "" << "1" << true << true << "http://mid.example.net" << 1;
        QTest::newRow("IMSI hit with empty value ends the search") << "true" << "false" << "true" << QStringList() << QStringList { "46000=" } << "portal.example.net" << "1" << true << false << "" << 0;
        QTest::newRow("IMSI no match, default") << "true" << "true" << "true" << QStringList() << QStringList { "99999=x.example.net" } << "portal.example.net" << "2" << true << true << "http://portal.example.net" << 2;
        QTest::newRow("IMSI unreadable, default") << "true" << "false" << "true" << QStringList() << imsiBoth << "portal.example.net" << "2" << false << true << "http://portal.example.net" << 2;
        QTest::newRow("IMSI table enable True ignored") << "true" << "false" << "True" << QStringList() << imsiBoth << "portal.example.net" << "2" << true << true << "http://portal.example.net" << 2;
        QTest::newRow("default https unchanged") << "true" << "false" << "false" << QStringList() << QStringList() << "https://secure.example.net" << "4" << true << true << "https://secure.example.net" << 4;
        QTest::newRow("default http unchanged") << "true" << "false" << "false" << QStringList() << QStringList() << "http://plain.example.net" << "4" << true << true << "http://plain.example.net" << 4;
        QTest::newRow("HTTP in capitals gets a scheme") << "true" << "false" << "false" << QStringList() << QStringList() << "HTTP://upper.example.net" << "4" << true << true << "http://HTTP://upper.example.net" << 4;
        // A wait that is not a number becomes 0 and does not stop the page from being opened.
        QTest::newRow("non-numeric wait") << "true" << "false" << "false" << QStringList() << QStringList() << "portal.example.net" << "soon" << true << true << "http://portal.example.net" << 0;
        QTest::newRow("setting True") << "True" << "true" << "true" << apnHit << imsiBoth << "portal.example.net" << "5" << true << false << "" << 0;
        QTest::newRow("setting absent") << "" << "true" << "true" << apnHit << imsiBoth << "portal.example.net" << "5" << true << false << "" << 0;
        QTest::newRow("no page anywhere") << "true" << "false" << "false" << QStringList() << QStringList() << "" << "5" << true << false << "" << 0;
        // clang-format on
    }

    void homePage()
    {
        QFETCH(QString, show);
        QFETCH(QString, apnEnable);
        QFETCH(QString, imsiEnable);
        QFETCH(QStringList, apnTable);
        QFETCH(QStringList, imsiTable);
        QFETCH(QString, defaultPage);
        QFETCH(QString, timeWait);
        QFETCH(bool, imsiReadable);
        QFETCH(bool, expected);
        QFETCH(QString, url);
        QFETCH(int, wait);

        auto table = [](const QStringList& items) {
            QHash<QString, QString> hash;
            for (const QString& item : items) {
                // Splits at the first "=", so "internet=" gives the key "internet" with an empty
                // value, which is the case of a hit without a page.
                const int eq = item.indexOf(QLatin1Char('='));
                hash.insert(item.left(eq), item.mid(eq + 1));
            }
            return hash;
        };
        setHomePage(timeWait, defaultPage, imsiEnable, apnEnable, table(imsiTable), table(apnTable));
        addProfile(QStringLiteral("Home"), QStringLiteral("internet"));
        if (!show.isEmpty()) {
            m_host->setSetting(QStringLiteral("ShowHomePage"), QStringLiteral("enable"), show);
        }
        SdkSim::setImsi("460001234567890");
        SdkSim::setResult(Fn::GetImsiInfo, imsiReadable ? 0 : 1);

        // Markers that no row can produce, so the checks below also show that both outputs stay
        // untouched when there is no page to open.
        QString gotUrl = QStringLiteral("unchanged");
        int gotWait = -7;
        QCOMPARE(logic()->GetHomePageUrl(QStringLiteral("Home"), &gotUrl, &gotWait), expected);
        QCOMPARE(gotUrl, expected ? url : QStringLiteral("unchanged"));
        QCOMPARE(gotWait, expected ? wait : -7);
        if (expected) {
            QVERIFY(m_host->hasLog("get URL successfully and should open URL"));
        }
        // The parser's own copy is not changed by the lookup.
        QVERIFY(DialupConfigParse::GetInstance()->m_strHomePageSetting.isEmpty());
    }

    void configData_data()
    {
        // The product name picks a section of the file. An unknown product, or a name the SDK does
        // not supply, falls back to the general values and still succeeds; only a missing file
        // makes the call fail.
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<int>("nameResult");
        QTest::addColumn<QByteArray>("productName");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("align");
        QTest::addColumn<QString>("rect");
        QTest::addColumn<QString>("log");

        // clang-format off
        QTest::newRow("device section") << true << 0 << QByteArray("SIM-MODEM") << true << "BOTTOMRIGHT" << "4,4,60,12" << "";
        QTest::newRow("other device") << true << 0 << QByteArray("OTHER") << true << "TOP" << "0,0,120,24" << "";
        QTest::newRow("product unknown") << true << 1 << QByteArray("SIM-MODEM") << true << "TOP" << "0,0,120,24" << "failed to get device from SDK ";
        QTest::newRow("no file") << false << 0 << QByteArray("SIM-MODEM") << false << "" << "" << "cannot read from XML file ";
        // clang-format on
    }

    void configData()
    {
        QFETCH(bool, fileThere);
        QFETCH(int, nameResult);
        QFETCH(QByteArray, productName);
        QFETCH(bool, expected);
        QFETCH(QString, align);
        QFETCH(QString, rect);
        QFETCH(QString, log);

        const QString target = m_host->pluginDataPath() + QStringLiteral("DialupUIConfig.xml");
        QDir().mkpath(m_host->pluginDataPath());
        // QFile::copy() does not overwrite an existing file and would fail, and the row "no file"
        // needs the target to be absent. Removing it first covers both.
        QFile::remove(target);
        if (fileThere) {
            QVERIFY(QFile::copy(QStringLiteral(DIALUP_FIXTURE_DIR "/logic/DialupUIConfig.xml"), target));
        }
        SdkSim::setCustomizeName(productName);
        SdkSim::setResult(Fn::GetCustomizeName, nameResult);

        DialupUIConfig config;
        config.strAlign = QStringLiteral("untouched");
        QCOMPARE(logic()->GetDialupConfigData(&config), expected);
        if (expected) {
            // The first three values are the same in all rows that succeed, whereas alignment and
            // rectangle depend on the section found.
            QCOMPARE(config.strDisplayBand, QStringLiteral("1"));
            QCOMPARE(config.strBandName, QStringLiteral("band.png"));
            QCOMPARE(config.strAlignRTL, QStringLiteral("1"));
            QCOMPARE(config.strAlign, align);
            QCOMPARE(config.strRect, rect);
        } else {
            // On failure the caller's structure is left as it was and not reset to defaults.
            QCOMPARE(config.strAlign, QStringLiteral("untouched"));
        }
        if (!log.isEmpty()) {
            QVERIFY(m_host->hasLog(log));
        }
        QVERIFY(!logic()->GetDialupConfigData(nullptr));
        QVERIFY(m_host->hasLog("bad param"));
    }

    // ---- Wi-Fi bridge

    void wifiWithoutPlugin()
    {
        // Every request is made with the plug-in missing. Each has to return a neutral value,
        // leave its outputs unchanged and write one line, so that the count further down can cover
        // them all.
        m_host->removePlugin(QStringLiteral(CLSID_WLAN));
        QVERIFY(!logic()->GetWiFiUIPluginInstance());
        QVERIFY(m_host->hasLog("pObject is NULL"));
        QVERIFY(!logic()->IsWifiConnected());
        QVERIFY(!logic()->CancelWifi());
        QVERIFY(!logic()->ConnectWiFiNetwork(QStringLiteral("Cafe")));
        QVERIFY(!logic()->DisconnectWiFiNetwork());
        logic()->SetWiFiConnectMode(WLAN_MODE_AUTO);
        QCOMPARE(logic()->GetWiFiConnectMode(), 0);
        WLAN_MODE mode = WLAN_MODE_AUTO;
        logic()->GetWorkMode(mode);
        QCOMPARE(mode, WLAN_MODE_AUTO);
        QList<CanConnectionNetwork> networks { CanConnectionNetwork { QStringLiteral("kept"), 2 } };
        logic()->GetWifiRememberNetwork(networks);
        QCOMPARE(networks.size(), 1);
        QString name = QStringLiteral("kept");
        int level = 9;
        int extra = 9;
        QVERIFY(!logic()->GetWifiCurrentConnectInfo(name, level, extra));
        QVERIFY(!logic()->Get3GCurProfile(name, level));
        QVERIFY(!logic()->GetDefaultWifiProfile(&name));
        QCOMPARE(name, QStringLiteral("kept"));
        QCOMPARE(level, 9);
        QVERIFY(!logic()->IsAutoMode());
        // One line for each of the eleven calls from IsWifiConnected() to GetDefaultWifiProfile().
        // GetWiFiUIPluginInstance() and IsAutoMode() report the missing plug-in in other words and
        // do not count. A further forwarding call in this test raises the number.
        QCOMPARE(m_host->logCount(QStringLiteral("pIWLANUIPlugin is NULL")), 11);

        HostApi::setContainerEnabled(false);
        const bool found = logic()->GetWiFiUIPluginInstance() != nullptr;
        // Switched back on before the result is checked, for the same reason as in
        // releaseModemWithoutContainer(): a failed check ends the function.
        HostApi::setContainerEnabled(true);
        QVERIFY(!found);
        QVERIFY(m_host->hasLog("pPluginContainer is NULL"));
    }

    void wifiForwarding()
    {
        FakeWlan* wlan = m_host->wlan();
        wlan->setConnected(true);
        QVERIFY(logic()->IsWifiConnected());
        logic()->SetWiFiConnectMode(WLAN_MODE_AUTO);
        QCOMPARE(wlan->mode(), WLAN_MODE_AUTO);
        QCOMPARE(logic()->GetWiFiConnectMode(), 1);
        WLAN_MODE mode = WLAN_MODE_MANUAL;
        logic()->GetWorkMode(mode);
        QCOMPARE(mode, WLAN_MODE_AUTO);
        QVERIFY(logic()->ConnectWiFiNetwork(QStringLiteral("Cafe")));
        QVERIFY(wlan->calls().contains(QStringLiteral("ConnectNetwork(Cafe)")));
        QVERIFY(logic()->DisconnectWiFiNetwork());
        QVERIFY(logic()->CancelWifi());

        wlan->setActionResult(false);
        wlan->setConnected(false);
        QVERIFY(!logic()->ConnectWiFiNetwork(QStringLiteral("Cafe")));
        QVERIFY(!logic()->DisconnectWiFiNetwork());
        QVERIFY(!logic()->CancelWifi());
        QVERIFY(!logic()->IsWifiConnected());
        // The four refused calls just above wrote one line each. The successful calls at the start
        // of the test must not have written any, or the count would be higher.
        QCOMPARE(m_host->logCount(QStringLiteral("return is false")), 4);

        wlan->setNetworks({ CanConnectionNetwork { QStringLiteral("Cafe"), 4 },
            CanConnectionNetwork { QStringLiteral("Home"), 2 } });
        QList<CanConnectionNetwork> networks;
        logic()->GetWifiRememberNetwork(networks);
        QCOMPARE(networks.size(), 2);
        QCOMPARE(networks.at(1).strNetworkName, QStringLiteral("Home"));
        QCOMPARE(networks.at(0).iSignalLevel, 4);

        wlan->setCurrentInfo(QStringLiteral("Cafe"), 3, 11);
        QString name;
        int level = 0;
        int extra = 0;
        QVERIFY(logic()->GetWifiCurrentConnectInfo(name, level, extra));
        QCOMPARE(name, QStringLiteral("Cafe"));
        QCOMPARE(level, 3);
        QCOMPARE(extra, 11);
        wlan->set3GProfile(QStringLiteral("Home3G"), 2);
        QString profile;
        // Preset to a value different from the expected 2, so that an index the logic fails to
        // write is noticed.
        int index = 5;
        QVERIFY(logic()->Get3GCurProfile(profile, index));
        QCOMPARE(profile, QStringLiteral("Home3G"));
        QCOMPARE(index, 2);
        wlan->setDefaultNetwork(QStringLiteral("Office"));
        QString network;
        QVERIFY(logic()->GetDefaultWifiProfile(&network));
        QCOMPARE(network, QStringLiteral("Office"));
    }

    void autoMode_data()
    {
        // The setting has to be exactly "true"; "True", "1" and an absent value mean manual mode.
        // Without the Wi-Fi plug-in the setting is not enough, and the answer is false even for
        // "true".
        QTest::addColumn<bool>("wifiPlugin");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no plug-in") << false << "true" << false;
        QTest::newRow("automatic") << true << "true" << true;
        QTest::newRow("capital T") << true << "True" << false;
        QTest::newRow("one") << true << "1" << false;
        QTest::newRow("false") << true << "false" << false;
        QTest::newRow("absent") << true << "" << false;
    }

    void autoMode()
    {
        QFETCH(bool, wifiPlugin);
        QFETCH(QString, setting);
        QFETCH(bool, expected);
        if (!wifiPlugin) {
            m_host->removePlugin(QStringLiteral(CLSID_WLAN));
        }
        if (!setting.isEmpty()) {
            m_host->setSetting(QStringLiteral("WiFiMode"), QStringLiteral("Automatic"), setting);
        }
        QCOMPARE(logic()->IsAutoMode(), expected);
        // Compares both ways: the line must appear when the plug-in is missing and must not appear
        // when manual mode comes from the setting.
        QCOMPARE(m_host->hasLog("WIFI plugin is not available, return manual mode"), !wifiPlugin);
    }
};

void TestLogic::handoverWaitsForTheOtherSideDown_data()
{
    QTest::addColumn<bool>("toWifi");
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<int>("connectsAt"); // index of the report that connects; -1 for none
    // Report 4 is still on the way down, and the 0 at index 1 starts the connect. The second 0
    // must not start it again, because the request is used up by the first.
    QTest::newRow("3G after Wi-Fi down") << false << QList<int> { 4, 0, 0 } << 1;
    // States 5 and 6 do not count as "down", so the wait goes on through both and ends with the 0
    // at index 2.
    QTest::newRow("3G: Wi-Fi failure keeps waiting") << false << QList<int> { 5, 6, 0 } << 2;
    QTest::newRow("3G: Wi-Fi cancel keeps waiting") << false << QList<int> { 9 } << -1;
    QTest::newRow("Wi-Fi after 3G down") << true << QList<int> { 4, 0, 0 } << 1;
    QTest::newRow("Wi-Fi: 3G failure keeps waiting") << true << QList<int> { 5, 0 } << 1;
    // The line reports 1 and 8 and no 0, so the switch is still pending after the last report.
    QTest::newRow("Wi-Fi: 3G still up") << true << QList<int> { 1, 8 } << -1;
}

void TestLogic::handoverWaitsForTheOtherSideDown()
{
    QFETCH(bool, toWifi);
    QFETCH(QList<int>, reports);
    QFETCH(int, connectsAt);
    // A new object for each row, so no request is pending at first. The two checks below rely on
    // that: a 0 that nobody waits for must not start a connection.
    ConnectionHandover handover;
    // Nothing was asked: a "down" report connects nothing.
    QVERIFY(!handover.takeConnect3G(CONNECT_STATE_DISCONNECTED));
    QVERIFY(!handover.takeConnectWifi(CONNECT_STATE_DISCONNECTED));
    if (toWifi)
        handover.lineGoingDownForWifi();
    else
        handover.wifiGoingDownFor3G();
    for (int i = 0; i < reports.size(); ++i) {
        // A report of the other side never ends this switch.
        QVERIFY(!(toWifi ? handover.takeConnect3G(reports.at(i)) : handover.takeConnectWifi(reports.at(i))));
        // Asked after the opposite call with the same report. That one must return false and also
        // leave the pending request in place, otherwise this call could not succeed at the
        // expected index.
        const bool connects
            = toWifi ? handover.takeConnectWifi(reports.at(i)) : handover.takeConnect3G(reports.at(i));
        QCOMPARE(connects, i == connectsAt);
        // The wait lasts until the report that connects and is over from then on. For 4, 0, 0 with
        // index 1 this gives true, false, false; with -1 it stays true to the end.
        QCOMPARE(toWifi ? handover.waitsForLineDown() : handover.waitsForWifiDown(),
            connectsAt < 0 || i < connectsAt);
    }
}

// Provides main() with an application object, whose event loop the queued signals need. The moc
// output is included after it because Recorder and TestLogic declare Q_OBJECT in this source file
// and not in a header.
QTEST_MAIN(TestLogic)
#include "tst_logic.moc"
