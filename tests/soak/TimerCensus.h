#ifndef TIMERCENSUS_H
#define TIMERCENSUS_H

// Counts the timers alive on the GUI thread, Qt's internal ones included (a sound effect's
// own timers, for instance), by keeping a list of every QObject created after install().
// Uses Qt's tool hooks; one census per process.
namespace TimerCensus {

// Call first thing in main, before the objects worth counting exist.
void install();
// Timers registered by objects of the calling thread; -1 without install().
int liveTimers();

} // namespace TimerCensus

#endif // TIMERCENSUS_H
