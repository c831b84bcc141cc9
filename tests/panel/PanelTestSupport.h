#ifndef PANELTESTSUPPORT_H
#define PANELTESTSUPPORT_H

// Helpers shared by the panel suites: the configuration fixture, band images, a translator
// for a few keys, and a holder that frees a panel's widgets without destroying the dialog
// singletons (those are destroyed for good, so only the last test of a suite may do it).

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "BackgroundWidget.h"
#include "DialupUIConfig.h"
#include "DialupUIPanel.h"
#include "HostFixture.h"
#include "KeyTranslator.h"

namespace PanelTest {

// Copies the panel's DialupUIConfig.xml into the host's plug-in folder.
inline bool installConfig(HostFixture& host)
{
    const QString target = host.pluginDataPath() + QStringLiteral("DialupUIConfig.xml");
    QDir().mkpath(host.pluginDataPath());
    QFile::remove(target);
    return QFile::copy(QStringLiteral(DIALUP_FIXTURE_DIR "/panel/DialupUIConfig.xml"), target);
}

// A band image of the given size in the plug-in folder.
inline bool writeBandImage(
    HostFixture& host, const QString& name, const QSize& size, const QColor& colour = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(host.pluginDataPath() + name, "PNG");
}

// Owns a panel; frees its widget tree and record on destruction (not the dialogs).
struct PanelHolder {
    std::unique_ptr<DialupUIPanel> panel { new DialupUIPanel };
    QPointer<BackgroundWidget> mainFrame;

    bool init()
    {
        const bool ok = panel->Init();
        mainFrame = panel->m_pWidgetMainFrame;
        return ok;
    }
    ~PanelHolder()
    {
        delete mainFrame.data();
        delete panel->m_pDialupUIConfig;
    }
    DialupUIPanel* operator->() const { return panel.get(); }
};

// The panel's configuration file with the band on and the given values, as a host ships it;
// a panel made after this reads them at its Init.
inline bool configureBand(HostFixture& host, const QString& name, const QString& align, const QString& rect,
    const QString& alignRTL = QStringLiteral("0"))
{
    QFile file(host.pluginDataPath() + QStringLiteral("DialupUIConfig.xml"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<utpsdoc><common><BandSetting>"
                         "<displayband>1</displayband><bandname>%1</bandname><align>%2</align>"
                         "<alignRTL>%3</alignRTL><rect>%4</rect></BandSetting></common></utpsdoc>\n")
              .arg(name.toHtmlEscaped(), align.toHtmlEscaped(), alignRTL.toHtmlEscaped(),
                  rect.toHtmlEscaped());
    return file.write(text.toUtf8()) > 0;
}

} // namespace PanelTest

#endif // PANELTESTSUPPORT_H
