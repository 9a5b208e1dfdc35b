/*
 * Ranks the pilots of a season over its race nights. ChargeCourses reads the race files, and
 * CalculeSaison then makes one ranking per category, taking each night's order from
 * RangsDeLaCourse and adding up points per pilot. Pilots are matched between nights by a folded
 * key of name and club, which the season's merges and separations redirect. Fusionne and Separe
 * change those two lists in the season and leave computed lines alone, so CalculeSaison has to run
 * again before their effect shows.
 */
#include "reports/UCalculSaison.h"

#include "reports/UClassement.h"
#include "support/ULang.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Between the parts of a matching key: characters no name holds.
constexpr char16_t SeparateurClub = u'\x1f';
constexpr char16_t SeparateurCourse = u'\x1e';

// One race path written with either kind of slash must give one key: "a\b" and "a/b" both become
// "a/b".
QString CourseNormale(const QString& course)
{
    QString texte = course;
    texte.replace(u'\\', u'/');
    return texte;
}

// The separator keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise share a
// key.
QString Cle(const QString& nom, const QString& club)
{
    return PlieNom(nom) + SeparateurClub + PlieNom(club);
}

// An identity without a race stands for the pilot on all nights; with one, it stands for that
// night alone and has a key of its own.
QString CleIdentite(const TPiloteSaison& pilote)
{
    const QString cle = Cle(pilote.Nom, pilote.Club);
    return pilote.Course.isEmpty() ? cle : cle + SeparateurCourse + CourseNormale(pilote.Course);
}

// The categories of a race that the season ranks: a final is the final of a category, never
// one of its own.
bool EstCategorieRangee(const TCategorie& categorie)
{
    return !categorie.Finale;
}

// The name must come already folded by PlieNom. The first match wins, and null means that the race
// does not hold the category.
TCategorie* CategorieNommee(TCourse& course, const QString& plie)
{
    for (const auto& categorie : course.Categories)
        if (EstCategorieRangee(*categorie) && PlieNom(categorie->Libelle) == plie)
            return categorie.get();
    return nullptr;
}

// The names of the categories the season ranks: its own list, or every category of its races
// in the order they are first met.
QStringList CategoriesDeLaSaison(const TSaison& saison, const std::vector<TCourseSaison>& courses)
{
    if (!saison.Categories.isEmpty())
        return saison.Categories;
    QStringList noms;
    QSet<QString> vus;
    for (const TCourseSaison& course : courses) {
        // A race that could not be read has no content but still has its entry in the list.
        if (!course.course)
            continue;
        for (const auto& categorie : course.course->Categories)
            if (EstCategorieRangee(*categorie) && !vus.contains(PlieNom(categorie->Libelle))) {
                vus.insert(PlieNom(categorie->Libelle));
                // The name is shown as the first race spells it; later spellings that fold to the
                // same text are dropped.
                noms.append(categorie->Libelle);
            }
    }
    return noms;
}

// One category in common is enough. With no list in the season, a single category that is not a
// final will do.
bool TientUneCategorie(TCourse& course, const QStringList& categories)
{
    if (categories.isEmpty())
        return std::any_of(course.Categories.begin(), course.Categories.end(),
                           [](const auto& categorie) { return EstCategorieRangee(*categorie); });
    return std::any_of(categories.begin(), categories.end(), [&course](const QString& nom) {
        return CategorieNommee(course, PlieNom(nom)) != nullptr;
    });
}

// The pilots merged by hand: every key of a group leads to the key of its first pilot.
class TFusions
{
public:
    explicit TFusions(const TSaison& saison)
    {
        for (const auto& groupe : saison.Fusions) {
            if (groupe.empty())
                continue;
            // Starting from the root of the first pilot joins groups that overlap: {A, B} links B
            // to A, then {B, C} starts from A and links C to A, so all three share one line.
            const QString premier = Racine(CleIdentite(groupe.front()));
            for (const TPiloteSaison& pilote : groupe) {
                const QString racine = Racine(CleIdentite(pilote));
                // A key linked to itself would make Racine loop forever. Links go from one root to
                // a different one, so no cycle can form.
                if (racine != premier)
                    parent_.insert(racine, premier);
                fusionnes_.insert(premier);
            }
        }
    }

    // Follows the links up to a key that has none; a pilot that was not merged is its own root.
    QString Racine(QString cle) const
    {
        for (auto suivant = parent_.constFind(cle); suivant != parent_.constEnd();
             suivant = parent_.constFind(cle))
            cle = suivant.value();
        return cle;
    }
    bool Fusionne(const QString& racine) const { return fusionnes_.contains(racine); }

private:
    QHash<QString, QString> parent_;
    QSet<QString> fusionnes_;
};

