#pragma once

#include "document/UEditionPilote.h"
#include "document/UGlisse.h"
#include "document/UHistorique.h"
#include "model/UCorrections.h"
#include "model/UCourse.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TNotifier;
class TPtLstPilote;

// The open race and every command that changes it. Windows call a command and redraw on the
// signals; none of them changes the race behind the document's back.
//
// A command marks the race modified only when it really changed something: with automatic
// saving each needless save would turn the real previous version kept as ".bak" into a copy of
// the current one. A failed automatic save is shown and leaves the race modified.
//
// The document knows the race, not the heat: the heat session tells it which round it holds
// and whether it runs. While the heat runs, a command that would delete or replace its round is
// refused with a message and changes nothing. Outside a heat, deleting the held round or
// anything above it first asks the session to let go of it (MancheTenueRetiree), so the heat
// never points into a freed object.
//
// Every command that changed the race is kept on the undo stack as the changes it made, so
// that undo puts back the same objects, in the same order, with their results and Ids.
class TDocument : public QObject
{
    Q_OBJECT

public:
    explicit TDocument(TNotifier& notifier, TFileOps& fileOps = DiskFileOps());
    ~TDocument() override;

    TCourse& Course() const { return *course_; }
    bool Modifie() const { return course_->Modifie(); }

    // The round the heat session holds (all null: none), and whether its heat runs (from the
    // start's first step, countdown included, to its stop).
    void SetMancheTenue(TCategorie* categorie, TSerie* serie, TManche* manche);
    TManche* MancheTenue() const { return mancheTenue_; }
    void SetHeatRunning(bool running);
    bool HeatRunning() const { return heatRunning_; }
    // Refuses with a message, true, when a heat runs on another round than manche.
    bool RefuseAutreManche(const TManche& manche);

    // The race file ---------------------------------------------------------------------------
    // An empty race in place of this one.
    bool NouvelleCourse();
    // Reads the race from path; a file that cannot be read is shown and changes nothing.
    bool Charger(const QString& path);
    // Reads the race from a copy of the file at path (its ".bak" or ".run.tmp"): the race keeps
    // the name of path and is modified, so that it is written there again.
    bool ChargerCopie(const QString& copie, const QString& path);
    // Writes the race to path (".run" added), the minimum lap of the settings stamped in it.
    bool Enregistrer(const QString& path);

    // Categories ------------------------------------------------------------------------------
    TCategorie* NouvelleCategorie();
    bool RenommerCategorie(TCategorie& categorie, const QString& texte);
    bool SupprimerCategorie(TCategorie& categorie);
    bool SetMethodeCalcul(TCategorie& categorie, std::int32_t methode);
    bool SetNbMeilleuresManches(TCategorie& categorie, std::int32_t nombre);
    // The track drawing of the category: its file and the length of one lap in centimetres. The
    // file becomes the track of every new category.
    bool SetPiste(TCategorie& categorie, const QString& fichier, int longueurCm);
    // The final category built from the ranked pilots of source; null when source is not in
    // the race.
    TCategorie* GenererFinale(const TCategorie& source, const TPtLstPilote& classement,
                              int maxParSerie);

    // Pilots ----------------------------------------------------------------------------------
    bool RenommerPilote(TCategorie& categorie, TPilote& pilote, const QString& texte);
    // A new pilot of the category from the editor's fields; null when the fields are refused.
    // Its club joins the club list.
    TPilote* AjoutePilote(TCategorie& categorie, const TEditionPilote& edition);
    // The editor's fields into a pilot of the category; false, the race untouched, when they
    // are refused or nothing differs. The club joins the club list.
    bool ModifiePilote(TCategorie& categorie, TPilote& pilote, const TEditionPilote& edition);
    // A transponder programmed for the pilot (or taken off it) stays with the pilot at once,
    // whatever becomes of the rest of the edit.
    bool AjouteLapZId(TCategorie& categorie, TPilote& pilote, int id);
    bool RetireLapZId(TCategorie& categorie, TPilote& pilote, const QString& id);
    // Every pilot of the category with that Id.
    bool SupprimerPilote(TCategorie& categorie, std::int32_t id);
    // Tree pilots dropped on a series (serie set) or on the pilots of a category (serie null).
    bool DeposePilotes(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible, TSerie* serie,
                       bool copie);

