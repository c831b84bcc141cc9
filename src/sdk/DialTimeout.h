#ifndef DIALTIMEOUT_H
#define DIALTIMEOUT_H

// How long a dial may take before the backend gives it up as a failure ("The modem did not
// answer."): the host's setting, else the environment variable DIALUP_DIAL_TIMEOUT (seconds),
// else 90 s. Read at each dial; thread-safe. Every backend reads it, the simulator too.

namespace SdkBackend {

constexpr int kDefaultDialTimeoutS = 90;
void setDialTimeout(int seconds);
int dialTimeoutMs();

} // namespace SdkBackend

#endif // DIALTIMEOUT_H
