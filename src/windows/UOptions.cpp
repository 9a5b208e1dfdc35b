/*
 * Converts the settings into the texts and states of the options controls and reads them back,
 * checking the typed fields on the way. ControlesDepuis fills the record; LitControles passes a
 * copy of the current settings to Lit, whose readers stop at the first error, so the caller gets
 * either a complete new set or the current one unchanged. What ControlesDepuis writes has to stay
 * readable by those readers, since an untouched window goes through both. The remaining functions
 * build the choices of the combo boxes and keep the frequency memo in step with its stored list.
 */
#include "windows/UOptions.h"

#include "devices/ULapZSimulation.h"
#include "model/UFrequences.h"
#include "support/Notifier_.h"
#include "support/UChemin.h"
#include "support/ULang.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Must stay in ascending order: ChoixTempsAffichage inserts a stored value before the first larger
// entry.
const int TempsAffichage[] = {5, 10, 15, 20, 25, 30, 35, 40, 50, 60};

// The name of a field, as its label shows it, for the error messages.
QString NomChamp(TChampOption champ)
{
    switch (champ) {
    case TChampOption::TempsMini:
        return Lang().Texte(8001, u"Temps minimum entre 2 passages (en sec) :"_s);
    case TChampOption::NbPiloteMax:
        return Lang().Texte(
            8002, u"Nombre de pilotes max par série (pour la génération automatique) : "_s);
    // Qualification and final share the label texts 8000 and 8017, so the name of the part is put
    // in front to tell the two fields apart.
    case TChampOption::QualifTemps:
        return Lang().Texte(15, u"Qualification"_s) + u" - "_s +
               Lang().Texte(8000, u"Durée de la manche (en min) : "_s);
    case TChampOption::QualifTour:
        return Lang().Texte(15, u"Qualification"_s) + u" - "_s +
               Lang().Texte(8017, u"Nombre de tours : "_s);
    case TChampOption::FinaleTemps:
        return Lang().Texte(4008, u"Finale"_s) + u" - "_s +
               Lang().Texte(8000, u"Durée de la manche (en min) : "_s);
    case TChampOption::FinaleTour:
        return Lang().Texte(4008, u"Finale"_s) + u" - "_s +
               Lang().Texte(8017, u"Nombre de tours : "_s);
    case TChampOption::LapZPort:
        return u"LapZ - "_s + Lang().Texte(8006, u"Port série"_s);
    case TChampOption::GiroZPort:
        return u"GiroZ - "_s + Lang().Texte(8006, u"Port série"_s);
    case TChampOption::TempsDoubleAffichage:
        return Lang().Texte(8023, u"Temps d'affichage sur le double écran (en s)"_s);
    }
    return {};
}

// Gives a message of two lines, the field and then the broken rule. The label is trimmed because
// several end with a space after their colon.
TErreurOption Erreur(TChampOption champ, const QString& regle)
{
    return {champ, NomChamp(champ).trimmed() + u"\n"_s + regle};
}

// A whole number from min to max, or the error naming the field. An empty field is worth
// vide when it has one.
std::optional<TErreurOption> LitEntier(const QString& texte, TChampOption champ, int min, int max,
                                       std::optional<int> vide, int& valeur)
{
    const QString propre = texte.trimmed();
    // Without a vide value an empty text goes on to toInt, which refuses it, and is reported as
    // not being a whole number.
    if (propre.isEmpty() && vide) {
        valeur = *vide;
        return std::nullopt;
    }
    bool ok = false;
    // toInt also fails on a number too large for an int, so 2147483648 gets the "whole number"
    // message and not the one about the bounds.
    const int lu = propre.toInt(&ok, 10);
    if (!ok)
        return Erreur(champ, Lang().Texte(8035, u"Un nombre entier est attendu."_s));
    if (lu < min || lu > max)
        return Erreur(
            champ,
            Lang().Texte(8036, u"Le nombre doit être compris entre %1 et %2."_s).arg(min).arg(max));
    // Written on success only: after an error valeur still holds what the caller had in it.
    valeur = lu;
    return std::nullopt;
}

