/*
 * Converts a season between its fields in memory and indented JSON, and reads or writes that JSON
 * on disk. FromJson parses the bytes, then gives each object to a TLecteur, which refuses unknown
 * members when built and checks a value's type when asked for it; the first wrong value throws
 * ESaison, so the caller gets a whole season or none. A missing member takes its default, except
 * Format and the race of a separated pilot. ToJson writes the member names that FromJson lists as
 * known, so a member added to one must be added to the other.
 */
#include "reports/USaison.h"

#include "model/UFichier.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString FormatSaison = u"korv-saison"_s;
// Used by FromJson and LitBareme alike, so a scale typed as text can hold no value that the file
// would refuse when read again.
constexpr int PointsMax = 1000000;

// FromJson compares the text it reads with these same results, so the words written and the words
// accepted cannot drift apart.
QString NomClassement(TClassementRetenu classement)
{
    return classement == TClassementRetenu::Finale ? u"finale"_s : u"classement"_s;
}

// Reads one JSON object, refusing members it does not know so that a misspelt name is said.
class TLecteur
{
public:
    // Keeps copies of the path, the object and its place, so temporaries may be passed. The known
    // names serve only here and are not kept.
    TLecteur(const QString& path, const QJsonObject& objet, const QString& ou,
             const QStringList& connus)
        : path_(path)
        , objet_(objet)
        , ou_(ou)
    {
        for (auto membre = objet.constBegin(); membre != objet.constEnd(); ++membre)
            if (!connus.contains(membre.key()))
                Erreur(membre.key(), u"unknown member"_s);
    }

    // The place and the member make one path: ou "$.Fusions[0][1]" with membre "Nom" gives
    // "$.Fusions[0][1].Nom". As it never returns, the callers go straight on with a value they
    // know to be valid.
    [[noreturn]] void Erreur(const QString& membre, const QString& quoi) const
    {
        throw ESaison(path_, u"%1.%2: %3"_s.arg(ou_, membre, quoi));
    }

    QString Texte(const QString& membre, const QString& defaut = {}) const
    {
        const QJsonValue valeur = objet_.value(membre);
        // Undefined means that the member is absent. A JSON null is not undefined, so it goes on
        // to the type check and is refused instead of taking the default.
        if (valeur.isUndefined())
            return defaut;
        if (!valeur.isString())
            Erreur(membre, u"a text is expected"_s);
        return valeur.toString();
    }

    int Entier(const QString& membre, int defaut, int maximum) const
    {
        const QJsonValue valeur = objet_.value(membre);
        if (valeur.isUndefined())
            return defaut;
        const double nombre = valeur.toDouble(-1);
        // JSON has only one kind of number, so wholeness is tested by truncating: 3.0 is taken as
        // 3, while 2.5 becomes 2, differs and is refused.
        if (!valeur.isDouble() || nombre != static_cast<int>(nombre) || nombre < 0 ||
            nombre > maximum)
            Erreur(membre, u"a whole number from 0 to %1 is expected"_s.arg(maximum));
        return static_cast<int>(nombre);
    }

    QJsonArray Tableau(const QString& membre) const
    {
        const QJsonValue valeur = objet_.value(membre);
        if (valeur.isUndefined())
            return {};
        if (!valeur.isArray())
            Erreur(membre, u"an array is expected"_s);
        return valeur.toArray();
    }

    // The index goes into the error, so a number in third place of Courses is reported as
    // "Courses[2]".
    QStringList Textes(const QString& membre) const
    {
        QStringList textes;
        const QJsonArray tableau = Tableau(membre);
        for (qsizetype i = 0; i < tableau.size(); ++i) {
            if (!tableau[i].isString())
                Erreur(u"%1[%2]"_s.arg(membre).arg(i), u"a text is expected"_s);
            textes.append(tableau[i].toString());
        }
        return textes;
    }

    const QString& Path() const { return path_; }

private:
    QString path_;
    QJsonObject objet_;
    QString ou_;
};

// The error is raised through the parent, since the value has no reader of its own until it is
// known to be an object.
QJsonObject Objet(const TLecteur& parent, const QJsonValue& valeur, const QString& membre)
{
    if (!valeur.isObject())
        parent.Erreur(membre, u"an object is expected"_s);
    return valeur.toObject();
}

