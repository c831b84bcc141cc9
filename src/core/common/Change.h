#ifndef CHANGE_H
#define CHANGE_H

#include <QString>

// The host's translator. Untranslated keys come back unchanged.
class Change {
public:
    static QString tr(const QString& key, const QString& context);
};

#endif // CHANGE_H
