#ifndef BENCHDAEMONS_H
#define BENCHDAEMONS_H

// A private bus with our fake NetworkManager (which finds modem 0 as it starts) and
// ModemManager (with modem 0), for the benchmarks that run against frozen daemons. Freezing is
// SIGSTOP of the fake's process, as a daemon stuck in a call; everything is thawed and ended
// with the object.

#include <QProcess>
#include <QString>

struct BenchDaemons {
    QProcess bus;
    QProcess nm;
    QProcess mm;
    QString address;

    BenchDaemons() = default;
    BenchDaemons(const BenchDaemons&) = delete;
    BenchDaemons& operator=(const BenchDaemons&) = delete;
    ~BenchDaemons();

    // Why the daemons could not be set up, or empty.
    QString start();
    static void freeze(QProcess& daemon);
    static void thaw(QProcess& daemon);
};

#endif // BENCHDAEMONS_H