// The place comes without "$.": the parent adds its own when it reports a value that is not an
// object, and the pilot's reader gets it here. A missing name or club reads as an empty text, not
// as an error.
TPiloteSaison LitPilote(const TLecteur& parent, const QJsonValue& valeur, const QString& ou,
                        bool courseExigee)
{
    const TLecteur lecteur(parent.Path(), Objet(parent, valeur, ou), u"$."_s + ou,
                           {u"Nom"_s, u"Club"_s, u"Course"_s});
    TPiloteSaison pilote{lecteur.Texte(u"Nom"_s), lecteur.Texte(u"Club"_s),
                         lecteur.Texte(u"Course"_s)};
    if (courseExigee && pilote.Course.isEmpty())
        lecteur.Erreur(u"Course"_s, u"the race is required"_s);
    return pilote;
}

QJsonObject JsonPilote(const TPiloteSaison& pilote)
{
    QJsonObject objet{{u"Nom"_s, pilote.Nom}, {u"Club"_s, pilote.Club}};
    // An empty race means every race and is also what LitPilote reads for a missing member, so
    // leaving it out loses nothing.
    if (!pilote.Course.isEmpty())
        objet.insert(u"Course"_s, pilote.Course);
    return objet;
}

} // namespace

ESaison::ESaison(const QString& path, const QString& what)
    : std::runtime_error(u"%1: %2"_s.arg(QDir::toNativeSeparators(path), what).toStdString())
{
}

ESaison::ESaison(const std::string& message)
    : std::runtime_error(message)
{
}

