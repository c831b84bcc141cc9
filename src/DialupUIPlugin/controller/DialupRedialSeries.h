#ifndef DIALUPREDIALSERIES_H
#define DIALUPREDIALSERIES_H

// The automatic redial series of the controller: how many attempts are left and which one
// runs, whether the current failure may be redialled at all, and whether a lost line is
// redialled once the device is usable again. The controller's timer paces the attempts;
// this class holds the counts and the rules that change them. GUI thread only.
class DialupRedialSeries {
public:
    // No series: nothing loaded, nothing suppressed, no attempt under way.
    void reset();

    // The connect request under way is an automatic or a user's redial.
    bool isRedialing() const { return m_bRedialing; }
    void setRedialing(bool redialing) { m_bRedialing = redialing; }
    // Automatic redial is suppressed for the current failure.
    bool isStopped() const { return m_bStopRedial; }
    void setStopped(bool stopped) { m_bStopRedial = stopped; }
    // Redial once the device reports a usable signal again.
    bool redialOnDeviceReady() const { return m_bRedialOnDeviceReady; }
    void setRedialOnDeviceReady(bool redial) { m_bRedialOnDeviceReady = redial; }

    // Attempts left; 0 means none loaded (or all used).
    int timesLeft() const { return m_iRedialTimes; }
    // Number of the automatic attempt under way (1 for the first); 0 for any other dial.
    int attempt() const { return m_iRedialAttempt; }
    // The setting asked for no limit.
    bool isUnlimited() const { return m_bRedialUnlimited; }
    // Attempts in the running series (at least those left).
    int seriesCount() const;

    // Loads the attempts of a new series from "REDIAL"/"count" when none are left: a count
    // of 0 or one that is not a number means no limit.
    void loadCount();
    // The timer's attempt: one fewer left, numbered within the series.
    void takeAttempt();
    // The first attempt after a lost line: loads a series and takes one when any are left.
    void takeLostLineAttempt();
    // The dial under way is not one of the series (the user's own).
    void clearAttempt() { m_iRedialAttempt = 0; }
    // No more attempts; the next failure loads a new series.
    void end();

private:
    bool m_bStopRedial = false;
    bool m_bRedialing = false;
    int m_iRedialTimes = 0;
    bool m_bRedialOnDeviceReady = false;
    int m_iRedialSeriesCount = 0;
    bool m_bRedialUnlimited = false;
    int m_iRedialAttempt = 0;
};

#endif // DIALUPREDIALSERIES_H
