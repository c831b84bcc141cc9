// Qt Multimedia behind the first sound: the core library loads this module from its own
// folder when a sound is made, so that a host start links no audio stack. The effect is
// driven through its meta-object (properties source, loopCount, playing, status; slots
// play, stop; signals playingChanged, statusChanged).

#include <QSoundEffect>

extern "C" Q_DECL_EXPORT QObject* dialupCreateSoundEffect()
{
    return new QSoundEffect();
}