// The results best first: more points, then the better place, then the earlier night.
std::vector<std::size_t> ResultatsDuMeilleur(const TLigneSaison& ligne)
{
    std::vector<std::size_t> ordre;
    // Nights are taken in order and the sort is stable, which is what puts the earlier night first
    // among equal results. Place 0 marks a night without a result.
    for (std::size_t n = 0; n < ligne.courses.size(); ++n)
        if (ligne.courses[n].place > 0)
            ordre.push_back(n);
    std::stable_sort(ordre.begin(), ordre.end(), [&ligne](std::size_t a, std::size_t b) {
        const TResultatCourse& ra = ligne.courses[a];
        const TResultatCourse& rb = ligne.courses[b];
        if (ra.points != rb.points)
            return ra.points > rb.points;
        return ra.place < rb.place;
    });
    return ordre;
}

// Keeps the best results, strikes the others, and totals the line.
void Totalise(TLigneSaison& ligne, int gardes)
{
    const std::vector<std::size_t> ordre = ResultatsDuMeilleur(ligne);
    ligne.points = 0;
    ligne.nbCourses = static_cast<int>(ordre.size());
    ligne.meilleurePlace = 0;
    for (std::size_t i = 0; i < ordre.size(); ++i) {
        TResultatCourse& resultat = ligne.courses[ordre[i]];
        // With 3 results kept, points of 10, 8, 6, 4 and 1 total 24, and the last two are struck.
        resultat.retire = static_cast<int>(i) >= gardes;
        if (!resultat.retire)
            ligne.points += resultat.points;
        // Struck results count here too: the best place is that of the whole season.
        if (ligne.meilleurePlace == 0 || resultat.place < ligne.meilleurePlace)
            ligne.meilleurePlace = resultat.place;
    }
}

// Every result's points, best first: the tie-break of the better results.
std::vector<int> PointsDuMeilleur(const TLigneSaison& ligne)
{
    std::vector<int> points;
    for (const std::size_t n : ResultatsDuMeilleur(ligne))
        points.push_back(ligne.courses[n].points);
    return points;
}

// Negative when a ranks before b, 0 when nothing tells them apart.
int Compare(const TLigneSaison& a, const std::vector<int>& pointsA, const TLigneSaison& b,
            const std::vector<int>& pointsB)
{
    if (a.points != b.points)
        return a.points > b.points ? -1 : 1;
    // Struck results take part, so they can part equal totals: with two results kept, 10, 10, 3
    // ranks before 10, 10, 1.
    for (std::size_t i = 0; i < std::min(pointsA.size(), pointsB.size()); ++i)
        if (pointsA[i] != pointsB[i])
            return pointsA[i] > pointsB[i] ? -1 : 1;
    // When the shared part is equal, the pilot with more results goes first, even if the extra
    // ones brought no points.
    if (pointsA.size() != pointsB.size())
        return pointsA.size() > pointsB.size() ? -1 : 1;
    if (a.meilleurePlace != b.meilleurePlace)
        return a.meilleurePlace < b.meilleurePlace ? -1 : 1;
    return 0;
}

// Sorts indexes rather than lines, so that the points and folded names, computed once, stay
// aligned with the original positions.
void Classe(std::vector<TLigneSaison>& lignes)
{
    std::vector<std::vector<int>> points;
    points.reserve(lignes.size());
    for (const TLigneSaison& ligne : lignes)
        points.push_back(PointsDuMeilleur(ligne));
    std::vector<std::size_t> ordre(lignes.size());
    std::iota(ordre.begin(), ordre.end(), 0);
    std::vector<QString> noms;
    noms.reserve(lignes.size());
    for (const TLigneSaison& ligne : lignes)
        noms.push_back(PlieNom(ligne.nom));
    std::stable_sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) {
        if (const int c = Compare(lignes[a], points[a], lignes[b], points[b]); c != 0)
            return c < 0;
        // The name settles the order of display alone; lines that Compare finds equal still share
        // their place.
        return noms[a] < noms[b];
    });
    std::vector<TLigneSaison> classees;
    classees.reserve(lignes.size());
    for (std::size_t i = 0; i < ordre.size(); ++i) {
        classees.push_back(std::move(lignes[ordre[i]]));
        // The previous line has already been moved, so both are read from classees while their
        // points keep the old index. Two equal leaders get places 1 and 1, and the next line gets
        // 3.
        const bool exAequo = i > 0 && Compare(classees[i - 1], points[ordre[i - 1]], classees[i],
                                              points[ordre[i]]) == 0;
        classees[i].place = exAequo ? classees[i - 1].place : static_cast<int>(i) + 1;
    }
    lignes = std::move(classees);
}

