/*
 * Holds the open race and carries out the edits asked of it, turning them into undoable commands
 * and signals. An editing method checks its arguments and, where it matters, the running heat,
 * applies the change while collecting steps in enCours_, then calls Termine, which pushes those
 * steps as one named command and marks the race modified. Loading instead builds a second race
 * aside and swaps it in through Remplace, which empties the history. The held round, set by
 * SetMancheTenue, is shared state: removals consult it to refuse while the heat runs, or to
 * announce that the round goes.
 */
#include "document/UDocument.h"

#include "document/UDocumentEtapes.h"
#include "document/UHistorique.h"
#include "document/UMainTree.h"
#include "reports/UClassement.h"
#include "support/Ansi_.h"
#include "support/Log_.h"
#include "support/Notifier_.h"
#include "support/Time_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <exception>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString TexteErreur(const std::exception& erreur)
{
    return QString::fromUtf8(erreur.what());
}

// Every field of the pilot as it stands, a transponder "0" included.
TEditionPilote ChampsDe(const TPilote& pilote)
{
    // The values are matched to TEditionPilote's fields by position, so two swapped texts would
    // still compile. A field added to the structure has to be added here and in EcritChamps, or
    // undo would not restore it.
    return {pilote.NomPilote, pilote.Adresse, pilote.CodePostal, pilote.Ville,   pilote.Club,
            pilote.Email,     pilote.Tel,     pilote.Frequences, pilote.LapZIds, pilote.Photo};
}

// Writes the fields back as they were kept, without the checks of Verifie. The pilot's Id is not
// among them, so the series and rounds that refer to it still find him.
void EcritChamps(const TEditionPilote& champs, TPilote& pilote)
{
    pilote.NomPilote = champs.Nom;
    pilote.Adresse = champs.Adresse;
    pilote.CodePostal = champs.CodePostal;
    pilote.Ville = champs.Ville;
    pilote.Club = champs.Club;
    pilote.Email = champs.Email;
    pilote.Tel = champs.Tel;
    pilote.Frequences = champs.Frequences;
    pilote.LapZIds = champs.LapZIds;
    pilote.Photo = champs.Photo;
}

// The rows of a series: its pilots and their frequency indexes.
struct TLignesSerie
{
    QStringList pilotes;
    // May be shorter than pilotes: a series can be read with indexes missing, and undo puts that
    // short list back as it was.
    QStringList freqIndex;

    bool operator==(const TLignesSerie&) const = default;
};

TLignesSerie LignesDe(const TSerie& serie)
{
    return {serie.Pilotes, serie.FreqIndex};
}

int ManchesTerminees(const TSerie& serie)
{
    int terminees = 0;
    for (const auto& manche : serie.Manches)
        terminees += manche->Terminee ? 1 : 0;
    return terminees;
}

int ManchesTerminees(const TCategorie& categorie)
{
    int terminees = 0;
    for (const auto& serie : categorie.Series)
        terminees += ManchesTerminees(*serie);
    return terminees;
}

// The finished rounds of the category in which the pilot of that Id has laps.
int ManchesAvecTours(const TCategorie& categorie, std::int32_t id)
{
    int manches = 0;
    for (const auto& serie : categorie.Series)
        for (const auto& manche : serie->Manches) {
            // IndexOfPilote gives a negative slot for a pilot who is not in the round, and the
            // size test covers a round whose Tours has fewer entries than pilots. With Tours {14,
            // 0}, a finished round counts for the pilot of slot 0 and not for that of slot 1.
            const int slot = manche->IndexOfPilote(id);
            manches += manche->Terminee && slot >= 0 &&
                               static_cast<std::size_t>(slot) < manche->Tours.size() &&
                               manche->Tours[static_cast<std::size_t>(slot)] > 0
                           ? 1
                           : 0;
        }
    return manches;
}

QString NombreDeManches(int manches)
{
    return manches == 1 ? Lang().Texte(13830, u"1 manche terminée"_s)
                        : Lang().Texte(13831, u"%1 manches terminées"_s).arg(manches);
}

} // namespace

TDocument::TDocument(TNotifier& notifier, TFileOps& fileOps)
    : notifier_(notifier)
    , fileOps_(fileOps)
    , course_(std::make_unique<TCourse>(fileOps))
{
    // Qt accepts a limit only while the stack is empty, so it is set before anything is pushed.
    // Past 200 commands the oldest one is dropped.
    historique_.setUndoLimit(200);
    // course_ is read when the signal comes, so the setting goes to the race open at that moment,
    // not to the one open at construction.
    connect(&SettingsEvents(), &TSettingsEvents::Changed, this,
            [this] { course_->AutoSave = Settings().AutoSave; });
}

