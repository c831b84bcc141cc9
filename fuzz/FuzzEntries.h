#ifndef FUZZENTRIES_H
#define FUZZENTRIES_H

#include <QString>
#include <cstddef>
#include <cstdint>

// Entry functions shared by the libFuzzer targets and the replay test. Each takes one
// input, drives the plug-in code with it in a private temporary host, and checks what
// the code must guarantee for any input. Returns an empty string when every check held,
// otherwise what went wrong; a memory fault or undefined behaviour is left to the
// sanitizers. Call on the thread that owns the QCoreApplication (one is created when
// none exists).
namespace FuzzEntries {

// Bytes become DialupUIConfig.xml in the plug-in folder; GetSettingsFromXML reads it.
QString config(const uint8_t* data, size_t size);

// Three lines (item name, tag name, value), then the rest is the existing kpi-dialup.dat
// (an empty rest: no file yet); one saveDialIsUsing update.
QString stats(const uint8_t* data, size_t size);

// A sequence of SDK callback events (status records, message texts, null payloads,
// unknown events) fed to DialupUILogic::LogicCallBackMethod on the calling thread.
QString events(const uint8_t* data, size_t size);

// One D-Bus message (kind, arguments, their types) chosen by the bytes, sent through a private
// peer connection and read by the ModemManager backend's readers, which must take exactly the
// values of the expected types.
QString dbus(const uint8_t* data, size_t size);

} // namespace FuzzEntries

#endif // FUZZENTRIES_H
