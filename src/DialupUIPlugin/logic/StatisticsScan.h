#ifndef STATISTICSSCAN_H
#define STATISTICSSCAN_H

#include <QByteArray>
#include <QString>

#include "StatisticsDocument.h"

// The strict check behind StatisticsDocument: one pass over the bytes, XML 1.0 well-formedness
// for the subset the statistics file needs, recording the root, its items and their children.
namespace StatisticsScan {

// False with why (reason, line, column). oneByte: the declared encoding is Latin-1 or ASCII.
bool scan(const QByteArray& bytes, StatisticsDocument::Layout* layout, bool* oneByte, QString* why);

// The value of the checked attribute value starting at start (after its quote), resolved.
QString attributeText(const QByteArray& bytes, int start, bool oneByte);

// The text of the element at [start, end) of checked bytes, as a tree parser gives it.
QString textOf(const QByteArray& bytes, int start, int end, bool oneByte);

} // namespace StatisticsScan

#endif // STATISTICSSCAN_H