// Goes through the nights in order and gathers each pilot's results in one line, found by its root
// key. Totals and places come last, because the number of results kept depends on how many nights
// were raced.
TClassementSaison ClasseCategorie(const TSaison& saison, std::vector<TCourseSaison>& courses,
                                  const QString& nom, const TFusions& fusions,
                                  const QSet<QString>& separations)
{
    TClassementSaison classement;
    classement.categorie = nom;
    classement.courue.assign(courses.size(), false);
    const QString plie = PlieNom(nom);
    QHash<QString, std::size_t> ligneParCle;
    std::vector<TLigneSaison>& lignes = classement.lignes;
    for (std::size_t n = 0; n < courses.size(); ++n) {
        TCourseSaison& nuit = courses[n];
        TCategorie* categorie = nuit.course ? CategorieNommee(*nuit.course, plie) : nullptr;
        if (categorie == nullptr)
            continue;
        const std::vector<const TPilote*> rangs =
            RangsDeLaCourse(*nuit.course, *categorie, saison.Classement);
        // A night whose category gave no ranking does not count as raced, and so does not raise
        // the number of results kept.
        classement.courue[n] = !rangs.empty();
        const QString course = CourseNormale(nuit.fichier);
        for (std::size_t r = 0; r < rangs.size(); ++r) {
            const TPilote* pilote = rangs[r];
            // An entry without a pilot still uses up its rank: those behind it keep their place
            // and points.
            if (pilote == nullptr)
                continue;
            TPiloteSaison identite{pilote->NomPilote, pilote->Club, QString()};
            QString cle = Cle(identite.Nom, identite.Club);
            // A separated pilot gets the night's race in both identity and key, built as
            // CleIdentite builds it, so that the night starts a line of its own unless a merge
            // leads it elsewhere.
            if (separations.contains(cle + SeparateurCourse + course)) {
                identite.Course = nuit.fichier;
                cle += SeparateurCourse + course;
            }
            const QString racine = fusions.Racine(cle);
            // The map holds indexes, not pointers, because the vector of lines may move as it
            // grows.
            auto trouve = ligneParCle.constFind(racine);
            if (trouve == ligneParCle.constEnd()) {
                trouve = ligneParCle.insert(racine, lignes.size());
                lignes.emplace_back();
                // One slot per night, raced or not, so that index n means the same night in each
                // line.
                lignes.back().courses.resize(courses.size());
                lignes.back().fusionne = fusions.Fusionne(racine);
            }
            TLigneSaison& ligne = lignes[trouve.value()];
            // A merged line collects the different identities found under its root. They are
            // recorded even when the result is then skipped, and Fusionne and Separe work from
            // them.
            auto memeIdentite = std::find_if(
                ligne.identites.begin(), ligne.identites.end(),
                [&cle](const TPiloteSaison& connue) { return CleIdentite(connue) == cle; });
            if (memeIdentite == ligne.identites.end())
                memeIdentite = ligne.identites.insert(ligne.identites.end(), identite);
            const int place = static_cast<int>(r) + 1;
            TResultatCourse& resultat = ligne.courses[n];
            // Two entries of one pilot in a night: the better place counts.
            if (resultat.place != 0)
                continue;
            resultat.place = place;
            // With a scale of 10, 8, 6 the winner gets 10 and the fourth, past its end, gets 0.
            resultat.points = r < saison.Bareme.size() ? saison.Bareme[r] : 0;
            resultat.identite = static_cast<int>(memeIdentite - ligne.identites.begin());
            // Overwritten at each counted night, so the line shows the name and club of the latest
            // one.
            ligne.nom = pilote->NomPilote;
            ligne.club = pilote->Club;
        }
    }
    const int nuits =
        static_cast<int>(std::count(classement.courue.begin(), classement.courue.end(), true));
    // The same number is kept for all pilots, so missed nights use up the dropped results: of 6
    // nights with 2 dropped, 4 count, and a pilot with 4 results loses none. At least one is kept,
    // even when more would be dropped than were raced.
    const int gardes = std::max(1, nuits - saison.ResultatsRetires);
    for (TLigneSaison& ligne : lignes)
        Totalise(ligne, gardes);
    Classe(lignes);
    return classement;
}

