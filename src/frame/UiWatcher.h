#ifndef UIWATCHER_H
#define UIWATCHER_H

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Follows the windows a run shows, for the run record: the message dialog's text as it
// changes ("dialog-text ..."), message dialog and other windows appearing and going, and,
// with a screenshot folder, a PNG of each window when it appears or its text changes; and the
// main window's first paint ("window painted"), which the start benchmark times.
// Polls in the GUI thread; the plug-in's dialogs offer no signal for their text.
class UiWatcher : public QObject {
    Q_OBJECT
public:
    explicit UiWatcher(QWidget* mainWindow, QObject* parent = nullptr);

    void setScreenshotDir(const QString& dir);
    QString screenshotDir() const { return m_strDir; }
    void start(int intervalMs = 10);
    void stop();
    // One pass now (the script calls it before checking, so nothing is missed).
    void poll();
    // Saves widget as <dir>/<name>.png; the path, or empty without a folder or on failure.
    QString saveScreenshot(QWidget* widget, const QString& name);

    // The first widget with that object name among all top-level widgets and their
    // children; visibleOnly skips hidden ones.
    static QWidget* findWidget(const QString& objectName, bool visibleOnly = false);
    static QString messageDialogText();
    static bool messageDialogVisible();
    // A file name part made of the first words of text ("Connecting-to-Internet").
    static QString slug(const QString& text);

signals:
    // The main window's first paint is under way.
    void painted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString windowName(QWidget* window) const;

    QPointer<QWidget> m_pMainWindow;
    QTimer m_timer;
    QString m_strDir;
    int m_iShot = 0;
    bool m_bDialogVisible = false;
    QString m_strDialogText;
    QHash<QWidget*, bool> m_visible;
};

#endif // UIWATCHER_H
