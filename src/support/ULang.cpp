#include "support/ULang.h"

#include "support/Ansi_.h"
#include "support/Fichier_.h"
#include "support/Log_.h"
#include "support/Str_.h"
#include "support/UChemin.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The number of a line: its first field, blanks around the whole line removed; a field that is
// not a well-formed number counts as 0.
int LineNumber(const QString& line)
{
    double value = 0;
    if (!TryParseFloat(Field(TrimBlanks(line), u";"_s, 1), value))
        return 0;
    if (value >= 2147483647.0 || value <= -2147483648.0)
        return 0;
    return static_cast<int>(std::lround(value));
}

} // namespace

QString TLang::Francais()
{
    return u"Francais"_s;
}

void TLang::SetLignes(const QStringList& lignes)
{
    lignes_ = lignes;
    firstTextByNumber_.clear();
    for (const QString& line : lignes_) {
        const int number = LineNumber(line);
        if (!firstTextByNumber_.contains(number))
            firstTextByNumber_.insert(number, Field(line, u";"_s, 2));
    }
}

bool TLang::Charge(const QString& name)
{
    const QString path = FindPathIgnoringCase(Join(dossier_, name + u".txt"_s));
    if (path.isEmpty())
        return false;
    // A language file holds a few thousand short lines: a pipe, a device or a file far beyond
    // that is refused before it is read.
    constexpr qint64 TailleMax = 4 << 20;
    QString raison;
    const std::optional<QByteArray> octets = LitFichierBorne(path, TailleMax, &raison);
    if (!octets) {
        Log().Add(raison);
        return false;
    }
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    QStringList lines = FromAnsi(*octets).split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    langue_ = name;
    SetLignes(lines);
    return true;
}

QString TLang::Texte(int number, const QString& fallback) const
{
    return firstTextByNumber_.value(number, fallback);
}

TLang& Lang()
{
    static TLang lang;
    return lang;
}
