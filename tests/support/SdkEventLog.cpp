/*
 * Collects what an SDK callback is told and what Qt logs, so that a test can ask about both
 * afterwards, whichever thread they came from. prepareBackend() sets the environment and installs
 * the log handler, recordEvent() turns each payload into an Event, and the query functions filter
 * what was stored. One mutex guards both lists. clearEvents() empties only the events; logged
 * lines accumulate until the process ends.
 */
#include "SdkEventLog.h"
#include "SdkText.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>

#include <cstdio>

namespace {

QMutex g_mutex;
QVector<SdkEventLog::Event> g_events;
QStringList g_log;
const char* g_verboseVariable = "";

void logHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg || qEnvironmentVariableIsSet(g_verboseVariable))
        fprintf(stderr, "%s\n", qPrintable(message));
    QMutexLocker lock(&g_mutex);
    g_log << message;
}

} // namespace

namespace SdkEventLog {

int recordEvent(int event, void* payload)
{
    if (!payload)
        return 0;
    Event e;
    e.event = event;
    e.thread = QThread::currentThreadId();
    // The event number decides how payload is read: a status record here, otherwise
    // zero-terminated UTF-16 text, with state and type left at -1. The text is copied, so nothing
    // points into payload afterwards.
    if (event == EVENT_NETCONNECT_NETSTATUS) {
        const auto* status = static_cast<const _UTPS_ST_CONNECTSTATUS*>(payload);
        e.state = status->enState;
        e.type = status->enType;
        e.text = QString::fromUtf16(status->szName);
    } else {
        e.text = QString::fromUtf16(static_cast<const char16_t*>(payload));
    }
    QMutexLocker lock(&g_mutex);
    g_events << e;
    return 1;
}

QVector<Event> events()
{
    QMutexLocker lock(&g_mutex);
    return g_events;
}

QVector<int> states()
{
    QVector<int> list;
    // Iterates over a copy: events() has released g_mutex, which is not recursive, so holding it
    // here would deadlock.
    for (const Event& e : events()) {
        if (e.event == EVENT_NETCONNECT_NETSTATUS)
            list << e.state;
    }
    return list;
}

QString wordsOf(const QString& text)
{
    bool number = false;
    // "12" is looked up as words number 12; "12 s" fails to parse and comes back unchanged.
    const int key = text.toInt(&number);
    return number ? SdkText::english(SdkText::Words(key)) : text;
}

QStringList texts()
{
    QStringList list;
    for (const Event& e : events()) {
        if (e.event == EVENT_NETCONNECT_ONCONNECTMESSAGE)
            list << wordsOf(e.text);
    }
    return list;
}

void clearEvents()
{
    QMutexLocker lock(&g_mutex);
    g_events.clear();
}

void prepareBackend(
    const QString& busAddress, const char* backend, const QString& dataDir, const char* verboseVariable)
{
    // Read by the backend at its first call, which comes after this.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.toUtf8());
    qputenv("DIALUP_MODEM", backend);
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataDir));
    QLoggingCategory::setFilterRules(QStringLiteral("dialup.sdk.%1.debug=true").arg(QLatin1String(backend)));
    // Only the pointer is kept, so the string must outlive the handler, as a literal does.
    g_verboseVariable = verboseVariable;
    qInstallMessageHandler(logHandler);
}

void releaseLog()
{
    // Brings back Qt's default handler, not one installed earlier; logCount() still sees the kept
    // lines.
    qInstallMessageHandler(nullptr);
}

int logCount(const QString& part)
{
    QMutexLocker lock(&g_mutex);
    int n = 0;
    for (const QString& line : qAsConst(g_log))
        n += line.contains(part) ? 1 : 0;
    return n;
}

_UTPS_ST_DIALUPPROFILE profileRecord(const ProfileFields& fields)
{
    _UTPS_ST_DIALUPPROFILE record;
    // copyText() writes no terminator, so this zeroing is what ends each string.
    std::memset(&record, 0, sizeof(record));
    copyText(record.szProfileName, fields.name);
    copyText(record.szAPN, fields.apn);
    copyText(record.szUserName, fields.user);
    copyText(record.szPassword, fields.password);
    copyText(record.szDialNumber, fields.number);
    copyText(record.szAuthProtocol, fields.auth);
    copyText(record.szPrimaryDNS, fields.dns1);
    copyText(record.szSecondaryDNS, fields.dns2);
    return record;
}

QVector<Entry> connectionList()
{
    _UTPS_ST_CONNECTSTATUS* list = nullptr;
    int count = -1;
    QVector<Entry> entries;
    if (UTPS_NetConnectSrv_GetConnectionStatus(&list, &count) != 0)
        return entries;
    for (int i = 0; i < count; ++i)
        entries << Entry { QString::fromUtf16(list[i].szName), list[i].enState, list[i].enType };
    UTPS_NetConnectSrv_ReleaseConnectionStatus(list);
    return entries;
}

} // namespace SdkEventLog
