#ifndef LHSOUND_H
#define LHSOUND_H

#include <QObject>
#include <QString>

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

private slots:
    void onEffectPlayingChanged();
    void onEffectStatusChanged();

private:
    QString m_strPath;
    QObject* m_pEffect; // the sound module's effect, null when that module cannot be loaded
    bool m_bPlaying;
};

#endif // LHSOUND_H
