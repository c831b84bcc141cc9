#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <dlfcn.h>

#include "HostInternal.h"
#include "LhSound.h"

namespace {
// An event sound lasts a moment: one that has not ended by then waits on a sound server
// that hangs, and counts as ended.
constexpr int kPlayLimitMs = 10000;

using DoneFn = void (*)(unsigned id, int error);
using PlayFn = int (*)(unsigned id, const char* path, DoneFn done);
using CancelFn = void (*)(unsigned id);

struct SoundModule {
    PlayFn play = nullptr;
    CancelFn cancel = nullptr;
};

// The sound module lies beside this library; it is loaded on the first sound only, so that
// a host that shows its window without a sound never loads an audio library.
const SoundModule& soundModule()
{
    static const SoundModule module = []() {
        SoundModule found;
        Dl_info self {};
        if (0 == dladdr(reinterpret_cast<void*>(&soundModule), &self) || nullptr == self.dli_fname) {
            qCWarning(lcHost) << "LhSound: cannot tell where the core library lies";
            return found;
        }
        QLibrary library(QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath()
            + QStringLiteral("/libdialup-sound.so"));
        found.play = reinterpret_cast<PlayFn>(library.resolve("dialupSoundPlay"));
        found.cancel = reinterpret_cast<CancelFn>(library.resolve("dialupSoundCancel"));
        if (nullptr == found.play || nullptr == found.cancel) {
            qCWarning(lcHost) << "LhSound: no sound module:" << library.errorString();
            found = SoundModule();
        }
        return found; // the module stays loaded: QLibrary does not unload on destruction
    }();
    return module;
}

// Every call into the module runs here: a sound server that hangs blocks this thread, never
// the caller's. It is never stopped or destroyed, so neither a quit nor the end of the process
// waits for it.
QObject* soundThread()
{
    static QObject* const worker = []() {
        auto* thread = new QThread();
        thread->setObjectName(QStringLiteral("dialup-sound"));
        thread->start();
        auto* object = new QObject();
        object->moveToThread(thread);
        return object;
    }();
    return worker;
}

// Sounds with a play under way, by play number; touched on the thread of the sounds only.
QHash<quint32, QPointer<LhSound>>& playing()
{
    static auto* table = new QHash<quint32, QPointer<LhSound>>();
    return *table;
}

// Receives the module's answers on the sounds' thread; never destroyed (answers may come late).
QObject*& answerReceiver()
{
    static QObject* receiver = nullptr;
    return receiver;
}

std::atomic<quint32> g_nextId { 0 };

// Any thread (the module's own).
void playEnded(unsigned id, int error)
{
    if (0 != error)
        qCDebug(lcHost) << "LhSound: the sound could not be played, error" << error;
    QObject* receiver = answerReceiver();
    if (nullptr == receiver)
        return;
    QMetaObject::invokeMethod(
        receiver,
        [id]() {
            const QPointer<LhSound> sound = playing().value(id);
            if (sound)
                QMetaObject::invokeMethod(sound.data(), "onPlayEnded", Q_ARG(quint32, id));
        },
        Qt::QueuedConnection);
}

void cancelPlay(quint32 id)
{
    const CancelFn cancel = soundModule().cancel;
    if (nullptr == cancel || 0 == id)
        return;
    QMetaObject::invokeMethod(
        soundThread(), [cancel, id]() { cancel(id); }, Qt::QueuedConnection);
}

} // namespace

LhSound::LhSound(const QString& path)
    : QObject(nullptr)
    , m_strPath(path)
    , m_uId(0)
    , m_bPlaying(false)
{
    soundModule();
    if (nullptr == answerReceiver())
        answerReceiver() = new QObject();
}

LhSound::~LhSound()
{
    if (0 != m_uId) {
        cancelPlay(m_uId);
        playing().remove(m_uId);
    }
}

void LhSound::endPlay()
{
    m_bPlaying = false;
    if (nullptr != m_pLimit)
        m_pLimit->stop();
    if (0 != m_uId) {
        playing().remove(m_uId);
        m_uId = 0;
    }
}

void LhSound::onPlayEnded(quint32 id)
{
    if (!m_bPlaying || id != m_uId)
        return;
    endPlay();
    emit Finished();
}

void LhSound::Play()
{
    if (m_bPlaying) {
        cancelPlay(m_uId);
        endPlay();
    }
    m_bPlaying = true;
    const PlayFn play = soundModule().play;
    if (nullptr == play || !QFileInfo(m_strPath).isFile()) {
        qCDebug(lcHost) << "LhSound: cannot play" << m_strPath;
        // Queued so that a receiver may delete this object from its slot.
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (m_bPlaying && 0 == m_uId) {
                    m_bPlaying = false;
                    emit Finished();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    quint32 id = ++g_nextId;
    if (0 == id)
        id = ++g_nextId;
    m_uId = id;
    playing().insert(id, this);
    const QByteArray file = QFile::encodeName(m_strPath);
    QMetaObject::invokeMethod(
        soundThread(),
        [play, id, file]() {
            const int rc = play(id, file.constData(), &playEnded);
            if (0 != rc)
                playEnded(id, rc);
        },
        Qt::QueuedConnection);
    // One timer per player, stopped when the play ends: no timer outlives the sound.
    if (nullptr == m_pLimit) {
        m_pLimit = new QTimer(this);
        m_pLimit->setSingleShot(true);
        m_pLimit->setInterval(kPlayLimitMs);
        connect(m_pLimit, &QTimer::timeout, this, [this]() {
            if (!m_bPlaying || 0 == m_uId)
                return;
            qCDebug(lcHost) << "LhSound: the sound server did not finish" << m_strPath;
            cancelPlay(m_uId);
            endPlay();
            emit Finished();
        });
    }
    m_pLimit->start();
}

void LhSound::Stop()
{
    if (!m_bPlaying)
        return;
    cancelPlay(m_uId);
    endPlay();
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
