/*
 * Works out absolute folders from the executable's folder by testing for the plug-in file, first
 * in the installed layout, then in the stage folder. locate() fills the object once and the
 * getters read from it.
 */
#include "FramePaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kPluginFile[] = "/plugins/DialupUIPlugin/libDialupUIPlugin.so";

QString under(const QString& binDir, const QString& relative)
{
    // ".." is folded as text, whether or not the folder exists: /opt/x/bin with ../stage gives
    // /opt/x/stage.
    return QDir::cleanPath(QDir(binDir).absoluteFilePath(relative));
}

} // namespace

FramePaths::Relative FramePaths::installed()
{
    return { QStringLiteral(DIALUP_REL_PRIVATE_LIBDIR), QStringLiteral(DIALUP_REL_TRANSLATIONS) };
}

FramePaths FramePaths::locate(const QString& binDir, const Relative& installedLayout)
{
    FramePaths paths;
    paths.m_strPluginRoot = under(binDir, installedLayout.pluginRoot);
    paths.m_strTranslations = under(binDir, installedLayout.translations);
    // The plug-in's root is the private library folder of an installation.
    paths.m_strLibraries = paths.m_strPluginRoot;
    // pluginFile() builds on m_strPluginRoot, so the root must be set before this test.
    if (QFileInfo::exists(paths.pluginFile()))
        return paths;
    const QString stage = under(binDir, QStringLiteral("../stage"));
    if (QFileInfo::exists(stage + QLatin1String(kPluginFile))) {
        paths.m_strPluginRoot = stage;
        paths.m_strTranslations = stage + QStringLiteral("/translations");
        // Here the library folder and the plug-in root differ: FrameModule loads from lib/ beside
        // bin/, not from the stage.
        paths.m_strLibraries = under(binDir, QStringLiteral("../lib"));
        paths.m_bInstalled = false;
    }
    // Neither: the installed paths, so that the error names where the plug-in belongs.
    return paths;
}

QString FramePaths::pluginFile() const
{
    return m_strPluginRoot + QLatin1String(kPluginFile);
}
