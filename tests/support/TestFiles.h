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

// A path the frame must refuse, for a table with the columns kind and problem (how the frame
// words it): rows "directory" and "FIFO". A FIFO blocks whoever opens it for reading.
void addUnusableRows();
// Puts a directory or a FIFO of the given kind at path, whose folder exists.
bool makeUnusable(const QString& path, const QString& kind);

} // namespace TestFiles

#endif // TESTFILES_H
