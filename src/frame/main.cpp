// dialup-frame: the demo main frame around the dial-up plug-in and the simulated modem.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLoggingCategory>
#include <QTextStream>
#include <QTimer>
#include <memory>

#include "FrameHost.h"
#include "FrameModem.h"
#include "FrameOptions.h"
#include "FrameOutput.h"
#include "ProfileStore.h"
#include "ScriptRunner.h"
#include "SdkBackend.h"
#include "UiWatcher.h"

int main(int argc, char** argv)
{
    // The built-in script lives in the static frame library, whose resources are not
    // registered unless asked for.
    Q_INIT_RESOURCE(frame);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    FrameOptions options;
    QString error;
    if (!FrameOptions::parse(arguments, &options, &error)) {
        QTextStream(stderr) << "dialup-frame: " << error << "\n" << FrameOptions::usage();
        return 2;
    }
    if (options.help) {
        QTextStream(stdout) << FrameOptions::usage();
        return 0;
    }
    // Without a display, or for a script, the session runs on the offscreen platform.
    const bool scripted = options.headless || !options.scriptFile.isEmpty() || FrameOptions::noDisplay();
    if (scripted && !(options.show && !FrameOptions::noDisplay()))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Quiet by default: our debug lines only when asked for. QT_LOGGING_RULES is applied after
    // these rules, so a user's own filter still wins.
    if (!options.verbose)
        QLoggingCategory::setFilterRules(
            QStringLiteral("dialup.*.debug=false\nhost.*.debug=false\nframe.debug=false"));

    QApplication app(argc, argv);
    app.setApplicationName("dialup-frame");
    // Lets the desktop match windows to the menu entry and its icon.
    app.setDesktopFileName(QStringLiteral(DIALUP_APP_ID));
    app.setQuitOnLastWindowClosed(false);
    // The offscreen platform defaults to a large font; use a desktop-like size so
    // screenshots show what a user sees.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QFont font = app.font();
        font.setPointSize(9);
        app.setFont(font);
    }

    QString scriptText;
    if (scripted) {
        QFile file(
            options.scriptFile.isEmpty() ? QStringLiteral(":/frame/default.script") : options.scriptFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream(stderr) << "dialup-frame: cannot read " << file.fileName() << "\n";
            return 2;
        }
        scriptText = QString::fromUtf8(file.readAll());
    }

    // The SDK's backend is fixed by its first call; choose it before the host starts.
    FrameHost host(options);
    QFile styleSheet(QStringLiteral(":/frame/frame.qss"));
    if (styleSheet.open(QIODevice::ReadOnly | QIODevice::Text))
        host.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
    const QString modem = FrameModem::choice(options, host.configDir() + "/settings.ini");
    if (!FrameModem::select(modem)) {
        QTextStream(stderr) << "dialup-frame: cannot use the modem backend " << modem << "\n";
        return 2;
    }
    if (modem == QLatin1String("sim"))
        FrameOutput::line(QStringLiteral("modem simulated"));
    ScriptRunner runner(&host);
    if (scripted && !runner.load(scriptText, &error)) {
        QTextStream(stderr) << "dialup-frame: " << error << "\n";
        return 2;
    }
    if (scripted)
        host.useMessageResponder();
    if (!host.start()) {
        host.quit(1);
        return app.exec();
    }
    QString shots = options.screenshotDir;
    if (shots.isEmpty() && scripted && options.scriptFile.isEmpty())
        shots = host.dataDir() + "/screenshots";
    if (!shots.isEmpty()) {
        host.watcher()->setScreenshotDir(QDir(shots).absolutePath());
        FrameOutput::line(QStringLiteral("screenshots %1").arg(host.watcher()->screenshotDir()));
    }
    if (scripted) {
        // The script starts once the plug-in has reported the line's state at start (or
        // after a grace period), so that the record always begins the same way.
        auto* startOnce = new QTimer(&app);
        startOnce->setSingleShot(true);
        QObject::connect(startOnce, &QTimer::timeout, &runner, &ScriptRunner::start);
        auto stateSeen = std::make_shared<bool>(false);
        QObject::connect(&host, &FrameHost::stateChanged, startOnce, [startOnce, stateSeen]() {
            *stateSeen = true;
            if (startOnce->isActive())
                startOnce->start(0);
        });
        // The profile store's start (a large file read in the background, the keyring asked
        // after the first paint) ends first, as the script's steps expect what a user would
        // see; the grace period counts from there, as it did when that came before the window.
        const auto arm = [startOnce, stateSeen]() { startOnce->start(*stateSeen ? 0 : 1500); };
        ProfileStore* profiles = host.profiles();
        if (profiles && profiles->loading())
            QObject::connect(profiles, &ProfileStore::started, startOnce, arm);
        else
            arm();
    }
    return app.exec();
}
