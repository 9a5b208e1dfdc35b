#pragma once

#include "Cli.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QStringList>

// One run of korv-cli in the test process: its exit code and what it wrote on each output.
struct TCliRun
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};

inline TCliRun RunCli(const QStringList& arguments)
{
    QBuffer out;
    QBuffer err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    const int exitCode = RunKorvCli(arguments, out, err);
    return {exitCode, out.data(), err.data()};
}

// The bytes of a file, or nothing when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
