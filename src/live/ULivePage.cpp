/*
 * Supplies what the results page needs besides race data: the language to speak, its captions as
 * JSON, and the resource behind a request path. LanguePage reduces a header to a language code,
 * and TextesPage turns such a code into a caption object through a language table. The server
 * builds one object per language when it is constructed and picks among them at each request.
 * Paths are looked up whole in a fixed map, so no file name is ever composed from a request.
 */
#include "live/ULivePage.h"

#include "support/ULang.h"

#include <QList>
#include <QMap>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One caption: its key in the JSON, its number in the language table, and the French text used
// when the table has none.
struct TTextePage
{
    const char16_t* nom;
    int numero;
    const char16_t* francais;
};

constexpr TTextePage TextesDeLaPage[] = {
    {u"heat", 14000, u"Manche en cours"},
    {u"next", 14001, u"Prochaine manche"},
    {u"standings", 14002, u"Classements"},
    {u"results", 14003, u"Résultats des manches"},
    {u"place", 14004, u"Place"},
    {u"car", 14005, u"N°"},
    {u"pilot", 14006, u"Pilote"},
    {u"laps", 14007, u"Tours"},
    {u"lastLap", 14008, u"Dernier tour"},
    {u"bestLap", 14009, u"Meilleur tour"},
    {u"gap", 14010, u"Écart"},
    {u"remaining", 14011, u"Temps restant"},
    {u"elapsed", 14012, u"Temps écoulé"},
    {u"frequency", 14013, u"Fréquence"},
    {u"noHeat", 14014, u"Aucune manche en piste"},
    {u"noNext", 14015, u"Toutes les manches sont courues"},
    {u"noResults", 14016, u"Aucune manche terminée"},
    {u"offline", 14017, u"Connexion perdue, nouvelle tentative…"},
    {u"corrected", 14018, u"corrigé"},
    {u"finished", 14019, u"arrivé"},
    {u"time", 14020, u"Temps"},
    {u"series", 14021, u"Séries"},
    {u"season", 14530, u"Saison"},
    {u"dropped", 14531, u"résultat retiré"},
};

// Languages and their file, French built in.
const QMap<QString, QString>& FichiersLangue()
{
    // The keys are the languages LanguePage accepts. The empty name for French makes TextesPage
    // load no file, which leaves the built-in texts.
    static const QMap<QString, QString> fichiers{
        {u"fr"_s, QString()}, {u"en"_s, u"English"_s}, {u"es"_s, u"Espanol"_s}};
    return fichiers;
}

// The weight of one entry of Accept-Language ("es;q=0.8"): 1 without q, 0 for a wrong one.
double Poids(const QString& entree)
{
    const qsizetype pos = entree.indexOf(u";q="_s);
    if (pos < 0)
        return 1.0;
    bool ok = false;
    const double q = entree.mid(pos + 3).trimmed().toDouble(&ok);
    // NaN fails both comparisons and also becomes 0, a weight LanguePage never picks.
    return ok && q >= 0 && q <= 1 ? q : 0.0;
}

} // namespace

QString LanguePage(const QByteArray& acceptLanguage)
{
    QString choisie = u"en"_s;
    double meilleur = 0;
    // Headers longer than this say nothing a browser would send.
    const QString entete = QString::fromLatin1(acceptLanguage.left(512)).toLower();
    for (const QString& morceau : entete.split(u',', Qt::SkipEmptyParts)) {
        const QString entree = morceau.trimmed();
        // The region is dropped: "fr-ch;q=0.9" gives "fr-ch", then "fr".
        const QString langue = entree.section(u';', 0, 0).section(u'-', 0, 0).trimmed();
        const double poids = Poids(entree);
        // The comparison is strict, so the first of equal weights stays. With
        // "de,es;q=0.5,en;q=0.7", "de" is passed over, "es" is taken at 0.5, then "en" replaces it
        // at 0.7.
        if (FichiersLangue().contains(langue) && poids > meilleur) {
            choisie = langue;
            meilleur = poids;
        }
    }
    return choisie;
}

QJsonObject TextesPage(const QString& langue, const QString& dossierLangues)
{
    TLang table;
    table.SetDossier(dossierLangues);
    const QString fichier = FichiersLangue().value(langue);
    if (!fichier.isEmpty())
        table.Charge(fichier);
    QJsonObject textes;
    for (const TTextePage& texte : TextesDeLaPage)
        textes.insert(QString::fromUtf16(texte.nom),
                      table.Texte(texte.numero, QString::fromUtf16(texte.francais)));
    // An unknown code gets French captions, so the language announced is "fr" too.
    return {{u"lang"_s, FichiersLangue().contains(langue) ? langue : u"fr"_s},
            {u"texts"_s, textes}};
}

std::optional<TFichierPage> FichierPage(const QString& chemin)
{
    static const QMap<QString, TFichierPage> fichiers{
        {u"/"_s, {"text/html; charset=utf-8", u":/live/index.html"_s}},
        {u"/overlay"_s, {"text/html; charset=utf-8", u":/live/overlay.html"_s}},
        {u"/live.js"_s, {"text/javascript; charset=utf-8", u":/live/live.js"_s}},
        {u"/live.css"_s, {"text/css; charset=utf-8", u":/live/live.css"_s}},
        {u"/favicon.ico"_s, {"image/vnd.microsoft.icon", u":/live/favicon.ico"_s}},
    };
    const auto trouve = fichiers.find(chemin);
    if (trouve == fichiers.end())
        return std::nullopt;
    return *trouve;
}
