#ifndef LHSOUND_H
#define LHSOUND_H

#include <QObject>
#include <QString>

class QSoundEffect;

// The host's sound player for short WAV files. GUI thread.
class LhSound : public QObject {
    Q_OBJECT
public:
    explicit LhSound(const QString& path);
    ~LhSound() override;

    void Play();
    void Stop();
    bool IsPlaying() const;
    QString Path() const;

signals:
    // Playing ended, by itself or by Stop().
    void Finished();

private:
    QString m_strPath;
    QSoundEffect* m_pEffect;
    bool m_bPlaying;
};

#endif // LHSOUND_H
