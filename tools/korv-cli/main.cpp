#include "Cli.h"

#include <QCoreApplication>
#include <QFile>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // Korv's own folders: the tracks a race names are found in the user's tracks folder.
    QCoreApplication::setApplicationName(QStringLiteral("Korv"));
#ifdef Q_OS_WIN
    // The output is the same bytes as on every system: JSON, CSV and lines a script reads end
    // with a line feed, never a carriage return added by the console's text mode.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QFile out;
    QFile err;
    if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly))
        return 1;
    return RunKorvCli(QCoreApplication::arguments().mid(1), out, err);
}