TDocument::~TDocument() = default;

void TDocument::SetMancheTenue(TCategorie* categorie, TSerie* serie, TManche* manche)
{
    // These pointers own nothing. A null mancheTenue_ means that no round is held, and HeatDans
    // then answers false whatever it is asked.
    categorieTenue_ = categorie;
    serieTenue_ = serie;
    mancheTenue_ = manche;
}

void TDocument::SetHeatRunning(bool running)
{
    // A repeated value must stop here: a second true would empty the history again and lose the
    // commands made during the heat.
    if (heatRunning_ == running)
        return;
    heatRunning_ = running;
    // What came before the heat is not taken back once it runs: undoing the creation of its
    // round, series or category would take its results away with it.
    if (running)
        historique_.clear();
    emit HeatRunningChange(running);
}

// True, with the message shown, when a heat runs and manche is not its round; the running round
// itself is let through.
bool TDocument::RefuseAutreManche(const TManche& manche)
{
    return Refuse(mancheTenue_ != &manche);
}

// Emits on a change of state only, by comparing with the last state announced. That state is
// stored before the signal, so a slot that comes back here finds nothing to do.
void TDocument::SignaleModifie()
{
    if (course_->Modifie() == modifieSignale_)
        return;
    modifieSignale_ = course_->Modifie();
    emit ModifieChange(modifieSignale_);
}

void TDocument::Modifier()
{
    try {
        // When this throws, the edit already made stays and the user gets the error. The flag is
        // compared afterwards in both cases, since it may have changed before the exception.
        course_->SetModified(true);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
    }
    SignaleModifie();
}

// A null argument matches anything, so HeatDans(nullptr) asks whether a round is held at all. Held
// is not the same as running: Refuse adds that second test.
bool TDocument::HeatDans(const TCategorie* categorie, const TSerie* serie,
                         const TManche* manche) const
{
    return mancheTenue_ != nullptr && (categorie == nullptr || categorieTenue_ == categorie) &&
           (serie == nullptr || serieTenue_ == serie) &&
           (manche == nullptr || mancheTenue_ == manche);
}

// Tests the held round whether or not it runs. HeatDans comes first because it ensures that
// mancheTenue_ is not null.
bool TDocument::HeatCourtAvec(const TCategorie& categorie, std::int32_t id) const
{
    return HeatDans(&categorie) && mancheTenue_->IndexOfPilote(id) >= 0;
}

// Returns true when the caller must give up, and has then told the user why. The deletions call it
// before their confirmation question, so that nobody is asked about something that cannot happen.
bool TDocument::Refuse(bool concerne)
{
    if (!concerne || !HeatRunning())
        return false;
    notifier_.Message(Lang().Texte(1028, u"Une manche est en cours : arrêtez-la d'abord."_s));
    return true;
}

// Only announces; the three held pointers are left as they are. Refuse lets a held but stopped
// round be removed, and this signal makes that known.
void TDocument::LibereHeatSi(bool concerne)
{
    if (concerne)
        emit MancheTenueRetiree();
}

// The race file ---------------------------------------------------------------------------

void TDocument::Remplace(std::unique_ptr<TCourse> course)
{
    // Emitted while the old race is still in place, so that the held round can be let go before it
    // is destroyed.
    LibereHeatSi(HeatDans(nullptr));
    pisteCourante_.clear();
    // The old race lives until every view has let go of it.
    const std::unique_ptr<TCourse> ancienne = std::exchange(course_, std::move(course));
    // The kept steps refer to objects of the old race, so they are cleared while ancienne still
    // keeps those alive. The slots of CourseRemplacee then find the new race with an empty
    // history.
    historique_.clear();
    emit CourseRemplacee();
    SignaleModifie();
}

bool TDocument::NouvelleCourse()
{
    if (Refuse(HeatDans(nullptr)))
        return false;
    Remplace(std::make_unique<TCourse>(fileOps_));
    return true;
}

bool TDocument::Charger(const QString& path)
{
    return Lit([&path](TCourse& course) { course.LoadFromFile(path); });
}

bool TDocument::ChargerCopie(const QString& copie, const QString& path)
{
    if (!Lit([&](TCourse& course) { course.LoadFromCopy(copie, path); }))
        return false;
    // With automatic saving the file is written again at once.
    Modifier();
    return true;
}

