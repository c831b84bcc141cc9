// The simulated modem as its users rely on it: the C functions, the event thread and the
// control API.

#include "SdkBackend.h"
#include "SdkSim.h"
#include "UtpsSdk.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using SdkSim::DialOutcome;
using SdkSim::Fn;

namespace {

// One delivery, copied out of the payload while the callback runs, so tests can look at it after
// the callback has returned. Messages carry no state or type, so for them both fields stay at -1.
struct Received {
    int event = -1;
    int state = -1;
    int type = -1;
    QString text; // status: the connection's name; message: the text
    quintptr thread = 0;
};

// Guards g_received, which the event thread appends to while the test thread reads or clears it.
std::mutex g_mutex;
std::vector<Received> g_received;

// Up to the terminator, every unit as it came.
QString unitsText(const UTPS_WCHAR* units)
{
    // There is no upper bound here: the units must contain a zero, or the loop reads past them.
    // The explicit length then copies unit for unit, so an unpaired surrogate survives.
    int n = 0;
    while (units[n])
        ++n;
    return QString(reinterpret_cast<const QChar*>(units), n);
}
// These switches are atomic because the test thread sets or reads them while recordEvent runs on
// the event thread.
std::atomic<int> g_sleepMs { 0 };
std::atomic<bool> g_inside { false };
std::atomic<bool> g_unregisterFromInside { false };
std::atomic<int> g_unregisterResult { -1 };

// The callback that init() registers. It copies the payload, optionally sleeps, appends the record
// and optionally unregisters itself, in that order. A null payload is answered with 0 and leaves
// no record. g_inside is true for the whole span in between, which lets a test see whether a
// delivery is still running.
int recordEvent(int event, void* payload)
{
    if (!payload)
        return 0;
    g_inside = true;
    Received r;
    r.event = event;
    r.thread = reinterpret_cast<quintptr>(QThread::currentThreadId());
    if (event == EVENT_NETCONNECT_NETSTATUS) {
        const auto* status = static_cast<const _UTPS_ST_CONNECTSTATUS*>(payload);
        r.state = status->enState;
        r.type = status->enType;
        r.text = unitsText(status->szName);
    } else {
        r.text = unitsText(static_cast<const UTPS_WCHAR*>(payload));
    }
    // The sleep comes before the append and outside the lock: a slow delivery is not yet visible
    // in received(), and readers are not held up while it sleeps.
    if (const int ms = g_sleepMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_received.push_back(r);
    }
    // The exchange makes this a one-shot: the first event after the flag is set unregisters, and
    // later ones find it false. It runs after the append, so the event that triggers it is still
    // recorded, and with the mutex already released.
    if (g_unregisterFromInside.exchange(false))
        g_unregisterResult = UTPS_NetConnectSrv_UnRegisterNetConnectEvent(recordEvent);
    g_inside = false;
    return 1;
}

int otherCallback(int, void*)
{
    return 1;
}

// Returns a copy taken under the lock, so callers can iterate over it while the event thread goes
// on appending.
std::vector<Received> received()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_received;
}

// One line per event, so sequences compare readably.
QStringList script()
{
    QStringList lines;
    for (const Received& r : received()) {
        // A status with state 3, type 0 and name Office becomes "state 3 type 0 Office". The text
        // is filled in last, so a percent sign in a name cannot be taken for a placeholder.
        if (r.event == EVENT_NETCONNECT_NETSTATUS)
            lines << QStringLiteral("state %1 type %2 %3").arg(r.state).arg(r.type).arg(r.text);
        else
            lines << QStringLiteral("message %1").arg(r.text);
    }
    return lines;
}

// Builds a profile with just a name and a dial number. The copies leave out the terminator and
// rely on the zeroed record for it, so each string must be shorter than its field; nothing here
// checks that. The sizes are doubled because a UTF-16 unit takes two bytes.
_UTPS_ST_DIALUPPROFILE profileRecord(const QString& name, const QString& number = QStringLiteral("*99#"))
{
    _UTPS_ST_DIALUPPROFILE record;
    std::memset(&record, 0, sizeof(record));
    std::memcpy(record.szProfileName, name.utf16(), size_t(name.size()) * 2);
    std::memcpy(record.szDialNumber, number.utf16(), size_t(number.size()) * 2);
    return record;
}

quintptr thisThread()
{
    return reinterpret_cast<quintptr>(QThread::currentThreadId());
}

// Every out-value a device query can write, preset the way callers preset them.
struct Outs {
    // A number that no row of outValues_data() expects, so a value left unwritten cannot pass for
    // a written one.
    int value = -77;
    unsigned char bytes[3] = { '0', '0', '1' };
    _UTPS_ST_RFSWITCH rf { 0, 0 };
    char imsi[UTPS_IMSI_BUFFER_SIZE] = {};
    char name[UTPS_CUSTOMIZE_NAME_BUFFER_SIZE] = {};
    _UTPS_ST_STATISTICSREPORT report;
    UTPS_WCHAR* path = nullptr;
    // describe() counts the non-zero bytes outside the counters, so the whole report, padding
    // included, has to start at zero.
    Outs() { std::memset(&report, 0, sizeof(report)); }
};

