/*
 * Reads an exported CSV or HTML file back as typed cells, the way a spreadsheet would understand
 * it. When LibreOffice is found, it converts the file to flat OpenDocument XML, and FeuilleFods
 * turns the first table into rows. Otherwise a small parser splits the text into cells, and
 * Interprete decides from each cell's form whether it is a time, a number or text. Times come out
 * in seconds by both routes, and files that can't be read or converted raise std::runtime_error.
 */
#include "fakes/Tableur.h"

#include "support/Ansi_.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Searches the PATH on each call; an empty result is what sends the readers to the built-in
// parser.
QString Soffice()
{
    for (const QString& nom : {u"soffice"_s, u"libreoffice"_s})
        if (const QString chemin = QStandardPaths::findExecutable(nom); !chemin.isEmpty())
            return chemin;
    return {};
}

// Windows language identifiers, which LibreOffice's CSV filter takes to choose how numbers are
// read. The return after the switch covers a value outside the enumeration.
int Lcid(TLocaleTableur locale)
{
    switch (locale) {
    case TLocaleTableur::Francais:
        return 1036;
    case TLocaleTableur::Anglais:
        return 1033;
    case TLocaleTableur::Allemand:
        return 1031;
    case TLocaleTableur::Espagnol:
        return 3082;
    }
    return 1033;
}

QByteArray Lit(const QString& fichier)
{
    QFile file(fichier);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fichier.toStdString());
    return file.readAll();
}

// --- LibreOffice -----------------------------------------------------------------------------

// The file converted to a flat OpenDocument spreadsheet by LibreOffice headless, with its own
// profile so that it never meets a LibreOffice the user runs.
QByteArray ConvertitEnFods(const QString& fichier, const QString& filtre)
{
    // One profile for the test program: making it is most of LibreOffice's first start.
    static const QTemporaryDir profil;
    // The folder is deleted when the function returns, so the converted file is read into memory
    // before that.
    QTemporaryDir dossier;
    QProcess soffice;
    soffice.start(Soffice(),
                  {u"--headless"_s, u"--norestore"_s,
                   u"-env:UserInstallation="_s + QUrl::fromLocalFile(profil.path()).toString(),
                   u"--infilter="_s + filtre, u"--convert-to"_s, u"fods"_s, u"--outdir"_s,
                   dossier.path(), fichier});
    // Allows three minutes. The wait also fails when the program could not be started.
    if (!soffice.waitForFinished(180000) || soffice.exitCode() != 0)
        throw std::runtime_error("LibreOffice could not open " + fichier.toStdString() + ": " +
                                 soffice.readAllStandardError().toStdString());
    // LibreOffice names its output after the input with the last suffix replaced: "a.b.csv"
    // becomes "a.b.fods".
    return Lit(QDir(dossier.path()).filePath(QFileInfo(fichier).completeBaseName() + u".fods"_s));
}

// Turns an ISO 8601 duration into seconds: "PT01H02M03.5S" gives 3600 + 120 + 3.5 = 3723.5.
// Another form throws rather than passing for zero.
double SecondesIso(const QString& duree)
{
    static const QRegularExpression forme(u"^-?PT(\\d+)H(\\d+)M([\\d.]+)S$"_s);
    const QRegularExpressionMatch parties = forme.match(duree);
    if (!parties.hasMatch())
        throw std::runtime_error("unexpected time value " + duree.toStdString());
    return parties.captured(1).toDouble() * 3600 + parties.captured(2).toDouble() * 60 +
           parties.captured(3).toDouble();
}

// Expects the reader on the cell's start element and leaves it on the matching end element, which
// lets the caller's loop go on to the next cell.
TCelluleLue CelluleFods(QXmlStreamReader& xml)
{
    TCelluleLue cellule;
    // Copied now, because the reader's attributes change as soon as it moves on to the paragraphs.
    const QXmlStreamAttributes attributs = xml.attributes();
    const QString type = attributs.value(u"office:value-type"_s).toString();
    cellule.formule = attributs.hasAttribute(u"table:formula"_s);
    QStringList paragraphes;
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() == u"text:p"_s)
            paragraphes << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    // A formula cell gives its formula as text instead of the result shown, though its type and
    // value still come from that result.
    cellule.texte =
        cellule.formule ? attributs.value(u"table:formula"_s).toString() : paragraphes.join(u'\n');
    if (type == u"time"_s) {
        cellule.type = TCelluleLue::TType::Temps;
        cellule.valeur = SecondesIso(attributs.value(u"office:time-value"_s).toString());
    } else if (type == u"float"_s || type == u"percentage"_s) {
        cellule.type = TCelluleLue::TType::Nombre;
        cellule.valeur = attributs.value(u"office:value"_s).toDouble();
    } else if (!type.isEmpty()) {
        cellule.type = TCelluleLue::TType::Texte;
    }
    return cellule;
}