bool TDocument::Lit(const std::function<void(TCourse&)>& lecture)
{
    if (Refuse(HeatDans(nullptr)))
        return false;
    // The file is read into a race of its own, so a failure halfway leaves the open race and its
    // history as they were. Sorting and trimming come before the swap, so they create no undo
    // steps.
    auto course = std::make_unique<TCourse>(fileOps_);
    try {
        lecture(*course);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
        return false;
    }
    for (const auto& categorie : course->Categories) {
        // Shown sorted by name; a title saved with its count shows it once.
        categorie->Pilotes.SortByName();
        for (const auto& serie : categorie->Series)
            serie->CoupeLibelleAvantParenthese();
    }
    Remplace(std::move(course));
    return true;
}

bool TDocument::Enregistrer(const QString& path)
{
    // The file carries the minimum lap time in force in the settings, not the value the race was
    // loaded with.
    course_->TempsMiniParTour = Settings().TempsMiniParTour;
    bool ecrit = true;
    try {
        course_->SaveToFile(path);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
        ecrit = false;
    }
    SignaleModifie();
    return ecrit;
}

// Categories ------------------------------------------------------------------------------

TCategorie* TDocument::NouvelleCategorie()
{
    auto nouvelle = std::make_unique<TCategorie>();
    // The track file last given to SetPiste, or empty if none was given since the race was opened.
    nouvelle->Piste = pisteCourante_;
    // Taken before the move: the object stays where it is and only its owner changes, so the
    // reference remains good for the return value.
    TCategorie& categorie = *nouvelle;
    Entre(course_->Categories, course_->Categories.Count(), std::move(nouvelle),
          SignauxCategories());
    Termine(Lang().Texte(13800, u"Nouvelle catégorie"_s));
    return &categorie;
}

bool TDocument::RenommerCategorie(TCategorie& categorie, const QString& texte)
{
    Fixe(categorie.Libelle, CoupeAvantParenthese(texte), SignalCategorie(categorie));
    // False when no step was recorded, which is how an edit without effect reaches the caller.
    return Termine(Lang().Texte(13801, u"Renommer la catégorie"_s));
}

bool TDocument::SupprimerCategorie(TCategorie& categorie)
{
    // A category that is not in this race gives a negative index and is refused. The question is
    // asked only when finished rounds would be lost.
    const int index = course_->Categories.IndexOf(&categorie);
    if (index < 0 || Refuse(HeatDans(&categorie)))
        return false;
    const int terminees = ManchesTerminees(categorie);
    // Both texts go into one arg call, so a label that itself contains %2 is shown as it is and
    // not filled in.
    if (terminees > 0 &&
        !Confirme(Lang()
                      .Texte(13826, u"La catégorie « %1 » contient %2. La supprimer ?"_s)
                      .arg(categorie.Libelle, NombreDeManches(terminees))))
        return false;
    // Sort takes the item at index out of the list as an undoable step; it does not order
    // anything.
    Sort(course_->Categories, index, SignauxCategories());
    return Termine(Lang().Texte(13802, u"Supprimer la catégorie"_s));
}

bool TDocument::SetMethodeCalcul(TCategorie& categorie, std::int32_t methode)
{
    Fixe(categorie.MethodeCalcul, methode, SignalCategorie(categorie));
    return Termine(Lang().Texte(13803, u"Méthode de calcul"_s));
}

bool TDocument::SetNbMeilleuresManches(TCategorie& categorie, std::int32_t nombre)
{
    Fixe(categorie.NbMeilleuresManches, nombre, SignalCategorie(categorie));
    return Termine(Lang().Texte(13804, u"Meilleures manches retenues"_s));
}

bool TDocument::SetPiste(TCategorie& categorie, const QString& fichier, int longueurCm)
{
    // Remembered for the next new category even when nothing changes below, and not taken back by
    // undo.
    pisteCourante_ = fichier;
    // The length is the race's, the file the category's: one change for both.
    using TPiste = std::pair<QString, std::int32_t>;
    const TPiste avant{categorie.Piste, course_->LongueurPiste};
    // Whole metres, the rest cut off: 3850 cm gives 38. Two lengths within the same metre compare
    // equal, and with the same file no command is made.
    const TPiste apres{fichier, longueurCm / 100};
    if (avant == apres)
        return false;
    // Fait makes the change by running the step forward, so one function serves for doing, undoing
    // and redoing.
    Fait(std::make_unique<TEtapeValeur<TPiste>>(
        [this, &categorie](const TPiste& piste) {
            categorie.Piste = piste.first;
            course_->LongueurPiste = piste.second;
            emit CategorieChangee(&categorie);
        },
        avant, apres));
    return Termine(Lang().Texte(13805, u"Piste de la catégorie"_s));
}

