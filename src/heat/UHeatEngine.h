#pragma once

#include "heat/UHeatParams.h"
#include "heat/UHeatView.h"
#include "heat/UJournal.h"
#include "heat/UPiles.h"
#include "support/Types_.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TClock;
class TCategorie;
class TCourse;
class TManche;
class TNotifier;
class TPilote;
class TSerie;
class TSoundPlayer;

// Keys the heat window passes on by their key code rather than their character.
enum class THeatKey { F1, F2, F3, F4, F5, F6, F7, F8, F9, NumpadMinus, Other };

// What changed, for the window that observes the engine.
enum class THeatChange {
    Tables,       // results, laps, ranking: every table's text
    Clock,        // a heat clock tick: clock labels and highlight colours
    PassageQueue, // the list of queued webcam detections
    LapZBox,      // the last LapZ transponder and its car
    Running,      // a heat started or stopped
    Depart,       // the heat begins (after its countdown, or resumed): its sources start
    ASauver,      // the round changed in a way the race file must keep (start, stop)
    Drapeau,      // the red flag went out, its restart's countdown began, or the green came
};

// Runs one round: starts and stops the heat, turns passages from every source into laps, times
// and best laps written into the round, keeps the ranking, tells when cars finish and asks for
// the sounds of the heat. It draws nothing, starts no device and writes no file: its owner
// (the heat session) does what OnChange asks.
class THeatEngine
{
public:
    THeatEngine(const TClock& clock, TSoundPlayer& sound, TNotifier& notifier);

    std::function<void(THeatChange)> OnChange;
    // A lap was taken away from the slot (a car key in removal mode, or its replay), told
    // before the tables redraw.
    std::function<void(int slot)> OnLapRemoved;

    // Binds the engine to a round and prepares its slots. Until the next load the round runs
    // with params, whatever the settings become (the program builds them with MakeHeatParams).
    void LoadRound(TCourse& course, TCategorie& categorie, TSerie& serie, TManche& manche,
                   const THeatParams& params);
    // Forgets the round, its race, category and series and every slot, so that they may be
    // freed; the observer hears Tables, Clock and LapZBox and finds no round. Refused while a
    // heat runs or counts down: returns false and changes nothing. Without a round, returns true.
    bool UnloadRound();
    // Starts the heat at once, or, with a countdown, counts down first: the countdown then
    // advances on CountdownTick and the heat starts there. A start while counting is ignored.
    void StartHeat();
    // The countdown's timer beat (every 100 ms or so): a beep each second, then the start.
    void CountdownTick();
    bool CountingDown() const { return countingDown_; }
    void StopHeat();
    // Counts or drops one passage and says which; the instant is on the wall clock.
    TVerdict RecordPassage(int slot, TDateTime instant);
    // False when the slot had no lap to take away.
    bool RemoveLap(int slot);

    // Red flag: the race clock (and the time left) stops at once, passages are journaled and
    // not counted (with TourEnCoursDrapeau, each started car's first crossing still completes
    // its lap in progress, its time running up to that crossing). Ignored unless the race runs
    // green.
    void DrapeauRouge();
    // Restarts under the red flag: the start's countdown with its sounds, then green; at once
    // without a countdown. Ignored unless the red flag is out.
    void RepriseDrapeau();
    TDrapeau Drapeau() const { return drapeau_; }
    // A wall-clock instant on the race clock: without the time spent under the red flags.
    TDateTime InstantCourse(TDateTime instant) const;
    // The heat is abandoned to be run again: its journal ends as a restarted run, every lap of
    // the round is taken away and the round is not finished. False when no heat was running.
    bool Abandonne();

    // The journal of the heats, told of every heat's start, of each passage that reaches the
    // engine while a heat runs and of the stop; null for none.
    void SetJournal(THeatJournal* journal) { journal_ = journal; }
    // The heading the journal gets at the start of the loaded round's heat.
    TJournalEntete Entete() const;

    // A heat a journal recorded, rebuilt: the engine runs from the recorded start, without
    // devices, sounds or journal, while Rejoue feeds it the recorded passages. The round and
    // its options are loaded first (LoadRound). Then either Reprend (the heat goes on) or
    // StopHeat (the heat ends as it would have at a stop).
    void RepriseDepart(TDateTime roundStart);
    void Rejoue(const TJournalPassage& passage);
    // A red flag or a green of the journal, at its recorded instant.
    void RejoueDrapeau(const TJournalDrapeau& drapeau);
    // The rebuilt heat goes on from its original start: its journal starts again with the
    // passages and flags rebuilt, the devices listen again, but the LapZ receiver is not
    // restarted, so that its clock still counts from the start. A heat rebuilt under the red
    // flag goes on under it.
    void Reprend(const std::vector<TJournalPassage>& passages,
                 const std::vector<TJournalDrapeau>& drapeaux = {});
    // The heat now beginning was resumed: its receivers must not restart their clocks.
    bool Reprise() const { return reprise_; }
    // The heat could go on: time left (race against time) or a car not finished (race over laps).
    bool PeutContinuer() const;

