#pragma once

#include "devices/ULapZReceiverSim.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// The command line: the receiver's behaviour and where its passages come from.
struct TSimOptions : TReceiverBehaviour
{
    QString Link;
    QString Script;
    int Cars = 0;
    int LapMs = 9000;
    int JitterMs = 0;
    std::uint32_t Seed = 1;
    bool Verbose = false;
    bool Help = false;    // --help: print SimHelp() and stop
    bool Version = false; // --version: print the version and stop
};

// The short usage lines shown after a wrong command line.
QString SimUsage();
// The usage lines, then every option with what it does: the text of --help.
QString SimHelp();

// Reads the command line; on an error returns nothing and fills error. With --help or
// --version nothing else is checked.
std::optional<TSimOptions> ParseSimOptions(const QStringList& arguments, QString& error);
// Reads a script: one passage "MS ID" per line (decimal), blank lines and lines starting
// with "#" ignored; sorted by time, lines of the same time keep their order.
std::optional<std::vector<TSimPassage>> ParseSimScript(const QByteArray& text, QString& error);
