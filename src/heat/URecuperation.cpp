#include "heat/URecuperation.h"

#include "document/UDocument.h"
#include "heat/UHeatSession.h"
#include "heat/UJournal.h"
#include "heat/UJournalFichier.h"
#include "heat/URejoue.h"
#include "model/UCourse.h"
#include "model/UFichier.h"
#include "support/Log_.h"
#include "support/Notifier_.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void Ferme(const QString& path, const QString& raison)
{
    try {
        FermeJournal(path, raison);
    } catch (const EJournal& erreur) {
        Log().Add(QString::fromUtf8(erreur.what()));
    }
}

// The race file the journal names, as it is on the disk; each file is read once.
TCourse& CourseSurDisque(const QString& path, std::map<QString, std::unique_ptr<TCourse>>& courses)
{
    auto& course = courses[path];
    if (!course) {
        course = std::make_unique<TCourse>();
        try {
            // Read from its stream: opening the race would take its minimum lap time.
            LoadWholeFile(path, [&course](QIODevice& stream) { course->LoadFromStream(stream); });
        } catch (const std::exception&) {
            // A race file that cannot be read: no round of it is known.
            course->Categories.Clear();
        }
    }
    return *course;
}

// A journal closed at the stop whose round its race file holds, with the same pilots, but not
// finished: the save that wrote it was lost (an older copy put back, a file from elsewhere).
bool MancheAbsente(const TJournal& journal, std::map<QString, std::unique_ptr<TCourse>>& courses)
{
    if (journal.fin != u"stop"_s)
        return false;
    const std::optional<TMancheJournal> cible =
        TrouveManche(CourseSurDisque(journal.entete.course, courses), journal.entete);
    return cible && !cible->manche->Terminee;
}

// The laps the journal's passages counted.
int ToursComptes(const TJournal& journal)
{
    int tours = 0;
    for (const TJournalPassage& passage : journal.passages) {
        if (passage.verdict == TVerdict::Compte)
            ++tours;
        else if (passage.verdict == TVerdict::TourRetire)
            --tours;
    }
    return tours;
}

// The race file holds the round finished with more laps than the journal counted (a journal
// that missed lines, a disk that was full): rebuilding it would make it worse. Nothing is
// offered; the file's round stays as it is. The file's laps, or nothing when it is not so.
std::optional<int> FichierPlusComplet(const TJournal& journal)
{
    std::map<QString, std::unique_ptr<TCourse>> courses;
    const std::optional<TMancheJournal> cible =
        TrouveManche(CourseSurDisque(journal.entete.course, courses), journal.entete);
    if (!cible || !cible->manche->Terminee)
        return std::nullopt;
    int tours = 0;
    for (const std::int32_t toursPilote : cible->manche->Tours)
        tours += toursPilote;
    if (ToursComptes(journal) >= tours)
        return std::nullopt;
    return tours;
}

} // namespace

TRecuperation::TRecuperation(TDocument& document, THeatSession& session, TNotifier& notifier,
                             QString dossierJournaux)
    : document_(document)
    , session_(session)
    , notifier_(notifier)
    , dossier_(std::move(dossierJournaux))
{
}

std::vector<QString> TRecuperation::Candidats() const
{
    std::vector<QString> candidats = JournauxAbandonnes(dossier_);
    std::map<QString, std::unique_ptr<TCourse>> courses;
    const QFileInfoList fichiers = QDir(dossier_).entryInfoList({u"*.journal"_s}, QDir::Files);
    for (const QFileInfo& fichier : fichiers) {
        try {
            if (MancheAbsente(LitEnteteEtFin(fichier.filePath()), courses))
                candidats.push_back(fichier.filePath());
        } catch (const EJournal&) {
            // A file that is not a journal is no heat to recover.
        }
    }
    // Journals are named after their heat's start.
    std::sort(candidats.begin(), candidats.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName() > QFileInfo(b).fileName();
    });
    return candidats;
}

TManche* TRecuperation::Propose()
{
    TManche* manche = nullptr;
    for (const QString& path : Candidats())
        if (Recupere(path, &manche))
            break;
    return manche;
}

bool TRecuperation::Recupere(const QString& path, TManche** manche)
{
    TJournal journal;
    try {
        journal = LitJournal(path);
    } catch (const EJournal&) {
        return false;
    }
    const TJournalEntete& entete = journal.entete;
    if (const std::optional<int> tours = FichierPlusComplet(journal)) {
        Log().Add(u"%1: not offered, the race file holds its round finished with %2 laps, the "
                  u"journal %3"_s.arg(path)
                      .arg(*tours)
                      .arg(ToursComptes(journal)));
        Ferme(path, u"file-kept"_s);
        return false;
    }
    const QString quand = QDateTimeFromDateTime(entete.depart).toString(u"dd/MM/yyyy HH:mm"_s);
    const QString course = QFileInfo(entete.course).fileName();
    const QString question =
        (journal.ferme || journal.arrete
             ? Lang().Texte(13704, u"La manche « %1 » de %2, commencée le %3 (%4 "
                                   u"passages enregistrés), a été arrêtée mais son "
                                   u"résultat n'est pas dans le fichier de la course. "
                                   u"Récupérer cette manche ?"_s)
             : Lang().Texte(1251, u"Korv s'est arrêté pendant la manche « %1 » de %2, "
                                  u"commencée le %3 (%4 passages enregistrés). "
                                  u"Récupérer cette manche ?"_s))
            .arg(entete.libelle, course, quand)
            .arg(journal.passages.size());
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui) {
        Ferme(path, u"declined"_s);
        return false;
    }

    bool lu = false;
    if (QFileInfo(entete.course).isFile()) {
        lu = document_.Charger(entete.course);
    } else if (const QString copie = TCourse::CopieRecuperable(entete.course); !copie.isEmpty()) {
        lu = document_.ChargerCopie(copie, entete.course);
    } else {
        notifier_.Erreur(Lang()
                             .Texte(1252, u"Le fichier de la course %1 est introuvable : la "
                                          u"manche ne peut pas être récupérée. Son journal est "
                                          u"gardé : %2"_s)
                             .arg(entete.course, path));
    }
    if (!lu)
        return false;
    QString raison;
    const std::optional<TMancheJournal> cible = TrouveManche(document_.Course(), entete, &raison);
    if (!cible) {
        notifier_.Erreur(Lang()
                             .Texte(1253, u"La manche ne peut pas être récupérée (%1). Son journal "
                                          u"est gardé : %2"_s)
                             .arg(raison, path));
        return false;
    }
    if (!session_.Rejoue(journal, *cible))
        return false;
    // A heat the organiser stopped is not resumed: its receivers had their stop already.
    const bool reprendre =
        !journal.ferme && !journal.arrete && session_.PeutContinuer() &&
        notifier_.Question(Lang().Texte(1254, u"La manche n'est pas finie. La reprendre là où elle "
                                              u"en était ? (Non : la manche est arrêtée.)"_s),
                           TBoutons::OuiNon) == TReponse::Oui;
    if (reprendre)
        session_.Reprend(journal.passages, journal.drapeaux);
    else
        session_.Arrete();
    Ferme(path, u"recovered"_s);
    *manche = cible->manche;
    return true;
}