// Calls the device query named by fn with the matching member of Outs and returns its answer. A
// function without an entry here yields -1, which fails the comparisons in outValues() instead of
// passing unnoticed.
int invoke(Fn fn, Outs& o)
{
    switch (fn) {
    case Fn::DSGetDialMode:
        return UTPS_NetConnectSrv_DSGetDialMode(&o.value);
    case Fn::GetSimStatus:
        return UTPS_DevSrv_GetSimStatus(&o.value);
    case Fn::GetPinStatus:
        return UTPS_DevSrv_GetPinStatus(0, &o.value, &o.bytes[0], &o.bytes[1], &o.bytes[2]);
    case Fn::GetRFSwitch:
        return UTPS_DevSrv_GetRFSwitch(&o.rf);
    case Fn::GetImsiInfo:
        return UTPS_DevSrv_GetImsiInfo(o.imsi);
    case Fn::GetCustomizeName:
        return UTPS_DevSrv_GetCustomizeName(o.name);
    case Fn::GetSrvStatus:
        return UTPS_NetSrv_GetSrvStatus(&o.value);
    case Fn::GetStatisticsReport:
        return UTPS_Statistics_GetReport(UTPS_STATISTICS_KIND_TOTAL, &o.report, 0);
    case Fn::GetUserDataDirectory:
        return UTPS_GetUserDataDirectory(&o.path);
    default:
        return -1;
    }
}

// Turns the out-value that fn writes into text. outValues() uses it on untouched presets as well
// as on results, so a failed call that wrote something shows up as a difference in text.
QString describe(Fn fn, const Outs& o)
{
    switch (fn) {
    case Fn::GetPinStatus:
        // The three bytes have no terminator, hence the explicit length. Untouched presets read
        // "-77 001".
        return QStringLiteral("%1 %2").arg(o.value).arg(
            QLatin1String(reinterpret_cast<const char*>(o.bytes), 3));
    case Fn::GetRFSwitch:
        return QStringLiteral("%1/%2").arg(o.rf.iHardwareSwitch).arg(o.rf.iSoftwareSwitch);
    case Fn::GetImsiInfo:
        // The length is capped at the buffer size, so a buffer filled to its last byte is still
        // read within its bounds.
        return QString::fromLatin1(o.imsi, int(qstrnlen(o.imsi, sizeof(o.imsi))));
    case Fn::GetCustomizeName:
        return QString::fromLatin1(o.name, int(qstrnlen(o.name, sizeof(o.name))));
    case Fn::GetStatisticsReport: {
        // Read at the byte offsets callers use; every other byte must stay as preset.
        const auto* raw = reinterpret_cast<const unsigned char*>(&o.report);
        quint64 received = 0, sent = 0;
        qint64 seconds = 0;
        // Copied with memcpy because these offsets are not multiples of 8 (524 is 65 * 8 + 4), so
        // reading through a 64-bit pointer could be misaligned.
        std::memcpy(&received, raw + 524, 8);
        std::memcpy(&sent, raw + 532, 8);
        std::memcpy(&seconds, raw + 556, 8);
        int otherBytes = 0;
        for (int i = 0; i < int(sizeof(o.report)); ++i) {
            // Bytes 524 to 539 hold the two byte counters and 556 to 563 the seconds. The gap from
            // 540 to 555 counts as other, so a write that spills over either counter range is
            // noticed.
            const bool counter = (i >= 524 && i < 540) || (i >= 556 && i < 564);
            if (!counter && raw[i])
                ++otherBytes;
        }
        return QStringLiteral("%1 %2 %3 other %4").arg(received).arg(sent).arg(seconds).arg(otherBytes);
    }
    case Fn::GetUserDataDirectory:
        return o.path ? QString::fromUtf16(o.path) : QStringLiteral("(none)");
    default:
        return QString::number(o.value);
    }
}

} // namespace

class TestSdk : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void callbackRunsOnEventThread();
    void injectedEventsArriveInOrderPerThread();
    void messageUnitsGetTerminator();
    void unregisterStopsDelivery();
    void unregisterFromInsideCallback();
    void registerReplacesAndUnregisterChecksCallback();
    void waitForIdleTimesOutOnSlowDelivery();

    void userDataDirectoryOwnership();
    void connectionStatusOwnership();

    void connectRecordsWholeProfile();
    void callLogKeepsTheNewest();
    void scriptedDial_data();
    void scriptedDial();
    void hangingDialIsCancelled();
    void hangingDialEndsAtTheBound();
    void cancelWithoutDialReportsNothing();
    void disconnectAndDropLeaveTheList();
    void failedConnectSchedulesNothing();
    void resetDropsCallbackScriptAndValues();
    void blockNextCall_data();
    void blockNextCall();

    void outValues_data();
    void outValues();
};

// Runs before each test function and each data row. The simulator is reset before the list is
// cleared, and recordEvent is registered last, so a test starts with an empty list and a callback
// in place. If the registration fails, Qt Test skips the test function.
void TestSdk::init()
{
    SdkSim::reset();
    // A short delay keeps scripted dials quick. Tests that have to act in the middle of a script
    // raise it themselves.
    SdkSim::setStepDelay(10);
    g_sleepMs = 0;
    g_unregisterFromInside = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_received.clear();
    }
    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(recordEvent), 0);
}

// A failed check leaves its test function early, so the simulator is reset here and not at the end
// of each test.
void TestSdk::cleanup()
{
    SdkSim::reset();
}

// Runs after the last cleanup(), so no reset follows and the state set up here lasts until the
// process ends. The long step delay keeps the dial unfinished at that point.
void TestSdk::cleanupTestCase()
{
    // Leave a registered callback and a dial in mid-script behind: the process must still
    // exit at once and cleanly.
    SdkSim::setStepDelay(2000);
    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(recordEvent), 0);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(QStringLiteral("Exit"))), 0);
}

