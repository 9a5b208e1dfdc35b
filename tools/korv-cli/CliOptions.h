#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>

// The command line itself is wrong (unknown option, missing or malformed value): the program
// shows the message and the usage text and ends with exit code 2.
class ECliUsage : public std::runtime_error
{
public:
    explicit ECliUsage(const QString& message);
};

// Positional arguments and "--name value" options of one command.
class TCliOptions
{
public:
    // Each option may be given once; an option not in allowed is refused.
    TCliOptions(const QStringList& arguments, const QStringList& allowed);

    const QStringList& Positional() const { return positional_; }
    bool Has(const QString& name) const { return values_.contains(name); }
    QString Text(const QString& name, const QString& fallback = {}) const;
    // A required option.
    QString Required(const QString& name) const;
    // A whole number of at least minimum.
    int Integer(const QString& name, int fallback, int minimum) const;
    // One of the given words.
    QString Choice(const QString& name, const QStringList& words, const QString& fallback) const;

private:
    QStringList positional_;
    QHash<QString, QString> values_;
};
