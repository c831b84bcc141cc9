/*
 * Lets the user pick a country, provider and access point from the provider database, with the
 * SIM's own provider preselected. The constructor starts ProviderDatabase::load() on a worker and
 * leaves the boxes and Ok disabled; onLoaded() later fills them. The choice cascades: a new
 * country refills the providers, a new provider refills the access points, and each refill sets Ok
 * afresh. Rows stand in the same order as the lists in m_database, so a row number serves directly
 * as a list index.
 */
#include "ProviderDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "FrameOutput.h"
#include "FrameText.h"

ProviderDialog::ProviderDialog(const QString& databasePath, const QString& imsi, QWidget* parent)
    : QDialog(parent)
    , m_strImsi(imsi)
{
    setObjectName("Frame_dialogProvider");
    setWindowTitle(FrameText::tr("IDS_FRAME_PROVIDER_TITLE"));
    auto* layout = new QVBoxLayout(this);
    m_pStatus = new QLabel(FrameText::tr("IDS_FRAME_PROVIDER_LOADING"), this);
    m_pStatus->setObjectName("Frame_labelProviderStatus");
    m_pStatus->setTextFormat(Qt::PlainText);
    m_pStatus->setWordWrap(true);
    layout->addWidget(m_pStatus);
    auto* form = new QFormLayout;
    m_pCountry = new QComboBox(this);
    m_pCountry->setObjectName("Frame_comboProviderCountry");
    m_pProvider = new QComboBox(this);
    m_pProvider->setObjectName("Frame_comboProvider");
    m_pApn = new QComboBox(this);
    m_pApn->setObjectName("Frame_comboProviderApn");
    form->addRow(FrameText::tr("IDS_FRAME_PROVIDER_COUNTRY"), m_pCountry);
    form->addRow(FrameText::tr("IDS_FRAME_PROVIDER_NAME"), m_pProvider);
    form->addRow(FrameText::tr("IDS_FRAME_PROVIDER_APN"), m_pApn);
    layout->addLayout(form);
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Our own words: the standard buttons' texts would stay English (Qt's own catalogue is not loaded).
    m_pButtons->button(QDialogButtonBox::Ok)->setText(FrameText::tr("IDS_OK"));
    m_pButtons->button(QDialogButtonBox::Cancel)->setText(FrameText::tr("IDS_FRAME_CANCEL"));
    m_pButtons->button(QDialogButtonBox::Ok)->setObjectName("Frame_buttonProviderOk");
    m_pButtons->button(QDialogButtonBox::Cancel)->setObjectName("Frame_buttonProviderCancel");
    // Stays off until hasChoice() finds an access point to return.
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    layout->addWidget(m_pButtons);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QComboBox* box : { m_pCountry, m_pProvider, m_pApn })
        box->setEnabled(false);
    connect(m_pCountry, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ProviderDialog::fillProviders);
    // The access point box needs no such handler: each of its rows is a valid choice, so Ok does
    // not depend on which one is current.
    connect(m_pProvider, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ProviderDialog::fillAccessPoints);

    // Connected before setFuture(), since a load that ends quickly could otherwise finish
    // unnoticed and leave the dialog waiting.
    connect(
        &m_watcher, &QFutureWatcher<ProviderDatabase::Database>::finished, this, &ProviderDialog::onLoaded);
    // The worker gets its own copy of the path and touches no widget; its result enters m_database
    // only in onLoaded().
    m_watcher.setFuture(QtConcurrent::run(&ProviderDatabase::load, databasePath));
    resize(460, sizeHint().height());
}