    void OnLapZPassage(int id, int milliseconds);
    // A source of the heat lost its device or got it back: journaled while the heat runs. A
    // LapZ receiver back may count from a zero of its own, and may first send frames queued
    // during the loss or passages it stored: its clock is taken as before the loss when a frame
    // agrees with it, otherwise learnt from two frames that agree with each other and did not
    // arrive together (a stored or queued frame never sets it). Meanwhile a frame the heat
    // counted already is journaled as sent again, a passage the loss hid is counted at its time,
    // and any other frame waits for the clock to be known.
    void Appareil(TOriginePassage source, bool retour, const QString& raison);
    // Milliseconds added to the LapZ receiver's times: 0 unless it came back counting from
    // another zero; empty while it is learnt again. The replay of a journal sets it back.
    const std::optional<std::int64_t>& DecalageLapZ() const { return decalageLapZ_; }
    void SetDecalageLapZ(std::optional<std::int64_t> decalage) { decalageLapZ_ = decalage; }
    // The GiroZ receiver's passage: its lane is the slot.
    void OnGiroZPassage(int lane);
    // The same from the receiver's window message: the slot is the high 16 bits of wparam.
    void OnGiroZMessage(std::uint32_t wparam);
    // A car seen by the Wiimote's camera in the given lane.
    void OnWiimotePassage(int lane);
    void OnWebcamDetection();
    void HeatTick();
    // The sound queue's 100 ms timer.
    void SoundTick();

    void KeyDown(THeatKey key);
    void KeyPress(QChar character);
    // Car button "1" to "16": tag 0 to 15.
    void CarButton(int tag);

    // The webcam box: key presses take their instant from the webcam detections.
    void SetWebcam(bool checked) { webcam_ = checked; }
    bool Webcam() const { return webcam_; }

    bool Loaded() const { return manche_ != nullptr; }
    bool Running() const { return running_; }
    // The loaded round and its heat as the tables show them, without corrections.
    THeatView View() const;
    // The options of the loaded round, as LoadRound received them.
    const THeatParams& Params() const { return params_; }
    int SlotCount() const { return static_cast<int>(slotPilot_.size()); }
    TCourse* Course() const { return course_; }
    TCategorie* Categorie() const { return categorie_; }
    TSerie* Serie() const { return serie_; }
    TManche* Manche() const { return manche_; }
    // Null when the slot's Id names no pilot of the category.
    TPilote* SlotPilot(int slot) const { return slotPilot_.at(static_cast<std::size_t>(slot)); }
    TDateTime RoundStart() const { return roundStart_; }
    const TClock& Clock() const { return clock_; }
    TDateTime SlotStart(int slot) const { return slotStart_.at(static_cast<std::size_t>(slot)); }
    TDateTime RaceDuration() const { return raceDuration_; }
    const TIntArray& Ordre() const { return ordre_; }
    bool Finished(int slot) const { return finished_.at(static_cast<std::size_t>(slot)); }
    TDateTime LastPassage(int slot) const
    {
        return lastPassage_.at(static_cast<std::size_t>(slot));
    }
    // The slot crossed the line less than 3 seconds ago.
    bool Highlighted(int slot) const;
    bool RemovalMode() const { return removalMode_; }
    bool FinishAnnounced() const { return finishAnnounced_; }
    TDateTime RoundBestLap() const { return roundBestLap_; }
    std::int32_t LongueurPiste() const { return params_.LongueurPiste; }
    int SoundHold() const { return soundHold_; }
    int SoundSpan() const { return soundSpan_; }
    std::uint32_t LastSoundTick() const { return lastSoundTick_; }
    const TPilePassage& PassageQueue() const { return passageQueue_; }
    const TPileSon& SoundQueue() const { return soundQueue_; }
    // The LapZ box: last transponder number and its car number (empty when no car carries it).
    const QString& LapZBoxId() const { return lapZBoxId_; }
    const QString& LapZBoxNum() const { return lapZBoxNum_; }
    // The clock labels as the last heat clock tick (or the load) wrote them.
    const QString& ElapsedText() const { return elapsedText_; }
    const QString& RemainingText() const { return remainingText_; }

