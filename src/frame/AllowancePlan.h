#ifndef ALLOWANCEPLAN_H
#define ALLOWANCEPLAN_H

#include <QDate>
#include <QDateTime>
#include <QString>

// The user's data allowance: so many MB or GB a period, the period monthly from a day of the
// month or every N days from a date, a warning at a share of it and, optionally, the line taken
// down when it is used up. Kept in the host settings, group "Allowance". Periods follow the
// local calendar (midnight to midnight), so a change of the clocks for summer time moves no
// edge. Any thread (the settings store is).
struct AllowancePlan {
    enum class Unit { MB, GB };
    enum class Kind { Monthly, EveryDays };

    bool enabled = false;
    quint64 amount = 0; // in unit
    Unit unit = Unit::GB;
    Kind kind = Kind::Monthly;
    int startDay = 1; // Monthly: 1..31; a month without that day starts on its last day
    QDate startDate; // EveryDays: the first day of one period
    int everyDays = 30; // EveryDays: 1..366
    int warnPercent = 80; // 1..100
    bool disconnectAtLimit = false;

    static constexpr const char* kGroup = "Allowance";

    // The plan in the settings; a value out of range leaves its default.
    static AllowancePlan load();
    void save() const;

    quint64 limitBytes() const;
    quint64 warnBytes() const;
    // "5 GB", "500 MB": the amount as the user set it.
    QString limitText() const;

    struct Period {
        QDateTime begin; // local time, inclusive
        QDateTime end; // local time, exclusive
        bool contains(const QDateTime& when) const { return when >= begin && when < end; }
        bool operator==(const Period& o) const { return begin == o.begin && end == o.end; }
        bool operator!=(const Period& o) const { return !(*this == o); }
    };
    // The period that holds the day of now.
    Period periodAt(const QDateTime& now) const;
    // Whole days from today to the period's end (1 on its last day).
    static int daysLeft(const Period& period, const QDate& today);

    // The first day of the month's period: startDay, or the month's last day when it has fewer.
    static QDate monthStart(int year, int month, int startDay);

    // The bytes of a session (start, seconds) that fall in period, shared by time: a session
    // across an edge counts in each period for the time it ran there. Times after now (a clock
    // set back since) count as now, so traffic never vanishes from the period in use.
    static quint64 share(quint64 bytes, qint64 startMs, qint64 seconds, const Period& period, qint64 nowMs);
};

#endif // ALLOWANCEPLAN_H
