#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

class TCategorie;

// What a command could not do, in one line for the user: the program ends with exit code 1.
class ECli : public std::runtime_error
{
public:
    explicit ECli(const QString& message);
};

struct TCliCommand
{
    QString name;
    QString arguments; // as shown in the usage text, "FILE" or "JSON OUT"
    QString summary;
    int minArguments;
    int maxArguments;
    // Receives the arguments after the command name; writes its result to out (and what it
    // could not take in to err) and returns the exit code of a command that did its work: 0, or 1
    // when it reports findings.
    std::function<int(const QStringList& arguments, QIODevice& out, QIODevice& err)> run;
    // The exit code of a command that could not do its work (a file that cannot be read).
    int failureCode = 1;
};

// Every command of the program, in the order of the usage text.
const std::vector<TCliCommand>& CliCommands();

// Runs one command line (without the program name). Exit codes: what the command returns when
// it did its work, its failure code when it failed (one line on err), 2 when the command line
// is wrong (what is wrong, then the usage text, on err).
int RunKorvCli(const QStringList& arguments, QIODevice& out, QIODevice& err);

// Metres per lap of the category's track, for speeds: its drawing, found as Korv finds it
// (the file the category names, else that name in the user's tracks folder); 0 without one.
std::int32_t MesurePisteCli(const TCategorie& categorie);

// The commands themselves.
void RunDump(const QStringList& arguments, QIODevice& out);
// Texts that Windows-1252 cannot hold as they are are stored as their closest letters, said
// once on err.
void RunBuild(const QStringList& arguments, QIODevice& out, QIODevice& err);
void RunStandings(const QStringList& arguments, QIODevice& out);
void RunExport(const QStringList& arguments, QIODevice& out);
void RunFinals(const QStringList& arguments, QIODevice& out);
void RunReplay(const QStringList& arguments, QIODevice& out);
// Serves the live results page of a race until Ctrl+C or SIGTERM.
int RunServe(const QStringList& arguments, QIODevice& out);
// Exit code 1 when a lap is suspect.
int RunAudit(const QStringList& arguments, QIODevice& out);
// The season standings; each race file that cannot be taken in is named on err, exit code 1.
int RunSeason(const QStringList& arguments, QIODevice& out, QIODevice& err);