TCategorie* TDocument::GenererFinale(const TCategorie& source, const TPtLstPilote& classement,
                                     int maxParSerie)
{
    if (course_->Categories.IndexOf(&source) < 0)
        return nullptr;
    // The free function puts the new category straight into the race. The count is noted first, so
    // that EntresDepuis can record and announce what was added from that position on.
    const int debut = course_->Categories.Count();
    TCategorie* finale = ::GenererFinale(*course_, source, classement, maxParSerie);
    EntresDepuis(course_->Categories, debut, SignauxCategories());
    Termine(Lang().Texte(13806, u"Générer la finale"_s));
    return finale;
}

// Pilots ----------------------------------------------------------------------------------

bool TDocument::RenommerPilote(TCategorie& categorie, TPilote& pilote, const QString& texte)
{
    Fixe(pilote.NomPilote, CoupeAvantParenthese(texte), SignalPilote(categorie, pilote));
    return Termine(Lang().Texte(13807, u"Renommer le pilote"_s));
}

TPilote* TDocument::AjoutePilote(TCategorie& categorie, const TEditionPilote& edition)
{
    if (Verifie(edition) != TRefusEdition::Aucun || course_->Categories.IndexOf(&categorie) < 0)
        return nullptr;
    auto nouveau = std::make_unique<TPilote>();
    AppliqueEdition(edition, *nouveau);
    TPilote& pilote = *nouveau;
    Entre(categorie.Pilotes, categorie.Pilotes.Count(), std::move(nouveau),
          SignauxPilotes(categorie));
    AjouteClub(VersAnsi(edition.Club));
    Termine(Lang().Texte(13808, u"Nouveau pilote"_s));
    return &pilote;
}

bool TDocument::ModifiePilote(TCategorie& categorie, TPilote& pilote, const TEditionPilote& edition)
{
    if (Verifie(edition) != TRefusEdition::Aucun || categorie.Pilotes.IndexOf(&pilote) < 0)
        return false;
    // The club is passed on before the comparison, so this happens even for an edition that
    // changes nothing and returns false.
    AjouteClub(VersAnsi(edition.Club));
    // AppliqueEdition works on the pilot directly, so his old fields are copied first. The step is
    // kept with GardeEtape because its change is already made, and its later state is read from
    // the pilot, not from edition, so that redo restores exactly what was stored.
    const TEditionPilote avant = ChampsDe(pilote);
    if (!AppliqueEdition(edition, pilote))
        return false;
    const std::function<void()> signal = SignalPilote(categorie, pilote);
    GardeEtape(std::make_unique<TEtapeValeur<TEditionPilote>>(
        [&pilote, signal](const TEditionPilote& champs) {
            EcritChamps(champs, pilote);
            signal();
        },
        avant, ChampsDe(pilote)));
    // The change was made outside the step, so the signal has to be sent by hand this first time.
    signal();
    return Termine(Lang().Texte(13809, u"Modifier le pilote"_s));
}

bool TDocument::AjouteLapZId(TCategorie& categorie, TPilote& pilote, int id)
{
    const QString texte = QString::number(id);
    // Only this pilot's own list is searched, and as text: 7 is looked up as "7".
    if (!IdLapZValide(id) || categorie.Pilotes.IndexOf(&pilote) < 0 ||
        pilote.LapZIds.contains(texte))
        return false;
    Fixe(pilote.LapZIds, pilote.LapZIds + QStringList{texte}, SignalPilote(categorie, pilote));
    return Termine(Lang().Texte(13810, u"Transpondeur du pilote"_s));
}

bool TDocument::RetireLapZId(TCategorie& categorie, TPilote& pilote, const QString& id)
{
    // Worked on as a copy, because Fixe needs the pilot's list still unchanged to keep it for
    // undo.
    QStringList ids = pilote.LapZIds;
    if (categorie.Pilotes.IndexOf(&pilote) < 0 || !ids.removeOne(id))
        return false;
    Fixe(pilote.LapZIds, ids, SignalPilote(categorie, pilote));
    return Termine(Lang().Texte(13810, u"Transpondeur du pilote"_s));
}