// The largest 32-bit int: with it as max, the upper test of LitEntier refuses nothing and just the
// lower bound counts.
constexpr int SansMaximum = 2147483647;

// A LapZ port text: "n" or "n : device" or "COMn" gives the port n and no device; a path
// gives the device. Empty keeps both as they are.
std::optional<TErreurOption> LitPortLapZ(const QString& texte, TSettings& settings)
{
    const QString propre = texte.trimmed();
    if (propre.isEmpty())
        return std::nullopt;
    // LapZPort keeps its number here. The path still wins, because ControlesDepuis looks at the
    // device before the number.
    if (propre.startsWith(u'/')) {
        settings.LapZDevice = propre;
        return std::nullopt;
    }
    // Accepts the name shown in the list, in any letter case, or a device text that EstSimulation
    // knows. This comes before the number pattern, which would refuse a name that does not start
    // with a port number.
    if (propre.compare(TexteSimulation(), Qt::CaseInsensitive) == 0 ||
        EstSimulation(propre.toLower())) {
        settings.LapZDevice = DeviceSimulation();
        return std::nullopt;
    }
    // "3", "com3" and "3 : /dev/ttyS2" all give 3; "3x" does not match, since only a colon may
    // follow the digits. The text after the colon is dropped.
    static const QRegularExpression numero(u"^(?:COM)?(\\d+)(?:\\s*:.*)?$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch lu = numero.match(propre);
    bool ok = false;
    // ok stays false when nothing matched and becomes false when the digits overflow an int, so
    // the test below covers both cases as well as port 0.
    const int port = lu.hasMatch() ? lu.captured(1).toInt(&ok) : 0;
    if (!ok || port < 1)
        return Erreur(TChampOption::LapZPort,
                      Lang().Texte(8037, u"Un numéro de port ou le chemin d'un périphérique "
                                         u"(/dev/...) est attendu."_s));
    settings.LapZPort = port;
    // An old path left here would hide the new number, since ControlesDepuis shows a device in
    // preference to a port.
    settings.LapZDevice.clear();
    return std::nullopt;
}

// Stores "Auto" as port 0, which ControlesDepuis turns back into "Auto"; a typed number must
// therefore be at least 1. An empty text keeps the current port.
std::optional<TErreurOption> LitPortGiroZ(const QString& texte, TSettings& settings)
{
    const QString propre = texte.trimmed();
    if (propre.isEmpty())
        return std::nullopt;
    if (propre.compare(PortAuto(), Qt::CaseInsensitive) == 0) {
        settings.GiroZPort = 0;
        return std::nullopt;
    }
    return LitEntier(propre, TChampOption::GiroZPort, 1, SansMaximum, std::nullopt,
                     settings.GiroZPort);
}

// Reads the controls of the qualification or of the final into param. The flag finale just chooses
// the field named in an error, so the caller must pass the controls and the param that go with it.
// An empty duration or number of laps counts as 0.
std::optional<TErreurOption> LitManches(const TManchesControles& controles, bool finale,
                                        TRaceParam& param)
{
    const TChampOption temps = finale ? TChampOption::FinaleTemps : TChampOption::QualifTemps;
    const TChampOption tours = finale ? TChampOption::FinaleTour : TChampOption::QualifTour;
    if (auto erreur = LitEntier(controles.DureeCourse, temps, 0, SansMaximum, 0, param.DureeCourse))
        return erreur;
    if (auto erreur = LitEntier(controles.NbTour, tours, 0, SansMaximum, 0, param.NbTour))
        return erreur;
    // Radio choices have no entry in TChampOption, so a wrong value is corrected and not reported:
    // a start type of 0 becomes 1, and 7 becomes 3.
    param.TypeDepart = std::clamp(controles.TypeDepart, 1, 3);
    param.TypeCourse = controles.TypeCourse == 2 ? 2 : 1;
    param.MethodCalcul = controles.MethodCalcul == 1 ? 1 : 0;
    return std::nullopt;
}

// Writes into settings as it goes, so after an error the fields before the faulty one have already
// changed and the caller must drop the result. The order of the checks decides which error is
// shown when several fields are wrong.
std::optional<TErreurOption> Lit(const TOptionsControles& controles, TSettings& settings)
{
    int tempsMini = 0;
    if (auto erreur =
            LitEntier(controles.TempsMini, TChampOption::TempsMini, 0, TempsMiniMax, 0, tempsMini))
        return erreur;
    settings.SetTempsMiniParTour(tempsMini);
    // Unlike the minimum time, where empty means 0, an empty number of pilots is an error: no vide
    // value is given.
    if (auto erreur = LitEntier(controles.NbPiloteMax, TChampOption::NbPiloteMax, 1, SansMaximum,
                                std::nullopt, settings.NbPiloteMaxParSerie))
        return erreur;
    if (auto erreur = LitPortLapZ(controles.LapZPort, settings))
        return erreur;
    if (auto erreur = LitPortGiroZ(controles.GiroZPort, settings))
        return erreur;
    if (auto erreur = LitManches(controles.Qualif, false, settings.QualifParam))
        return erreur;
    if (auto erreur = LitManches(controles.Finale, true, settings.FinalParam))
        return erreur;
    if (auto erreur = LitEntier(controles.TempsDoubleAffichage, TChampOption::TempsDoubleAffichage,
                                1, SansMaximum, std::nullopt, settings.TempsDoubleAffichage))
        return erreur;

    // Nothing below can fail: the remaining values are copied or brought within their bounds. An
    // empty language keeps the current one.
    settings.Langage =
        controles.Langage.trimmed().isEmpty() ? settings.Langage : controles.Langage.trimmed();
    settings.AutoSave = controles.AutoSave;
    settings.PrintInColor = controles.PrintInColor;
    settings.LapZ = controles.LapZ;
    settings.LapZTiming = controles.LapZTiming;
    settings.GiroZ = controles.GiroZ;
    settings.Wiimote = controles.Wiimote;
    // The same bounds as in ControlesDepuis, so a value shown by the window comes back unchanged.
    settings.CptARebourds = std::clamp(controles.CptARebourds, 0, 180);
    settings.TourEnCoursDrapeau = controles.TourEnCoursDrapeau;
    settings.EnchainerManches = controles.EnchainerManches;
    settings.PauseEnchainement = std::clamp(controles.PauseEnchainement, 5, 3600);
    settings.AffNoirEtBlanc = controles.AffNoirEtBlanc;
    settings.Sons = controles.Sons;
    // With -1, no device selected, the stored index is kept.
    if (controles.WebcamIndex >= 0)
        settings.WebcamIndex = controles.WebcamIndex;
    // Filled by position: the three values must follow the order of the fields in TSeuilsAudit. A
    // tolerance of 40, for example, is stored as 25.
    settings.Audit = {
        std::clamp(controles.Audit.ToleranceMultiple, AuditToleranceMin, AuditToleranceMax),
        std::clamp(controles.Audit.Double, AuditDoubleMin, AuditDoubleMax),
        std::clamp(controles.Audit.EcartSources, AuditEcartSourcesMin, AuditEcartSourcesMax)};
    // The whole record is copied first and two of its fields are then corrected; copying
    // afterwards would bring the raw port and address back.
    settings.Live = controles.Live;
    settings.Live.Port = std::clamp(controles.Live.Port, 1, 65535);
    settings.Live.Adresse = controles.Live.Adresse.trimmed();
    return std::nullopt;
}

} // namespace