    // Series ----------------------------------------------------------------------------------
    TSerie* NouvelleSerie(TCategorie& categorie);
    bool RenommerSerie(TCategorie& categorie, TSerie& serie, const QString& texte);
    bool SupprimerSerie(TCategorie& categorie, TSerie& serie);
    // The qualifying series of a category that has pilots and no series yet.
    bool CreerSeries(TCategorie& categorie, int maxParSerie);
    bool AjoutePiloteASerie(TCategorie& categorie, TSerie& serie, std::int32_t id,
                            std::int32_t freqIdx);
    // Rows i and j of the series exchange their pilots and frequency indexes.
    bool EchangePilotesSerie(TCategorie& categorie, TSerie& serie, int i, int j);
    bool RetirePiloteDeSerie(TCategorie& categorie, TSerie& serie, int ligne);
    // The index, among the pilot's frequencies, of the frequency the pilot of a row runs on.
    bool SetFreqIndexSerie(TCategorie& categorie, TSerie& serie, int ligne, int freqIdx);
    // A row of a series dropped on another series: the pilot leaves its series and joins the
    // other one with its frequency index. A pilot of another category joins the target's
    // category first, under a new Id. Nothing moves onto its own series, nor onto a series that
    // already holds the pilot.
    bool DeplaceLigneSerie(TCategorie& source, TSerie& serie, int ligne, TCategorie& cible,
                           TSerie& serieCible);

    // Rounds ----------------------------------------------------------------------------------
    // A new round of a series that has pilots, with the race parameters of the settings (the
    // final ones in a final category).
    TManche* NouvelleManche(TCategorie& categorie, TSerie& serie);
    bool RenommerManche(TSerie& serie, TManche& manche, const QString& texte);
    bool SupprimerManche(TSerie& serie, TManche& manche);
    // Manual corrections of a finished round: the laps of a slot (its lap list is lengthened
    // with empty laps, never shortened) and its total time.
    bool CorrigeTours(TSerie& serie, TManche& manche, int slot, std::int32_t tours);
    bool CorrigeTempsTotal(TSerie& serie, TManche& manche, int slot, TDateTime total);
    // The lap audit's suggestions for a finished round, made as any correction: a lap that
    // holds k laps cut into k laps of equal time (the total stays), and a lap that counted one
    // crossing twice joined to the next lap (to the previous one when it is the last). The car's
    // laps are marked corrected and its best lap follows its laps.
    bool DecoupeTour(TSerie& serie, TManche& manche, int slot, int tour, int k);
    bool FusionneTour(TSerie& serie, TManche& manche, int slot, int tour);
    // An audit flag of the round the organiser dismisses: it is not raised again for the round.
    bool EcarteAlerte(TSerie& serie, TManche& manche, const TCleAlerte& cle);
    // The cells of the round corrected since the race was opened (laps, total times, laps
    // taken away during its heat); the race file does not keep them.
    const TCorrectionsManche& Corrections(const TManche& manche) const;

    // The heat --------------------------------------------------------------------------------
    // The running heat changed its round in a way the file must keep (its start, its stop): the
    // race is marked modified, and saved with automatic saving.
    void MancheChangeeEnCourse(TSerie& serie, TManche& manche);
    // The running heat counted, dropped or took away a lap: views of the round redraw.
    void MancheProgresse(TSerie& serie, TManche& manche);
    // The round was scored again from a journal: views redraw it; the file is not touched.
    void MancheReconstruite(TSerie& serie, TManche& manche);
    // The running heat took a lap away from a car: its lap count is marked corrected.
    void TourRetire(TManche& manche, int slot);

    // Undo and redo ---------------------------------------------------------------------------
    // The commands done, named for the Edit menu. Loading or a new race forgets them, and so
    // does the start of a heat: undoing what came before could take its round away.
    const QUndoStack& Historique() const { return historique_; }
    // The last command taken back, or made again; refused with a message while a heat runs.
    bool Annuler();
    bool Retablir();