void TDocument::RetirePilotes(TCategorie& categorie, std::int32_t id)
{
    // Backwards, since taking out entry i shifts those after it. The loop does not stop at the
    // first match, so pilots sharing the Id all go.
    for (int i = categorie.Pilotes.Count() - 1; i >= 0; --i)
        if (categorie.Pilotes[i]->Id == id)
            Sort(categorie.Pilotes, i, SignauxPilotes(categorie));
}

bool TDocument::SupprimerPilote(TCategorie& categorie, std::int32_t id)
{
    const TPilote* pilote = categorie.Pilotes.FindById(id);
    if (pilote == nullptr || Refuse(HeatCourtAvec(categorie, id)))
        return false;
    const int manches = ManchesAvecTours(categorie, id);
    if (manches > 0 &&
        !Confirme(Lang()
                      .Texte(13829, u"Le pilote « %1 » a des tours dans %2. Le supprimer ?"_s)
                      .arg(pilote->NomPilote, NombreDeManches(manches))))
        return false;
    RetirePilotes(categorie, id);
    return Termine(Lang().Texte(13811, u"Supprimer le pilote"_s));
}

// Finds the dragged pilot by category position and Id. *categorie is written only when the
// position exists, so callers test the returned pointer before using it.
TPilote* TDocument::PiloteGlisse(const TPiloteGlisse& glisse, TCategorie** categorie) const
{
    if (glisse.categorie < 0 || glisse.categorie >= course_->Categories.Count())
        return nullptr;
    *categorie = course_->Categories[glisse.categorie];
    return (*categorie)->Pilotes.FindById(glisse.id);
}

bool TDocument::DeposePilotes(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible,
                              TSerie* serie, bool copie)
{
    // copie matters only for a drop on the pilot list; a series takes the pilot without removing
    // him from his category.
    const bool change = serie != nullptr ? DeposeSurSerie(glisses, cible, *serie)
                                         : DeposeSurPilotes(glisses, cible, copie);
    // However many pilots were dragged, their steps make one command, undone in one go.
    return change && Termine(Lang().Texte(13812, u"Déposer des pilotes"_s));
}

bool TDocument::DeposeSurSerie(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible,
                               TSerie& serie)
{
    bool change = false;
    for (const TPiloteGlisse& glisse : glisses) {
        TCategorie* source = nullptr;
        const TPilote* pilote = PiloteGlisse(glisse, &source);
        if (pilote == nullptr)
            continue;
        std::int32_t id = pilote->Id;
        if (source != &cible) {
            // A pilot of another category joins this one first, under a new Id.
            std::unique_ptr<TPilote> copie = CopiePilote(*pilote, true);
            id = copie->Id;
            Entre(cible.Pilotes, cible.Pilotes.Count(), std::move(copie), SignauxPilotes(cible));
            change = true;
        }
        // With |= the right side runs for each pilot; a short-circuiting || would stop adding
        // after the first change.
        change |= ChangeLignes(cible, serie, [&serie, id] { serie.AjoutePilote(id, 0); });
    }
    return change;
}

bool TDocument::DeposeSurPilotes(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible,
                                 bool copie)
{
    // A move takes the pilot out of its category: never out of the running heat.
    if (!copie)
        for (const TPiloteGlisse& glisse : glisses) {
            // All pilots are checked before the first one moves, so a refusal leaves nothing half
            // done.
            TCategorie* source = nullptr;
            if (PiloteGlisse(glisse, &source) != nullptr && source != &cible &&
                Refuse(HeatCourtAvec(*source, glisse.id)))
                return false;
        }
    bool change = false;
    // From the last dragged to the first.
    for (auto it = glisses.rbegin(); it != glisses.rend(); ++it) {
        // Looked up afresh at each turn: an earlier turn may have moved that pilot out, and he is
        // then skipped. Dragging A, B, C appends C, B, A.
        TCategorie* source = nullptr;
        const TPilote* pilote = PiloteGlisse(*it, &source);
        if (pilote == nullptr)
            continue;
        // A move onto its own list, or onto a list that holds that pilot already (a final
        // category), changes nothing.
        if (!copie && (source == &cible || cible.Pilotes.FindById(pilote->Id) != nullptr))
            continue;
        // A move keeps the Id, which is why RetirePilotes can use the copy's Id to find the
        // original in source.
        std::unique_ptr<TPilote> ajoute = CopiePilote(*pilote, copie);
        const std::int32_t id = ajoute->Id;
        Entre(cible.Pilotes, cible.Pilotes.Count(), std::move(ajoute), SignauxPilotes(cible));
        if (!copie)
            RetirePilotes(*source, id);
        change = true;
    }
    return change;
}

