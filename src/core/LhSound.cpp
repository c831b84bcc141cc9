#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <dlfcn.h>

#include "HostInternal.h"
#include "LhSound.h"

namespace {
// How long a sound may take to start before it counts as unplayable.
constexpr int kStartLimitMs = 3000;
// The effect's status values (Null, Loading, Ready, Error).
constexpr int kStatusReady = 2;
constexpr int kStatusError = 3;

using EffectFactory = QObject* (*)();

// The sound module lies beside this library; it is loaded on the first sound only, so that
// a host that shows its window without a sound never loads the audio stack.
EffectFactory effectFactory()
{
    static const EffectFactory factory = []() -> EffectFactory {
        Dl_info self {};
        if (0 == dladdr(reinterpret_cast<void*>(&effectFactory), &self) || nullptr == self.dli_fname) {
            qCWarning(lcHost) << "LhSound: cannot tell where the core library lies";
            return nullptr;
        }
        QLibrary module(QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath()
            + QStringLiteral("/libdialup-sound.so"));
        auto resolved = reinterpret_cast<EffectFactory>(module.resolve("dialupCreateSoundEffect"));
        if (nullptr == resolved)
            qCWarning(lcHost) << "LhSound: no sound module:" << module.errorString();
        return resolved; // the module stays loaded: QLibrary does not unload on destruction
    }();
    return factory;
}

int statusOf(const QObject* effect)
{
    return effect->property("status").toInt();
}

bool isPlaying(const QObject* effect)
{
    return effect->property("playing").toBool();
}

bool hasSource(const QObject* effect)
{
    return nullptr != effect && !effect->property("source").toUrl().isEmpty();
}

// Destroying an effect can wait for Qt's sample loader thread, and that thread does not
// end while any sample is still loading (without a sound server it may never finish): the GUI
// thread would hang. So effects are never destroyed; an idle one is kept per file and reused.
// Held through a pointer that is never freed, so the effects stay reachable to the end.
QHash<QString, QList<QObject*>>& idleEffects()
{
    static auto* pool = new QHash<QString, QList<QObject*>>();
    return *pool;
}

QObject* takeEffect(const QString& path)
{
    QList<QObject*>& idle = idleEffects()[path];
    QObject* effect = nullptr;
    if (!idle.isEmpty()) {
        effect = idle.takeLast();
    } else if (const EffectFactory factory = effectFactory()) {
        effect = factory();
    }
    if (nullptr != effect && !hasSource(effect) && QFileInfo::exists(path))
        effect->setProperty("source", QUrl::fromLocalFile(path));
    return effect;
}

} // namespace

LhSound::LhSound(const QString& path)
    : QObject(nullptr)
    , m_strPath(path)
    , m_pEffect(takeEffect(path))
    , m_bPlaying(false)
{
    if (nullptr == m_pEffect)
        return;
    m_pEffect->setProperty("loopCount", 1);
    connect(m_pEffect, SIGNAL(playingChanged()), this, SLOT(onEffectPlayingChanged()));
    connect(m_pEffect, SIGNAL(statusChanged()), this, SLOT(onEffectStatusChanged()));
}

LhSound::~LhSound()
{
    if (nullptr == m_pEffect)
        return;
    disconnect(m_pEffect, nullptr, this, nullptr);
    QMetaObject::invokeMethod(m_pEffect, "stop");
    idleEffects()[m_strPath].append(m_pEffect);
}

void LhSound::onEffectPlayingChanged()
{
    if (m_bPlaying && !isPlaying(m_pEffect)) {
        m_bPlaying = false;
        emit Finished();
    }
}

void LhSound::onEffectStatusChanged()
{
    if (m_bPlaying && statusOf(m_pEffect) == kStatusError) {
        m_bPlaying = false;
        emit Finished();
    }
}

void LhSound::Play()
{
    if (m_bPlaying) {
        m_bPlaying = false;
        if (nullptr != m_pEffect)
            QMetaObject::invokeMethod(m_pEffect, "stop");
    }
    m_bPlaying = true;
    if (!hasSource(m_pEffect) || statusOf(m_pEffect) == kStatusError) {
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
    QMetaObject::invokeMethod(m_pEffect, "play");
    QTimer::singleShot(kStartLimitMs, this, [this]() {
        // Without a sound server the effect claims to play while it stays loading for good.
        if (m_bPlaying && (statusOf(m_pEffect) != kStatusReady || !isPlaying(m_pEffect))) {
            qCDebug(lcHost) << "LhSound: playing never started" << m_strPath;
            m_bPlaying = false;
            QMetaObject::invokeMethod(m_pEffect, "stop");
            emit Finished();
        }
    });
}

void LhSound::Stop()
{
    if (!m_bPlaying)
        return;
    m_bPlaying = false;
    if (nullptr != m_pEffect)
        QMetaObject::invokeMethod(m_pEffect, "stop");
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
