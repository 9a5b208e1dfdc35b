/*
 * Sorts the words of a command line into positional arguments and named options, then hands the
 * options out as text, numbers or words from a list. The constructor refuses unknown, repeated and
 * valueless options; the getters check presence and content when a command asks. Either way the
 * error is an ECliUsage.
 */
#include "CliOptions.h"

using namespace Qt::StringLiterals;

ECliUsage::ECliUsage(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

TCliOptions::TCliOptions(const QStringList& arguments, const QStringList& allowed)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Two dashes are needed to make an option, so "-5" on its own is positional.
        if (!argument.startsWith(u"--"_s)) {
            positional_.append(argument);
            continue;
        }
        const QString name = argument.mid(2);
        if (!allowed.contains(name))
            throw ECliUsage(u"unknown option %1"_s.arg(argument));
        if (values_.contains(name))
            throw ECliUsage(u"%1 given twice"_s.arg(argument));
        if (i + 1 >= arguments.size())
            throw ECliUsage(u"%1 needs a value"_s.arg(argument));
        // The next word is taken as the value whatever it looks like, so "--max -1" works, and the
        // loop goes on after it.
        values_.insert(name, arguments[++i]);
    }
}

QString TCliOptions::Text(const QString& name, const QString& fallback) const
{
    return values_.value(name, fallback);
}

QString TCliOptions::Required(const QString& name) const
{
    if (!Has(name))
        throw ECliUsage(u"--%1 is required"_s.arg(name));
    return Text(name);
}

int TCliOptions::Integer(const QString& name, int fallback, int minimum) const
{
    // The fallback is returned unchecked and may lie below minimum, which lets callers use 0 for
    // "not given".
    if (!Has(name))
        return fallback;
    bool ok = false;
    // ok is false for "3.5" and for numbers too large for an int.
    const int value = Text(name).toInt(&ok, 10);
    if (!ok || value < minimum)
        throw ECliUsage(
            u"--%1 expects a whole number from %2, not \"%3\""_s.arg(name).arg(minimum).arg(
                Text(name)));
    return value;
}

QString TCliOptions::Choice(const QString& name, const QStringList& words,
                            const QString& fallback) const
{
    // The fallback has to pass the same test, so one outside words makes the option required.
    const QString value = Text(name, fallback);
    if (!words.contains(value))
        throw ECliUsage(u"--%1 expects %2, not \"%3\""_s.arg(name, words.join(u'|'), value));
    return value;
}
