/*
 * Turns a backend's reason for having no modem into a pair of translation keys, and words the
 * record line for automatic choice. Both functions keep no state of their own, but autoChoice()
 * also asks SdkBackend which backend is current.
 */
#include "NoModemReason.h"

namespace NoModemReason {

// The pointers refer to string literals, so the result stays valid for the whole run.
Keys keys(SdkBackend::Reason reason, const QString& backend)
{
    switch (reason) {
    case SdkBackend::Reason::NoSystemBus:
        return { "IDS_FRAME_NO_SYSTEM_BUS", "IDS_FRAME_NOTICE_NO_SYSTEM_BUS" };
    // Only these two names have their own text; another one, "auto" included, leaves the switch
    // and gets the "no device" pair.
    case SdkBackend::Reason::DaemonNotRunning:
        if (backend == QLatin1String("modemmanager"))
            return { "IDS_FRAME_MM_NOT_RUNNING", "IDS_FRAME_NOTICE_MM_NOT_RUNNING" };
        if (backend == QLatin1String("networkmanager"))
            return { "IDS_FRAME_NM_NOT_RUNNING", "IDS_FRAME_NOTICE_NM_NOT_RUNNING" };
        break;
    // Here "auto" has a text of its own as well.
    case SdkBackend::Reason::Waiting:
        if (backend == QLatin1String("modemmanager"))
            return { "IDS_FRAME_MM_WAITING", "IDS_FRAME_NOTICE_MM_WAITING" };
        if (backend == QLatin1String("networkmanager"))
            return { "IDS_FRAME_NM_WAITING", "IDS_FRAME_NOTICE_NM_WAITING" };
        if (backend == QLatin1String("auto"))
            return { "IDS_FRAME_AUTO_WAITING", "IDS_FRAME_NOTICE_AUTO_WAITING" };
        break;
    case SdkBackend::Reason::NoDaemon:
        return { "IDS_FRAME_NO_DAEMON", "IDS_FRAME_NOTICE_NO_DAEMON" };
    case SdkBackend::Reason::None:
        break;
    }
    return { "IDS_FRAME_NO_DEVICE", "IDS_FRAME_NOTICE_NO_DEVICE" };
}

QString autoChoice(SdkBackend::Reason reason)
{
    const QString backend = SdkBackend::current();
    // Tested before the reason, so a backend already chosen is named even if reason is NoDaemon.
    if (backend != QLatin1String("auto"))
        return QStringLiteral("modem auto: %1").arg(backend);
    if (SdkBackend::Reason::NoDaemon == reason)
        return QStringLiteral("modem auto: no modem daemon runs");
    return QString();
}

} // namespace NoModemReason
