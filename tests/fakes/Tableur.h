#pragma once

#include <QChar>
#include <QList>
#include <QString>

// What a spreadsheet makes of an exported file. With LibreOffice installed the file is opened
// by LibreOffice headless and its cells read back; without it, a parser of the written file
// reads it by the rules LibreOffice was seen to follow (times "H:MM:SS" with an optional
// fraction after the locale's decimal separator, "MM:SS" followed by a fraction, numbers with
// that separator; in a page, a cell whose text starts with "=" is a formula).
struct TCelluleLue
{
    enum class TType { Vide, Texte, Nombre, Temps };
    TType type = TType::Vide;
    QString texte;     // as the cell holds it (a formula: the formula)
    double valeur = 0; // a number; a time in seconds
    bool formule = false;
};
using TFeuilleLue = QList<QList<TCelluleLue>>;

// The locale a spreadsheet opens a CSV file in.
enum class TLocaleTableur { Francais, Anglais, Allemand, Espagnol };
QChar SeparateurDecimal(TLocaleTableur locale);

bool LibreOfficePresent();
// The first sheet of a CSV file in Windows-1252, ";" between cells, opened in that locale.
TFeuilleLue LitCsv(const QString& fichier, TLocaleTableur locale);
// The rows of an HTML page's tables, opened as a spreadsheet.
TFeuilleLue LitPageHtml(const QString& fichier);

// Seconds of a time as the program shows it: "HH:mm:ss" or "[Hh]nn:ss:zzz"; -1 for another text.
double SecondesAffichees(const QString& texte);
