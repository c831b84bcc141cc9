/*
 * Turns the XML list of mobile broadband providers into sorted countries, providers and access
 * points, and finds the entry a SIM belongs to. load() checks the path and hands the bytes to
 * parse(), which walks the XML once, keeping its place in a depth counter and a few flags, then
 * prunes and sorts what it gathered. A failure comes back as text in Database::error with an empty
 * country list. findByImsi() answers with indexes into the sorted lists, so a Match belongs to the
 * Database it was computed from.
 */
#include "ProviderDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>

namespace ProviderDatabase {

namespace {

// Applied twice: by load() to the file's size before opening it, and by parse() to the bytes it is
// given.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
// The root element counts as level 1, so an element at level 13 ends the parse with an error.
constexpr int kMaxDepth = 12;

// Reads up to and including the element's end tag, so the main loop does not see that EndElement.
// The caller must therefore lower depth itself after a successful call; otherwise the count would
// drift and later countries would not be found at level 2. Text inside child elements is left out.
bool readText(QXmlStreamReader& xml, QString* out)
{
    *out = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    return !xml.hasError();
}

} // namespace

QString defaultPath()
{
    // A variable that is set but empty counts as unset.
    const QString configured = qEnvironmentVariable("DIALUP_PROVIDERS_FILE");
    return configured.isEmpty()
        ? QStringLiteral("/usr/share/mobile-broadband-provider-info/serviceproviders.xml")
        : configured;
}

Database load(const QString& path)
{
    Database result;
    const QFileInfo info(path);
    // Only a regular file is opened: a FIFO or a device would block or never end.
    if (!info.exists()) {
        result.error = QStringLiteral("%1 is missing").arg(path);
        return result;
    }
    if (!info.isFile() || info.size() > kMaxBytes) {
        result.error = QStringLiteral("%1 is not a provider database").arg(path);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return result;
    }
    // One byte beyond the limit is asked for: a file that grew after the size check then arrives
    // with kMaxBytes + 1 bytes and is refused by parse(), instead of being read as a cut-off
    // document.
    return parse(file.read(kMaxBytes + 1));
}

Database parse(const QByteArray& bytes)
{
    Database result;
    if (bytes.size() > kMaxBytes) {
        result.error = QStringLiteral("the provider database is too large");
        return result;
    }
    QXmlStreamReader xml(bytes);
    QList<Country> countries;
    // Entries are filled in as they are read: always the last country, its last provider.
    bool country = false;
    bool provider = false;
    // Looked up anew on each use, since an append can move the list's elements and leave a kept
    // reference dangling. The country and provider flags are tested first, because last() needs a
    // list that is not empty.
    auto lastCountry = [&countries]() -> Country& { return countries.last(); };
    auto lastProvider = [&countries]() -> Provider& { return countries.last().providers.last(); };
    AccessPoint apn;
    bool inApn = false;
    bool apnForMms = false; // a usage "mms"
    bool apnForOther = false; // a usage of another kind
    bool sawRoot = false;
    int depth = 0;
    // atEnd() also turns true after a parse error, so malformed XML leaves the loop here and is
    // reported by the hasError() test below.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (QXmlStreamReader::DTD == token && !xml.entityDeclarations().isEmpty()) {
            // The real file declares no entities; one that does is not ours to expand.
            xml.raiseError(QStringLiteral("entity declarations are not accepted"));
            break;
        }
        if (QXmlStreamReader::EndElement == token) {
            --depth;
            const QStringRef name = xml.name();
            // An access point is stored at its end tag, because its usages and login are child
            // elements that follow the start tag. With usages "mms" and "internet" it is kept;
            // with "mms" alone, or with an empty value, it is dropped.
            if (name == QLatin1String("apn") && inApn && provider) {
                // Without any usage it is taken as a data access point.
                if (!(apnForMms && !apnForOther) && !apn.apn.isEmpty())
                    lastProvider().accessPoints.append(apn);
                inApn = false;
            } else if (name == QLatin1String("provider")) {
                provider = false;
            } else if (name == QLatin1String("country")) {
                country = false;
                provider = false;
            }
            continue;
        }
        if (QXmlStreamReader::StartElement != token)
            continue;
        if (++depth > kMaxDepth) {
            xml.raiseError(QStringLiteral("nested too deeply"));
            break;
        }
        const QStringRef name = xml.name();
        if (!sawRoot) {
            if (name != QLatin1String("serviceproviders")) {
                xml.raiseError(QStringLiteral("not a provider database"));
                break;
            }
            sawRoot = true;
        } else if (name == QLatin1String("country") && 2 == depth) {
            // The code in capitals serves as the name ("de" gives "DE") until a name element at
            // level 3 with some text replaces it.
            Country entry;
            entry.code = xml.attributes().value(QLatin1String("code")).toString().toLower();
            entry.name = entry.code.toUpper();
            countries.append(entry);
            country = true;
        } else if (name == QLatin1String("name") && country && !provider && 3 == depth) {
            QString text;
            if (!readText(xml, &text))
                break;
            --depth;
            if (!text.isEmpty())
                lastCountry().name = text;
        } else if (name == QLatin1String("provider") && country) {
            lastCountry().providers.append(Provider());
            provider = true;
        } else if (name == QLatin1String("name") && provider && !inApn) {
            // The name of an access point does not come this way, since inApn is set then; it
            // becomes the label further down.
            QString text;
            if (!readText(xml, &text))
                break;
            --depth;
            lastProvider().name = text;
        } else if (name == QLatin1String("network-id") && provider) {
            // Joined into one string so that findByImsi() can compare prefixes: mcc 262 and mnc 03
            // give "26203". An entry lacking either half is skipped; a bare 262 would count as a
            // network match for each SIM of that country.
            const QString mcc = xml.attributes().value(QLatin1String("mcc")).toString().trimmed();
            const QString mnc = xml.attributes().value(QLatin1String("mnc")).toString().trimmed();
            if (!mcc.isEmpty() && !mnc.isEmpty())
                lastProvider().networks.append(mcc + mnc);
        } else if (name == QLatin1String("apn") && provider) {
            // Entry and usage flags start fresh, so no login or usage carries over from the access
            // point before.
            apn = AccessPoint();
            apn.apn = xml.attributes().value(QLatin1String("value")).toString().trimmed();
            inApn = true;
            apnForMms = apnForOther = false;
        } else if (inApn && name == QLatin1String("usage")) {
            // An access point may list several usages; only one for MMS alone is left out.
            const QStringRef type = xml.attributes().value(QLatin1String("type"));
            if (type == QLatin1String("mms"))
                apnForMms = true;
            else
                apnForOther = true;
            if (type == QLatin1String("internet"))
                apn.internet = true;
        } else if (inApn
            && (name == QLatin1String("name") || name == QLatin1String("username")
                || name == QLatin1String("password"))) {
            // Copied before readText() moves the reader on, because name only refers to text held
            // by the reader.
            const QString which = name.toString();
            QString text;
            if (!readText(xml, &text))
                break;
            --depth;
            if (which == QLatin1String("name"))
                apn.label = text;
            else if (which == QLatin1String("username"))
                apn.userName = text;
            else
                apn.password = text;
        }
    }
    // What was read before the error is discarded: the caller gets the whole list or an error, not
    // a part.
    if (xml.hasError()) {
        result.error = QStringLiteral("the provider database is damaged (line %1: %2)")
                           .arg(xml.lineNumber())
                           .arg(xml.errorString());
        return result;
    }
    if (!sawRoot) {
        result.error = QStringLiteral("the provider database is empty");
        return result;
    }
    // Providers without a data access point cannot fill a profile.
    for (Country& entry : countries) {
        // Providers are pruned before countries, so a country left without providers is dropped in
        // turn below. The stable sorts keep entries of equal name in file order.
        entry.providers.erase(std::remove_if(entry.providers.begin(), entry.providers.end(),
                                  [](const Provider& p) { return p.accessPoints.isEmpty(); }),
            entry.providers.end());
        std::stable_sort(entry.providers.begin(), entry.providers.end(),
            [](const Provider& a, const Provider& b) { return a.name.localeAwareCompare(b.name) < 0; });
    }
    countries.erase(std::remove_if(countries.begin(), countries.end(),
                        [](const Country& c) { return c.providers.isEmpty(); }),
        countries.end());
    std::stable_sort(countries.begin(), countries.end(),
        [](const Country& a, const Country& b) { return a.name.localeAwareCompare(b.name) < 0; });
    result.countries = countries;
    return result;
}

// For an IMSI starting with 262031, network "26203" matches with length 5 and a network "262031"
// would replace it with length 6. Among matches of equal length the first in list order stays. An
// empty IMSI matches nothing.
Match findByImsi(const Database& database, const QString& imsi)
{
    Match best;
    int bestLength = 0;
    for (int c = 0; c < database.countries.size(); ++c) {
        const QList<Provider>& providers = database.countries.at(c).providers;
        for (int p = 0; p < providers.size(); ++p) {
            for (const QString& network : providers.at(p).networks) {
                // A match on the country code alone leaves bestLength at 0, so a full match found
                // later, even under another country, still replaces both indexes. Without one, the
                // first country that fits is kept and provider stays -1.
                if (network.size() > bestLength && imsi.startsWith(network)) {
                    best = { c, p };
                    bestLength = network.size();
                } else if (best.country < 0 && network.size() >= 3 && imsi.startsWith(network.left(3))) {
                    best.country = c;
                }
            }
        }
    }
    return best;
}

} // namespace ProviderDatabase
