#ifndef FRAMEOPTIONS_H
#define FRAMEOPTIONS_H

#include <QString>
#include <QStringList>

// Command line of dialup-frame. Parsed before the application object exists, because the
// choice of the offscreen platform must be made first.
struct FrameOptions {
    QString configDir; // settings.ini and profiles.ini; default: XDG config folder
    QString dataDir; // SDK user data, statistics, screenshots; default: XDG data folder
    QString scriptFile; // a script to run; empty: the built-in one when headless
    QString screenshotDir; // where PNGs go; empty: none (headless default run: <data>/screenshots)
    QString language; // "en" or "ar" at start
    int simStepMs = -1; // simulator step delay; -1 keeps its default
    int dialTimeoutS = 0; // bound of a dial in seconds; 0: the setting Modem/dialTimeout, else 90
    bool wifi = false; // register the simulated Wi-Fi plug-in (combined panel)
    QString modem; // SDK backend, one of SdkBackend::names(); empty: see FrameModem::choice
    bool headless = false; // offscreen platform and a scripted session
    bool show = false; // with --script on a display: keep the window visible
    bool verbose = false; // our debug categories on (QT_LOGGING_RULES still decides last)
    bool help = false;

    // false with *error set on a bad command line.
    static bool parse(const QStringList& arguments, FrameOptions* out, QString* error);
    static QString usage();
    // True when there is no display to open a window on.
    static bool noDisplay();
};

#endif // FRAMEOPTIONS_H
