#ifndef PROVIDERDATABASE_H
#define PROVIDERDATABASE_H

#include <QList>
#include <QString>
#include <QStringList>

// The mobile broadband provider database (serviceproviders.xml of Debian's
// mobile-broadband-provider-info): countries, their providers, the networks (MCC+MNC)
// each provider runs and the access points it offers for data. Read with a streaming
// parser, bounded in size and depth, without entity expansion; any thread.
namespace ProviderDatabase {

struct AccessPoint {
    QString apn;
    QString label; // the database's name of the plan, may be empty
    QString userName;
    QString password;
    bool internet = false; // usage "internet": the plan for a data connection, not WAP or MMS
};

struct Provider {
    QString name;
    QStringList networks; // "MCC" + "MNC" as digits, e.g. "26203"
    QList<AccessPoint> accessPoints; // data access points (MMS-only ones are left out)
};

struct Country {
    QString code; // as in the file, lower case ("de")
    QString name; // the file's English name, else the code in capitals
    QList<Provider> providers;
};

struct Database {
    QList<Country> countries; // sorted by name
    QString error; // empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// Where Debian installs it; DIALUP_PROVIDERS_FILE names another file.
QString defaultPath();
Database load(const QString& path);
Database parse(const QByteArray& xml);

struct Match {
    int country = -1;
    int provider = -1;
};
// The provider whose network is the longest prefix of imsi (MCC+MNC are its first five or
// six digits); {-1, -1} when none matches. When only the country code matches, the country
// alone is found.
Match findByImsi(const Database& database, const QString& imsi);

} // namespace ProviderDatabase

#endif // PROVIDERDATABASE_H
