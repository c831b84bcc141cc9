#ifndef COMMONUTILS_H
#define COMMONUTILS_H

#include <QDebug>
#include <QFontMetrics>
#include <QMessageBox>
#include <QString>
#include <QTime>
#include <QUrl>
#include <Qt>

class QAbstractButton;
class QDialog;
class QLabel;
class QThread;
class QWidget;

// The host's utilities. Settings, message box, browser and the widget helpers are for the
// GUI thread; GetSettings, IsShuttingDown, IsPluginAvailable and the thread counters are
// safe from any thread.
class CommonUtils {
public:
    // What ShowMessage answers: the button pressed, the third also for a closed box.
    static constexpr int kFirstButton = QMessageBox::Ok; // 1024
    static constexpr int kSecondButton = QMessageBox::No; // 65536
    static constexpr int kThirdButton = QMessageBox::Cancel; // 4194304

    // Text value of group/key in the host's settings store; empty when absent.
    static QString GetSettings(QString group, QString key);
    static void SetSettings(QString group, QString key, QString value);
    // Several {group, key, value} in one write of the file.
    static void SetSettings(const QList<QStringList>& entries);

    // Host message box. Returns 1024 (first button), 65536 (second), 4194304 (third or closed).
    // Button texts are keys the host translates itself; modal selects a modal box; when
    // dialog is given it receives the box.
    static int ShowMessage(QMessageBox::Icon icon, QWidget* parent, QString title, QString text,
        QString button1, QString button2, QString button3, bool modal, Qt::WindowFlags flags,
        QDialog** dialog, QString extra, bool lastFlag);

    static bool LaunchBrowser(QUrl url);
    // The host's installation directory; plug-in files lie below it in "/plugins/<name>/".
    static QString GetPluginLibraryPath();
    static bool IsMiniMode();
    static bool IsShuttingDown();
    static bool IsPluginAvailable(QString clsid);
    static QWidget* GetMainWindow();

    // Waits up to limit seconds for thread to finish; true when it has.
    static bool WaitForThreadToStop(QThread* thread, unsigned int limit);
    // Live count of worker threads, per source file; called at start and end of every run().
    static void ThreadCountInc(QString file, QString function);
    static void ThreadCountDec(QString file, QString function);

    // Sets the text, elided to the widget's width, with the full text as tool tip when cut.
    static void ElidedText(QLabel* label, QString text, Qt::TextElideMode mode);
    static void AbstractButtonElidedText(QAbstractButton* button, QString text, Qt::TextElideMode mode);

    // Elides the widget's current text to width, keeping the full text as tool tip when cut.
    template <typename T>
    static void setElidedTextForWidgetText(T* pChildWidget, int width, Qt::TextElideMode mode)
    {
        if (nullptr == pChildWidget) {
            qDebug("%s: %s: %s: %d: Exit NULL == pChildWidget",
                qPrintable(QTime::currentTime().toString("hh:mm:ss:zzz")), "CommonUtils.h",
                "setElidedTextForWidgetText", __LINE__);
            return;
        }
        const QString text = pChildWidget->text();
        const QFontMetrics metrics(pChildWidget->font());
        const QRect bounds = metrics.boundingRect(text);
        const int textWidth = bounds.right() - bounds.left();
        if (width <= textWidth) {
            pChildWidget->setToolTip(text);
            pChildWidget->setText(metrics.elidedText(text, mode, width));
        } else {
            pChildWidget->setToolTip(QString(""));
        }
    }
};

#endif // COMMONUTILS_H
