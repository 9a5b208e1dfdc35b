#pragma once

#include "support/Log_.h"

#include <QStringList>

// Marks the program log's current end; Since() gives the lines written after it, each without
// its time stamp.
class TLogMark
{
public:
    TLogMark()
        : debut_(Log().Lignes().size())
    {
    }

    QStringList Since() const
    {
        QStringList lignes;
        for (const QString& ligne : Log().Lignes().mid(debut_))
            lignes << ligne.section(QLatin1Char(' '), 1);
        return lignes;
    }

private:
    qsizetype debut_;
};
