// The ModemManager backend's byte counters where the daemon has none: a bearer whose modem
// cannot report its counters (ReloadStatsSupported false) keeps rx-bytes and tx-bytes at 0
// however much passes. The line's bytes are then the kernel's counters of the bearer's network
// interface, from where they stood when the line came up.

#include "MmWorker.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <optional>

namespace {

constexpr int kReadEveryMs = 1000;

// An interface name as the kernel allows it: nothing that leaves its folder in /sys.
bool plainInterfaceName(const QString& name)
{
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9_.:-]{1,15}$"));
    return kName.match(name).hasMatch() && name != QLatin1String(".") && name != QLatin1String("..");
}

std::optional<quint64> kernelCounter(const QString& interfaceName, const char* which)
{
    QFile file(QStringLiteral("/sys/class/net/%1/statistics/%2").arg(interfaceName, QLatin1String(which)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const quint64 value = file.read(32).trimmed().toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

} // namespace

namespace Mm {

void MmWorker::watchCounters()
{
    Runtime& b = runtime();
    QString interfaceName;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        const auto found = b.cache.bearers.constFind(b.link.bearerPath);
        if (found == b.cache.bearers.constEnd() || found->statsReported)
            return;
        interfaceName = found->interfaceName;
    }
    if (!plainInterfaceName(interfaceName)) {
        qCDebug(lcMm) << "no counters for the bearer's interface" << SdkText::cut(interfaceName);
        return;
    }
    const std::optional<quint64> rx = kernelCounter(interfaceName, "rx_bytes");
    const std::optional<quint64> tx = kernelCounter(interfaceName, "tx_bytes");
    if (!rx || !tx) {
        // Not in this computer's network namespace, or gone already.
        qCDebug(lcMm) << "no kernel counters of" << interfaceName;
        return;
    }
    m_counters = Counters { b.link.generation, interfaceName, *rx, *tx };
    if (!m_pCountersTimer) {
        m_pCountersTimer = new QTimer(this);
        m_pCountersTimer->setInterval(kReadEveryMs);
        connect(m_pCountersTimer, &QTimer::timeout, this, &MmWorker::readCounters);
    }
    m_pCountersTimer->start();
}

void MmWorker::readCounters()
{
    Runtime& b = runtime();
    const std::optional<quint64> rx = kernelCounter(m_counters.interfaceName, "rx_bytes");
    const std::optional<quint64> tx = kernelCounter(m_counters.interfaceName, "tx_bytes");
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.link.phase != Phase::Connected || b.link.generation != m_counters.generation) {
        m_pCountersTimer->stop();
        return;
    }
    const auto found = b.cache.bearers.find(b.link.bearerPath);
    if (found == b.cache.bearers.end() || !rx || !tx)
        return;
    // A counter below its start: the interface was made anew, everything on it is this line's.
    found->rxBytes = *rx >= m_counters.rxStart ? *rx - m_counters.rxStart : *rx;
    found->txBytes = *tx >= m_counters.txStart ? *tx - m_counters.txStart : *tx;
}

} // namespace Mm