// The rows of the first table, empty cells and rows at the end left out.
TFeuilleLue FeuilleFods(const QByteArray& fods)
{
    TFeuilleLue feuille;
    QXmlStreamReader xml(fods);
    bool dansTable = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.qualifiedName() == u"table:table"_s)
            break;
        if (!xml.isStartElement())
            continue;
        if (xml.qualifiedName() == u"table:table"_s)
            dansTable = true;
        // Rows are matched at any depth inside the table, so those nested in header or group
        // elements are read too.
        if (!dansTable || xml.qualifiedName() != u"table:table-row"_s)
            continue;
        QList<TCelluleLue> ligne;
        while (xml.readNextStartElement()) {
            // Identical neighbours are stored as one cell with a repeat count. A missing count
            // converts to 0 and is raised to 1, 3 gives three cells, and a filler run of 16000 is
            // cut to 64.
            const int repetee = xml.attributes().value(u"table:number-columns-repeated"_s).toInt();
            const TCelluleLue cellule = CelluleFods(xml);
            for (int i = 0; i < std::max(1, std::min(repetee, 64)); ++i)
                ligne << cellule;
        }
        while (!ligne.isEmpty() && ligne.back().type == TCelluleLue::TType::Vide)
            ligne.removeLast();
        feuille << ligne;
    }
    while (!feuille.isEmpty() && feuille.back().isEmpty())
        feuille.removeLast();
    return feuille;
}

// --- The parser, where LibreOffice is absent ---------------------------------------------------

TCelluleLue Interprete(const QString& texte, QChar decimal)
{
    TCelluleLue cellule;
    cellule.texte = texte;
    if (texte.isEmpty())
        return cellule;
    // The separator must be escaped: a bare "." would match any character in the patterns below.
    const QString d = QRegularExpression::escape(decimal);
    // With a comma as separator, "1:02:03,25" is a time of 3723.25 seconds, "1:02,5" is one of
    // 62.5, and "1.5" matches no pattern and stays text.
    const QRegularExpression heure(u"^(\\d+):(\\d{2}):(\\d{2})(?:"_s + d + u"(\\d+))?$"_s);
    const QRegularExpression minutes(u"^(\\d+):(\\d{2})"_s + d + u"(\\d+)$"_s);
    const QRegularExpression nombre(u"^[+-]?\\d+(?:"_s + d + u"\\d+)?$"_s);
    // Takes the digits after the separator, so "05" gives 0.05; an optional group that did not
    // match is empty and counts as zero.
    const auto fraction = [](const QString& chiffres) {
        return chiffres.isEmpty() ? 0.0 : (u"0."_s + chiffres).toDouble();
    };
    if (const QRegularExpressionMatch m = heure.match(texte); m.hasMatch()) {
        cellule.type = TCelluleLue::TType::Temps;
        cellule.valeur = m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
                         m.captured(3).toDouble() + fraction(m.captured(4));
    } else if (const QRegularExpressionMatch m = minutes.match(texte); m.hasMatch()) {
        cellule.type = TCelluleLue::TType::Temps;
        cellule.valeur =
            m.captured(1).toDouble() * 60 + m.captured(2).toDouble() + fraction(m.captured(3));
    } else if (nombre.match(texte).hasMatch()) {
        cellule.type = TCelluleLue::TType::Nombre;
        cellule.valeur = QString(texte).replace(decimal, u'.').toDouble();
    } else {
        cellule.type = TCelluleLue::TType::Texte;
        cellule.formule = texte.startsWith(u'=');
    }
    return cellule;
}

