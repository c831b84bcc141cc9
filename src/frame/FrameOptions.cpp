/*
 * Turns the command line into a FrameOptions value or one error text. A single option table feeds
 * both the parser and the usage text, so an option added there appears in the help, but parse()
 * must still copy it into a field. Values are checked one after the other and the first failure
 * ends the parsing. The display check reads only the environment, so it needs no application
 * object.
 */
#include "FrameOptions.h"

#include <QCommandLineParser>

#include "ScriptRunner.h"
#include "SdkBackend.h"

namespace {

// An entry with a third string, the value name, takes a value; one without it is a flag to be
// queried with isSet().
QList<QCommandLineOption> optionList()
{
    return {
        { "config-dir", "Folder of settings.ini and profiles.ini.", "DIR" },
        { "data-dir", "Folder of the modem's user data and the statistics file.", "DIR" },
        { "script", "Run the script FILE (offscreen unless --show).", "FILE" },
        { "screenshot-dir", "Save PNGs of the main window and of each dialog shown in DIR.", "DIR" },
        { "sim-step-ms", "Delay between the simulated modem's events.", "MS" },
        { "dial-timeout",
            "Give up a dial that has not connected after S seconds (default: the setting Modem/dialTimeout, "
            "else 90).",
            "S" },
        { "language", "Start in language en or ar.", "LANG" },
        { "wifi", "Register the simulated Wi-Fi plug-in (combined panel)." },
        { "modem",
            "Modem to drive: auto (the real modem through NetworkManager, else ModemManager; the "
            "default), networkmanager or modemmanager (through that daemon), or sim (the simulated "
            "modem; also the default of the built-in session and after Modem > Use the simulated modem).",
            "KIND" },
        { "headless", "Run offscreen through the scripted session." },
        { "show", "With --script on a display: show the window while the script runs." },
        { "verbose", "Log the debug messages of the frame, the host and the plug-in." },
        { QStringList { "h", "help" }, "Show this help." },
    };
}

} // namespace

bool FrameOptions::parse(const QStringList& arguments, FrameOptions* out, QString* error)
{
    QCommandLineParser parser;
    // In this mode -modem sim means the same as --modem sim, instead of a cluster of one-letter
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(optionList());
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().first();
        return false;
    }
    // Filled apart from *out, so a rejected command line leaves the caller's options untouched.
    FrameOptions options;
    options.configDir = parser.value("config-dir");
    options.dataDir = parser.value("data-dir");
    options.scriptFile = parser.value("script");
    options.screenshotDir = parser.value("screenshot-dir");
    options.language = parser.value("language");
    options.wifi = parser.isSet("wifi");
    if (parser.isSet("modem"))
        options.modem = parser.value("modem");
    options.headless = parser.isSet("headless");
    options.show = parser.isSet("show");
    options.verbose = parser.isSet("verbose");
    options.help = parser.isSet("help");
    if (parser.isSet("sim-step-ms")) {
        bool ok = false;
        options.simStepMs = parser.value("sim-step-ms").toInt(&ok);
        // 0 is accepted; negative numbers are refused, which keeps -1 free to mean that the option
        // was not given.
        if (!ok || options.simStepMs < 0) {
            *error = QStringLiteral("--sim-step-ms needs a number of milliseconds");
            return false;
        }
    }
    if (parser.isSet("dial-timeout")) {
        bool ok = false;
        options.dialTimeoutS = parser.value("dial-timeout").toInt(&ok);
        // The upper bound is one day (24 x 3600 = 86400). 0 is refused because the field uses it
        // for an absent option.
        if (!ok || options.dialTimeoutS < 1 || options.dialTimeoutS > 86400) {
            *error = QStringLiteral("--dial-timeout needs a number of seconds from 1 to 86400");
            return false;
        }
    }
    // An empty value skips this check and counts as not given.
    if (!options.modem.isEmpty() && !SdkBackend::names().contains(options.modem)) {
        *error = QStringLiteral("--modem is one of ") + SdkBackend::names().join(QStringLiteral(", "));
        return false;
    }
    if (!options.language.isEmpty() && options.language != "en" && options.language != "ar") {
        *error = QStringLiteral("--language is en or ar");
        return false;
    }
    *out = options;
    return true;
}

QString FrameOptions::usage()
{
    QString text = QStringLiteral("usage: dialup-frame [options]\n");
    for (const QCommandLineOption& option : optionList()) {
        // The last name is the long one: h and help give --help. With its value name, --config-dir
        // DIR has 16 characters and is padded to 22, so the descriptions line up.
        QString names = "--" + option.names().last();
        if (!option.valueName().isEmpty())
            names += " " + option.valueName();
        text += QStringLiteral("  %1  %2\n").arg(names, -22).arg(option.description());
    }
    return text + QStringLiteral("session script commands (--script):\n") + ScriptRunner::usage();
}

bool FrameOptions::noDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only the start is compared, because a platform name may carry parameters after a colon.
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return true;
    // Unset and empty count alike, and either variable alone is enough for a display.
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
