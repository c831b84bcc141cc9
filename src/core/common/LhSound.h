#ifndef LHSOUND_H
#define LHSOUND_H

#include <QObject>
#include <QString>

class QTimer;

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
    // The sound module's answer for the play numbered id (delivered on this object's thread).
    void onPlayEnded(quint32 id);

private:
    void endPlay();

    QString m_strPath;
    quint32 m_uId; // the play under way, 0 when none
    bool m_bPlaying;
    QTimer* m_pLimit = nullptr; // ends a play the sound server never reports, stopped with it
};

#endif // LHSOUND_H
