#ifndef TESTFILES_H
#define TESTFILES_H

#include <QByteArray>
#include <QString>

// Small file chores of the tests, each checked: a fixture written halfway is a failure.
namespace TestFiles {

// Writes data in place of what path held; false unless all of it was written.
bool writeAll(const QString& path, const QByteArray& data);

// What path holds, or "<unreadable>".
QByteArray readAll(const QString& path);

} // namespace TestFiles

#endif // TESTFILES_H
