#ifndef MMSPLUGIN_H
#define MMSPLUGIN_H

#include <QObject>
#include <QPointer>

#include "PluginInterfaces.h"
#include "SiblingInterfaces.h"

class QPushButton;

// The MMS plug-in: a button that asks the dial-up plug-in for a connection with the MMS
// profile (531 with wParam 125), and the replies it gets (2051 refused, 2052 dialogs
// hidden, 512 profiles changed) printed to the run record. GUI thread.
class MmsPlugin : public QObject, public IMMSUIPlugin, public INotify {
    Q_OBJECT
    Q_INTERFACES(IMMSUIPlugin INotify)
public:
    explicit MmsPlugin(QObject* parent = nullptr);

    QPushButton* createButton(QWidget* parent);
    void requestConnect();
    void retranslate();

    int Notify(unsigned int code, unsigned int wParam, unsigned int lParam) override;

private:
    QPointer<QPushButton> m_pButton;
};

#endif // MMSPLUGIN_H
