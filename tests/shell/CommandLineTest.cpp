// What korv reads from its command line before it opens a window.
#include "shell/UCommandLine.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using EAction = TCommandLine::EAction;

struct TCase
{
    QStringList arguments; // after the program name
    EAction action;
    QString raceFile;
    // Empty for a row that must parse without error; otherwise a fragment of the message, so the
    // wording around it is free to change.
    QString errorMentions;
};

TEST(CommandLine, ReadsTheRaceFileOurOptionsAndLetsQtOptionsThrough)
{
    // Several rows settle precedence: -h after a file still gives Help and leaves RaceFile empty,
    // and -v before an unknown option gives Version with no error. A Qt option that takes a value
    // uses up the next word, so "offscreen" and "fusion" are not mistaken for race files. After
    // "--" even a word with a leading dash is a file.
    const TCase cases[] = {
        {{}, EAction::Run, {}, {}},
        {{u"club.run"_s}, EAction::Run, u"club.run"_s, {}},
        {{u"-platform"_s, u"offscreen"_s, u"club.run"_s}, EAction::Run, u"club.run"_s, {}},
        {{u"club.run"_s, u"--style"_s, u"fusion"_s, u"-reverse"_s},
         EAction::Run,
         u"club.run"_s,
         {}},
        {{u"--"_s, u"-odd.run"_s}, EAction::Run, u"-odd.run"_s, {}},
        {{u"--help"_s}, EAction::Help, {}, {}},
        {{u"club.run"_s, u"-h"_s}, EAction::Help, {}, {}},
        {{u"--version"_s}, EAction::Version, {}, {}},
        {{u"-v"_s, u"--bogus"_s}, EAction::Version, {}, {}},
        {{u"--bogus"_s}, EAction::Wrong, {}, u"unknown option --bogus; expected a race file"_s},
        {{u"-x"_s, u"club.run"_s}, EAction::Wrong, {}, u"unknown option -x"_s},
        {{u"a.run"_s, u"b.run"_s}, EAction::Wrong, {}, u"one race file expected, not \"b.run\""_s},
        {{u"club.run"_s, u"-platform"_s}, EAction::Wrong, {}, u"-platform expects a value"_s},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // The program name goes first, as in argv, so the words of a row start at index 1.
        const TCommandLine line = ParseCommandLine(QStringList{u"korv"_s} + c.arguments);
        EXPECT_EQ(line.Action, c.action);
        EXPECT_EQ(line.RaceFile, c.raceFile);
        // contains() is true for an empty fragment whatever the message says, so rows without one
        // need their own check that no error was set.
        if (c.errorMentions.isEmpty())
            EXPECT_TRUE(line.Error.isEmpty()) << line.Error.toStdString();
        else
            EXPECT_TRUE(line.Error.contains(c.errorMentions)) << line.Error.toStdString();
    }
}

TEST(CommandLine, HelpNamesTheRaceFileAndEveryOption)
{
    const QString help = CommandLineHelp();
    for (const QString& word : {u"usage: korv"_s, u"FILE.run"_s, u"--help"_s, u"--version"_s})
        EXPECT_TRUE(help.contains(word)) << word.toStdString();
}

} // namespace
