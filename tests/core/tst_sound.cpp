// The host's sound player: the sound library comes with the first sound, every play ends and
// says so once, and playing brings no network stack. A process of its own: no sound before.
#include <QDataStream>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "LhSound.h"

namespace {

// Writes a short silent 16-bit mono PCM WAV file.
bool writeWav(const QString& path, int milliseconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 rate = 8000;
    const quint32 samples = rate * static_cast<quint32>(milliseconds) / 1000;
    const quint32 dataSize = samples * 2;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataSize);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataSize;
    for (quint32 i = 0; i < samples; ++i)
        out << qint16(0);
    return out.status() == QDataStream::Ok;
}

} // namespace

class TestSound : public QObject {
    Q_OBJECT
private slots:
    void audioLoadedWithTheFirstSound();
    void soundWithoutFile();
    void soundPlaysOrGivesUp();
    void soundLoadsNoBearerPlugin();

private:
    QTemporaryDir m_dir;
};

namespace {
bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}
} // namespace

// A host starts without an audio library; the first sound brings it. Runs first: no sound before.
void TestSound::audioLoadedWithTheFirstSound()
{
    QVERIFY2(!mapped("libcanberra"), "the sound library loaded before any sound");
    LhSound sound(m_dir.path() + "/missing.wav");
    QVERIFY(mapped("libcanberra"));
}

void TestSound::soundWithoutFile()
{
    LhSound sound(m_dir.path() + "/missing.wav");
    QCOMPARE(sound.Path(), m_dir.path() + "/missing.wav");
    QSignalSpy finished(&sound, &LhSound::Finished);
    sound.Play();
    QVERIFY(finished.wait(2000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!sound.IsPlaying());
    sound.Stop();
    QCOMPARE(finished.count(), 1);
}

void TestSound::soundPlaysOrGivesUp()
{
    // Whether or not the machine has an audio device, playing ends and says so exactly once.
    const QString path = m_dir.path() + "/beep.wav";
    QVERIFY(writeWav(path, 200));
    auto* sound = new LhSound(path);
    QPointer<LhSound> guard(sound);
    QSignalSpy finished(sound, &LhSound::Finished);
    connect(sound, &LhSound::Finished, sound, &QObject::deleteLater);
    sound->Play();
    QVERIFY(sound->IsPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 8000);
    QCOMPARE(finished.count(), 1);

    LhSound stopped(path);
    QSignalSpy stoppedSpy(&stopped, &LhSound::Finished);
    stopped.Play();
    stopped.Stop();
    QCOMPARE(stoppedSpy.count(), 1);
    QVERIFY(!stopped.IsPlaying());

    // Played again at once: one end per play, the first play's late answer changes nothing.
    LhSound twice(path);
    QSignalSpy twiceSpy(&twice, &LhSound::Finished);
    twice.Play();
    twice.Play();
    QTRY_VERIFY_WITH_TIMEOUT(!twice.IsPlaying(), 12000);
    QCOMPARE(twiceSpy.count(), 1);
}

// Playing must not bring the network stack: a bearer plug-in waits on NetworkManager, and
// a hung one kept the process from ending.
void TestSound::soundLoadsNoBearerPlugin()
{
    const QString path = m_dir.path() + "/bearer.wav";
    QVERIFY(writeWav(path, 100));
    LhSound sound(path);
    QSignalSpy finished(&sound, &LhSound::Finished);
    sound.Play();
    QVERIFY(finished.wait(12000));
    QVERIFY2(!mapped("bearer"), "a bearer plug-in was loaded by playing a sound");
}

QTEST_MAIN(TestSound)
#include "tst_sound.moc"
