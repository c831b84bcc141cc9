#ifndef SCRIPTRUNNER_H
#define SCRIPTRUNNER_H

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <functional>

class FrameHost;

// Runs a session script line by line in the GUI thread, echoing each line (passwords
// masked). Waiting commands poll; a failed expectation or wait ends the run with exit
// code 1 and "FAIL line N: ...". Clicks are posted, never run inside the runner, so a
// dialog that opens its own event loop cannot stall the script.
class ScriptRunner : public QObject {
    Q_OBJECT
public:
    explicit ScriptRunner(FrameHost* host, QObject* parent = nullptr);

    // Parses the text; false with *error on an unknown command (nothing runs then).
    bool load(const QString& text, QString* error);
    void start();
    bool running() const { return m_bRunning; }

    // The line as echoed: passwords replaced by asterisks.
    static QString masked(const QStringList& words);

    // One script command: the name a line starts with, what it takes (shown when it is
    // misused and in the usage text) and the member that runs it.
    struct Command {
        const char* name;
        const char* usage;
        void (ScriptRunner::*run)(const QStringList& words);
    };
    static const QVector<Command>& commands();
    static const Command* command(const QString& name);
    // Every command's usage, one a line.
    static QString usage();

    // Numbers a script gives are bounded, so that no limit overflows: a wait of at most an
    // hour, at most 99 PIN attempts.
    static constexpr int kMaxWaitMs = 3600 * 1000;
    static constexpr int kMaxPinTries = 99;

private:
    // A waiting step: checked every few ms until true, or fails with the message at the limit.
    struct Wait {
        std::function<bool()> done;
        std::function<QString()> failure;
        int limitMs = 0;
    };
    void next();
    void runLine(const QStringList& words);
    void fail(const QString& message);
    void failUsage(const QStringList& words);
    void proceed();
    bool toInt(const QString& text, int* out);
    // The same, refused unless lowest <= number <= highest, with a message that says so.
    bool toInt(const QString& text, int* out, int lowest, int highest);
    int connectStatus() const;
    void poll();
    void waitUntil(std::function<bool()> done, std::function<QString()> failure, int limitMs);
    bool click(const QString& objectName);

    void runClick(const QStringList& words);
    void runAnswer(const QStringList& words);
    void runAuth(const QStringList& words);
    void runModem(const QStringList& words);
    void runPin(const QStringList& words);
    void runSwitch(const QStringList& words);
    void runMms(const QStringList& words);
    void runWifi(const QStringList& words);
    void runProfile(const QStringList& words);
    void runSetting(const QStringList& words);
    void runNotify(const QStringList& words);
    void runLanguage(const QStringList& words);
    void runWaitState(const QStringList& words);
    void runWaitNextState(const QStringList& words);
    void runWaitFile(const QStringList& words);
    void runExpectLabel(const QStringList& words);
    void runWaitLabel(const QStringList& words);
    void expectLabel(const QString& name, const QString& text, int limitMs);
    void runExpectDialog(const QStringList& words);
    void runExpectText(const QStringList& words);
    void runExpectButton(const QStringList& words);
    QString statisticsValue(const QString& tag) const;
    void runExpectFile(const QStringList& words);
    void runExpectDial(const QStringList& words);
    void runSettings(const QStringList& words);
    void runOpen(const QStringList& words);
    void runSleep(const QStringList& words);
    void runScreenshot(const QStringList& words);
    void runQuit(const QStringList& words);

    FrameHost* m_pHost = nullptr;
    QList<QPair<int, QStringList>> m_lines;
    // Statistics counters as the script found them ("expect-file stats TAG +N" counts from there).
    QHash<QString, QString> m_statsAtStart;
    int m_iNext = 0;
    int m_iCurrentLine = 0;
    // Position in the host's state record up to which states have been waited for.
    int m_iStateCursor = 0;
    bool m_bRunning = false;
    Wait m_wait;
    QElapsedTimer m_waitClock;
    QTimer m_pollTimer;
};

#endif // SCRIPTRUNNER_H
