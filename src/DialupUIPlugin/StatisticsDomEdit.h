#ifndef STATISTICSDOMEDIT_H
#define STATISTICSDOMEDIT_H

#include <QByteArray>
#include <QString>

#include <functional>

// The statistics update through a full document tree, for the files StatisticsDocument
// cannot write back to the byte (see there). Same rules; the bytes as the tree writes them.
namespace StatisticsDomEdit {

// Applies the update to bytes (already checked for shape); false with why when they do not
// parse. itemCreated tells whether a missing item was added.
bool update(QByteArray* bytes, const QString& itemName, const QString& tagName, const QString& value,
    const std::function<QString()>& stamp, bool* itemCreated, QString* why);

} // namespace StatisticsDomEdit

#endif // STATISTICSDOMEDIT_H
