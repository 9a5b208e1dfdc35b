#pragma once

#include <QFile>
#include <QString>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// Windows has no named pipe in its file system: the tests of files that never end keep to
// systems that have one.
constexpr bool HasFifo =
#ifdef Q_OS_WIN
    false;
#else
    true;
#endif

// Makes a named pipe at path; false where the system has none or refuses.
inline bool MakeFifo([[maybe_unused]] const QString& path)
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#endif
}