// Series ----------------------------------------------------------------------------------

TSerie* TDocument::NouvelleSerie(TCategorie& categorie)
{
    // The category creates and appends the series itself, so only the last entry is left to
    // record.
    TSerie* serie = categorie.NouvelleSerie();
    EntresDepuis(categorie.Series, categorie.Series.Count() - 1, SignauxSeries(categorie));
    Termine(Lang().Texte(13813, u"Nouvelle série"_s));
    return serie;
}

bool TDocument::RenommerSerie(TCategorie& categorie, TSerie& serie, const QString& texte)
{
    Fixe(serie.Libelle, CoupeAvantParenthese(texte), SignalSerie(categorie, serie));
    return Termine(Lang().Texte(13814, u"Renommer la série"_s));
}

bool TDocument::SupprimerSerie(TCategorie& categorie, TSerie& serie)
{
    const int index = categorie.Series.IndexOf(&serie);
    if (index < 0 || Refuse(HeatDans(&categorie, &serie)))
        return false;
    const int terminees = ManchesTerminees(serie);
    if (terminees > 0 &&
        !Confirme(Lang()
                      .Texte(13827, u"La série « %1 » contient %2. La supprimer ?"_s)
                      .arg(serie.Libelle, NombreDeManches(terminees))))
        return false;
    Sort(categorie.Series, index, SignauxSeries(categorie));
    return Termine(Lang().Texte(13815, u"Supprimer la série"_s));
}

bool TDocument::CreerSeries(TCategorie& categorie, int maxParSerie)
{
    // Series are created only from nothing, so EntresDepuis below may take every series from 0 on
    // as new.
    if (categorie.Series.Count() > 0 || categorie.Pilotes.Count() == 0)
        return false;
    // Taken before the series are made and the list is sorted, so that undo can put the pilots
    // back in this very order.
    std::vector<TPilote*> ordre = TEtapeOrdre<TPilote>::Ordre(categorie.Pilotes);
    ::CreerSeries(categorie, maxParSerie);
    categorie.Pilotes.SortByName();
    const std::function<void()> signal = [this, &categorie] {
        emit PilotesTries(&categorie);
        emit CategorieChangee(&categorie);
    };
    GardeEtape(std::make_unique<TEtapeOrdre<TPilote>>(categorie.Pilotes, std::move(ordre), signal));
    signal();
    EntresDepuis(categorie.Series, 0, SignauxSeries(categorie));
    return Termine(Lang().Texte(13816, u"Créer les séries"_s));
}

bool TDocument::AjoutePiloteASerie(TCategorie& categorie, TSerie& serie, std::int32_t id,
                                   std::int32_t freqIdx)
{
    ChangeLignes(categorie, serie, [&serie, id, freqIdx] { serie.AjoutePilote(id, freqIdx); });
    return Termine(Lang().Texte(13817, u"Pilotes de la série"_s));
}

bool TDocument::EchangePilotesSerie(TCategorie& categorie, TSerie& serie, int i, int j)
{
    const int lignes = static_cast<int>(serie.Pilotes.size());
    if (i == j || i < 0 || j < 0 || i >= lignes || j >= lignes)
        return false;
    // Pilot and frequency index move together. With four pilots and two indexes, the list is first
    // filled to four with "0", because swapItemsAt needs both positions to exist. The filling is
    // inside the change, so undo takes it back too.
    ChangeLignes(categorie, serie, [&serie, i, j, lignes] {
        serie.Pilotes.swapItemsAt(i, j);
        // A list read short of indexes gets its missing entries first.
        while (serie.FreqIndex.size() < lignes)
            serie.FreqIndex.append(u"0"_s);
        serie.FreqIndex.swapItemsAt(i, j);
    });
    return Termine(Lang().Texte(13817, u"Pilotes de la série"_s));
}

bool TDocument::RetirePiloteDeSerie(TCategorie& categorie, TSerie& serie, int ligne)
{
    if (ligne < 0 || ligne >= serie.Pilotes.size())
        return false;
    ChangeLignes(categorie, serie, [&serie, ligne] { RetireLigne(serie, ligne); });
    return Termine(Lang().Texte(13817, u"Pilotes de la série"_s));
}