QString PortAuto()
{
    return u"Auto"_s;
}

// Port 3 on /dev/ttyS2 gives "3 : /dev/ttyS2", which LitPortLapZ reads back as port 3. The device
// is inserted last, so a percent sign in it is not taken for a place to fill.
QString TextePort(const TSerialPortEntry& port)
{
    return port.Device.isEmpty() ? QString::number(port.Numero)
                                 : u"%1 : %2"_s.arg(port.Numero).arg(port.Device);
}

QString TexteSimulation()
{
    return Lang().Texte(14801, u"Simulation"_s);
}

QStringList TextesPorts(const QList<TSerialPortEntry>& ports)
{
    QStringList textes;
    for (const TSerialPortEntry& port : ports)
        textes << TextePort(port);
    return textes << TexteSimulation();
}

QStringList TextesPortsGiroZ(const QList<TSerialPortEntry>& ports)
{
    return QStringList{PortAuto()} + PortNumbers(ports);
}

TOptionsControles ControlesDepuis(const TSettings& settings, const QList<TSerialPortEntry>& ports)
{
    TOptionsControles controles;
    controles.Langage = settings.Langage;
    controles.AutoSave = settings.AutoSave;
    controles.TempsMini = QString::number(settings.TempsMiniParTour);
    controles.NbPiloteMax = QString::number(settings.NbPiloteMaxParSerie);
    controles.PrintInColor = settings.PrintInColor;
    controles.LapZ = settings.LapZ;
    controles.LapZTiming = settings.LapZTiming;
    // The order matters: the simulated receiver is also stored in LapZDevice and would otherwise
    // be shown as a plain path. The port number serves only when no device is stored.
    if (EstSimulation(settings.LapZDevice)) {
        controles.LapZPort = TexteSimulation();
    } else if (!settings.LapZDevice.isEmpty()) {
        controles.LapZPort = settings.LapZDevice;
    } else {
        const auto present = std::find_if(ports.begin(), ports.end(), [&](const auto& port) {
            return port.Numero == settings.LapZPort;
        });
        controles.LapZPort =
            present != ports.end() ? TextePort(*present) : QString::number(settings.LapZPort);
    }
    controles.GiroZ = settings.GiroZ;
    controles.GiroZPort =
        settings.GiroZPort <= 0 ? PortAuto() : QString::number(settings.GiroZPort);
    controles.Wiimote = settings.Wiimote;
    for (const bool finale : {false, true}) {
        const TRaceParam& param = settings.RaceParam(finale);
        TManchesControles& manches = finale ? controles.Finale : controles.Qualif;
        // An unknown start type is shown as 1, so that one of the three buttons can be checked.
        manches.TypeDepart = param.TypeDepart >= 1 && param.TypeDepart <= 3 ? param.TypeDepart : 1;
        manches.TypeCourse = param.TypeCourse == 2 ? 2 : 1;
        manches.MethodCalcul = param.MethodCalcul == 1 ? 1 : 0;
        manches.DureeCourse = QString::number(param.DureeCourse);
        manches.NbTour = QString::number(param.NbTour);
    }
    controles.CptARebourds = std::clamp(settings.CptARebourds, 0, 180);
    controles.TourEnCoursDrapeau = settings.TourEnCoursDrapeau;
    controles.EnchainerManches = settings.EnchainerManches;
    controles.PauseEnchainement = std::clamp(settings.PauseEnchainement, 5, 3600);
    // Lit refuses a display time below 1, so a stored 0 or negative value is replaced by the
    // default of a new TSettings; otherwise an untouched window would report an error.
    controles.TempsDoubleAffichage =
        QString::number(settings.TempsDoubleAffichage > 0 ? settings.TempsDoubleAffichage
                                                          : TSettings().TempsDoubleAffichage);
    controles.AffNoirEtBlanc = settings.AffNoirEtBlanc;
    controles.Sons = settings.Sons;
    controles.WebcamIndex = settings.WebcamIndex;
    controles.Audit = settings.Audit;
    controles.Live = settings.Live;
    return controles;
}

