#ifndef LOADSHOWBENCH_H
#define LOADSHOWBENCH_H

// Plug-in load + Init + ShowWindow + first paint, and the resident size that leaves, each
// against a bare widget window with as many widgets. The plug-in's singletons live once per
// process, so every iteration is a fresh child process (this binary re-run with a flag).

// True when argv asks for one child run instead of the benchmarks.
bool isLoadShowChild(int argc, char** argv);
// Runs one child: sets up, times, prints one result line on stdout; the exit code.
int runLoadShowChild(int argc, char** argv);
// Registers LoadShow/plugin and LoadShow/baseline (counters: widgets, rss_MB).
void registerLoadShowBenchmarks();

#endif // LOADSHOWBENCH_H
