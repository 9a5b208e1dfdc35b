/*
 * Turns the simulator's command line and script text into checked values, and builds its usage and
 * help texts. One option table feeds both the parser and the help, so an option added there is
 * accepted and described, but it takes effect only once ParseSimOptions reads it. Both parsing
 * functions report failure the same way: an empty optional, with the reason in error and nothing
 * printed, which leaves output and exit codes to the caller.
 */
#include "LapZSim.h"

#include <QCommandLineParser>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Leaves value untouched when the option is absent, so the caller's initial value serves as the
// default. An option that is given must be a whole number within low and high, both included:
// "--cars 0" fails with "--cars wants a whole number from 1 to 255".
bool ReadInt(const QCommandLineParser& parser, const QString& name, int low, int high, int& value,
             QString& error)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int read = parser.value(name).toInt(&ok);
    if (!ok || read < low || read > high) {
        error = u"--%1 wants a whole number from %2 to %3"_s.arg(name).arg(low).arg(high);
        return false;
    }
    value = read;
    return true;
}

const QList<QCommandLineOption>& SimOptionList()
{
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const QList<QCommandLineOption> options = {
        {u"link"_s, u"Make a symbolic link PATH to the pseudo-terminal."_s, u"PATH"_s},
        {u"held"_s, u"Transponder ID held at the receiver (read-id answers)."_s, u"ID"_s},
        {u"write-fails"_s, u"Answer every write-id command with a failure."_s},
        {u"script"_s, u"Passages from FILE: lines \"MS ID\"."_s, u"FILE"_s},
        {u"cars"_s, u"Simulate N cars, transponders 1 to N."_s, u"N"_s},
        {u"lap-ms"_s, u"Lap time of the simulated cars (default 9000)."_s, u"M"_s},
        {u"jitter-ms"_s, u"Lap times vary by up to J ms either way (default 0)."_s, u"J"_s},
        {u"seed"_s, u"Seed of the random choices (default 1)."_s, u"S"_s},
        {u"split"_s, u"Send every frame in random pieces."_s},
        {u"noise"_s, u"Stray bytes or malformed frames before a frame, with probability RATE."_s,
         u"RATE"_s},
        {u"verbose"_s, u"Print every frame sent and every command received."_s},
        {{u"h"_s, u"help"_s}, u"Show this help and stop."_s},
        {u"version"_s, u"Show the version and stop."_s},
    };
    return options;
}

} // namespace

QString SimUsage()
{
    return u"usage: lapz-sim [--link PATH] [--held ID] [--write-fails]\n"
           u"  [--script FILE | --cars N [--lap-ms M] [--jitter-ms J] [--seed S]]\n"
           u"  [--split] [--noise RATE] [--verbose]\n"
           u"       lapz-sim --help | --version\n"_s;
}

QString SimHelp()
{
    QString help = SimUsage() + u"\nA LapZ receiver on a pseudo-terminal; prints the terminal's "
                                u"path, runs until interrupted.\n\n"_s;
    for (const QCommandLineOption& option : SimOptionList()) {
        QStringList names;
        // Single-letter names get one dash and longer ones two, so the pair h and help becomes
        // "-h, --help".
        for (const QString& name : option.names())
            names.append((name.size() == 1 ? u"-"_s : u"--"_s) + name);
        QString left = names.join(u", "_s);
        if (!option.valueName().isEmpty())
            left += u' ' + option.valueName();
        // The negative width pads on the right: "--link PATH" has 11 characters and gets 7 spaces,
        // which lines up the descriptions.
        help += u"  %1  %2\n"_s.arg(left, -18).arg(option.description());
    }
    return help;
}

std::optional<TSimOptions> ParseSimOptions(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    parser.addOptions(SimOptionList());
    // parse() only reports an error, whereas process() would print it and end the program itself.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = u"unexpected argument: "_s + parser.positionalArguments().first();
        return std::nullopt;
    }

    TSimOptions options;
    options.Help = parser.isSet(u"help"_s);
    options.Version = parser.isSet(u"version"_s);
    // Unknown options and stray arguments are already refused here, but option values are not yet
    // read, so "--help --cars 0" still shows the help.
    if (options.Help || options.Version)
        return options;
    options.Link = parser.value(u"link"_s);
    options.WriteFails = parser.isSet(u"write-fails"_s);
    options.Script = parser.value(u"script"_s);
    options.Split = parser.isSet(u"split"_s);
    options.Verbose = parser.isSet(u"verbose"_s);
    // -1 lies outside the accepted 0 to 255 and means "not given"; options.Held is then left as it
    // was.
    int held = -1;
    int seed = 1;
    // The chain stops at the first bad value, so error names just that option.
    if (!ReadInt(parser, u"held"_s, 0, 255, held, error) ||
        !ReadInt(parser, u"cars"_s, 1, 255, options.Cars, error) ||
        !ReadInt(parser, u"lap-ms"_s, 1, 16777215, options.LapMs, error) ||
        !ReadInt(parser, u"jitter-ms"_s, 0, 16777215, options.JitterMs, error) ||
        !ReadInt(parser, u"seed"_s, 0, 2147483647, seed, error))
        return std::nullopt;
    if (held >= 0)
        options.Held = held;
    options.Seed = static_cast<std::uint32_t>(seed);
    if (parser.isSet(u"noise"_s)) {
        bool ok = false;
        options.Noise = parser.value(u"noise"_s).toDouble(&ok);
        if (!ok || options.Noise < 0 || options.Noise > 1) {
            error = u"--noise wants a rate from 0 to 1"_s;
            return std::nullopt;
        }
    }
    // ReadInt refuses 0 cars, so a count above 0 means that --cars was given.
    if (options.Cars > 0 && !options.Script.isEmpty()) {
        error = u"--script and --cars exclude each other"_s;
        return std::nullopt;
    }
    return options;
}

std::optional<std::vector<TSimPassage>> ParseSimScript(const QByteArray& text, QString& error)
{
    std::vector<TSimPassage> passages;
    // Blank lines stay in the list, so i + 1 below is the line number an editor shows.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Runs of spaces or tabs shrink to one space, so columns may be aligned freely. A remark
        // after the ID adds fields and makes the line invalid.
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool msOk = false;
        bool idOk = false;
        // With a wrong number of fields the ok flags stay false, so that case ends in the same
        // error as a bad number. One bad line rejects the whole script.
        const qlonglong ms = fields.size() == 2 ? fields[0].toLongLong(&msOk) : -1;
        const int id = fields.size() == 2 ? fields[1].toInt(&idOk) : -1;
        if (!msOk || !idOk || ms < 0 || id < 0 || id > 255) {
            error = u"line %1: \"MS ID\" expected, MS >= 0 and ID from 0 to 255"_s.arg(i + 1);
            return std::nullopt;
        }
        passages.push_back({ms, id});
    }
    // Stability keeps the file's order for equal times: "200 5", "100 3", "200 4" becomes 100 3,
    // 200 5, 200 4.
    std::stable_sort(passages.begin(), passages.end(),
                     [](const TSimPassage& a, const TSimPassage& b) { return a.Ms < b.Ms; });
    return passages;
}