std::vector<int> TSaison::BaremeParDefaut()
{
    return {25, 20, 16, 13, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
}

// An absolute race path is kept, a relative one starts from the season file's folder. With
// "/a/saisons/x.saison", "..\courses\n1" becomes "/a/courses/n1". The cleaning gives one spelling
// per path, which TSaisonOuverte relies on to find duplicates.
QString TSaison::CheminCourse(const QString& fichierSaison, const QString& course)
{
    QString chemin = course;
    chemin.replace(u'\\', u'/');
    return QDir::cleanPath(QFileInfo(fichierSaison).absoluteDir().filePath(chemin));
}

QByteArray TSaison::ToJson() const
{
    QJsonArray bareme;
    for (const int points : Bareme)
        bareme.append(points);
    QJsonArray fusions;
    for (const auto& groupe : Fusions) {
        QJsonArray pilotes;
        for (const TPiloteSaison& pilote : groupe)
            pilotes.append(JsonPilote(pilote));
        fusions.append(pilotes);
    }
    QJsonArray separations;
    for (const TPiloteSaison& pilote : Separations)
        separations.append(JsonPilote(pilote));
    // QJsonObject sorts its keys, so the members appear in the file by name and not in the order
    // given here.
    const QJsonObject objet{
        {u"Format"_s, FormatSaison},
        {u"Titre"_s, Titre},
        {u"Courses"_s, QJsonArray::fromStringList(Courses)},
        {u"Bareme"_s, bareme},
        {u"ResultatsRetires"_s, ResultatsRetires},
        {u"Classement"_s, NomClassement(Classement)},
        {u"Categories"_s, QJsonArray::fromStringList(Categories)},
        {u"Fusions"_s, fusions},
        {u"Separations"_s, separations},
    };
    return QJsonDocument(objet).toJson(QJsonDocument::Indented);
}

TSaison TSaison::FromJson(const QByteArray& json, const QString& path)
{
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(json, &erreur);
    if (erreur.error != QJsonParseError::NoError)
        throw ESaison(path,
                      u"not JSON at byte %1: %2"_s.arg(erreur.offset).arg(erreur.errorString()));
    if (!document.isObject())
        throw ESaison(path, u"$: an object is expected"_s);
    // Unknown members are refused here, before Format is checked, so a foreign JSON object is
    // usually reported by its first unknown member.
    const TLecteur lecteur(path, document.object(), u"$"_s,
                           {u"Format"_s, u"Titre"_s, u"Courses"_s, u"Bareme"_s,
                            u"ResultatsRetires"_s, u"Classement"_s, u"Categories"_s, u"Fusions"_s,
                            u"Separations"_s});
    if (lecteur.Texte(u"Format"_s) != FormatSaison)
        lecteur.Erreur(u"Format"_s, u"\"%1\" is expected"_s.arg(FormatSaison));

    TSaison saison;
    saison.Titre = lecteur.Texte(u"Titre"_s);
    saison.Courses = lecteur.Textes(u"Courses"_s);
    // A new season already holds the default scale. Without the member it stays; with it the scale
    // is emptied first, or the values read would follow the fifteen defaults. An empty array thus
    // gives an empty scale.
    if (document.object().contains(u"Bareme"_s)) {
        saison.Bareme.clear();
        const QJsonArray bareme = lecteur.Tableau(u"Bareme"_s);
        for (qsizetype i = 0; i < bareme.size(); ++i) {
            const double points = bareme[i].toDouble(-1);
            if (!bareme[i].isDouble() || points != static_cast<int>(points) || points < 0 ||
                points > PointsMax)
                lecteur.Erreur(u"Bareme[%1]"_s.arg(i),
                               u"a whole number from 0 to %1 is expected"_s.arg(PointsMax));
            saison.Bareme.push_back(static_cast<int>(points));
        }
    }
    saison.ResultatsRetires = lecteur.Entier(u"ResultatsRetires"_s, 0, 1000);
    // The default is the name of the value the season already has, so a missing member passes the
    // same comparisons and leaves it unchanged.
    const QString classement = lecteur.Texte(u"Classement"_s, NomClassement(saison.Classement));
    if (classement == NomClassement(TClassementRetenu::Finale))
        saison.Classement = TClassementRetenu::Finale;
    else if (classement == NomClassement(TClassementRetenu::Classement))
        saison.Classement = TClassementRetenu::Classement;
    else
        lecteur.Erreur(u"Classement"_s, u"\"finale\" or \"classement\" is expected"_s);
    saison.Categories = lecteur.Textes(u"Categories"_s);
    const QJsonArray fusions = lecteur.Tableau(u"Fusions"_s);
    for (qsizetype g = 0; g < fusions.size(); ++g) {
        const QString ou = u"Fusions[%1]"_s.arg(g);
        if (!fusions[g].isArray())
            lecteur.Erreur(ou, u"an array of pilots is expected"_s);
        std::vector<TPiloteSaison> groupe;
        const QJsonArray pilotes = fusions[g].toArray();
        // A merged pilot may leave out the race and then stands for all of them; a separated one,
        // below, must name it.
        for (qsizetype p = 0; p < pilotes.size(); ++p)
            groupe.push_back(LitPilote(lecteur, pilotes[p], u"%1[%2]"_s.arg(ou).arg(p), false));
        saison.Fusions.push_back(std::move(groupe));
    }
    const QJsonArray separations = lecteur.Tableau(u"Separations"_s);
    for (qsizetype i = 0; i < separations.size(); ++i)
        saison.Separations.push_back(
            LitPilote(lecteur, separations[i], u"Separations[%1]"_s.arg(i), true));
    return saison;
}

TSaison TSaison::Charge(const QString& path)
{
    // File errors become ESaison with their message unchanged, so callers have one type to catch.
    // An ESaison from FromJson passes through as it is.
    try {
        return FromJson(ReadWholeFile(path), path);
    } catch (const EFichier& erreur) {
        throw ESaison(erreur.what());
    }
}

void TSaison::Enregistre(const QString& path) const
{
    try {
        SaveReplacing(path, ToJson());
    } catch (const EFichier& erreur) {
        throw ESaison(erreur.what());
    }
}

QString TexteBareme(const std::vector<int>& bareme)
{
    QStringList points;
    for (const int valeur : bareme)
        points.append(QString::number(valeur));
    return points.join(u'-');
}

// Returns false without touching bareme when a part is not a whole number from 0 to PointsMax, or
// when the text holds no number at all.
bool LitBareme(const QString& texte, std::vector<int>& bareme)
{
    // A run of separators counts as one: "25, 20 - 16" gives 25, 20 and 16. The hyphen always
    // separates, so no part carries a minus sign.
    static const QRegularExpression separateurs(u"[-,;\\s]+"_s);
    const QStringList parties = texte.trimmed().split(separateurs, Qt::SkipEmptyParts);
    if (parties.isEmpty())
        return false;
    // Filled apart and moved over only once every part has passed, so "25-20-x" leaves the
    // caller's scale whole.
    std::vector<int> lu;
    for (const QString& partie : parties) {
        bool nombre = false;
        const int points = partie.toInt(&nombre);
        if (!nombre || points < 0 || points > PointsMax)
            return false;
        lu.push_back(points);
    }
    bareme = std::move(lu);
    return true;
}