TLectureOptions LitControles(const TOptionsControles& controles, const TSettings& courants)
{
    TLectureOptions lecture{courants, std::nullopt};
    lecture.Erreur = Lit(controles, lecture.Settings);
    // Lit may have changed several fields before it met the error, so the copy is put back to the
    // current settings.
    if (lecture.Erreur)
        lecture.Settings = courants;
    return lecture;
}

QStringList ChoixAdressesLive(const QString& courante)
{
    QStringList adresses;
    for (const QHostAddress& adresse : QNetworkInterface::allAddresses())
        // A link-local IPv6 address needs its interface named: no phone types it.
        if (!adresse.isLinkLocal())
            adresses.append(adresse.toString());
    if (!courante.isEmpty() && !adresses.contains(courante))
        adresses.append(courante);
    return adresses;
}

QStringList ChoixTempsAffichage(int courant)
{
    QStringList choix;
    // place tells that courant needs no further insertion; a value of 0 or less starts that way
    // and is not listed.
    bool place = courant <= 0;
    for (const int secondes : TempsAffichage) {
        // A courant of 12 goes in between 10 and 15, while 10 is found equal and not added twice.
        // A value such as 75 passes the whole table and is appended after the loop.
        if (!place && courant <= secondes) {
            if (courant < secondes)
                choix << QString::number(courant);
            place = true;
        }
        choix << QString::number(secondes);
    }
    if (!place)
        choix << QString::number(courant);
    return choix;
}

