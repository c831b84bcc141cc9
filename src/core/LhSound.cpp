#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "HostInternal.h"
#include "LhSound.h"

namespace {
// How long a sound may take to start before it counts as unplayable.
constexpr int kStartLimitMs = 3000;

// Destroying a QSoundEffect can wait for Qt's sample loader thread, and that thread does not
// end while any sample is still loading (without a sound server it may never finish): the GUI
// thread would hang. So effects are never destroyed; an idle one is kept per file and reused.
// Held through a pointer that is never freed, so the effects stay reachable to the end.
QHash<QString, QList<QSoundEffect*>>& idleEffects()
{
    static auto* pool = new QHash<QString, QList<QSoundEffect*>>();
    return *pool;
}

QSoundEffect* takeEffect(const QString& path)
{
    QList<QSoundEffect*>& idle = idleEffects()[path];
    QSoundEffect* effect = idle.isEmpty() ? new QSoundEffect() : idle.takeLast();
    if (effect->source().isEmpty() && QFileInfo::exists(path))
        effect->setSource(QUrl::fromLocalFile(path));
    return effect;
}
} // namespace

LhSound::LhSound(const QString& path)
    : QObject(nullptr)
    , m_strPath(path)
    , m_pEffect(takeEffect(path))
    , m_bPlaying(false)
{
    m_pEffect->setLoopCount(1);

    connect(m_pEffect, &QSoundEffect::playingChanged, this, [this]() {
        if (m_bPlaying && !m_pEffect->isPlaying()) {
            m_bPlaying = false;
            emit Finished();
        }
    });
    connect(m_pEffect, &QSoundEffect::statusChanged, this, [this]() {
        if (m_bPlaying && m_pEffect->status() == QSoundEffect::Error) {
            m_bPlaying = false;
            emit Finished();
        }
    });
}

LhSound::~LhSound()
{
    disconnect(m_pEffect, nullptr, this, nullptr);
    m_pEffect->stop();
    idleEffects()[m_strPath].append(m_pEffect);
}

void LhSound::Play()
{
    if (m_bPlaying) {
        m_bPlaying = false;
        m_pEffect->stop();
    }
    m_bPlaying = true;
    if (m_pEffect->source().isEmpty() || m_pEffect->status() == QSoundEffect::Error) {
        qCDebug(lcHost) << "LhSound: cannot play" << m_strPath;
        // Queued so that a receiver may delete this object from its slot.
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (m_bPlaying) {
                    m_bPlaying = false;
                    emit Finished();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    m_pEffect->play();
    QTimer::singleShot(kStartLimitMs, this, [this]() {
        // Without a sound server the effect claims to play while it stays loading for good.
        if (m_bPlaying && (m_pEffect->status() != QSoundEffect::Ready || !m_pEffect->isPlaying())) {
            qCDebug(lcHost) << "LhSound: playing never started" << m_strPath;
            m_bPlaying = false;
            m_pEffect->stop();
            emit Finished();
        }
    });
}

void LhSound::Stop()
{
    if (!m_bPlaying)
        return;
    m_bPlaying = false;
    m_pEffect->stop();
    emit Finished();
}

bool LhSound::IsPlaying() const
{
    return m_bPlaying;
}

QString LhSound::Path() const
{
    return m_strPath;
}