void TestSdk::callbackRunsOnEventThread()
{
    SdkSim::injectStatus(CONNECT_STATE_CONNECTED, CONNECT_TYPE_NDIS, QStringLiteral("Home"));
    QVERIFY(SdkSim::waitForIdle());
    const std::vector<Received> got = received();
    QCOMPARE(int(got.size()), 1);
    QVERIFY(got.front().thread != thisThread());
    // The first check shows that the callback ran off the test thread, this one that it ran on the
    // thread the simulator names as its event thread.
    QCOMPARE(got.front().thread, SdkSim::eventThreadId());
    QCOMPARE(script(), QStringList { QStringLiteral("state 1 type 2 Home") });
    QCOMPARE(SdkSim::deliveredEvents(), 1);
}

// Four threads inject 1500 events each, 6000 in all. Events of different threads may interleave in
// any way, but those of one thread must arrive complete and in the order they were injected.
void TestSdk::injectedEventsArriveInOrderPerThread()
{
    const int threads = 4;
    const int perThread = 1500;
    std::vector<std::thread> injectors;
    for (int t = 0; t < threads; ++t) {
        injectors.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                // The tag names the thread and its running number, such as "2:17", so each event
                // can be traced to its origin on arrival.
                const QString tag = QStringLiteral("%1:%2").arg(t).arg(i);
                // Odd numbers go out as messages and even ones as statuses with a state of i % 11,
                // so number 12 is a status with state 1. Both kinds must share one order, and the
                // checks below recompute kind and state from the number.
                if (i % 2)
                    SdkSim::injectMessage(tag);
                else
                    SdkSim::injectStatus(i % 11, CONNECT_TYPE_DIALUP, tag);
            }
        });
    }
    // Joining first means that every event has been injected before the wait starts; otherwise the
    // queue could look idle between two injections.
    for (std::thread& injector : injectors)
        injector.join();
    QVERIFY(SdkSim::waitForIdle(20000));

    const std::vector<Received> got = received();
    QCOMPARE(int(got.size()), threads * perThread);
    QCOMPARE(SdkSim::deliveredEvents(), threads * perThread);
    // next[t] is the number expected next from thread t. After 0:0, 1:0 and 0:1 it holds 2, 1, 0,
    // 0. A lost, repeated or swapped event breaks the comparison at the first wrong number.
    QVector<int> next(threads, 0);
    for (const Received& r : got) {
        const QStringList parts = r.text.split(QLatin1Char(':'));
        QCOMPARE(parts.size(), 2);
        const int t = parts.at(0).toInt();
        const int i = parts.at(1).toInt();
        QCOMPARE(i, next[t]);
        QCOMPARE(r.event, i % 2 ? EVENT_NETCONNECT_ONCONNECTMESSAGE : EVENT_NETCONNECT_NETSTATUS);
        if (r.event == EVENT_NETCONNECT_NETSTATUS)
            QCOMPARE(r.state, i % 11);
        ++next[t];
    }
    QCOMPARE(next, QVector<int>(threads, perThread));
}

void TestSdk::messageUnitsGetTerminator()
{
    // No terminator of its own and a lone surrogate: the reader stops at the appended NUL.
    const QVector<UTPS_WCHAR> units { 'A', 0xD800, 'z' };
    SdkSim::injectMessageUnits(units);
    QVERIFY(SdkSim::waitForIdle());
    const std::vector<Received> got = received();
    QCOMPARE(int(got.size()), 1);
    // Compared by explicit length as raw units, since a text conversion might replace the unpaired
    // surrogate.
    QCOMPARE(got.front().text, QString(reinterpret_cast<const QChar*>(units.constData()), units.size()));
}

void TestSdk::unregisterStopsDelivery()
{
    // At 2 ms or more per delivery, 400 messages take at least 800 ms, so the unregister below,
    // made soon after the fifth arrival, comes while many are still waiting.
    g_sleepMs = 2;
    for (int i = 0; i < 400; ++i)
        SdkSim::injectMessage(QString::number(i));
    QTRY_VERIFY(received().size() >= 5);

    QCOMPARE(UTPS_NetConnectSrv_UnRegisterNetConnectEvent(recordEvent), 0);
    // A delivery running at the call has finished when it returns.
    QVERIFY(!g_inside);
    // Taken after the unregister has returned, so the number must not grow any more. Being below
    // 400 shows that messages were really pending, and the later comparisons show that they were
    // dropped and not counted as delivered.
    const int atReturn = int(received().size());
    QVERIFY(atReturn < 400);
    QVERIFY(!SdkSim::callbackRegistered());

    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(int(received().size()), atReturn);
    QCOMPARE(SdkSim::deliveredEvents(), atReturn);
    // Called a second time (the host drops registrations, then the logic tears down).
    QVERIFY(UTPS_NetConnectSrv_UnRegisterNetConnectEvent(recordEvent) != 0);
}

// Unregistering waits for a running delivery to finish, but here the caller is that delivery. The
// call has to return without waiting for itself, or the event thread would hang and waitForIdle()
// would time out.
void TestSdk::unregisterFromInsideCallback()
{
    g_unregisterFromInside = true;
    SdkSim::injectMessage(QStringLiteral("first"));
    SdkSim::injectMessage(QStringLiteral("second"));
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(g_unregisterResult.load(), 0);
    // "first" is recorded before the callback unregisters itself. "second" was queued behind it
    // and finds no callback.
    QCOMPARE(script(), QStringList { QStringLiteral("message first") });
    QVERIFY(!SdkSim::callbackRegistered());
}

