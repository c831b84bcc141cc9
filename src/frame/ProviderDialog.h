#ifndef PROVIDERDIALOG_H
#define PROVIDERDIALOG_H

#include <QDialog>
#include <QFutureWatcher>

#include "ProviderDatabase.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;

// "Choose provider": country, provider and access point from the provider database,
// preselected from the SIM's IMSI when it is known. The file is read on a worker; until
// then, and when it is missing or damaged, the dialog says so and offers nothing to
// choose (the profile is then entered by hand). Closing it never waits for the worker:
// the worker holds nothing of the dialog. GUI thread.
class ProviderDialog : public QDialog {
    Q_OBJECT
public:
    ProviderDialog(const QString& databasePath, const QString& imsi, QWidget* parent = nullptr);

    bool hasChoice() const;
    ProviderDatabase::AccessPoint accessPoint() const;
    QString providerName() const;

signals:
    // The database has been read (or failed to be).
    void databaseLoaded(bool ok);

private:
    void onLoaded();
    void fillProviders();
    void fillAccessPoints();
    const ProviderDatabase::Provider* currentProvider() const;

    QString m_strImsi;
    ProviderDatabase::Database m_database;
    QFutureWatcher<ProviderDatabase::Database> m_watcher;
    QComboBox* m_pCountry = nullptr;
    QComboBox* m_pProvider = nullptr;
    QComboBox* m_pApn = nullptr;
    QLabel* m_pStatus = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
};

#endif // PROVIDERDIALOG_H
