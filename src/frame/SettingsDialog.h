#ifndef SETTINGSDIALOG_H
#define SETTINGSDIALOG_H

#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

class ISettingUIPlugin;
class QListWidget;
class QStackedWidget;

// The host's settings dialog: a list of pages, each either a plug-in's page driven through
// ISettingUIPlugin (shown in a container of the dialog, told of OK and Cancel) or a page of
// the frame's own. Every way of closing ends in exactly one OK or one Cancel per page, so a
// plug-in page is always detached again before its container goes. GUI thread.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // object answers ISettingUIPlugin; false when it does not or refuses to show.
    bool addPluginPage(const QString& name, QObject* object);
    // apply runs on OK.
    void addWidgetPage(const QString& name, const QString& title, QWidget* page, std::function<void()> apply);
    bool showPage(const QString& name);
    QString currentPage() const;
    QStringList pageNames() const;
    // Container of a plug-in page (tests check where the page was put).
    QWidget* pageContainer(const QString& name) const;

    void done(int result) override;

    static QSize pageSize() { return QSize(460, 300); }

private:
    struct Page {
        QString name;
        QPointer<QObject> object;
        ISettingUIPlugin* plugin = nullptr;
        QWidget* container = nullptr;
        std::function<void()> apply;
    };
    void finish(bool accepted);

    QListWidget* m_pList = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QList<Page> m_pages;
    bool m_bFinished = false;
};

#endif // SETTINGSDIALOG_H
