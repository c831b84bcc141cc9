/*
 * Loads and saves the allowance settings and does the calendar and byte arithmetic on them. load()
 * replaces unusable text with defaults, and the other methods rely on the ranges it keeps.
 * periodAt() turns a moment into a half-open period whose edges are local midnights, and share()
 * then works out in milliseconds how much of one session's traffic belongs to such a period.
 * Nothing is cached: each load() reads the settings again.
 */
#include "AllowancePlan.h"

#include "CommonUtils.h"

namespace {

// Text that is not a number gives the fallback, and so does a number outside lowest..highest; it
// is not clamped to the nearest bound.
int boundedSetting(const char* key, int lowest, int highest, int fallback)
{
    bool ok = false;
    const int value = CommonUtils::GetSettings(AllowancePlan::kGroup, key).toInt(&ok);
    return ok && value >= lowest && value <= highest ? value : fallback;
}

QDateTime midnight(const QDate& date)
{
    // A zone that skips midnight for summer time starts the day at the first valid time.
    QDateTime when(date, QTime(0, 0), Qt::LocalTime);
    if (!when.isValid())
        when = QDateTime(date, QTime(1, 0), Qt::LocalTime);
    return when;
}

} // namespace

AllowancePlan AllowancePlan::load()
{
    AllowancePlan plan;
    plan.enabled = CommonUtils::GetSettings(kGroup, "enabled") == QLatin1String("1");
    bool ok = false;
    const quint64 amount = CommonUtils::GetSettings(kGroup, "amount").toULongLong(&ok);
    // A petabyte a period is no allowance anyone sells; the bound keeps the bytes in range.
    if (ok && amount <= 1024 * 1024)
        plan.amount = amount;
    // Any text but "MB" means GB, and below any text but "days" means monthly, so an empty or
    // unknown value selects the default.
    plan.unit = CommonUtils::GetSettings(kGroup, "unit") == QLatin1String("MB") ? Unit::MB : Unit::GB;
    plan.kind = CommonUtils::GetSettings(kGroup, "period") == QLatin1String("days") ? Kind::EveryDays
                                                                                    : Kind::Monthly;
    plan.startDay = boundedSetting("startday", 1, 31, 1);
    // Text that does not parse gives an invalid date, which periodAt() handles.
    plan.startDate = QDate::fromString(CommonUtils::GetSettings(kGroup, "startdate"), Qt::ISODate);
    plan.everyDays = boundedSetting("days", 1, 366, 30);
    plan.warnPercent = boundedSetting("warnpercent", 1, 100, 80);
    plan.disconnectAtLimit = CommonUtils::GetSettings(kGroup, "disconnect") == QLatin1String("1");
    return plan;
}

// The words and number formats written here are the ones load() compares and parses, so both must
// change together.
void AllowancePlan::save() const
{
    CommonUtils::SetSettings(kGroup, "enabled", enabled ? "1" : "0");
    CommonUtils::SetSettings(kGroup, "amount", QString::number(amount));
    CommonUtils::SetSettings(kGroup, "unit", Unit::MB == unit ? "MB" : "GB");
    CommonUtils::SetSettings(kGroup, "period", Kind::EveryDays == kind ? "days" : "monthly");
    CommonUtils::SetSettings(kGroup, "startday", QString::number(startDay));
    CommonUtils::SetSettings(
        kGroup, "startdate", startDate.isValid() ? startDate.toString(Qt::ISODate) : QString());
    CommonUtils::SetSettings(kGroup, "days", QString::number(everyDays));
    CommonUtils::SetSettings(kGroup, "warnpercent", QString::number(warnPercent));
    CommonUtils::SetSettings(kGroup, "disconnect", disconnectAtLimit ? "1" : "0");
}

quint64 AllowancePlan::limitBytes() const
{
    return amount * (Unit::MB == unit ? 1024ull * 1024 : 1024ull * 1024 * 1024);
}

