/*
 * Decides whether the settings file and the session log can be used, and collects the refusals for
 * the user. HostFiles::problem() gives the reason, empty for a usable file; refuse() prints it and
 * appends it to m_problems, which takeUntold() reads later.
 */
#include "FrameFiles.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "FrameOutput.h"
#include "FrameText.h"
#include "HostApi.h"
#include "HostFiles.h"

#include <sys/stat.h>

FrameFiles::FrameFiles() = default;
// Defined here, where QTemporaryDir is a complete type, as the unique_ptr needs; the private
// folder is removed with it.
FrameFiles::~FrameFiles() = default;

bool FrameFiles::useSettings(const QString& path)
{
    const QString why = HostFiles::problem(path, HostApi::kMaxSettingsBytes);
    if (why.isEmpty()) {
        HostApi::setSettingsFile(path);
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) != 0;
    }
    refuse("settings", "IDS_FRAME_SETTINGS_UNUSABLE", path, why);
    // Defaults for this session, in a folder only we can enter; the refused file is never
    // read nor written.
    m_pPrivateSettings.reset(new QTemporaryDir);
    // If the temporary folder could not be created, the store gets an empty path.
    HostApi::setSettingsFile(m_pPrivateSettings->isValid()
            ? m_pPrivateSettings->filePath(QStringLiteral("settings.ini"))
            : QString());
    return true;
}

void FrameFiles::checkSessionLog(const QString& path)
{
    const QString why = HostFiles::problem(path, HostFiles::kAnySize);
    if (!why.isEmpty())
        sessionLogFailed(path, why);
}

bool FrameFiles::sessionLogFailed(const QString& path, const QString& why)
{
    // Both must match: the same file failing for a new reason is reported again.
    for (const Problem& known : qAsConst(m_problems)) {
        if (known.path == path && known.why == why)
            return false;
    }
    refuse("sessions", "IDS_FRAME_SESSIONS_UNUSABLE", path, why);
    return true;
}

void FrameFiles::refuse(const char* what, const char* key, const QString& path, const QString& why)
{
    FrameOutput::line(QStringLiteral("error %1 %2 cannot be used: %3").arg(QLatin1String(what), path, why));
    m_problems.append({ key, path, why });
}

QString FrameFiles::takeUntold()
{
    QStringList texts;
    // m_iTold keeps its place between calls: with 2 of 3 problems told, only the third is
    // returned.
    for (; m_iTold < m_problems.size(); ++m_iTold) {
        const Problem& problem = m_problems.at(m_iTold);
        texts << FrameText::tr(problem.key, problem.path, problem.why);
    }
    return texts.join(QStringLiteral("\n\n"));
}
