#ifndef FRAMEMODEM_H
#define FRAMEMODEM_H

#include <QString>

struct FrameOptions;

// Which modem the frame drives. The installed program drives the real one; the simulator runs
// only when asked for, and is then always labelled as one.
namespace FrameModem {

// Key in settings.ini ([Frame] modem) of the Modem menu's "Use the simulated modem".
constexpr const char* kSettingGroup = "Frame";
constexpr const char* kSettingKey = "modem";
constexpr const char* kSimulated = "sim";

// The backend to select: the one named on the command line; the simulator for the built-in
// session (a demonstration of the simulated modem, run where there is no display) or when the
// user chose it in the Modem menu (read from settingsFile); else "auto", the real modem.
QString choice(const FrameOptions& options, const QString& settingsFile);

// Selects the backend by name. "auto" is the daemon that runs (NetworkManager, else
// ModemManager), found in the background, and never the simulator. False when the SDK
// refuses the name.
bool select(const QString& name);

// True when the simulated modem is the one in use.
bool simulated();

} // namespace FrameModem

#endif // FRAMEMODEM_H
