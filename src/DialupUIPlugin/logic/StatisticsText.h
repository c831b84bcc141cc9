#ifndef STATISTICSTEXT_H
#define STATISTICSTEXT_H

#include <QByteArray>
#include <QString>

// Reading what StatisticsScan has checked.
namespace StatisticsText {

// The text of the element at [start, end) of checked bytes, as a tree parser gives it.
QString textOf(const QByteArray& bytes, int start, int end, bool oneByte);

} // namespace StatisticsText

#endif // STATISTICSTEXT_H
