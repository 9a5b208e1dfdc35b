/*
 * Turns the argument list into a TCommandLine in one pass from left to right. Help, version and
 * the first mistake each end the pass at once through Stop, so whatever follows them is never
 * looked at; otherwise the loop runs out and the line keeps the action Run. Options meant for
 * QApplication are recognised by name and skipped, not stored.
 */
#include "shell/UCommandLine.h"

using namespace Qt::StringLiterals;

namespace {

// Options QApplication reads itself, with and without a value; both one and two dashes work.
const QStringList QtOptionsWithValue = {
    u"platform"_s,        u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s,
    u"qwindowgeometry"_s, u"qwindowicon"_s,        u"qwindowtitle"_s,  u"session"_s,
    u"style"_s,           u"stylesheet"_s,         u"display"_s,       u"geometry"_s,
};
const QStringList QtFlags = {u"reverse"_s, u"widgetcount"_s, u"nograb"_s, u"dograb"_s, u"sync"_s};

QString OptionName(const QString& argument)
{
    // Both spellings give one name to look up: "--style" and "-style" become "style".
    return argument.mid(argument.startsWith(u"--"_s) ? 2 : 1);
}

// An answer that stops before the program starts: nothing else of the line matters.
TCommandLine Stop(TCommandLine::EAction action, const QString& error = {})
{
    // A race file read earlier in the line is dropped.
    return {action, {}, error};
}

TCommandLine Wrong(const QString& error)
{
    return Stop(TCommandLine::EAction::Wrong, error);
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& arguments)
{
    TCommandLine line;
    bool onlyFiles = false; // after "--" every argument is a file
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A lone "-" counts as a file name, and after "--" so does a name such as "-heat.run".
        if (onlyFiles || !argument.startsWith(u'-') || argument == u"-"_s) {
            if (!line.RaceFile.isEmpty())
                return Wrong(u"one race file expected, not \"%1\" too"_s.arg(argument));
            line.RaceFile = argument;
            continue;
        }
        if (argument == u"--"_s) {
            onlyFiles = true;
            continue;
        }
        if (argument == u"--help"_s || argument == u"-h"_s)
            return Stop(TCommandLine::EAction::Help);
        if (argument == u"--version"_s || argument == u"-v"_s)
            return Stop(TCommandLine::EAction::Version);
        const QString name = OptionName(argument);
        if (QtFlags.contains(name))
            continue;
        if (QtOptionsWithValue.contains(name)) {
            // The value is stepped over here, otherwise "offscreen" in "-platform offscreen" would
            // be taken for the race file. It is not examined, so it may start with a dash.
            if (++i >= arguments.size())
                return Wrong(u"%1 expects a value"_s.arg(argument));
            continue;
        }
        return Wrong(u"unknown option %1; expected a race file FILE.run, --help or --version"_s.arg(
            argument));
    }
    return line;
}

QString CommandLineHelp()
{
    return u"usage: korv [OPTIONS] [FILE.run]\n"
           u"Race manager and lap counter for small radio-controlled cars.\n"
           u"\n"
           u"  FILE.run       the race to open at start\n"
           u"  -h, --help     show this help and stop\n"
           u"  -v, --version  show the version and stop\n"
           u"\n"
           u"Qt's own options are accepted too: -platform NAME, -style NAME, -reverse, ...\n"_s;
}
