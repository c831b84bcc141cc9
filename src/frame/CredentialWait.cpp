/*
 * Blocks the plug-in's area and holds the status bar's announcements from construction until the
 * ProfileStore signals credentialsKnown, then undoes both in finish(). When no credentials are
 * pending at construction, it connects nothing and stays idle.
 */
#include "CredentialWait.h"

#include <QWidget>

#include "ConnectionStatusPanel.h"
#include "FrameOutput.h"
#include "FrameText.h"
#include "ProfileStore.h"
#include "StatusBarPlugin.h"

CredentialWait::CredentialWait(
    ProfileStore* store, QWidget* area, ConnectionStatusPanel* panel, StatusBarPlugin* bar, QObject* parent)
    : QObject(parent)
    , m_pStore(store)
    , m_pArea(area)
    , m_pPanel(panel)
    , m_pBar(bar)
{
    if (nullptr == store || !store->credentialsPending())
        return;
    m_bWaiting = true;
    connect(store, &ProfileStore::credentialsKnown, this, &CredentialWait::finish);
    if (m_pArea)
        m_pArea->setEnabled(false);
    if (m_pBar)
        m_pBar->holdAnnouncements(true);
    m_strNotice = FrameText::tr("IDS_FRAME_NOTICE_KEYRING_WAIT");
    if (m_pPanel)
        m_pPanel->setNotice(m_strNotice);
    FrameOutput::line(QStringLiteral("keyring waiting"));
}

void CredentialWait::finish()
{
    if (!m_bWaiting)
        return;
    m_bWaiting = false;
    if (m_pArea)
        m_pArea->setEnabled(true);
    // Clears the notice only if it is still the one set here, so a sentence that replaced it
    // meanwhile stays on screen.
    if (m_pPanel && m_pPanel->notice() == m_strNotice)
        m_pPanel->setNotice(QString());
    if (m_pBar)
        m_pBar->holdAnnouncements(false);
    FrameOutput::line(QStringLiteral("keyring wait over"));
}
