/*
 * Writes and reads the small files tests work with, and makes paths that cannot be used as files,
 * telling success by return value.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace TestFiles {

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // QFile buffers what it is given, so a write to a full device can look complete until flush()
    // pushes it out; without the flush such a write would count as done.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size()
        && file.flush();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void addUnusableRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    // clang-format off
    QTest::newRow("directory") << "dir" << "it is a directory";
    QTest::newRow("FIFO") << "fifo" << "it is a FIFO";
    // clang-format on
}

bool makeUnusable(const QString& path, const QString& kind)
{
    if (kind == QLatin1String("dir"))
        return QDir().mkdir(path);
    return kind == QLatin1String("fifo") && ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace TestFiles
