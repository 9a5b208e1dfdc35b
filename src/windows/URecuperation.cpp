/*
 * Turns journals of interrupted heats back into rounds of the open document, asking the organiser
 * at each choice. Each journal is read, offered, matched to a round of its race file once that is
 * loaded, then replayed through the session. The first success ends the search, and the journals
 * after it are left untouched. A journal gets its closing line only when it is declined or
 * recovered; after a failure it stays as it was.
 */
#include "windows/URecuperation.h"

#include "document/UDocument.h"
#include "heat/UHeatSession.h"
#include "heat/UJournal.h"
#include "heat/UJournalFichier.h"
#include "heat/URejoue.h"
#include "model/UCourse.h"
#include "support/Log_.h"
#include "support/Notifier_.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A journal that cannot be closed is only logged, so the recovery or the refusal still stands.
void Ferme(const QString& path, const QString& raison)
{
    try {
        FermeJournal(path, raison);
    } catch (const EJournal& erreur) {
        Log().Add(QString::fromUtf8(erreur.what()));
    }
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

TManche* TRecuperation::Propose()
{
    TManche* manche = nullptr;
    // A false result, whether declined or failed, moves on to the next journal.
    for (const QString& path : JournauxInterrompus(dossier_))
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
        // An unreadable journal is skipped without a message and without a closing line.
        return false;
    }
    const TJournalEntete& entete = journal.entete;
    const QString quand = QDateTimeFromDateTime(entete.depart).toString(u"dd/MM/yyyy HH:mm"_s);
    const QString course = QFileInfo(entete.course).fileName();
    const QString question =
        Lang()
            .Texte(1251, u"Korv s'est arrêté pendant la manche « %1 » de %2, commencée le %3 "
                         u"(%4 passages enregistrés). Récupérer cette manche ?"_s)
            .arg(entete.libelle, course, quand)
            .arg(journal.passages.size());
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui) {
        Ferme(path, u"declined"_s);
        return false;
    }

    // Stays false when neither the race file nor a copy is found, or when loading fails.
    bool lu = false;
    if (QFileInfo(entete.course).isFile()) {
        // The copy is looked for only when the race file itself is absent.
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
    // The round is searched for in the document just loaded, so this must follow the load.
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
    // Asked after the replay, and only if the session can continue; otherwise the heat is stopped
    // without a question.
    const bool reprendre =
        session_.PeutContinuer() &&
        notifier_.Question(Lang().Texte(1254, u"La manche n'est pas finie. La reprendre là où elle "
                                              u"en était ? (Non : la manche est arrêtée.)"_s),
                           TBoutons::OuiNon) == TReponse::Oui;
    if (reprendre)
        session_.Reprend(journal.passages);
    else
        session_.Arrete();
    // Closed last: an interruption before this point leaves the journal without its closing line.
    Ferme(path, u"recovered"_s);
    *manche = cible->manche;
    return true;
}
