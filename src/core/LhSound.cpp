#include <QFileInfo>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "HostInternal.h"
#include "LhSound.h"

namespace {
// How long a sound may take to start before it counts as unplayable.
constexpr int kStartLimitMs = 3000;
} // namespace

LhSound::LhSound(const QString& path)
    : QObject(nullptr)
    , m_strPath(path)
    , m_pEffect(new QSoundEffect(this))
    , m_bPlaying(false)
{
    m_pEffect->setLoopCount(1);
    if (QFileInfo::exists(path))
        m_pEffect->setSource(QUrl::fromLocalFile(path));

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

LhSound::~LhSound() = default;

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
