#ifndef DIALUPRESULT_H
#define DIALUPRESULT_H

// The plug-in's integer results: 0 on success, a small failure number otherwise. The host,
// the sibling plug-ins and the tests compare the numbers, so they never change.
namespace DialupResult {
constexpr int kOk = 0;

// Logic and controller requests.
constexpr int kMissingInput = 13; // empty name, null pointer, or no logic / settings plug-in
constexpr int kRefused = 23; // the SDK or the settings plug-in refused the request

// The configuration file reader.
constexpr int kConfigMissing = 3; // the file does not exist
constexpr int kConfigMalformed = 6; // the XML could not be parsed
constexpr int kConfigNoReader = 13; // the reader could not be attached to the file
constexpr int kConfigBadArgument = 23; // one of the output arguments is null
constexpr int kConfigUnreadable = 25; // the file exists but cannot be opened
} // namespace DialupResult

#endif // DIALUPRESULT_H
