/*
 * Hands each notice to a one-thread pool, where send() opens its own session bus connection, makes
 * one blocking Notify call and closes the connection again. Notices go out one at a time, and a
 * failure ends in a debug line, not in a result for the caller of show().
 */
#include "DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QThreadPool>
#include <QVariantMap>
#include <QtConcurrent>

#include "FrameOutput.h"

namespace DesktopNotice {

namespace {

// Never destroyed: a destroyed pool would wait for a call a hung bus holds.
QThreadPool* pool()
{
    static QThreadPool* threads = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return threads;
}

void send(const QString& title, const QString& text)
{
    // Needs no lock: only the pool's single thread runs send().
    static int serial = 0;
    const QString name = QStringLiteral("dialup-frame-notice-%1").arg(++serial);
    {
        // The inner block drops this handle before disconnectFromBus(), as a connection still
        // referenced would stay open.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage call
                = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                    QStringLiteral("/org/freedesktop/Notifications"),
                    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
            // Servers may read markup in the body: ours is escaped to stay text.
            call << QStringLiteral("dialup-frame") << 0u << QStringLiteral("dialup-frame") << title
                 << text.toHtmlEscaped() << QStringList() << QVariantMap() << -1;
            // A call that gets no answer within 3000 ms also comes back as an error reply.
            const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
            if (QDBusMessage::ErrorMessage == reply.type())
                qCDebug(lcFrame) << "desktop notice not shown:" << reply.errorName();
        } else {
            qCDebug(lcFrame) << "desktop notice: no session bus";
        }
    }
    QDBusConnection::disconnectFromBus(name);
}

} // namespace

void show(const QString& title, const QString& text)
{
    QtConcurrent::run(pool(), &send, title, text);
}

} // namespace DesktopNotice
