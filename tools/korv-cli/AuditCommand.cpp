/*
 * Looks through the chosen rounds of a race file for laps that seem missed or counted double, and
 * writes one line of semicolon-separated fields for each alert. The options narrow the visit from
 * category to series to round, with positions counted from 1. The result is 1 when at least one
 * alert was written and 0 otherwise, while bad arguments and positions that do not exist leave by
 * an exception.
 */
#include "Cli.h"
#include "CliOptions.h"

#include "heat/ULapAudit.h"
#include "model/UCourse.h"
#include "model/UFichier.h"
#include "support/USettings.h"

using namespace Qt::StringLiterals;

namespace {

// Positions from 1 as the command line gives them; 0 takes every entry.
struct TChoix
{
    int categorie = 0;
    int serie = 0;
    int manche = 0;
};

TChoix LitChoix(const TCliOptions& options)
{
    TChoix choix;
    choix.categorie = options.Integer(u"category"_s, 0, 1);
    choix.serie = options.Integer(u"series"_s, 0, 1);
    choix.manche = options.Integer(u"round"_s, 0, 1);
    // Each position has a meaning only inside its parent. The two checks cover the whole chain: a
    // round needs a series, which needs a category.
    if (choix.serie > 0 && choix.categorie == 0)
        throw ECliUsage(u"--series needs --category"_s);
    if (choix.manche > 0 && choix.serie == 0)
        throw ECliUsage(u"--round needs --series"_s);
    return choix;
}

// The positions of a list to visit: the chosen one, which must exist, or all of them.
// contenu says how many there are, as "the race has %1 categories".
std::pair<int, int> Plage(int choisi, int count, const QString& option, const QString& contenu)
{
    // An empty list gives {1, 0}, for which the caller's loop does not run.
    if (choisi == 0)
        return {1, count};
    // With 3 categories, "--category 5" gives "--category 5: the race has 3 categories".
    if (choisi > count)
        throw ECli(u"--%1 %2: "_s.arg(option).arg(choisi) + contenu.arg(count));
    return {choisi, choisi};
}

QString Suggestion(const TAlerteTour& alerte)
{
    return alerte.sorte == TSorteAlerte::TourManque ? u"split:%1"_s.arg(alerte.k) : u"merge"_s;
}

QString Ligne(int categorie, int serie, int manche, const TAlerteTour& alerte)
{
    const QString sorte = alerte.sorte == TSorteAlerte::TourManque ? u"missed"_s : u"double"_s;
    // Slot and lap are counted from 0 in the alert and from 1 in the output, like the other
    // positions.
    return u"%1;%2;%3;%4;%5;%6;%7;%8;%9\n"_s.arg(categorie)
        .arg(serie)
        .arg(manche)
        .arg(alerte.slot + 1)
        .arg(alerte.tour + 1)
        .arg(sorte)
        .arg(alerte.tourMs)
        .arg(alerte.habituelMs)
        .arg(Suggestion(alerte));
}

} // namespace

int RunAudit(const QStringList& arguments, QIODevice& out)
{
    const TCliOptions options(arguments, {u"category"_s, u"series"_s, u"round"_s});
    if (options.Positional().size() != 1)
        throw ECliUsage(u"expected one race file"_s);
    const TChoix choix = LitChoix(options);
    TCourse course;
    LoadWholeFile(options.Positional().first(),
                  [&course](QIODevice& stream) { course.LoadFromStream(stream); });
    // Widened to 64 bits before the multiplication, so the product cannot overflow an int.
    const std::int64_t tempsMiniMs = std::int64_t{course.TempsMiniParTour} * 1000;

    bool suspect = false;
    const auto [c0, c1] = Plage(choix.categorie, course.Categories.Count(), u"category"_s,
                                u"the race has %1 categories"_s);
    for (int c = c0; c <= c1; ++c) {
        const TCategorie& categorie = *course.Categories[c - 1];
        // A chosen series implies a single category, so a position that is too high throws before
        // any line is written.
        const auto [s0, s1] = Plage(choix.serie, categorie.Series.Count(), u"series"_s,
                                    u"the category has %1 series"_s);
        for (int s = s0; s <= s1; ++s) {
            const TSerie& serie = *categorie.Series[s - 1];
            const auto [m0, m1] = Plage(choix.manche, serie.Manches.Count(), u"round"_s,
                                        u"the series has %1 rounds"_s);
            for (int m = m0; m <= m1; ++m)
                for (const TAlerteTour& alerte :
                     AuditeManche(*serie.Manches[m - 1], Settings().Audit, tempsMiniMs)) {
                    out.write(Ligne(c, s, m, alerte).toUtf8());
                    suspect = true;
                }
        }
    }
    return suspect ? 1 : 0;
}