void TestSdk::registerReplacesAndUnregisterChecksCallback()
{
    // init() has already registered recordEvent. A second registration succeeds and takes its
    // place instead of adding to it.
    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(otherCallback), 0);
    SdkSim::injectMessage(QStringLiteral("to the other"));
    QVERIFY(SdkSim::waitForIdle());
    QVERIFY(received().empty());
    // The event counts as delivered because a callback ran, although otherCallback records
    // nothing.
    QCOMPARE(SdkSim::deliveredEvents(), 1);

    // recordEvent is no longer the registered callback, so unregistering it is refused and leaves
    // the current one in place. Registering null is refused in the same way, as the successful
    // unregister below confirms.
    QVERIFY(UTPS_NetConnectSrv_UnRegisterNetConnectEvent(recordEvent) != 0);
    QVERIFY(SdkSim::callbackRegistered());
    QVERIFY(UTPS_NetConnectSrv_RegisterNetConnectEvent(nullptr) != 0);
    QCOMPARE(UTPS_NetConnectSrv_UnRegisterNetConnectEvent(otherCallback), 0);
    QVERIFY(!SdkSim::callbackRegistered());
    // The refused unregister is counted along with the accepted one.
    QCOMPARE(SdkSim::callCount(Fn::UnRegisterNetConnectEvent), 2);
}

void TestSdk::waitForIdleTimesOutOnSlowDelivery()
{
    // The callback sleeps for 300 ms, far longer than the first wait of 50 ms. That wait has to
    // give up and report false while the delivery goes on, and the second wait sees it through.
    g_sleepMs = 300;
    SdkSim::injectMessage(QStringLiteral("slow"));
    QVERIFY(!SdkSim::waitForIdle(50));
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(int(received().size()), 1);
}

// On success the caller receives an array that it must free with delete[]. On failure the caller's
// pointer stays as it was and there is nothing to free.
void TestSdk::userDataDirectoryOwnership()
{
    const QString dir = QStringLiteral("/tmp/sdk-sim/Benutzer \u00fc\u4e2d");
    SdkSim::setUserDataDirectory(dir);
    UTPS_WCHAR* path = nullptr;
    QCOMPARE(UTPS_GetUserDataDirectory(&path), 0);
    QVERIFY(path);
    QCOMPARE(QString::fromUtf16(path), dir);
    delete[] path;

    // Each call hands out a copy of its own.
    UTPS_WCHAR* first = nullptr;
    UTPS_WCHAR* second = nullptr;
    QCOMPARE(UTPS_GetUserDataDirectory(&first), 0);
    QCOMPARE(UTPS_GetUserDataDirectory(&second), 0);
    QVERIFY(first != second);
    delete[] first;
    // The second copy must still be readable after the first has been freed, which shared storage
    // would not allow.
    QCOMPARE(QString::fromUtf16(second), dir);
    delete[] second;

    SdkSim::setUserDataDirectory(QString());
    // The pointer starts out at a local variable instead of null, so a failing call that stored
    // anything, even null, would be noticed.
    UTPS_WCHAR sentinel = 0;
    path = &sentinel;
    QVERIFY(UTPS_GetUserDataDirectory(&path) != 0);
    QCOMPARE(path, &sentinel);
    QVERIFY(UTPS_GetUserDataDirectory(nullptr) != 0);
}

// An array from GetConnectionStatus belongs to the caller until it is passed to
// ReleaseConnectionStatus. outstandingStatusArrays() counts those handed out and not yet released,
// so each stage checks it to catch a leak.
void TestSdk::connectionStatusOwnership()
{
    const QString longName(700, QLatin1Char('n'));
    SdkSim::setConnections({ { QStringLiteral("Wireless"), CONNECT_STATE_CONNECTED, CONNECT_TYPE_WIFI },
        { longName, CONNECT_STATE_CONNECT_SUCCESS, CONNECT_TYPE_NDIS } });
    _UTPS_ST_CONNECTSTATUS* list = nullptr;
    int count = -1;
    QCOMPARE(UTPS_NetConnectSrv_GetConnectionStatus(&list, &count), 0);
    QCOMPARE(count, 2);
    QCOMPARE(SdkSim::outstandingStatusArrays(), 1);
    QCOMPARE(QString::fromUtf16(list[0].szName), QStringLiteral("Wireless"));
    QCOMPARE(list[0].enState, int(CONNECT_STATE_CONNECTED));
    QCOMPARE(list[0].enType, int(CONNECT_TYPE_WIFI));
    // The name of 700 characters is cut so that one unit of the fixed field remains for the
    // terminator.
    QCOMPARE(QString::fromUtf16(list[1].szName), longName.left(UTPS_CONNECT_NAME_CHARS - 1));
    QCOMPARE(list[1].enType, int(CONNECT_TYPE_NDIS));
    QCOMPARE(UTPS_NetConnectSrv_ReleaseConnectionStatus(list), 0);
    QCOMPARE(SdkSim::outstandingStatusArrays(), 0);
    // Releasing the same array twice is refused, as are a pointer the simulator did not hand out
    // and null further down.
    QVERIFY(UTPS_NetConnectSrv_ReleaseConnectionStatus(list) != 0);

    SdkSim::setConnections({});
    list = nullptr;
    QCOMPARE(UTPS_NetConnectSrv_GetConnectionStatus(&list, &count), 0);
    QCOMPARE(count, 0);
    // An empty list still yields a non-null array with a count of 0, and that array has to be
    // released like any other.
    QVERIFY(list);
    QCOMPARE(SdkSim::outstandingStatusArrays(), 1);
    QCOMPARE(UTPS_NetConnectSrv_ReleaseConnectionStatus(list), 0);
    QCOMPARE(SdkSim::outstandingStatusArrays(), 0);

    _UTPS_ST_CONNECTSTATUS foreign;
    QVERIFY(UTPS_NetConnectSrv_ReleaseConnectionStatus(&foreign) != 0);
    QVERIFY(UTPS_NetConnectSrv_ReleaseConnectionStatus(nullptr) != 0);

    // With a scripted failure both out-values keep their presets and no array is handed out.
    SdkSim::setResult(Fn::GetConnectionStatus, 3);
    list = nullptr;
    count = -1;
    QCOMPARE(UTPS_NetConnectSrv_GetConnectionStatus(&list, &count), 3);
    QVERIFY(!list);
    QCOMPARE(count, -1);
    QCOMPARE(SdkSim::outstandingStatusArrays(), 0);
}

