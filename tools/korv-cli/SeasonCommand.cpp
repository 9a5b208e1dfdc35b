/*
 * Computes the standings of a season file and writes them as text, CSV or HTML, one block per
 * category. The season is loaded, then its races, and CalculeSaison turns both into standings,
 * which --category can narrow to one name. Problems with the races do not stop the output: they go
 * to err afterwards and make the result 1 instead of 0.
 */
#include "Cli.h"
#include "CliOptions.h"

#include "reports/UCalculSaison.h"
#include "reports/UTableSaison.h"

using namespace Qt::StringLiterals;

int RunSeason(const QStringList& arguments, QIODevice& out, QIODevice& err)
{
    const TCliOptions options(arguments, {u"category"_s, u"format"_s});
    if (options.Positional().size() != 1)
        throw ECliUsage(u"expected one season file"_s);
    const QString format = options.Choice(u"format"_s, {u"text"_s, u"csv"_s, u"html"_s}, u"text"_s);
    const QString fichier = options.Positional().first();
    TSaison saison;
    try {
        saison = TSaison::Charge(fichier);
    } catch (const ESaison& erreur) {
        throw ECli(QString::fromUtf8(erreur.what()));
    }
    std::vector<TCourseSaison> courses = ChargeCourses(saison, fichier);
    std::vector<TClassementSaison> classements = CalculeSaison(saison, courses);
    if (options.Has(u"category"_s)) {
        // Both names go through PlieNom, so they are compared in the same folded form.
        const QString nom = PlieNom(options.Text(u"category"_s));
        std::erase_if(classements, [&nom](const TClassementSaison& classement) {
            return PlieNom(classement.categorie) != nom;
        });
        if (classements.empty())
            throw ECli(u"--category %1: the season has no such category"_s.arg(
                options.Text(u"category"_s)));
    }

    const QString titre = TitreSaison(saison, fichier);
    QStringList lignes;
    for (const TClassementSaison& classement : classements) {
        // An empty line separates the blocks; none comes before the first.
        if (!lignes.isEmpty())
            lignes.append(QString());
        const TGrid grille = GrilleSaison(classement);
        if (format == u"csv"_s)
            lignes += LignesCsvSaison(grille);
        else if (format == u"html"_s)
            lignes += LignesHtmlSaison(titre, classement.categorie, grille);
        else
            lignes += LignesTexteSaison(saison, titre, classement.categorie, grille);
    }
    for (const QString& ligne : lignes)
        out.write((ligne + u'\n').toUtf8());
    // Reported last, so that the standings are written in full even when a race has a problem.
    const QStringList problemes = ProblemesCourses(courses);
    for (const QString& probleme : problemes)
        err.write((u"korv-cli: "_s + probleme + u'\n').toUtf8());
    return problemes.isEmpty() ? 0 : 1;
}