QStringList ListeLangues(const QString& dossier)
{
    // Listed even when the folder is missing, and kept first because IndexLangue answers 0 for a
    // language it does not find.
    QStringList langues{TLang::Francais()};
    const auto ajoute = [&](const QFileInfo& fichier) {
        // "english.v2.txt" gives "english". The first file found settles the spelling, as later
        // names that differ only in case are dropped.
        const QString nom = fichier.fileName().section(u'.', 0, 0);
        const bool deja = std::any_of(langues.begin(), langues.end(), [&](const QString& langue) {
            return langue.compare(nom, Qt::CaseInsensitive) == 0;
        });
        if (!nom.isEmpty() && !deja)
            langues << nom;
    };
    // The folder is named in any case ("Language", "language").
    const QString trouve = FindPathIgnoringCase(dossier);
    if (trouve.isEmpty())
        return langues;
    const QDir racine(trouve);
    QDirIterator sousDossiers(trouve, QDir::Dirs | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
    QStringList dossiers;
    while (sousDossiers.hasNext())
        dossiers << sousDossiers.next();
    // QDirIterator promises no order, so the sub-folders are sorted to give the same list each
    // time. The root is added after the sort to be searched last.
    dossiers.sort();
    dossiers << racine.absolutePath();
    for (const QString& chemin : dossiers) {
        QDir dir(chemin);
        dir.setNameFilters({u"*.txt"_s});
        dir.setFilter(QDir::Files);
        dir.setSorting(QDir::Name);
        for (const QFileInfo& fichier : dir.entryInfoList())
            ajoute(fichier);
    }
    return langues;
}

int IndexLangue(const QStringList& langues, const QString& langage)
{
    for (int i = 0; i < langues.size(); ++i)
        if (langues.at(i).compare(langage.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

QString NomAfficheLangue(const QString& langue)
{
    // Each shipped language in its own words; another file shows its name with a capital.
    static const std::pair<QString, QString> noms[] = {
        {TLang::Francais(), u"Français"_s},
        {u"english"_s, u"English"_s},
        {u"espanol"_s, u"Español"_s},
    };
    // The case is ignored because the stored name comes from a file name, which may be written in
    // any case.
    for (const auto& [fichier, nom] : noms)
        if (langue.compare(fichier, Qt::CaseInsensitive) == 0)
            return nom;
    // Only the first letter changes: "deutsch" becomes "Deutsch".
    return langue.isEmpty() ? langue : langue.left(1).toUpper() + langue.mid(1);
}

QStringList FrequencesDuMemo(const QString& texte)
{
    QStringList frequences;
    for (const QString& ligne : texte.split(u'\n')) {
        // Trimming also removes the "\r" left by Windows line ends. Order and duplicates are kept.
        const QString propre = ligne.trimmed();
        if (!propre.isEmpty())
            frequences << propre;
    }
    return frequences;
}

bool EnregistreFrequencesSiChangees(TListeFrequences& liste, const QString& memo)
{
    const QStringList frequences = FrequencesDuMemo(memo);
    // The cleaned lines are compared, so added spaces or blank lines do not cause a write, whereas
    // a change of order does.
    if (frequences == liste.Frequences())
        return false;
    liste.SetFrequences(frequences);
    liste.Enregistre();
    return true;
}