void TestSdk::connectRecordsWholeProfile()
{
    // A hanging dial reports connecting and then stays silent, so exactly one event is expected at
    // the end.
    SdkSim::setDialOutcome(DialOutcome::Hang);
    _UTPS_ST_DIALUPPROFILE record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    // The bytes run 3, 10, 17 and so on. Neighbours differ, so no UTF-16 unit is zero and no text
    // field has a terminator; a copy that stopped at the end of a string, or was shifted by a
    // byte, would not match.
    for (int i = 0; i < int(sizeof(record)); ++i)
        bytes[i] = static_cast<unsigned char>((i * 7 + 3) & 0xff);
    // Every byte as given, but for the password: the log keeps only its digest.
    QByteArray expected(reinterpret_cast<const char*>(&record), int(sizeof(record)));
    const int passwordAt = int(offsetof(_UTPS_ST_DIALUPPROFILE, szPassword));
    const int passwordSize = int(sizeof(record.szPassword));
    const QByteArray password = expected.mid(passwordAt, passwordSize);
    // Replaced by the same number of zero bytes, so everything behind the password keeps its
    // offset.
    expected.replace(passwordAt, passwordSize, QByteArray(passwordSize, '\0'));

    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, record), 0);
    const QList<SdkSim::CallRecord> connects = SdkSim::calls(Fn::Connect);
    QCOMPARE(connects.size(), 1);
    QCOMPARE(connects.first().profile.size(), 2788);
    QCOMPARE(connects.first().profile, expected);
    // The digest covers the whole raw password field, not just the text up to a terminator.
    QCOMPARE(connects.first().passwordDigest, QCryptographicHash::hash(password, QCryptographicHash::Sha256));
    QCOMPARE(connects.first().intArg, int(CONNECT_TYPE_NDIS));
    QCOMPARE(connects.first().threadId, thisThread());
    QCOMPARE(SdkSim::lastConnectProfile(), expected);
    QCOMPARE(SdkSim::lastConnectType(), int(CONNECT_TYPE_NDIS));

    // The name fills all 256 units without a terminator: the event carries exactly those.
    QVERIFY(SdkSim::waitForIdle());
    const std::vector<Received> got = received();
    QCOMPARE(int(got.size()), 1);
    QCOMPARE(got.front().state, int(CONNECT_STATE_CONNECTING));
    QCOMPARE(got.front().text, QString(reinterpret_cast<const QChar*>(record.szProfileName), 256));
}

void TestSdk::callLogKeepsTheNewest()
{
    // The registration made in init() is logged too, so the log is emptied before counting.
    SdkSim::clearCalls();
    const int total = SdkSim::kCallLogLimit + 10;
    // The connection type serves as a running number here. With ten calls more than the limit,
    // numbers 0 to 9 fall out and the oldest entry left is number 10.
    for (int i = 0; i < total; ++i)
        QCOMPARE(UTPS_NetConnectSrv_IsReady(static_cast<_UTPS_EN_CONNECT_TYPE>(i)), 0);
    const QList<SdkSim::CallRecord> log = SdkSim::calls();
    QCOMPARE(log.size(), SdkSim::kCallLogLimit);
    QCOMPARE(log.first().intArg, 10);
    QCOMPARE(log.last().intArg, total - 1);
    // The count covers every call since the last clear, including those that have dropped out of
    // the log.
    QCOMPARE(SdkSim::callCount(Fn::IsReady), total);
    QCOMPARE(SdkSim::callCount(Fn::Connect), 0);
    SdkSim::clearCalls();
    QCOMPARE(SdkSim::callCount(Fn::IsReady), 0);
    QVERIFY(SdkSim::calls().isEmpty());
}

