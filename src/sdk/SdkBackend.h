#ifndef SDKBACKEND_H
#define SDKBACKEND_H

// Which modem the SDK's C functions drive. The choice is made once per process, at the first
// SDK call: the name given to select() before that call, else the environment variable
// DIALUP_MODEM ("sim" or "modemmanager"), else the simulator.

#include <QString>
#include <QStringList>

namespace SdkBackend {

// Names that select() and DIALUP_MODEM accept.
QStringList names();

// Chooses the backend by name ("sim", "modemmanager"). True when the name is known and either
// no SDK call has been made yet or the same backend is already in use; false otherwise (the
// backend in use stays). Thread-safe.
bool select(const QString& name);

// Name of the backend in use; makes the choice now when no SDK call has made it yet.
QString current();

} // namespace SdkBackend

#endif // SDKBACKEND_H