// One matching member is enough to remove the whole group.
void RetireGroupesDe(TSaison& saison, const QSet<QString>& cles)
{
    std::erase_if(saison.Fusions, [&cles](const std::vector<TPiloteSaison>& groupe) {
        return std::any_of(groupe.begin(), groupe.end(), [&cles](const TPiloteSaison& pilote) {
            return cles.contains(CleIdentite(pilote));
        });
    });
}

} // namespace

// Gives the form in which names are compared, not shown. Compatibility decomposition splits an
// accented letter into its base and a mark, and the mark is dropped; case folding and the collapse
// of white space come last. "  Été  CŒUR " becomes "ete coeur".
QString PlieNom(const QString& texte)
{
    QString plie;
    const QString decompose = texte.normalized(QString::NormalizationForm_KD);
    plie.reserve(decompose.size());
    for (const QChar c : decompose) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            // Goes on to the next character of the loop, so the mark is not copied.
            continue;
        default:
            break;
        }
        // Decomposition leaves these letters whole, so they are spelled out here.
        switch (c.unicode()) {
        case u'œ':
        case u'Œ':
            plie += u"oe"_s;
            break;
        case u'æ':
        case u'Æ':
            plie += u"ae"_s;
            break;
        case u'ß':
            plie += u"ss"_s;
            break;
        default:
            plie += c;
        }
    }
    return plie.toCaseFolded().simplified();
}

// Returns one entry per race of the season, in the same order and including those that failed, so
// that an index into the result is also an index into saison.Courses; Separe relies on this.
std::vector<TCourseSaison> ChargeCourses(const TSaison& saison, const QString& fichierSaison)
{
    std::vector<TCourseSaison> courses;
    courses.reserve(static_cast<std::size_t>(saison.Courses.size()));
    for (const QString& fichier : saison.Courses) {
        TCourseSaison nuit;
        nuit.fichier = fichier;
        nuit.chemin = TSaison::CheminCourse(fichierSaison, fichier);
        if (!QFileInfo::exists(nuit.chemin)) {
            nuit.etat = TEtatCourse::Absente;
        } else {
            auto course = std::make_unique<TCourse>();
            try {
                LoadWholeFile(nuit.chemin,
                              [&course](QIODevice& stream) { course->LoadFromStream(stream); });
                nuit.etat = TientUneCategorie(*course, saison.Categories)
                                ? TEtatCourse::Lue
                                : TEtatCourse::AutreCategorie;
                // The race is kept even when it holds none of the season's categories. After a
                // failed read this line is not reached, and the half-filled race is discarded.
                nuit.course = std::move(course);
            } catch (const EFichier& erreur) {
                nuit.etat = TEtatCourse::Endommagee;
                // The message names the path: the reason alone follows the file's name.
                nuit.detail = QString::fromStdString(erreur.what()).mid(erreur.Path().size() + 2);
            }
        }
        courses.push_back(std::move(nuit));
    }
    return courses;
}

QStringList ProblemesCourses(const std::vector<TCourseSaison>& courses)
{
    QStringList textes;
    for (const TCourseSaison& nuit : courses) {
        switch (nuit.etat) {
        case TEtatCourse::Lue:
            break;
        case TEtatCourse::Absente:
            textes.append(Lang().Texte(14504, u"%1 : fichier introuvable"_s).arg(nuit.fichier));
            break;
        case TEtatCourse::Endommagee:
            // Both values go in with one call, so a "%2" inside a file name is not taken for a
            // placeholder.
            textes.append(Lang()
                              .Texte(14505, u"%1 : course illisible (%2)"_s)
                              .arg(nuit.fichier, nuit.detail));
            break;
        case TEtatCourse::AutreCategorie:
            textes.append(
                Lang().Texte(14506, u"%1 : aucune catégorie de la saison"_s).arg(nuit.fichier));
            break;
        }
    }
    return textes;
}