// Each row gives the exact events of one dial. The type in them follows the type passed to
// Connect: 0 for dial-up, 2 for NDIS. The listed column tells whether a connection entry remains
// afterwards. A PIN status of 8 lets the dial run its scripted outcome, while 1 and 2 end it with
// message 7704 or 7705.
void TestSdk::scriptedDial_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("pinStatus");

    // clang-format off
    QTest::newRow("succeed dial-up") << int(DialOutcome::Succeed) << int(CONNECT_TYPE_DIALUP) << QStringList { "state 3 type 0 Office", "message 7701", "message 7702", "message 7703", "state 8 type 0 Office", "state 1 type 0 Office" } << true << 8;
    QTest::newRow("succeed ndis") << int(DialOutcome::Succeed) << int(CONNECT_TYPE_NDIS) << QStringList { "state 3 type 2 Office", "message 7701", "message 7702", "message 7703", "state 8 type 2 Office", "state 1 type 2 Office" } << true << 8;
    QTest::newRow("fail") << int(DialOutcome::Fail) << int(CONNECT_TYPE_DIALUP) << QStringList { "state 3 type 0 Office", "message 7701", "state 5 type 0 Office" } << false << 8;
    QTest::newRow("no device") << int(DialOutcome::FailNoDevice) << int(CONNECT_TYPE_DIALUP) << QStringList { "state 3 type 0 Office", "message 7528", "state 5 type 0 Office" } << false << 8;
        // A locked SIM refuses the dial as a real modem does, whatever the outcome set.
    QTest::newRow("SIM asks for its PIN") << int(DialOutcome::Succeed) << int(CONNECT_TYPE_DIALUP) << QStringList { "state 3 type 0 Office", "message 7704", "state 5 type 0 Office" } << false << 1;
    QTest::newRow("SIM blocked") << int(DialOutcome::Succeed) << int(CONNECT_TYPE_NDIS) << QStringList { "state 3 type 2 Office", "message 7705", "state 5 type 2 Office" } << false << 2;
    // clang-format on
}

void TestSdk::scriptedDial()
{
    QFETCH(int, outcome);
    QFETCH(int, type);
    QFETCH(QStringList, events);
    QFETCH(bool, listed);
    QFETCH(int, pinStatus);

    SdkSim::setPinStatus(pinStatus);
    SdkSim::setDialOutcome(DialOutcome(outcome));
    QCOMPARE(
        UTPS_NetConnectSrv_Connect(_UTPS_EN_CONNECT_TYPE(type), profileRecord(QStringLiteral("Office"))), 0);
    // Connect answers 0 before the dial has run its course; the result arrives later through the
    // events.
    QVERIFY(SdkSim::dialInProgress());
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(script(), events);
    QVERIFY(!SdkSim::dialInProgress());

    const QVector<SdkSim::ConnectionEntry> list = SdkSim::connections();
    QCOMPARE(list.size(), listed ? 1 : 0);
    if (listed) {
        QCOMPARE(list.first().name, QStringLiteral("Office"));
        QCOMPARE(list.first().state, int(CONNECT_STATE_CONNECTED));
        QCOMPARE(list.first().type, type);
    }

    // The outcome stays in force for the next dial.
    QCOMPARE(SdkSim::dialOutcome(), DialOutcome(outcome));
    QCOMPARE(
        UTPS_NetConnectSrv_Connect(_UTPS_EN_CONNECT_TYPE(type), profileRecord(QStringLiteral("Office"))), 0);
    QVERIFY(SdkSim::waitForIdle());
    // The second dial must repeat the same events in full. A successful one finds its entry
    // already listed and must not add a second.
    QCOMPARE(script(), events + events);
    QCOMPARE(SdkSim::connections().size(), listed ? 1 : 0);
}

void TestSdk::hangingDialIsCancelled()
{
    SdkSim::setDialOutcome(DialOutcome::Hang);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(QStringLiteral("Away"))), 0);
    // Idle means that no event is waiting to be delivered, not that no dial is open: the wait
    // succeeds while dialInProgress() stays true.
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(script(), QStringList { "state 3 type 0 Away" });
    QVERIFY(SdkSim::dialInProgress());

    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 0);
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(script(), (QStringList { "state 3 type 0 Away", "state 9 type 0 Away" }));
    QVERIFY(!SdkSim::dialInProgress());
    QVERIFY(SdkSim::connections().isEmpty());

    // A cancel in the middle of a succeeding dial drops the rest of its script.
    SdkSim::setDialOutcome(DialOutcome::Succeed);
    // The long delay leaves time to cancel between message 7701 and the next step.
    SdkSim::setStepDelay(300);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_NDIS, profileRecord(QStringLiteral("Late"))), 0);
    // Two events come from the first dial and its cancel, two from this one: connecting and
    // message 7701. The cancel therefore lands in mid-script, and mid(2) below skips the earlier
    // pair.
    QTRY_COMPARE(int(received().size()), 4);
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 0);
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(script().mid(2), (QStringList { "state 3 type 2 Late", "message 7701", "state 9 type 2 Late" }));
    QVERIFY(SdkSim::connections().isEmpty());
}

void TestSdk::hangingDialEndsAtTheBound()
{
    // Like a modem's driver, the simulator gives a dial up after the host's bound, in words.
    SdkBackend::setDialTimeout(1);
    SdkSim::setDialOutcome(DialOutcome::Hang);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(QStringLiteral("Away"))), 0);
    // Polls for the events instead of calling waitForIdle(), which returns while a dial is still
    // hanging and so would not wait for the bound.
    QTRY_COMPARE_WITH_TIMEOUT(
        script(), (QStringList { "state 3 type 0 Away", "message 7607", "state 5 type 0 Away" }), 10000);
    QVERIFY(!SdkSim::dialInProgress());
    // Zero brings back the default bound. It is set through SdkBackend, so the test restores it
    // itself for those that follow.
    SdkBackend::setDialTimeout(0);
    QCOMPARE(SdkBackend::dialTimeoutMs(), SdkBackend::kDefaultDialTimeoutS * 1000);
}

