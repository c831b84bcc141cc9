// The redial series' counts and the rules that change them.
#include "DialupRedialSeries.h"

#include <QtGlobal>

#include "CommonUtils.h"

namespace {
// Counts down like any configured number; only m_bRedialUnlimited tells the two apart.
const int kUnlimitedRedials = 65535;
} // namespace

void DialupRedialSeries::reset()
{
    *this = DialupRedialSeries();
}

int DialupRedialSeries::seriesCount() const
{
    // The larger value keeps the attempt number from going below zero when more attempts are left
    // than the series was loaded with.
    return qMax(m_iRedialSeriesCount, m_iRedialTimes);
}

void DialupRedialSeries::loadCount()
{
    if (0 != m_iRedialTimes) {
        return;
    }
    bool bOk = false;
    const int iCount
        = CommonUtils::GetSettings(QStringLiteral("REDIAL"), QStringLiteral("count")).toInt(&bOk, 10);
    m_bRedialUnlimited = !(bOk && 0 != iCount);
    m_iRedialTimes = m_bRedialUnlimited ? kUnlimitedRedials : iCount;
    m_iRedialSeriesCount = m_iRedialTimes;
}

void DialupRedialSeries::takeAttempt()
{
    // With 3 loaded, the first call leaves 2 and numbers the attempt 3 - 2 = 1. There is no floor
    // at 0 here, so one must be left.
    --m_iRedialTimes;
    m_iRedialAttempt = seriesCount() - m_iRedialTimes;
}

void DialupRedialSeries::takeLostLineAttempt()
{
    loadCount();
    if (m_iRedialTimes > 0) {
        --m_iRedialTimes;
    }
    m_iRedialAttempt = seriesCount() - m_iRedialTimes;
}

void DialupRedialSeries::end()
{
    m_iRedialTimes = 0;
    m_iRedialAttempt = 0;
}