    static constexpr TDateTime NoRoundBestLap = 99999.0;
    static constexpr TDateTime NotStarted = -1.0;

private:
    bool LapsRace() const;
    void RefreshHeat();
    void Notify(THeatChange change);
    void CarKey(int slot, TOriginePassage source, const QString& brut);
    // A passage from one of the sources, timed, counted and journaled.
    void Arrivee(TOriginePassage source, const QString& brut, std::optional<int> recepteurMs,
                 int slot, TDateTime instant);
    void Journalise(const TJournalPassage& passage);
    // A LapZ frame timed with the receiver's clock as known.
    void CompteLapZ(int id, int milliseconds, std::uint32_t tick, TDateTime mur);
    // A LapZ frame while the receiver's clock is learnt after a return: true when the clock is
    // now known and the frame is to be counted.
    bool ApprendDecalage(int id, int milliseconds);
    void OublieRetourLapZ();
    // The slot counted a crossing at that instant already.
    bool CroisementCompte(int slot, TDateTime instant) const;
    void BeginHeat();
    void OublieDrapeaux();
    void PoseDrapeau(TDateTime instant, std::uint32_t tick);
    void Vert(TDateTime instant, std::uint32_t tick);
    // The instant a slot's passage counts with: race time, plus what the car raced under the
    // red flags to finish its laps in progress.
    TDateTime InstantCourse(int slot, TDateTime instant) const;
    // Counts a passage at race instant t, arrived at wall instant mur.
    TVerdict Compte(int slot, TDateTime t, TDateTime mur);
    // One beep of the countdown; false when it could not be played.
    bool CountdownBeep();
    bool Busy() const;
    void AnnounceNumber(int number);
    void AnnounceFinish(int number);
    void PlaySound(const QString& name);

    const TClock& clock_;
    TSoundPlayer& sound_;
    TNotifier& notifier_;
    THeatParams params_;
    THeatJournal* journal_ = nullptr;
    bool journalOuvert_ = false;
    bool silencieux_ = false; // a journal is being replayed: no sound, no journal
    bool reprise_ = false;

    TCourse* course_ = nullptr;
    TCategorie* categorie_ = nullptr;
    TSerie* serie_ = nullptr;
    TManche* manche_ = nullptr;
    std::vector<TPilote*> slotPilot_;
    bool running_ = false;
    bool countingDown_ = false;
    std::uint32_t countdownStart_ = 0;
    std::uint32_t countdownBeep_ = 0;
    TDateTime roundStart_ = 0;
    TDateTime departHeat_ = 0; // the start signal, which the start type 2 does not move
    std::optional<std::int64_t> decalageLapZ_ = 0;
    // While the LapZ clock is learnt after a return: its shift before the loss, when the loss
    // came in the heat's time, the last frame's shift and arrival, the frames held back.
    struct TTrameLapZ
    {
        int id = 0;
        int ms = 0;
        std::uint32_t tick = 0;
        TDateTime mur = 0;
    };
    std::int64_t decalageAvantPerte_ = 0;
    std::int64_t perteLapZMs_ = 0;
    std::optional<std::pair<std::int64_t, std::uint32_t>> dernierEcart_;
    std::vector<TTrameLapZ> tramesEnAttente_;
    std::uint32_t departTick_ = 0;
    TTimeArray slotStart_;
    TDateTime raceDuration_ = 0;
    TIntArray ordre_;
    std::vector<bool> finished_;
    TTimeArray lastPassage_;
    TDateTime highlightSpan_;
    TPilePassage passageQueue_;
    TPileSon soundQueue_;
    bool removalMode_ = false;
    bool webcam_ = false;
    int soundHold_ = 0;
    int soundSpan_ = 300;
    std::uint32_t lastSoundTick_ = 0;
    bool finishAnnounced_ = false;
    TDateTime roundBestLap_ = NoRoundBestLap;
    TDrapeau drapeau_ = TDrapeau::Vert;
    // The red flags of the heat, from the flag to the green (0 while still out).
    std::vector<std::pair<TDateTime, TDateTime>> drapeaux_;
    std::vector<bool> tourEnCoursFini_; // the car finished its lap in progress under this flag
    TTimeArray avanceDrapeau_;          // time each car raced under the flags
    QString lapZBoxId_;
    QString lapZBoxNum_;
    QString elapsedText_;
    QString remainingText_;
};