quint64 AllowancePlan::warnBytes() const
{
    // Splitting limit into hundreds and a remainder keeps the products small and the result exact.
    // For 1 MB at 80 %: 10485 * 80 = 838800, plus (76 * 80 + 99) / 100 = 61, gives 838861, which
    // is 838860.8 rounded up.
    const quint64 limit = limitBytes();
    // Rounded up: 80 % of 1 byte is still a byte.
    return limit / 100 * quint64(warnPercent) + (limit % 100 * quint64(warnPercent) + 99) / 100;
}

QString AllowancePlan::limitText() const
{
    return QStringLiteral("%1 %2").arg(amount).arg(Unit::MB == unit ? "MB" : "GB");
}

QDate AllowancePlan::monthStart(int year, int month, int startDay)
{
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(startDay, first.daysInMonth()));
}

// Consecutive periods meet without gap or overlap, as each end is computed the same way as the
// next begin. everyDays must not be 0 here, since it is a divisor.
AllowancePlan::Period AllowancePlan::periodAt(const QDateTime& now) const
{
    const QDate today = now.toLocalTime().date();
    QDate begin;
    QDate end;
    if (Kind::EveryDays == kind) {
        // Without a valid start date the period begins today.
        const QDate anchor = startDate.isValid() ? startDate : today;
        const qint64 days = anchor.daysTo(today);
        // Floor division: a start date in the future still has periods before it.
        qint64 index = days / everyDays;
        // C++ division truncates towards zero. With today 5 days before the anchor and 30-day
        // periods, -5 / 30 is 0 and the remainder -5, so index becomes -1 and the period ends on
        // the anchor.
        if (days % everyDays < 0)
            --index;
        begin = anchor.addDays(index * everyDays);
        end = begin.addDays(everyDays);
    } else {
        begin = monthStart(today.year(), today.month(), startDay);
        // This month's start is still ahead, so the period began last month. With startDay 31 on
        // 10 February, begin is first 28 February, then 31 January, and end becomes 28 February.
        if (today < begin) {
            const QDate previous = today.addMonths(-1);
            begin = monthStart(previous.year(), previous.month(), startDay);
        }
        // Stepping from the 1st means only the month advances; monthStart() then fits the day to
        // that month's length.
        const QDate next = QDate(begin.year(), begin.month(), 1).addMonths(1);
        end = monthStart(next.year(), next.month(), startDay);
    }
    return Period { midnight(begin), midnight(end) };
}

int AllowancePlan::daysLeft(const Period& period, const QDate& today)
{
    // The end date is exclusive, hence 1 on the last day; a period already over gives 0 rather
    // than a negative count.
    return int(qMax<qint64>(0, today.daysTo(period.end.date())));
}

quint64 AllowancePlan::share(
    quint64 bytes, qint64 startMs, qint64 seconds, const Period& period, qint64 nowMs)
{
    // A negative duration counts as zero. Both ends are then capped at nowMs, so a session lying
    // wholly in the future shrinks to a single moment and takes the branch below.
    qint64 endMs = startMs + qMax<qint64>(0, seconds) * 1000;
    startMs = qMin(startMs, nowMs);
    endMs = qMin(endMs, nowMs);
    const qint64 beginMs = period.begin.toMSecsSinceEpoch();
    const qint64 periodEndMs = period.end.toMSecsSinceEpoch();
    if (endMs <= startMs) // no time to share by: it counts where it began
        return startMs >= beginMs && startMs < periodEndMs ? bytes : 0;
    const qint64 from = qMax(startMs, beginMs);
    const qint64 to = qMin(endMs, periodEndMs);
    if (to <= from)
        return 0;
    // Wholly inside the period: the exact count is returned without a detour through double.
    if (from == startMs && to == endMs)
        return bytes;
    // Proportional to time, rounded to the nearest byte: 100 bytes over 60 s, of which 15 s fall
    // in the period, give 25.
    return quint64(double(bytes) * double(to - from) / double(endMs - startMs) + 0.5);
}