void ProviderDialog::onLoaded()
{
    // Set before any box is filled, because the fill methods and currentProvider() read it.
    m_database = m_watcher.result();
    if (!m_database.ok()) {
        // The boxes and Ok keep their disabled state from the constructor, so only cancelling
        // remains.
        m_pStatus->setText(FrameText::tr("IDS_FRAME_PROVIDER_UNUSABLE", m_database.error));
        FrameOutput::line(QStringLiteral("providers unusable: ") + m_database.error);
        emit databaseLoaded(false);
        return;
    }
    const ProviderDatabase::Match match = ProviderDatabase::findByImsi(m_database, m_strImsi);
    {
        // The first addItem() makes row 0 current and would already run fillProviders(). The
        // signal is held back until the final row is set, then the providers are filled once by
        // the direct call below.
        const QSignalBlocker blocker(m_pCountry);
        for (const ProviderDatabase::Country& country : qAsConst(m_database.countries))
            m_pCountry->addItem(country.name, country.code);
        // Without a match country is -1 and the first row is taken. A match of {5, -1} selects
        // country 5 and leaves its first provider current.
        m_pCountry->setCurrentIndex(qMax(0, match.country));
    }
    fillProviders();
    // Must follow fillProviders(), which resets the box to row 0. A row other than 0 emits the
    // change signal and so refills the access points; for row 0 they are already in place.
    if (match.provider >= 0)
        m_pProvider->setCurrentIndex(match.provider);
    for (QComboBox* box : { m_pCountry, m_pProvider, m_pApn })
        box->setEnabled(true);
    // A match on the country alone still asks the user to choose, as the provider shown is then
    // merely the first in the list.
    m_pStatus->setText(match.provider >= 0 ? FrameText::tr("IDS_FRAME_PROVIDER_FROM_SIM")
                                           : FrameText::tr("IDS_FRAME_PROVIDER_CHOOSE"));
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(hasChoice());
    FrameOutput::line(QStringLiteral("providers %1 countries, preselected %2")
                          .arg(m_database.countries.size())
                          .arg(match.provider >= 0 ? providerName() : QStringLiteral("none")));
    emit databaseLoaded(true);
}

void ProviderDialog::fillProviders()
{
    // Held back to the end of the method: clearing and refilling the box would otherwise run
    // fillAccessPoints() for passing states. The call at the end does it once, also when the new
    // provider has the same row number as the old one.
    const QSignalBlocker blocker(m_pProvider);
    m_pProvider->clear();
    const int country = m_pCountry->currentIndex();
    if (country >= 0 && country < m_database.countries.size()) {
        for (const ProviderDatabase::Provider& provider : m_database.countries.at(country).providers)
            m_pProvider->addItem(provider.name);
    }
    m_pProvider->setCurrentIndex(m_pProvider->count() > 0 ? 0 : -1);
    fillAccessPoints();
}

void ProviderDialog::fillAccessPoints()
{
    m_pApn->clear();
    if (const ProviderDatabase::Provider* provider = currentProvider()) {
        int internet = -1;
        for (const ProviderDatabase::AccessPoint& point : provider->accessPoints) {
            // count() before addItem() is the row about to be added. With a WAP plan first and an
            // Internet plan second, internet becomes 1 and that row is selected; later Internet
            // plans do not change it.
            if (internet < 0 && point.internet)
                internet = m_pApn->count();
            // The text is for display only; accessPoint() goes by row number, so the label in
            // brackets does not end up in the APN.
            m_pApn->addItem(
                point.label.isEmpty() ? point.apn : QStringLiteral("%1 (%2)").arg(point.apn, point.label));
        }
        // A profile is for the Internet: its plan first, over a WAP or MMS one listed before it.
        m_pApn->setCurrentIndex(qMax(0, internet));
    }
    // Reached without a provider too, where the emptied box turns Ok off.
    m_pButtons->button(QDialogButtonBox::Ok)->setEnabled(hasChoice());
}

// Points into m_database, so the result must not be kept once that is assigned again. Before the
// load ends the country list is empty and the range check gives null.
const ProviderDatabase::Provider* ProviderDialog::currentProvider() const
{
    const int country = m_pCountry->currentIndex();
    const int provider = m_pProvider->currentIndex();
    if (country < 0 || country >= m_database.countries.size())
        return nullptr;
    const QList<ProviderDatabase::Provider>& providers = m_database.countries.at(country).providers;
    if (provider < 0 || provider >= providers.size())
        return nullptr;
    return &providers.at(provider);
}

bool ProviderDialog::hasChoice() const
{
    const ProviderDatabase::Provider* provider = currentProvider();
    return provider && m_pApn->currentIndex() >= 0 && m_pApn->currentIndex() < provider->accessPoints.size();
}

ProviderDatabase::AccessPoint ProviderDialog::accessPoint() const
{
    // The check also covers the next line: it proves that currentProvider() is not null and that
    // the row lies within its list.
    if (!hasChoice())
        return ProviderDatabase::AccessPoint();
    return currentProvider()->accessPoints.at(m_pApn->currentIndex());
}

QString ProviderDialog::providerName() const
{
    const ProviderDatabase::Provider* provider = currentProvider();
    return provider ? provider->name : QString();
}
