/*
 * Picks a backend name by precedence, hands it to SdkBackend and later reads the active name back
 * from there, so no state is kept here.
 */
#include "FrameModem.h"

#include <QFileInfo>
#include <QSettings>

#include "FrameOptions.h"
#include "SdkBackend.h"

namespace FrameModem {

QString choice(const FrameOptions& options, const QString& settingsFile)
{
    if (!options.modem.isEmpty())
        return options.modem;
    // A script file switches this branch off: with both --headless and --script, the settings file
    // still decides.
    const bool builtInSession
        = options.scriptFile.isEmpty() && (options.headless || FrameOptions::noDisplay());
    if (builtInSession)
        return QLatin1String(kSimulated);
    if (QFileInfo(settingsFile).isFile()) {
        const QSettings settings(settingsFile, QSettings::IniFormat);
        const QString key = QLatin1String(kSettingGroup) + '/' + QLatin1String(kSettingKey);
        // Only an exact "sim" under Frame/modem counts; any other value falls through to "auto".
        if (settings.value(key).toString() == QLatin1String(kSimulated))
            return QLatin1String(kSimulated);
    }
    return QStringLiteral("auto");
}

bool select(const QString& name)
{
    // The SDK's "auto" looks for the daemon in the background and never means the simulator.
    return SdkBackend::select(name);
}

bool simulated()
{
    return SdkBackend::current() == QLatin1String(kSimulated);
}

} // namespace FrameModem
