#ifndef REALDAEMONS_H
#define REALDAEMONS_H

#include <QProcess>
#include <QString>
#include <QStringList>

// The real ModemManager (and NetworkManager) with our fake modem, in namespaces of their own
// (world.py): started for one test, stopped by stop() or the destructor, on every exit path;
// a test executable that dies closes world.py's input, which stops it too.
class RealDaemons {
public:
    struct Options {
        bool networkManager = false;
        QString pin; // the SIM asks for it from the start
        bool pppOnly = false; // no network port: the modem can only dial a serial (PPP) call
        // NetworkManager checks connectivity against a responder at the far end ("check on|off").
        bool connectivityCheck = false;
    };

    ~RealDaemons();

    // Empty where this machine can make the namespaces, else why not (one line). Decided by
    // trying: a fault of ours is not a reason to skip.
    static QString cannotRun();

    // Starts everything below dir and waits until the modem is there. False with skip set
    // where this machine cannot make namespaces, false with error set on a fault.
    bool start(const QString& dir, const Options& options, QString* skip, QString* error);
    void stop();

    // One command of world.py (modem ..., traffic on|off, ping, addr, nm ...): its answer.
    QString command(const QString& line, int limitMs = 60000);
    bool ok(const QString& line, int limitMs = 60000) { return command(line, limitMs).startsWith("ok"); }

    QString busAddress() const { return m_bus; }
    // The end of the daemons' and the modem's logs, for a failure message.
    QString logs() const;

private:
    QString readLine(int limitMs);

    QProcess m_world;
    QString m_dir;
    QString m_bus;
};

#endif // REALDAEMONS_H