void TestSdk::cancelWithoutDialReportsNothing()
{
    // Nothing was cancelled, so the answer is not 0.
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 1);
    QVERIFY(SdkSim::waitForIdle());
    QVERIFY(received().empty());

    // A failing cancel leaves the hanging dial alone.
    SdkSim::setDialOutcome(DialOutcome::Hang);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(QStringLiteral("Away"))), 0);
    // The scripted answer replaces the cancel's effect as well as its result: no event is sent and
    // the dial stays open.
    SdkSim::setResult(Fn::CancelConnect, 4);
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 4);
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(script(), QStringList { "state 3 type 0 Away" });
    QVERIFY(SdkSim::dialInProgress());
}

void TestSdk::disconnectAndDropLeaveTheList()
{
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(QStringLiteral("Office"))), 0);
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(SdkSim::connections().size(), 1);
    // Remembers how many events the dial produced, so the checks below look just at what came
    // after it.
    const int afterDial = int(received().size());

    const QString name = QStringLiteral("Office");
    QCOMPARE(
        UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(name.utf16()), CONNECT_TYPE_DIALUP),
        0);
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(script().mid(afterDial), (QStringList { "state 4 type 0 Office", "state 0 type 0 Office" }));
    QVERIFY(SdkSim::connections().isEmpty());
    const QList<SdkSim::CallRecord> disconnects = SdkSim::calls(Fn::Disconnect);
    QCOMPARE(disconnects.size(), 1);
    QCOMPARE(disconnects.first().textArg, name);
    QCOMPARE(disconnects.first().intArg, int(CONNECT_TYPE_DIALUP));

    // A disconnect during a dial ends the dial.
    SdkSim::setDialOutcome(DialOutcome::Hang);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(QStringLiteral("Away"))), 0);
    // A disconnect drops the dial's undelivered events; let the connecting report arrive first.
    QTRY_VERIFY(script().contains(QStringLiteral("state 3 type 0 Away")));
    // The disconnect names Office while the open dial is for Away and the list is empty. It still
    // answers 0, ends that dial and reports the name it was given.
    QCOMPARE(
        UTPS_NetConnectSrv_Disconnect(reinterpret_cast<const UTPS_WCHAR*>(name.utf16()), CONNECT_TYPE_DIALUP),
        0);
    QVERIFY(SdkSim::waitForIdle());
    QVERIFY(!SdkSim::dialInProgress());
    QCOMPARE(UTPS_NetConnectSrv_CancelConnect(), 1);
    QVERIFY(SdkSim::waitForIdle());
    // Skips the first dial's events and the two from the first disconnect.
    QCOMPARE(script().mid(afterDial + 2),
        (QStringList { "state 3 type 0 Away", "state 4 type 0 Office", "state 0 type 0 Office" }));

    // The line drops under a connected NDIS entry; the Wi-Fi entry stays.
    SdkSim::setConnections({ { QStringLiteral("Wireless"), CONNECT_STATE_CONNECTED, CONNECT_TYPE_WIFI },
        { QStringLiteral("Fast"), CONNECT_STATE_CONNECTED, CONNECT_TYPE_NDIS } });
    const int beforeDrop = int(received().size());
    // A dropped line is reported with state 0 alone, without the state 4 that precedes it in a
    // requested disconnect.
    SdkSim::dropConnection();
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(script().mid(beforeDrop), QStringList { "state 0 type 2 Fast" });
    const QVector<SdkSim::ConnectionEntry> left = SdkSim::connections();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().type, int(CONNECT_TYPE_WIFI));
}

void TestSdk::failedConnectSchedulesNothing()
{
    // A scripted failure is still logged as a call, but it starts no dial and sends no event.
    SdkSim::setResult(Fn::Connect, 13);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(QStringLiteral("Office"))), 13);
    QCOMPARE(SdkSim::callCount(Fn::Connect), 1);
    QVERIFY(!SdkSim::dialInProgress());
    QVERIFY(SdkSim::waitForIdle());
    QVERIFY(received().empty());
}

void TestSdk::resetDropsCallbackScriptAndValues()
{
    // The long delay makes sure that the reset falls after the connecting report and before the
    // rest of the failing script.
    SdkSim::setStepDelay(200);
    SdkSim::setSimStatus(0);
    SdkSim::setResult(Fn::IsReady, 9);
    SdkSim::setDialOutcome(DialOutcome::Fail);
    QCOMPARE(UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(QStringLiteral("Office"))), 0);
    QTRY_COMPARE(int(received().size()), 1);

    SdkSim::reset();
    QVERIFY(!SdkSim::callbackRegistered());
    QVERIFY(!SdkSim::dialInProgress());
    QVERIFY(SdkSim::calls().isEmpty());
    QCOMPARE(SdkSim::deliveredEvents(), 0);
    QCOMPARE(SdkSim::dialOutcome(), DialOutcome::Succeed);
    QCOMPARE(UTPS_NetConnectSrv_IsReady(CONNECT_TYPE_DIALUP), 0);
    int sim = -1;
    QCOMPARE(UTPS_DevSrv_GetSimStatus(&sim), 0);
    QCOMPARE(sim, 1);

    // What the dropped script still had to say never arrives.
    QCOMPARE(UTPS_NetConnectSrv_RegisterNetConnectEvent(recordEvent), 0);
    QVERIFY(SdkSim::waitForIdle());
    QCOMPARE(int(received().size()), 1);
}

