/*
 * Finds the command named by the first argument, checks how many words follow it, runs it and
 * turns its failure into an exit code. The table in CliCommands serves the lookup, the count
 * limits and the usage text alike, and small wrappers bring functions of different shapes to its
 * one signature. Commands fail by throwing, and RunKorvCli prints the message on the error output.
 * A wrong command line gives 2; the other failures caught give the failure code of the command.
 */
#include "Cli.h"
#include "CliOptions.h"

#include "model/UFichier.h"
#include "support/Stream_.h"
#include "track/UPisteCategorie.h"

using namespace Qt::StringLiterals;

// The text is kept as UTF-8, which OneLine and the callers of fromStdString rely on when they read
// it back.
ECli::ECli(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

std::int32_t MesurePisteCli(const TCategorie& categorie)
{
    return LongueurPisteCategorie(categorie, DossierPistesUtilisateur());
}

namespace {

using TRun = std::function<int(const QStringList&, QIODevice&, QIODevice&)>;

// A command that ends with exit code 0 whenever it does its work.
TRun ToujoursZero(void (*run)(const QStringList&, QIODevice&))
{
    // The function pointer is captured by value, so the lambda stays valid in the static table
    // after this call has returned.
    return [run](const QStringList& arguments, QIODevice& out, QIODevice&) {
        run(arguments, out);
        return 0;
    };
}

// The same, for a command that may warn on the error output.
TRun ToujoursZero(void (*run)(const QStringList&, QIODevice&, QIODevice&))
{
    // The compiler chooses between the two overloads by the parameters of the function passed, so
    // the table can write ToujoursZero for both kinds.
    return [run](const QStringList& arguments, QIODevice& out, QIODevice& err) {
        run(arguments, out, err);
        return 0;
    };
}

// A command that writes nothing to the error output when it does its work.
TRun SansErreurs(int (*run)(const QStringList&, QIODevice&))
{
    // Unlike ToujoursZero, this passes on the command's own exit code, so that a result such as "a
    // lap is suspect" reaches the shell.
    return [run](const QStringList& arguments, QIODevice& out, QIODevice&) {
        return run(arguments, out);
    };
}

} // namespace

const std::vector<TCliCommand>& CliCommands()
{
    // Built on the first call and kept, so pointers to its entries stay valid. The two numbers
    // limit the words after the command name, an option and its value counting as two: standings
    // takes 3 (file, --category, I) up to 11 (file and five options). Adding an option to a
    // command means raising its maximum by 2. The limits are only a first filter; which options
    // are present is checked by the command itself.
    static const std::vector<TCliCommand> commands = {
        {u"dump"_s, u"FILE"_s, u"a race file or a pilot bank as JSON on the standard output"_s, 1,
         1, ToujoursZero(&RunDump)},
        {u"build"_s, u"JSON OUT"_s, u"writes the race file or pilot bank that JSON describes"_s, 2,
         2, ToujoursZero(&RunBuild)},
        {u"standings"_s,
         u"RACE.run --category I [--method laps|points] [--best N] [--tab T] "
         u"[--format text|csv|html]"_s,
         u"the standings of category I (from 1) as the window shows them; tab 0 is the general "
         u"ranking, tab J series J; method and N default to the category's own"_s,
         3, 11, ToujoursZero(&RunStandings)},
        {u"export"_s,
         u"RACE.run --category I [--series J --round K] --format html|csv --out FILE "
         u"[--method M] [--best N] [--tab T]"_s,
         u"writes the file the window's export writes (Windows-1252, CR LF): the standings, or "
         u"with --series and --round that round's results and lap times"_s,
         5, 17, ToujoursZero(&RunExport)},
        {u"finals"_s, u"RACE.run --category I --out OUT.run [--max N]"_s,
         u"adds the final category built from the standings of category I and writes the race; "
         u"at most N pilots a final series, 8 by default"_s,
         5, 7, ToujoursZero(&RunFinals)},
        {u"replay"_s,
         u"RACE --category I --series J --round K --passages FILE [--type-course 1|2] "
         u"[--type-depart 1|2|3] [--duree MIN] [--nb-tours N] [--min-lap S] [--lapz-timing 0|1] "
         u"[--webcam 0|1] [--out OUT.run]  |  RACE --category I --series J --round K "
         u"--journal FILE [--out OUT.run]"_s,
         u"runs a round again from a list of timed passages, or from the passage journal of a "
         u"heat with the options it ran with, and prints its results as CSV"_s,
         9, 25, ToujoursZero(&RunReplay)},
        {u"audit"_s, u"RACE.run [--category I [--series J [--round K]]]"_s,
         u"one line per suspect lap of the race's rounds, or of the rounds chosen: "
         u"category;series;round;car;lap;kind;lap_ms;typical_ms;suggestion, kind missed or "
         u"double, suggestion split:K (the lap holds K laps) or merge (with the next lap); exit "
         u"code 0 when no lap is suspect, 1 when one is, 2 when the race cannot be read"_s,
         1, 7, SansErreurs(&RunAudit), 2},
        {u"serve"_s, u"RACE.run [--port N] [--address A]"_s,
         u"serves the live results page and its read-only JSON API for the race (standings, "
         u"series, finished rounds) until Ctrl+C or SIGTERM; the port defaults to 8080, the "
         u"address to every interface"_s,
         1, 5, SansErreurs(&RunServe)},
        {u"season"_s, u"FILE.saison [--category NAME] [--format text|csv|html]"_s,
         u"the season standings of every category, or of category NAME, as the season window "
         u"shows and exports them; each race file that is missing, damaged or of another "
         u"category is named on the error output (exit code 1) and the rest is computed"_s,
         1, 5, &RunSeason},
    };
    return commands;
}

namespace {

void WriteText(QIODevice& device, const QString& text)
{
    device.write(text.toUtf8());
}

QString Usage()
{
    QString usage = u"usage: korv-cli COMMAND ARGUMENTS\n"_s;
    // Read from the table, so a new command shows up here without further work.
    for (const TCliCommand& command : CliCommands())
        usage +=
            u"  korv-cli %1 %2\n      %3\n"_s.arg(command.name, command.arguments, command.summary);
    usage += u"  korv-cli --help\n      this text\n  korv-cli --version\n      the version\n"_s;
    return usage;
}

// A message on one line, whatever the error text holds.
QString OneLine(const char* text)
{
    // Line feeds become spaces to keep a failure on one line, even when the text comes from a
    // library or quotes the user's input.
    QString line = QString::fromUtf8(text);
    line.replace(u'\n', u' ');
    return line;
}

} // namespace

int RunKorvCli(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    // value(0) gives an empty string for an empty list, so a call without arguments does not index
    // past the end.
    const QString first = arguments.value(0);
    if (first == u"--help"_s || first == u"-h"_s) {
        WriteText(out, Usage());
        return 0;
    }
    if (first == u"--version"_s) {
        WriteText(out, u"korv-cli %1\n"_s.arg(QStringLiteral(KORV_VERSION)));
        return 0;
    }
    const TCliCommand* command = nullptr;
    for (const TCliCommand& candidate : CliCommands())
        if (candidate.name == first)
            command = &candidate;
    // An empty first word skips this message and gets the plain usage text below, as there is no
    // name to complain about.
    if (!command && !first.isEmpty()) {
        QStringList names;
        for (const TCliCommand& candidate : CliCommands())
            names.append(candidate.name);
        // Only the wording depends on the dash: "-x" is called an unknown option and "foo" an
        // unknown command.
        const QString what = first.startsWith(u'-') ? u"option"_s : u"command"_s;
        WriteText(err,
                  u"korv-cli: unknown %1 %2; expected a command (%3), --help or --version\n"_s.arg(
                      what, first, names.join(u", "_s)) +
                      Usage());
        return 2;
    }
    // Without arguments this is -1, but then command is null, and the test below looks at that
    // first.
    const qsizetype count = arguments.size() - 1;
    if (!command || count < command->minArguments || count > command->maxArguments) {
        WriteText(err, Usage());
        return 2;
    }
    // A command has to fail with one of the types caught here; any other exception passes through
    // to the caller. ECliUsage does not derive from ECli, so it needs its own handler, the only
    // one that adds the usage text and returns 2 whatever the command.
    try {
        return command->run(arguments.mid(1), out, err);
    } catch (const ECliUsage& error) {
        WriteText(err, u"korv-cli: %1\n"_s.arg(OneLine(error.what())) + Usage());
        return 2;
    } catch (const ECli& error) {
        WriteText(err, u"korv-cli: %1\n"_s.arg(OneLine(error.what())));
    } catch (const EFichier& error) {
        WriteText(err, u"korv-cli: %1\n"_s.arg(OneLine(error.what())));
    } catch (const EStreamError& error) {
        WriteText(err, u"korv-cli: %1\n"_s.arg(OneLine(error.what())));
    }
    // Reached only after one of the three handlers above that do not return. The code is 1 unless
    // the table says otherwise: audit uses 2, since its 1 already means that a suspect lap was
    // found.
    return command->failureCode;
}