// Returns the pilots best first, index 0 being first place. If the final ranks 7, 3 and the
// category ranks 3, 5, 7, 9, the result is 7, 3, 5, 9. An entry may be null when its id is not
// found.
std::vector<const TPilote*> RangsDeLaCourse(TCourse& course, TCategorie& categorie,
                                            TClassementRetenu classement)
{
    std::vector<const TPilote*> rangs;
    QSet<std::int32_t> places;
    if (classement == TClassementRetenu::Finale) {
        // Folding trims the final space: "Junior" gives "junior -", which "Junior - A" matches and
        // "Juniors - A" does not.
        const QString prefixe = PlieNom(categorie.Libelle + u" - "_s);
        // Searched from the last category back, stopping at the first final that ranks someone, so
        // a later final wins over an earlier one and an empty one is passed over.
        for (int c = course.Categories.Count(); c-- > 0 && rangs.empty();) {
            TCategorie& finale = *course.Categories[c];
            if (!finale.Finale || !PlieNom(finale.Libelle).startsWith(prefixe))
                continue;
            TPtLstPilote liste;
            Calculer(finale, MethodeDeCategorie(finale), std::max(1, finale.NbMeilleuresManches),
                     liste);
            std::vector<std::unique_ptr<TPtPilote>> entrees = liste.TakeAll();
            // Final A before final B, whatever the final's method.
            std::stable_sort(entrees.begin(), entrees.end(), [](const auto& a, const auto& b) {
                // The sort is stable, so the order computed within a series is kept.
                return a->NumSerie < b->NumSerie;
            });
            for (const auto& entree : entrees) {
                rangs.push_back(finale.Pilotes.FindById(entree->Id));
                places.insert(entree->Id);
            }
        }
    }
    TPtLstPilote liste;
    Calculer(categorie, MethodeDeCategorie(categorie), std::max(1, categorie.NbMeilleuresManches),
             liste);
    // Pilots who were not in the final follow in the order of the category; without a final, this
    // is the whole ranking.
    for (const auto& entree : liste)
        if (!places.contains(entree->Id))
            rangs.push_back(categorie.Pilotes.FindById(entree->Id));
    return rangs;
}

std::vector<TClassementSaison> CalculeSaison(const TSaison& saison,
                                             std::vector<TCourseSaison>& courses)
{
    // Merges and separations are prepared once, as they apply to all categories alike.
    const TFusions fusions(saison);
    QSet<QString> separations;
    for (const TPiloteSaison& pilote : saison.Separations)
        separations.insert(CleIdentite(pilote));
    std::vector<TClassementSaison> classements;
    for (const QString& nom : CategoriesDeLaSaison(saison, courses))
        classements.push_back(ClasseCategorie(saison, courses, nom, fusions, separations));
    return classements;
}

void Fusionne(TSaison& saison, const std::vector<const TLigneSaison*>& lignes)
{
    std::vector<TPiloteSaison> groupe;
    QSet<QString> cles;
    // The first identity of the first line heads the group, and TFusions links the others to its
    // root.
    for (const TLigneSaison* ligne : lignes)
        for (const TPiloteSaison& identite : ligne->identites)
            if (!cles.contains(CleIdentite(identite))) {
                cles.insert(CleIdentite(identite));
                groupe.push_back(identite);
            }
    // A single identity has nothing to merge with, and the season stays unchanged.
    if (groupe.size() < 2)
        return;
    // Older groups holding one of these keys are replaced: merging the line of {A, B} with C
    // removes that group and adds {A, B, C}.
    RetireGroupesDe(saison, cles);
    saison.Fusions.push_back(std::move(groupe));
}

// Undoes a merge if there is one; otherwise splits the line night by night. Results on nights 0, 2
// and 3 give separations for 2 and 3. With a single result nothing changes and the answer is
// false.
bool Separe(TSaison& saison, const TLigneSaison& ligne)
{
    if (ligne.fusionne) {
        QSet<QString> cles;
        for (const TPiloteSaison& identite : ligne.identites)
            cles.insert(CleIdentite(identite));
        RetireGroupesDe(saison, cles);
        return true;
    }
    bool premiere = true;
    bool separe = false;
    for (std::size_t n = 0; n < ligne.courses.size(); ++n) {
        const TResultatCourse& resultat = ligne.courses[n];
        // The index also reads saison.Courses below, so nights beyond the season's present list
        // are passed over.
        if (resultat.place == 0 || n >= static_cast<std::size_t>(saison.Courses.size()))
            continue;
        // The first night keeps the pilot; each later one becomes a pilot of its own.
        if (std::exchange(premiere, false))
            continue;
        const TPiloteSaison& identite =
            ligne.identites[static_cast<std::size_t>(resultat.identite)];
        // An identity that names a race is already separate for that night.
        if (!identite.Course.isEmpty())
            continue;
        saison.Separations.push_back(
            {identite.Nom, identite.Club, saison.Courses[static_cast<qsizetype>(n)]});
        separe = true;
    }
    return separe;
}
