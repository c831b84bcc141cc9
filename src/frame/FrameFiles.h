#ifndef FRAMEFILES_H
#define FRAMEFILES_H

#include <QList>
#include <QString>

#include <memory>

class QTemporaryDir;

// The frame's settings file and session log, checked at start with the rule of every file of
// ours (HostFiles): a file that cannot be used is left exactly as it is, and the user is told.
// Without a usable settings.ini the host's store runs on a private copy for this session only.
// GUI thread.
class FrameFiles {
public:
    FrameFiles();
    ~FrameFiles();

    // Points the host's settings store at path or, when path cannot be used, at the private
    // copy (printed as "error settings PATH cannot be used: WHY"). True when the store in use
    // is new and wants its defaults.
    bool useSettings(const QString& path);
    // Checks the session log at path (printed as "error sessions ..."); appends check again.
    void checkSessionLog(const QString& path);
    // The same, found while writing: true the first time this reason is seen.
    bool sessionLogFailed(const QString& path, const QString& why);

    // What the user has not been told yet, in the language now loaded: one paragraph per file
    // that cannot be used; empty when there is nothing new.
    QString takeUntold();

private:
    struct Problem {
        const char* key;
        QString path;
        QString why;
    };
    void refuse(const char* what, const char* key, const QString& path, const QString& why);

    std::unique_ptr<QTemporaryDir> m_pPrivateSettings;
    QList<Problem> m_problems;
    int m_iTold = 0;
};

#endif // FRAMEFILES_H