// The cells of one line: ";" ends a cell, a quoted cell keeps its ";" and line breaks and
// doubles its quotes.
QList<QStringList> LignesCsv(const QString& texte)
{
    QList<QStringList> lignes;
    QStringList cellules;
    QString cellule;
    bool citee = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (citee) {
            // A doubled quote must be tested before a single one, otherwise its first half would
            // close the cell.
            if (c == u'"' && i + 1 < texte.size() && texte[i + 1] == u'"') {
                cellule += c;
                ++i;
            } else if (c == u'"') {
                citee = false;
            } else {
                cellule += c;
            }
        } else if (c == u'"' && cellule.isEmpty()) {
            // A quote opens a quoted cell only at its start; further on, as in 5"x, it is an
            // ordinary character.
            citee = true;
        } else if (c == u';') {
            cellules << cellule;
            cellule.clear();
        } else if (c == u'\r' || c == u'\n') {
            // A carriage return followed by a line feed is one line end; counted apart, they would
            // add an empty line.
            if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n')
                ++i;
            cellules << cellule;
            lignes << cellules;
            cellules.clear();
            cellule.clear();
        } else {
            cellule += c;
        }
    }
    // Keeps a last line that has no line end; after a final line end both are empty and nothing is
    // added.
    if (!cellule.isEmpty() || !cellules.isEmpty())
        lignes << (cellules << cellule);
    return lignes;
}

QString SansBalises(QString html)
{
    // Tags go before entities are decoded, so that an escaped "<" in a cell's text isn't taken for
    // the start of a tag.
    html.remove(QRegularExpression(u"<[^>]*>"_s));
    html.replace(u"&nbsp;"_s, u" "_s).replace(u"&#8203;"_s, QString(QChar(0x200B)));
    html.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    // The ampersand is decoded last: done earlier, an escaped entity would be decoded twice and
    // turn into the character it names.
    return html.replace(u"&amp;"_s, u"&"_s).trimmed();
}

TFeuilleLue FeuilleHtml(const QString& page)
{
    TFeuilleLue feuille;
    static const QRegularExpression ligne(u"<TR>(.*?)</TR>"_s,
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // The match is lazy, stopping at the nearest closing tag, and the dot also matches line
    // breaks, so a cell may span lines.
    static const QRegularExpression cellule(u"<T[HD][^>]*>(.*?)</T[HD]>"_s,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch& l : ligne.globalMatch(page)) {
        QList<TCelluleLue> cellules;
        for (const QRegularExpressionMatch& c : cellule.globalMatch(l.captured(1)))
            cellules << Interprete(SansBalises(c.captured(1)), u'.');
        feuille << cellules;
    }
    return feuille;
}

} // namespace

QChar SeparateurDecimal(TLocaleTableur locale)
{
    return locale == TLocaleTableur::Anglais ? u'.' : u',';
}

bool LibreOfficePresent()
{
    return !Soffice().isEmpty();
}

TFeuilleLue LitCsv(const QString& fichier, TLocaleTableur locale)
{
    if (LibreOfficePresent())
        // Separator ";", quote '"', Windows-1252 (1), from line 1, the locale's number.
        return FeuilleFods(ConvertitEnFods(fichier, u"CSV:59,34,1,1,,%1"_s.arg(Lcid(locale))));
    TFeuilleLue feuille;
    for (const QStringList& cellules : LignesCsv(FromAnsi(Lit(fichier)))) {
        QList<TCelluleLue> ligne;
        for (const QString& texte : cellules)
            ligne << Interprete(texte, SeparateurDecimal(locale));
        // Drops the empty cells at the end of a row, as FeuilleFods does, so that row lengths
        // agree between the two routes.
        while (!ligne.isEmpty() && ligne.back().type == TCelluleLue::TType::Vide)
            ligne.removeLast();
        feuille << ligne;
    }
    return feuille;
}

TFeuilleLue LitPageHtml(const QString& fichier)
{
    if (LibreOfficePresent())
        return FeuilleFods(ConvertitEnFods(fichier, u"HTML (StarCalc)"_s));
    return FeuilleHtml(FromAnsi(Lit(fichier)));
}

double SecondesAffichees(const QString& texte)
{
    // The length of the last group tells the forms apart: "01:02:03" is hours, minutes and
    // seconds, 3723, while "01:02:345" is minutes, seconds and milliseconds, 62.345. With hours in
    // front, "1h01:02:345" gives 3662.345.
    static const QRegularExpression heure(u"^(\\d{2}):(\\d{2}):(\\d{2})$"_s);
    static const QRegularExpression duree(u"^(?:(\\d+)h)?(\\d{2}):(\\d{2}):(\\d{3})$"_s);
    if (const QRegularExpressionMatch m = heure.match(texte); m.hasMatch())
        return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
               m.captured(3).toDouble();
    if (const QRegularExpressionMatch m = duree.match(texte); m.hasMatch())
        return m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
               m.captured(3).toDouble() + m.captured(4).toDouble() / 1000;
    // No accepted form gives a negative number, so -1 marks text that is not a time.
    return -1;
}
