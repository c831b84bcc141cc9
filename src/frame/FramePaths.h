#ifndef FRAMEPATHS_H
#define FRAMEPATHS_H

#include <QString>

// Where the frame finds the dial-up plug-in's folder and the translations, worked out from
// the folder of the frame's own executable, so an installed frame never reaches into the
// build tree and the build tree needs no installation. The installed layout wins when its
// plug-in is there; otherwise the build tree's stage folder next to bin/ is used if present.
class FramePaths {
public:
    // Folders of an installation, relative to the folder of the executable.
    struct Relative {
        QString pluginRoot;
        QString translations;
    };
    // The layout this build installs.
    static Relative installed();

    static FramePaths locate(const QString& binDir, const Relative& installedLayout = installed());

    // What the host answers for its plug-in library path: the folder that holds plugins/.
    QString pluginRoot() const { return m_strPluginRoot; }
    QString pluginFile() const;
    QString translationsDir() const { return m_strTranslations; }
    // The frame's private libraries and the modules it loads on first use: the installed
    // private library folder, or the build tree's lib/.
    QString libraryDir() const { return m_strLibraries; }
    // False when the stage folder of a build tree was chosen.
    bool isInstalled() const { return m_bInstalled; }

private:
    QString m_strPluginRoot;
    QString m_strTranslations;
    QString m_strLibraries;
    bool m_bInstalled = true;
};

#endif // FRAMEPATHS_H