bool TDocument::SetFreqIndexSerie(TCategorie& categorie, TSerie& serie, int ligne, int freqIdx)
{
    if (ligne < 0 || ligne >= serie.Pilotes.size() || freqIdx < 0)
        return false;
    ChangeLignes(categorie, serie, [&serie, ligne, freqIdx] {
        // Filled only up to the row: with one index present and ligne 2, two "0" are added and the
        // second is then replaced.
        while (serie.FreqIndex.size() <= ligne)
            serie.FreqIndex.append(u"0"_s);
        serie.FreqIndex[ligne] = QString::number(freqIdx);
    });
    return Termine(Lang().Texte(13817, u"Pilotes de la série"_s));
}

bool TDocument::DeplaceLigneSerie(TCategorie& source, TSerie& serie, int ligne, TCategorie& cible,
                                  TSerie& serieCible)
{
    if (&serie == &serieCible || ligne < 0 || ligne >= serie.Pilotes.size())
        return false;
    // Read before the row is removed, since the positions shift afterwards.
    const std::int32_t id = serie.PiloteId(ligne);
    const std::int32_t freqIdx = serie.FreqIdx(ligne);
    std::int32_t idCible = id;
    if (&source == &cible) {
        // Checked before the row is removed, so a refused move leaves both series as they were.
        if (serieCible.IndexOfPilote(id) >= 0)
            return false;
    } else {
        // Never an Id the target category does not know: the pilot is copied there first.
        const TPilote* pilote = source.Pilotes.FindById(id);
        if (pilote == nullptr)
            return false;
        // Only the row leaves the source series. The pilot himself stays in his category, and the
        // target row names the copy's new Id.
        std::unique_ptr<TPilote> copie = CopiePilote(*pilote, true);
        idCible = copie->Id;
        Entre(cible.Pilotes, cible.Pilotes.Count(), std::move(copie), SignauxPilotes(cible));
    }
    // Two series change but one Termine follows, so undo puts the row back in a single action.
    ChangeLignes(source, serie, [&serie, ligne] { RetireLigne(serie, ligne); });
    ChangeLignes(cible, serieCible,
                 [&serieCible, idCible, freqIdx] { serieCible.AjoutePilote(idCible, freqIdx); });
    return Termine(Lang().Texte(13812, u"Déposer des pilotes"_s));
}

// Opened and closed entries ----------------------------------------------------------------

void TDocument::SetDeplie(TCategorie& categorie, bool deplie)
{
    // Opening or closing an entry, here and in the three methods below, sets the flag directly
    // with no step, no signal and no modified mark, so it cannot be undone and leaves the redo
    // commands in place.
    categorie.Deplie = deplie;
}

void TDocument::SetPilotesDeplie(TCategorie& categorie, bool deplie)
{
    categorie.Pilotes.Deplie = deplie;
}

void TDocument::SetSeriesDeplie(TCategorie& categorie, bool deplie)
{
    categorie.Series.Deplie = deplie;
}

void TDocument::SetDeplie(TSerie& serie, bool deplie)
{
    serie.Deplie = deplie;
}

// Undo and redo ------------------------------------------------------------------------------

bool TDocument::Annuler()
{
    // Refuse(true) blocks undo during any running heat, whose start emptied the history but not
    // what was pushed since. It comes first, so the message appears even when there is nothing to
    // undo.
    if (Refuse(true) || !historique_.canUndo())
        return false;
    historique_.undo();
    // The race is marked modified even when undo brings it back to the state last saved.
    Modifier();
    return true;
}

bool TDocument::Retablir()
{
    if (Refuse(true) || !historique_.canRedo())
        return false;
    historique_.redo();
    Modifier();
    return true;
}

bool TDocument::Confirme(const QString& question)
{
    return notifier_.Question(question, TBoutons::OuiNon) == TReponse::Oui;
}

// For a step whose change is already made. Steps wait in enCours_ until Termine, so a method that
// keeps one has to reach Termine, or the step would end up in the next command.
void TDocument::GardeEtape(std::unique_ptr<TEtape> etape)
{
    enCours_.push_back(std::move(etape));
}

// For a step not yet applied: it is run forward once, then kept.
void TDocument::Fait(std::unique_ptr<TEtape> etape)
{
    etape->Refait();
    GardeEtape(std::move(etape));
}

bool TDocument::Termine(const QString& nom)
{
    // Nothing recorded means no command, and the race is not marked modified.
    if (enCours_.empty())
        return false;
    // Qt's push deletes the commands that could be redone and calls redo() on the new one at once,
    // although its steps are already applied, so TCommandeCourse must allow for that first call.
    // The exchange empties enCours_ before push runs.
    historique_.push(new TCommandeCourse(nom, std::exchange(enCours_, {}))); // the stack owns it
    Modifier();
    return true;
}