void TestSdk::blockNextCall_data()
{
    QTest::addColumn<int>("fn");
    QTest::addColumn<int>("rc"); // answer of the unblocked call
    // clang-format off
    QTest::newRow("connect") << int(Fn::Connect) << 0;
    QTest::newRow("disconnect") << int(Fn::Disconnect) << 0;
    QTest::newRow("cancel without a dial") << int(Fn::CancelConnect) << 1;
    // clang-format on
}

// A second thread makes the blocked call while the test thread watches from outside. The test then
// makes the same call itself to see that the block is used up.
void TestSdk::blockNextCall()
{
    QFETCH(int, fn);
    QFETCH(int, rc);
    const int blockMs = 400;
    SdkSim::blockNextCall(Fn(fn), blockMs);
    const QString name = QStringLiteral("Office");

    const auto call = [&] {
        switch (Fn(fn)) {
        case Fn::Connect:
            return UTPS_NetConnectSrv_Connect(CONNECT_TYPE_DIALUP, profileRecord(name));
        case Fn::Disconnect:
            return UTPS_NetConnectSrv_Disconnect(
                reinterpret_cast<const UTPS_WCHAR*>(name.utf16()), CONNECT_TYPE_DIALUP);
        default:
            return UTPS_NetConnectSrv_CancelConnect();
        }
    };

    std::atomic<bool> returned { false };
    QElapsedTimer timer;
    // Started before the thread, so the measured time covers the whole block of 400 ms.
    timer.start();
    std::thread caller([&] {
        call();
        returned = true;
    });
    // Logged at entry, so a test can see a worker sitting inside the call; other calls
    // go on meanwhile.
    QTRY_COMPARE(SdkSim::callCount(Fn(fn)), 1);
    int sim = 0;
    QCOMPARE(UTPS_DevSrv_GetSimStatus(&sim), 0);
    caller.join();
    QVERIFY(returned);
    QVERIFY2(timer.elapsed() >= blockMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(SdkSim::calls(Fn(fn)).first().threadId != thisThread());

    // Only the next call: the one after it returns at once (bound far above a plain call).
    timer.restart();
    // The answer is checked here and not for the blocked call. The limit of 200 ms is half the
    // block, so a second block could not slip through.
    QCOMPARE(call(), rc);
    QVERIFY2(timer.elapsed() < blockMs / 2, qPrintable(QString::number(timer.elapsed())));
}

// The expected texts are in the format of describe(). For the PIN status, "8 310" is the value
// followed by the three bytes, which replace the preset 001.
void TestSdk::outValues_data()
{
    QTest::addColumn<int>("fn");
    QTest::addColumn<QString>("written");

    // clang-format off
    QTest::newRow("dial mode") << int(Fn::DSGetDialMode) << "2";
    QTest::newRow("sim status") << int(Fn::GetSimStatus) << "3";
    QTest::newRow("pin status") << int(Fn::GetPinStatus) << "8 310";
    QTest::newRow("rf switch") << int(Fn::GetRFSwitch) << "1/0";
    // outValues() sets 40 digits and 300 letters, of which 23 and 128 must come back, so both
    // texts have to be cut to fit the caller's buffers.
    QTest::newRow("imsi truncated") << int(Fn::GetImsiInfo) << QString(23, QLatin1Char('4'));
    QTest::newRow("product name truncated") << int(Fn::GetCustomizeName) << QString(128, QLatin1Char('M'));
    QTest::newRow("service status") << int(Fn::GetSrvStatus) << "4";
    // The largest unsigned 64-bit number and a negative duration show that all eight bytes and the
    // sign come through. "other 0" means that no byte outside the counters was touched.
    QTest::newRow("statistics") << int(Fn::GetStatisticsReport) << "18446744073709551615 77 -5 other 0";
    QTest::newRow("user data directory") << int(Fn::GetUserDataDirectory) << "/tmp/sdk-sim-data";
    // clang-format on
}

void TestSdk::outValues()
{
    QFETCH(int, fn);
    QFETCH(QString, written);

    // Every value is set for every row, and the plain numbers differ from one another, so a query
    // that returned its neighbour's value would fail.
    SdkSim::setDialMode(2);
    SdkSim::setSimStatus(3);
    SdkSim::setPinStatus(8);
    SdkSim::setRfSwitch(1, 0);
    SdkSim::setImsi(QByteArray(40, '4'));
    SdkSim::setCustomizeName(QByteArray(300, 'M'));
    SdkSim::setServiceStatus(4);
    SdkSim::setStatistics(Q_UINT64_C(18446744073709551615), 77, -5);
    SdkSim::setUserDataDirectory(QStringLiteral("/tmp/sdk-sim-data"));

    const QString preset = describe(Fn(fn), Outs());
    Outs ok;
    QCOMPARE(invoke(Fn(fn), ok), 0);
    QCOMPARE(describe(Fn(fn), ok), written);
    // For rows that do not ask for the directory the path is still null, and delete[] on null does
    // nothing.
    delete[] ok.path;

    // Now the same query is made to fail. It must pass on the scripted answer and leave fresh
    // out-values exactly as preset, and it still counts as a call, which makes two.
    SdkSim::setResult(Fn(fn), 7);
    QCOMPARE(SdkSim::result(Fn(fn)), 7);
    Outs failed;
    QCOMPARE(invoke(Fn(fn), failed), 7);
    QCOMPARE(describe(Fn(fn), failed), preset);
    QCOMPARE(SdkSim::callCount(Fn(fn)), 2);
}

QTEST_GUILESS_MAIN(TestSdk)
#include "tst_sdk.moc"
