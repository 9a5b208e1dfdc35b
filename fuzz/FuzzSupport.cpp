/*
 * Gives the fuzz targets their bytes, their scratch files and their failure signal. The fuzzer
 * calls LLVMFuzzerInitialize once, before the first input, to create the Qt application. The first
 * ScratchPath call creates the temporary folder that all later paths share. A file that cannot be
 * opened aborts through Require, just as a broken property does.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

QByteArray InputBytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString ScratchPath(const QString& name)
{
    static const QTemporaryDir folder;
    Require(folder.isValid(), "no scratch folder");
    return folder.filePath(name);
}

void WriteScratchFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file not writable");
    Require(file.write(bytes) == bytes.size(), "scratch file not written");
}

QByteArray ReadScratchFile(const QString& path)
{
    QFile file(path);
    Require(file.open(QIODevice::ReadOnly), "scratch file not readable");
    return file.readAll();
}

void Require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, so the application is still there for the inputs that follow.
    static QCoreApplication application(*argc, *argv);
    return 0;
}