// Runs a given edit of the rows and records it by comparing the lists before and after. Undo
// restores both lists whole, so the function passed in needs no inverse and is run only once.
bool TDocument::ChangeLignes(TCategorie& categorie, TSerie& serie,
                             const std::function<void()>& change)
{
    const TLignesSerie avant = LignesDe(serie);
    change();
    if (LignesDe(serie) == avant)
        return false;
    const std::function<void()> signal = SignalSerie(categorie, serie);
    GardeEtape(std::make_unique<TEtapeValeur<TLignesSerie>>(
        [&serie, signal](const TLignesSerie& lignes) {
            serie.Pilotes = lignes.pilotes;
            serie.FreqIndex = lignes.freqIndex;
            signal();
        },
        avant, LignesDe(serie)));
    signal();
    return true;
}

void TDocument::RetireLigne(TSerie& serie, int ligne)
{
    serie.Pilotes.removeAt(ligne);
    // FreqIndex can be the shorter list; where it has an entry for the row, that goes too, so the
    // later rows keep their own index.
    if (ligne < serie.FreqIndex.size())
        serie.FreqIndex.removeAt(ligne);
}

// The returned functions are kept inside steps and hold references, not copies, so the category,
// and likewise the pilot or series below, must live as long as the step.
std::function<void()> TDocument::SignalCategorie(TCategorie& categorie)
{
    return [this, &categorie] { emit CategorieChangee(&categorie); };
}

std::function<void()> TDocument::SignalPilote(TCategorie& categorie, TPilote& pilote)
{
    return [this, &categorie, &pilote] { emit PiloteChange(&categorie, &pilote); };
}

std::function<void()> TDocument::SignalSerie(TCategorie& categorie, TSerie& serie)
{
    return [this, &categorie, &serie] { emit SerieChangee(&categorie, &serie); };
}

std::function<void()> TDocument::SignalManche(TSerie& serie, TManche& manche)
{
    return [this, &serie, &manche] { emit MancheChangee(&serie, &manche); };
}

TSignauxListe<TCategorie> TDocument::SignauxCategories()
{
    return {[this](TCategorie& categorie) { emit CategorieAjoutee(&categorie); },
            [this](TCategorie& categorie) {
                // The held round is announced before the removal signal, so that it can be let go
                // first.
                LibereHeatSi(HeatDans(&categorie));
                emit CategorieSupprimee(&categorie);
            },
            {}};
}

TSignauxListe<TPilote> TDocument::SignauxPilotes(TCategorie& categorie)
{
    // An arriving pilot also signals his category as changed. For a departure that signal sits in
    // the third function, apart from the one that still receives the pilot.
    return {[this, &categorie](TPilote& pilote) {
                emit PiloteAjoute(&categorie, &pilote);
                emit CategorieChangee(&categorie);
            },
            [this, &categorie](TPilote& pilote) {
                // A departure concerns the heat only if this pilot is in the held round, so the
                // test is by Id and not by category alone.
                LibereHeatSi(HeatCourtAvec(categorie, pilote.Id));
                emit PiloteSupprime(&categorie, &pilote);
            },
            [this, &categorie] { emit CategorieChangee(&categorie); }};
}

TSignauxListe<TSerie> TDocument::SignauxSeries(TCategorie& categorie)
{
    return {[this, &categorie](TSerie& serie) { emit SerieAjoutee(&categorie, &serie); },
            [this, &categorie](TSerie& serie) {
                LibereHeatSi(HeatDans(&categorie, &serie));
                emit SerieSupprimee(&categorie, &serie);
            },
            {}};
}

TSignauxListe<TManche> TDocument::SignauxManches(TSerie& serie)
{
    return {[this, &serie](TManche& manche) { emit MancheAjoutee(&serie, &manche); },
            [this, &serie](TManche& manche) {
                // The category is not known here; null leaves it out of the test, and series and
                // round decide.
                LibereHeatSi(HeatDans(nullptr, &serie, &manche));
                emit MancheSupprimee(&serie, &manche);
            },
            {}};
}

QString TexteIndisponiblePendantManche()
{
    return Lang().Texte(14204, u"Indisponible pendant une manche : cette commande ouvre une "
                               u"fenêtre qui retiendrait les touches du commissaire."_s);
}
