#ifndef STATISTICSSCAN_H
#define STATISTICSSCAN_H

#include <QByteArray>
#include <QString>

#include "StatisticsDocument.h"

// The strict check behind StatisticsDocument: one pass over the bytes, XML 1.0 well-formedness
// for the subset the statistics file needs, recording the root, its items and their children.
namespace StatisticsScan {

// False with why (reason, line, column). oneByte: the declared encoding is Latin-1 or ASCII;
// ascii: it is ASCII.
bool scan(
    const QByteArray& bytes, StatisticsDocument::Layout* layout, bool* oneByte, bool* ascii, QString* why);

// Checks the item of the root at start of bytes again, in place, in a document of that
// encoding: it must end at end. item, parts and values (each may be null) receive where it,
// its parts and its children lie.
bool rescanItem(const QByteArray& bytes, int start, int end, bool oneByte, bool ascii,
    StatisticsDocument::ItemPlace* item, StatisticsDocument::Place* parts,
    std::vector<StatisticsDocument::Place>* values);

// The value of the checked attribute value starting at start (after its quote), resolved.
QString attributeText(const QByteArray& bytes, int start, bool oneByte);

} // namespace StatisticsScan

#endif // STATISTICSSCAN_H