    // Opened or closed state of the tree entries. Kept in the file, but not a change of the
    // race: opening a branch never rewrites the file.
    void SetDeplie(TCategorie& categorie, bool deplie);
    void SetPilotesDeplie(TCategorie& categorie, bool deplie);
    void SetSeriesDeplie(TCategorie& categorie, bool deplie);
    void SetDeplie(TSerie& serie, bool deplie);

signals:
    void CourseRemplacee();
    void CategorieAjoutee(TCategorie* categorie);
    void CategorieChangee(TCategorie* categorie);
    void CategorieSupprimee(TCategorie* categorie); // about to be removed
    void PiloteAjoute(TCategorie* categorie, TPilote* pilote);
    void PilotesTries(TCategorie* categorie); // the list was put in name order
    void PiloteChange(TCategorie* categorie, TPilote* pilote);
    void PiloteSupprime(TCategorie* categorie, TPilote* pilote); // about to be removed
    void SerieAjoutee(TCategorie* categorie, TSerie* serie);
    void SerieChangee(TCategorie* categorie, TSerie* serie);
    void SerieSupprimee(TCategorie* categorie, TSerie* serie); // about to be removed
    void MancheAjoutee(TSerie* serie, TManche* manche);
    void MancheChangee(TSerie* serie, TManche* manche);
    void MancheSupprimee(TSerie* serie, TManche* manche); // about to be removed
    // The running heat's round moved on (a lap counted or taken away); no file change.
    void MancheEnCours(TSerie* serie, TManche* manche);
    // The held round, or something holding it, is about to go: the session lets go of it.
    void MancheTenueRetiree();
    void ModifieChange(bool modifie);
    void HeatRunningChange(bool running);

private:
    // Marks the race modified (saving it with automatic saving) and tells who listens.
    void Modifier();
    void SignaleModifie();
    // Refuses with a message when the object concerned holds the running heat's round.
    bool Refuse(bool concerne);
    // Asks the session to let go of its round when it is inside the object about to go.
    void LibereHeatSi(bool concerne);
    // The heat's round lies in the category, series and round given (null: any).
    bool HeatDans(const TCategorie* categorie, const TSerie* serie = nullptr,
                  const TManche* manche = nullptr) const;
    // The pilot of that Id of the category has a slot of the heat's round.
    bool HeatCourtAvec(const TCategorie& categorie, std::int32_t id) const;
    void Remplace(std::unique_ptr<TCourse> course);
    // A deletion of results asked first: true when the user answers yes.
    bool Confirme(const QString& question);
    // A race read by lecture in place of this one; a failure is shown and changes nothing.
    bool Lit(const std::function<void(TCourse&)>& lecture);
    void RetirePilotes(TCategorie& categorie, std::int32_t id);
    TPilote* PiloteGlisse(const TPiloteGlisse& glisse, TCategorie** categorie) const;
    bool DeposeSurSerie(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible,
                        TSerie& serie);
    bool DeposeSurPilotes(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible, bool copie);

    // Recording the changes of the command that runs: Fait makes a change and keeps it,
    // GardeEtape keeps one already made. Termine puts what was kept on the stack as one
    // command, marks the race modified and says whether anything changed.
    void Fait(std::unique_ptr<TEtape> etape);
    void GardeEtape(std::unique_ptr<TEtape> etape);
    bool Termine(const QString& nom);
    template <typename V>
    bool Fixe(V& champ, const std::type_identity_t<V>& valeur, const std::function<void()>& signal);
    template <typename T>
    void Entre(TLstObject<T>& liste, int index, std::unique_ptr<T> objet, TSignauxListe<T> signaux);
    template <typename T> void Sort(TLstObject<T>& liste, int index, TSignauxListe<T> signaux);
    // The entries from debut to the end, appended by the model.
    template <typename T>
    void EntresDepuis(TLstObject<T>& liste, int debut, const TSignauxListe<T>& signaux);
    // The rows of the series as change leaves them; false when they stayed as they were.
    bool ChangeLignes(TCategorie& categorie, TSerie& serie, const std::function<void()>& change);
    static void RetireLigne(TSerie& serie, int ligne);
    // The counted laps of a slot of a finished round become tours; the round's best lap and
    // corrected marks follow.
    bool RemplaceTours(TSerie& serie, TManche& manche, int slot, const TTimeArray& tours,
                       const QString& nom);
    std::function<void()> SignalCategorie(TCategorie& categorie);
    std::function<void()> SignalPilote(TCategorie& categorie, TPilote& pilote);
    std::function<void()> SignalSerie(TCategorie& categorie, TSerie& serie);
    std::function<void()> SignalManche(TSerie& serie, TManche& manche);
    TSignauxListe<TCategorie> SignauxCategories();
    TSignauxListe<TPilote> SignauxPilotes(TCategorie& categorie);
    TSignauxListe<TSerie> SignauxSeries(TCategorie& categorie);
    TSignauxListe<TManche> SignauxManches(TSerie& serie);

    TNotifier& notifier_;
    TFileOps& fileOps_;
    std::unique_ptr<TCourse> course_;
    TCategorie* categorieTenue_ = nullptr;
    TSerie* serieTenue_ = nullptr;
    TManche* mancheTenue_ = nullptr;
    bool heatRunning_ = false;
    QString pisteCourante_;
    bool modifieSignale_ = false;
    std::vector<std::unique_ptr<TEtape>> enCours_;
    QUndoStack historique_;
};

// Why a command that opens a window the program waits on is disabled while a heat runs.
QString TexteIndisponiblePendantManche();
