#pragma once

#include <QString>
#include <QStringList>

// What the command line of korv asks for. Qt's own options (-platform NAME, -style NAME, ...)
// are let through for QApplication; anything else starting with "-" is refused.
struct TCommandLine
{
    enum class EAction {
        Run,     // start the program, on RaceFile when one is given
        Help,    // print CommandLineHelp() and stop
        Version, // print the version and stop
        Wrong,   // print Error and the help, stop with exit code 2
    };

    EAction Action = EAction::Run;
    QString RaceFile;
    QString Error;
};

// Reads the arguments as the program received them, program name first.
TCommandLine ParseCommandLine(const QStringList& arguments);

// The usage text of korv --help.
QString CommandLineHelp();
