/*
 * Live crossings follow one path: a source handler gives them a slot and a wall-clock instant,
 * RecordPassage applies the red flag and converts the instant to race time, and Compte decides
 * between a start, a lap and a refusal. LoadRound comes first, since it sizes the per-slot vectors
 * the counting indexes; StartHeat or RepriseDepart then leads to running_ being set, and StopHeat
 * or Abandonne clears it. Timers drive the rest: CountdownTick for the start, HeatTick for the
 * clock labels and the finish, SoundTick for queued sounds. A journal replay goes through the same
 * counting code with silencieux_ set, so laps are rebuilt without sounds or new journal entries.
 */
#include "heat/UHeatEngine.h"

#include "devices/UHeatSlots.h"
#include "devices/USound.h"
#include "model/UCourse.h"
#include "model/UManche.h"
#include "model/USerie.h"
#include "support/Log_.h"
#include "support/Notifier_.h"
#include "support/Time_.h"

#include <cstdlib>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Instants come from a millisecond clock: durations are compared in whole milliseconds, so
// that a lap of exactly the minimum time is never let through by a rounding error.
constexpr auto Ms = DateTimeToMilliseconds;

// How far a receiver's time may run ahead of the computer's since the start: their clocks
// drift apart by milliseconds over a heat, a garbled frame by minutes or days.
constexpr std::int64_t AvanceMaxRecepteurMs = 5000;
// A receiver back after a loss whose first time is this close to the heat's own kept counting
// from the start: its times stand as they are.
constexpr std::int64_t EcartRecepteurContinuMs = 1000;
// Two live frames of a receiver back with a clock of its own give the same shift within the
// serial line's jitter; frames it had queued or stored arrive together, their shifts spread by
// the seconds between the passages.
constexpr std::int64_t AccordRecepteurMs = 250;
// Measured on the computer's tick clock between the arrivals of two agreeing frames: 200 ms apart
// they prove nothing, 500 ms apart they settle the shift in ApprendDecalage.
constexpr std::uint32_t ArriveesDistinctesMs = 500;
// A passage sent again carries the same receiver time as when it was counted.
constexpr std::int64_t MemeCroisementMs = 100;

// Laps and totals are kept in whole milliseconds, so that equal times compare equal.
TDateTime WholeMs(TDateTime value)
{
    return MillisecondsToDateTime(Ms(value));
}

std::size_t At(int slot)
{
    return static_cast<std::size_t>(slot);
}

} // namespace

// The clock, the sound player and the notifier are held by reference, so they must outlive the
// engine.
THeatEngine::THeatEngine(const TClock& clock, TSoundPlayer& sound, TNotifier& notifier)
    : clock_(clock)
    , sound_(sound)
    , notifier_(notifier)
    , highlightSpan_(EncodeTime(0, 0, 3, 0))
    , passageQueue_(clock)
{
}

// Type 1 is the race against time, limited by raceDuration_; any other value is a race over
// NbTours laps.
bool THeatEngine::LapsRace() const
{
    return params_.TypeCourse != 1;
}

// Observers run inside this call and may read the engine back, so callers update the state
// concerned before they notify.
void THeatEngine::Notify(THeatChange change)
{
    if (OnChange)
        OnChange(change);
}

void THeatEngine::LoadRound(TCourse& course, TCategorie& categorie, TSerie& serie, TManche& manche,
                            const THeatParams& params)
{
    params_ = params;
    course_ = &course;
    categorie_ = &categorie;
    serie_ = &serie;
    manche_ = &manche;

    const int slotCount = static_cast<int>(manche.Pilotes.size());
    // Two different marks for "nothing yet": 0 in lastPassage_, which Highlighted tests, and
    // NotStarted (-1) in slotStart_, which Compte tests.
    lastPassage_.assign(At(slotCount), 0.0);
    slotStart_.assign(At(slotCount), NotStarted);
    finished_.assign(At(slotCount), false);
    tourEnCoursFini_.assign(At(slotCount), false);
    avanceDrapeau_.assign(At(slotCount), 0.0);
    ordre_.resize(At(slotCount));
    for (int slot = 0; slot < slotCount; ++slot)
        ordre_[At(slot)] = slot;
    slotPilot_ = SlotPilots(manche, categorie.Pilotes);

    // Duree is in minutes and a TDateTime counts days, hence 1440: 10 minutes give 10 / 1440 =
    // 0.00694 day. A race over laps has no duration, and 0 stands for that in HeatTick.
    raceDuration_ = LapsRace() ? 0.0 : manche.Duree / 1440.0;
    // Clock labels of a round not yet run, or of one already finished.
    const QString duration = FormatLongTime(raceDuration_);
    const QString zero = FormatLongTime(0);
    elapsedText_ = manche.Terminee ? duration : zero;
    remainingText_ = manche.Terminee ? zero : duration;

    RefreshHeat();
    Notify(THeatChange::Clock);
}

// A snapshot: the highlights are worked out against the clock at the time of the call, so a view
// kept for long goes stale. Without a round the default view is returned.
THeatView THeatEngine::View() const
{
    THeatView view;
    if (!manche_)
        return view;
    view.categorie = categorie_;
    view.serie = serie_;
    view.manche = manche_;
    view.params = params_;
    view.slotPilot.assign(slotPilot_.begin(), slotPilot_.end());
    view.ordre = ordre_;
    view.running = running_;
    view.drapeau = drapeau_;
    view.elapsed = elapsedText_;
    view.finished = finished_;
    view.highlighted.resize(slotPilot_.size());
    for (int slot = 0; slot < SlotCount(); ++slot)
        view.highlighted[At(slot)] = Highlighted(slot);
    return view;
}

bool THeatEngine::UnloadRound()
{
    // The countdown counts as busy too, since CountdownTick would go on to start a heat on a round
    // that is gone.
    if (running_ || countingDown_)
        return false;
    params_ = THeatParams();
    course_ = nullptr;
    categorie_ = nullptr;
    serie_ = nullptr;
    manche_ = nullptr;
    slotPilot_.clear();
    lastPassage_.clear();
    slotStart_.clear();
    finished_.clear();
    ordre_.clear();
    OublieDrapeaux();
    raceDuration_ = 0;
    roundStart_ = 0;
    roundBestLap_ = NoRoundBestLap;
    finishAnnounced_ = false;
    removalMode_ = false;
    elapsedText_.clear();
    remainingText_.clear();
    lapZBoxId_.clear();
    lapZBoxNum_.clear();
    // Told last, once every field is cleared, so that an observer that reads the engine back finds
    // no round.
    Notify(THeatChange::Tables);
    Notify(THeatChange::Clock);
    Notify(THeatChange::LapZBox);
    return true;
}

// Ranks the round again and takes over its order. It must follow any change to laps or times, or
// the tables would show the old ranking.
void THeatEngine::RefreshHeat()
{
    if (!manche_)
        return;
    manche_->Classer();
    ordre_ = manche_->Ordre;
    Notify(THeatChange::Tables);
}

// The tick is noted only after the sound went out. On failure the user gets a message and the
// callers go green or start the heat at once, so a broken sound cannot block the race.
bool THeatEngine::CountdownBeep()
{
    try {
        PlaySound(u"default"_s);
    } catch (const std::exception&) {
        notifier_.Message(u"Erreur Cpt à rebours"_s);
        return false;
    }
    countdownBeep_ = clock_.Tick();
    return true;
}

// With CptARebourds at 3 and a timer beat of 100 ms, beeps fall at 0, about 1100 and about 2200
// ms; at about 3300 ms the 3000 ms are past and the heat starts. The comparison is strict, so a
// beat at exactly 1000 ms still waits.
void THeatEngine::CountdownTick()
{
    if (!countingDown_ || clock_.Tick() - countdownBeep_ <= 1000)
        return;
    const auto length = static_cast<std::uint32_t>(params_.CptARebourds) * 1000;
    // Counting down -> counting down: the countdown is not over, one more beep a second on.
    if (clock_.Tick() - countdownStart_ <= length && CountdownBeep())
        return;
    // Counting down -> running: the countdown is over (or its sound failed). Counting down
    // a restart under the red flag -> green.
    countingDown_ = false;
    // The same countdown serves the first start and the restart; only the flag state tells them
    // apart. BeginHeat here would wipe the start times and flags of a heat already under way.
    if (drapeau_ == TDrapeau::Reprise)
        Vert(clock_.Now(), clock_.Tick());
    else
        BeginHeat();
}

void THeatEngine::StartHeat()
{
    if (!manche_ || running_ || countingDown_)
        return;
    // Idle -> running, when there is no countdown or its first beep fails.
    if (params_.CptARebourds <= 0) {
        BeginHeat();
        return;
    }
    countdownStart_ = clock_.Tick();
    // countingDown_ is set only after the first beep succeeded, so a failed one leaves no
    // countdown behind for CountdownTick to finish.
    if (!CountdownBeep()) {
        BeginHeat();
        return;
    }
    // Idle -> counting down: CountdownTick goes on from here.
    countingDown_ = true;
}

void THeatEngine::BeginHeat()
{
    reprise_ = false;
    soundSpan_ = 300;
    lastSoundTick_ = clock_.Tick();
    // Both start instants are equal here. Later roundStart_ may move with start type 2, while
    // departHeat_ stays put as the zero to which LapZ receiver times are added.
    roundStart_ = clock_.Now();
    departHeat_ = roundStart_;
    departTick_ = clock_.Tick();
    decalageLapZ_ = 0;
    OublieRetourLapZ();
    slotStart_.assign(slotStart_.size(), NotStarted);
    roundBestLap_ = NoRoundBestLap;
    finishAnnounced_ = false;
    OublieDrapeaux();
    // Running and journaled before the receivers start: their first passage counts, and
    // whatever the start or the save then says cannot hold a passage back.
    running_ = true;
    if (journal_) {
        // Entete reads departHeat_ and departTick_, so both must be set before the journal begins.
        journal_->Commence(Entete());
        journalOuvert_ = true;
    }
    Notify(THeatChange::Depart);
    if (params_.Sons.Start)
        PlaySound(u"start"_s);
    Notify(THeatChange::ASauver);
    Notify(THeatChange::Running);
}

// Race, category, series and round are identified by file name and by positions counted from 1, so
// the heading holds no pointer and can be read in another run of the program.
TJournalEntete THeatEngine::Entete() const
{
    TJournalEntete entete;
    if (!manche_)
        return entete;
    entete.course = course_->NomFichier();
    entete.categorie = course_->Categories.IndexOf(categorie_) + 1;
    entete.serie = categorie_->Series.IndexOf(serie_) + 1;
    entete.manche = serie_->Manches.IndexOf(manche_) + 1;
    entete.libelle = manche_->Libelle;
    entete.pilotes = manche_->Pilotes;
    entete.duree = manche_->Duree;
    entete.nbTours = manche_->NbTours;
    entete.params = params_;
    entete.depart = departHeat_;
    entete.departTick = departTick_;
    return entete;
}

void THeatEngine::RepriseDepart(TDateTime roundStart)
{
    if (!manche_ || running_ || countingDown_)
        return;
    // Mutes the sounds and, together with the journal not being opened here, keeps the replay from
    // being recorded again. Reprend or StopHeat lifts it.
    silencieux_ = true;
    roundStart_ = roundStart;
    departHeat_ = roundStart;
    departTick_ = clock_.Tick();
    decalageLapZ_ = 0;
    OublieRetourLapZ();
    slotStart_.assign(slotStart_.size(), NotStarted);
    roundBestLap_ = NoRoundBestLap;
    finishAnnounced_ = false;
    OublieDrapeaux();
    running_ = true;
}

// The recorded verdict only tells a removal from a crossing; the crossing is judged anew by
// RecordPassage. Entries must therefore come in their recorded order, flags included, because each
// verdict depends on the laps before it. Frames journaled with slot -1 are skipped.
void THeatEngine::Rejoue(const TJournalPassage& passage)
{
    if (!running_ || passage.slot < 0)
        return;
    if (passage.verdict == TVerdict::TourRetire || passage.verdict == TVerdict::AucunTourARetirer)
        RemoveLap(passage.slot);
    else
        RecordPassage(passage.slot, passage.instant);
}

// Uses the recorded wall instants rather than the present time, so that the time taken off the
// race clock is the same as in the original heat.
void THeatEngine::RejoueDrapeau(const TJournalDrapeau& drapeau)
{
    if (!running_)
        return;
    if (drapeau.vert)
        Vert(drapeau.mur, drapeau.tick);
    else
        PoseDrapeau(drapeau.mur, drapeau.tick);
}

void THeatEngine::Reprend(const std::vector<TJournalPassage>& passages,
                          const std::vector<TJournalDrapeau>& drapeaux)
{
    if (!running_ || !silencieux_)
        return;
    silencieux_ = false;
    reprise_ = true;
    soundSpan_ = 300;
    lastSoundTick_ = clock_.Tick();
    if (journal_) {
        journal_->Commence(Entete());
        auto drapeau = drapeaux.begin();
        // Puts flags and passages back in their original sequence: a flag is written once "apres"
        // passages precede it. With three passages and a flag whose apres is 2, passages 0 and 1
        // are written, then the flag, then passage 2. The extra turn at i == size writes a flag
        // that followed the last passage. The flags must be sorted by apres, as the iterator only
        // moves forward.
        for (std::size_t i = 0; i <= passages.size(); ++i) {
            for (; drapeau != drapeaux.end() && drapeau->apres <= i; ++drapeau)
                journal_->Drapeau(*drapeau);
            if (i < passages.size())
                journal_->Passage(passages[i]);
        }
        journalOuvert_ = true;
    }
    Notify(THeatChange::Depart);
    Notify(THeatChange::Running);
}

// Time left is measured on the race clock, so minutes spent under a red flag, even one still out,
// do not use up the heat.
bool THeatEngine::PeutContinuer() const
{
    if (!manche_)
        return false;
    if (!LapsRace())
        return Ms(InstantCourse(clock_.Now()) - roundStart_) < Ms(raceDuration_);
    for (int slot = 0; slot < SlotCount(); ++slot)
        if (!finished_[At(slot)])
            return true;
    return false;
}

void THeatEngine::StopHeat()
{
    if (!running_)
        return;
    // Frames a receiver back sent while its clock was still unknown are kept in the journal.
    for (const TTrameLapZ& trame : tramesEnAttente_)
        Journalise({TOriginePassage::LapZ, QString::number(trame.id), trame.ms, trame.tick,
                    trame.mur, trame.mur, -1, TVerdict::Ignore});
    OublieRetourLapZ();
    running_ = false;
    silencieux_ = false;
    countingDown_ = false;
    // Remembered before the reset, so that observers hear of the flag only when it was really out.
    const bool drapeau = drapeau_ != TDrapeau::Vert;
    drapeau_ = TDrapeau::Vert;
    if (drapeau)
        Notify(THeatChange::Drapeau);
    manche_->Terminee = true;
    // Journaled before the save: a heat stopped is never resumed, even when the save is lost.
    if (journalOuvert_)
        journal_->Arrete();
    Notify(THeatChange::ASauver);
    // The race is written with its finished round before the journal says the heat is safe.
    if (journalOuvert_) {
        journalOuvert_ = false;
        journal_->Termine();
    }
    Notify(THeatChange::Running);
    RefreshHeat();
}

// Under green the crossing goes straight to Compte on race time. Under red, or during the
// restart's countdown, it is refused unless TourEnCoursDrapeau lets the car end its lap. Slots out
// of range and start types other than 1 to 3 are ignored and change nothing.
TVerdict THeatEngine::RecordPassage(int slot, TDateTime instant)
{
    if (!manche_ || slot < 0 || slot >= SlotCount())
        return TVerdict::Ignore;
    const int typeDepart = params_.TypeDepart;
    if (typeDepart < 1 || typeDepart > 3)
        return TVerdict::Ignore;
    const std::size_t s = At(slot);
    if (drapeau_ == TDrapeau::Vert)
        return Compte(slot, InstantCourse(slot, instant), instant);
    // Under the red flag only a started car's lap in progress may still end, its time running
    // up to its crossing.
    if (!params_.TourEnCoursDrapeau || tourEnCoursFini_[s] ||
        (typeDepart != 1 && slotStart_[s] == NotStarted))
        return TVerdict::DrapeauRouge;
    // Time since the flag, never negative: a crossing dated before the flag adds 0. Flag at 60 s,
    // crossing at 64 s: the race clock is stuck at 60 s, 4 s are added and the lap ends at 64 s.
    const TDateTime sousDrapeau = std::max(0.0, WholeMs(instant - drapeaux_.back().first));
    const TVerdict verdict = Compte(slot, InstantCourse(slot, instant) + sousDrapeau, instant);
    // Only a lap counted, or a car that had already arrived, uses up the car's one crossing under
    // this flag; one refused for the minimum time leaves it open. The 4 s of the example stay in
    // avanceDrapeau_: with green at 100 s and a crossing at 110 s, race time is 70 + 4 = 74 s,
    // hence a lap of 10 s.
    if (verdict == TVerdict::Compte || verdict == TVerdict::VoitureArrivee) {
        tourEnCoursFini_[s] = true;
        avanceDrapeau_[s] += sousDrapeau;
    }
    return verdict;
}

// Takes off the part of each flag that lies before the instant. With flags from 60 to 100 s and
// from 200 to 230 s, an instant at 250 s becomes 180 s and one at 80 s becomes 60 s. A flag still
// out ends at the instant itself, which freezes the result at the moment it went out. The early
// exit relies on drapeaux_ being in time order.
TDateTime THeatEngine::InstantCourse(TDateTime instant) const
{
    std::int64_t neutralise = 0;
    for (const auto& [rouge, vert] : drapeaux_) {
        if (instant <= rouge)
            break;
        const TDateTime fin = vert == 0 ? instant : std::min(instant, vert);
        neutralise += Ms(fin - rouge);
    }
    return instant - MillisecondsToDateTime(neutralise);
}

TDateTime THeatEngine::InstantCourse(int slot, TDateTime instant) const
{
    return InstantCourse(instant) + avanceDrapeau_[At(slot)];
}

// TempsTotal holds the race time of the last counted crossing measured from the start, so t -
// start - TempsTotal is the lap now ending. The checks run in order: first crossing, minimum lap
// time, car already arrived; only then is the round changed. mur serves the highlight alone.
TVerdict THeatEngine::Compte(int slot, TDateTime t, TDateTime mur)
{
    const int typeDepart = params_.TypeDepart;
    const bool lapsRace = LapsRace();
    const std::size_t s = At(slot);
    TManche& m = *manche_;

    // With start types 2 and 3 the first crossing starts the car and counts no lap; type 2 moves
    // roundStart_ as well. With type 1 laps run from the start signal, so the first crossing
    // already ends a lap.
    if (typeDepart != 1 && slotStart_[s] == NotStarted) {
        slotStart_[s] = t;
        if (typeDepart == 2)
            roundStart_ = t;
        AnnounceNumber(slot + 1);
        lastPassage_[s] = mur;
        return TVerdict::PremierPassage;
    }

    TDateTime start = typeDepart == 1 ? roundStart_ : slotStart_[s];
    // A lap of exactly the minimum is refused. With a minimum of 5 s and a total of 20 s, a
    // crossing at 25.000 s is dropped and one at 25.001 s counts. A refusal leaves the total
    // alone, so the next crossing is measured from the same point.
    if (Ms(t - start - m.TempsTotal[s]) <= Ms(params_.MinLapTime))
        return TVerdict::SousTempsMini;
    if (typeDepart == 2) {
        slotStart_[s] = roundStart_;
        start = roundStart_;
    }

    // In a race against time the lap under way when time runs out still counts: in a 10 minute
    // race, a car with a total of 9:55 that crosses at 10:07 gets that lap, and its next crossing
    // is refused here.
    if (lapsRace ? m.Tours[s] >= m.NbTours : Ms(m.TempsTotal[s]) >= Ms(raceDuration_))
        return TVerdict::VoitureArrivee;

    m.Tours[s] += 1;
    const TDateTime lapTime = WholeMs(t - start - m.TempsTotal[s]);
    m.TempsParTour[s].push_back(lapTime);

    // The first lap never sets a best time.
    if (m.Tours[s] > 1 && Ms(lapTime) < Ms(m.MeilleurTour[s])) {
        m.MeilleurTour[s] = lapTime;
        if (typeDepart == 1 && Ms(m.MeilleurTour[s]) < Ms(roundBestLap_)) {
            // NoRoundBestLap means that no lap has been compared yet, so the first one sets the
            // reference silently and only an improvement is announced. The hold makes Busy true
            // until the next HeatTick, which sends car numbers to the queue meanwhile.
            if (roundBestLap_ != NoRoundBestLap && params_.Sons.BestLap && !silencieux_) {
                PlaySound(u"bestlap"_s);
                soundHold_ = 1;
            }
            roundBestLap_ = m.MeilleurTour[s];
        }
    }

    // Must follow the lap time above, which needs the old total. Taken from the start rather than
    // by adding up laps, it does not pile up their rounding.
    m.TempsTotal[s] = WholeMs(t - start);
    RefreshHeat();
    lastPassage_[s] = mur;

    const bool done = lapsRace ? m.Tours[s] == m.NbTours : Ms(m.TempsTotal[s]) > Ms(raceDuration_);
    if (done) {
        finished_[s] = true;
        AnnounceFinish(slot + 1);
    } else {
        AnnounceNumber(slot + 1);
    }
    return TVerdict::Compte;
}

bool THeatEngine::RemoveLap(int slot)
{
    if (!manche_ || slot < 0 || slot >= SlotCount())
        return false;
    const std::size_t s = At(slot);
    if (manche_->Tours[s] <= 0)
        return false;
    manche_->Tours[s] -= 1;
    // Drops the last lap time, keeping one entry in TempsParTour per lap in Tours, as Compte does
    // when it adds one.
    manche_->TempsParTour[s].resize(At(manche_->Tours[s]));
    if (OnLapRemoved)
        OnLapRemoved(slot);
    RefreshHeat();
    return true;
}

void THeatEngine::Journalise(const TJournalPassage& passage)
{
    if (journalOuvert_ && running_)
        journal_->Passage(passage);
}

// The entry keeps two times: when the passage reached the engine, and the instant it counts at,
// which differs for receiver times and webcam detections. The verdict is filled in once
// RecordPassage has given it.
void THeatEngine::Arrivee(TOriginePassage source, const QString& brut,
                          std::optional<int> recepteurMs, int slot, TDateTime instant)
{
    TJournalPassage passage{source,       brut,    recepteurMs, clock_.Tick(),
                            clock_.Now(), instant, slot,        TVerdict::Ignore};
    passage.verdict = RecordPassage(slot, instant);
    Journalise(passage);
}

void THeatEngine::OnLapZPassage(int id, int milliseconds)
{
    if (!manche_)
        return;
    const int match = SlotOfLapZId(slotPilot_, id);
    const QString text = QString::number(id);
    // The box is filled in before the running test, so a transponder can be matched to its car
    // with no heat under way. An unknown one leaves the car number empty.
    lapZBoxId_ = text;
    lapZBoxNum_ = match >= 0 ? QString::number(match + 1) : QString();
    Notify(THeatChange::LapZBox);
    if (!running_)
        return;
    // False means that ApprendDecalage has already journaled, counted or held back the frame;
    // going on would handle it twice.
    if (params_.LapZTiming && !decalageLapZ_ && !ApprendDecalage(id, milliseconds))
        return;
    CompteLapZ(id, milliseconds, clock_.Tick(), clock_.Now());
}

void THeatEngine::CompteLapZ(int id, int milliseconds, std::uint32_t tick, TDateTime mur)
{
    const int match = SlotOfLapZId(slotPilot_, id);
    const QString text = QString::number(id);
    const std::int64_t ecoule = Ms(clock_.Now() - departHeat_);
    // The receiver's clock starts with the start signal, which a first crossing does not move.
    const std::int64_t recepteur = milliseconds + decalageLapZ_.value_or(0);
    const TDateTime instant =
        params_.LapZTiming ? departHeat_ + MillisecondsToDateTime(recepteur) : mur;
    // A receiver time well ahead of the heat's own (a garbled frame) would put a lap in the
    // future and hold the car's next ones under the minimum lap: it is refused, the car counts on.
    if (params_.LapZTiming && recepteur > ecoule + AvanceMaxRecepteurMs) {
        Log().Add(u"LapZ %1: receiver time %2 ms refused, the heat has run %3 ms"_s.arg(text)
                      .arg(milliseconds)
                      .arg(ecoule));
        Journalise({TOriginePassage::LapZ, text, milliseconds, tick, mur, instant, -1,
                    TVerdict::TempsInvraisemblable});
        return;
    }
    if (match < 0) {
        Journalise({TOriginePassage::LapZ, text, milliseconds, tick, mur, instant, -1,
                    TVerdict::TranspondeurInconnu});
        return;
    }
    TJournalPassage passage{TOriginePassage::LapZ, text, milliseconds, tick, mur, instant, match,
                            TVerdict::Ignore};
    passage.verdict = RecordPassage(match, instant);
    Journalise(passage);
}

// Compares the frame's shift, heat time minus receiver time, with the old shift, then with that of
// the frame just before. Old shift 0, heat at 300 000 ms, frame at 299 400: the gap of 600 is
// within 1000, so 0 is kept. Frame at 20 000 instead: shift 280 000, not yet believed. Two seconds
// later a frame at 21 900 gives 280 100, which agrees within 250, and 280 100 becomes the shift.
bool THeatEngine::ApprendDecalage(int id, int milliseconds)
{
    const std::int64_t ecoule = Ms(clock_.Now() - departHeat_);
    const std::int64_t ecart = ecoule - milliseconds;
    const std::uint32_t tick = clock_.Tick();
    std::optional<std::int64_t> appris;
    if (std::abs(ecart - decalageAvantPerte_) <= EcartRecepteurContinuMs)
        appris = decalageAvantPerte_;
    else if (dernierEcart_ && std::abs(ecart - dernierEcart_->first) <= AccordRecepteurMs &&
             tick - dernierEcart_->second >= ArriveesDistinctesMs)
        appris = ecart;
    if (appris) {
        // Set before the held frames are counted, because CompteLapZ times them with it. Their
        // original arrival tick and wall time go with them into the journal.
        decalageLapZ_ = appris;
        dernierEcart_.reset();
        Log().Add(u"LapZ: receiver back, its times are shifted by %1 ms"_s.arg(*appris));
        // The frames held back, in their order, before this one.
        const std::vector<TTrameLapZ> enAttente = std::move(tramesEnAttente_);
        tramesEnAttente_.clear();
        for (const TTrameLapZ& trame : enAttente)
            CompteLapZ(trame.id, trame.ms, trame.tick, trame.mur);
        return true;
    }
    // Replaced by every frame that settles nothing, so agreement is needed between two frames in a
    // row.
    dernierEcart_ = {ecart, tick};
    // Timed with the clock before the loss, a frame sent again falls on a crossing counted, a
    // passage the receiver stored during the loss between the loss and now.
    const int slot = SlotOfLapZId(slotPilot_, id);
    const std::int64_t avant = milliseconds + decalageAvantPerte_;
    const TDateTime instant = departHeat_ + MillisecondsToDateTime(avant);
    const QString text = QString::number(id);
    // Tested before the stored-passage case: the one-second margin there also covers crossings
    // counted just before the loss, which would otherwise be submitted a second time.
    if (slot >= 0 && avant <= ecoule && CroisementCompte(slot, instant)) {
        Journalise({TOriginePassage::LapZ, text, milliseconds, tick, clock_.Now(), instant, -1,
                    TVerdict::DejaCompte});
        return false;
    }
    // Old shift 0, loss at 120 000 ms, heat now at 150 000: a frame at 130 000 lies after the loss
    // and is counted at 130 s. One at 60 000 lies before 119 000 and, matching no counted
    // crossing, is held back.
    if (slot >= 0 && avant <= ecoule && avant >= perteLapZMs_ - EcartRecepteurContinuMs) {
        Arrivee(TOriginePassage::LapZ, text, milliseconds, slot, instant);
        return false;
    }
    tramesEnAttente_.push_back({id, milliseconds, tick, clock_.Now()});
    return false;
}

// Leaves decalageLapZ_ alone: BeginHeat and RepriseDepart set it to 0 themselves.
void THeatEngine::OublieRetourLapZ()
{
    decalageAvantPerte_ = 0;
    perteLapZMs_ = 0;
    dernierEcart_.reset();
    tramesEnAttente_.clear();
}

// Rebuilds the slot's crossings on race time by adding its laps to its start, and looks for one
// within 100 ms. With a start at 0 and laps of 12 and 10 s, the crossings are 0, 12 and 22 s, so
// 22.05 s is a repeat. The start itself is included, which catches a first crossing sent again. A
// car not started has none.
bool THeatEngine::CroisementCompte(int slot, TDateTime instant) const
{
    const std::size_t s = At(slot);
    const TManche& m = *manche_;
    TDateTime croisement = params_.TypeDepart == 1 ? roundStart_ : slotStart_[s];
    if (croisement == NotStarted)
        return false;
    instant = InstantCourse(slot, instant);
    if (std::abs(Ms(croisement - instant)) <= MemeCroisementMs)
        return true;
    for (const TDateTime tour : m.TempsParTour[s]) {
        croisement += tour;
        if (std::abs(Ms(croisement - instant)) <= MemeCroisementMs)
            return true;
    }
    return false;
}

void THeatEngine::Appareil(TOriginePassage source, bool retour, const QString& raison)
{
    if (!running_ || silencieux_)
        return;
    if (source == TOriginePassage::LapZ && !retour) {
        // If the receiver drops again while its clock is still being learnt, there is no current
        // shift and the one from the earlier loss is kept.
        if (decalageLapZ_)
            decalageAvantPerte_ = *decalageLapZ_;
        perteLapZMs_ = Ms(clock_.Now() - departHeat_);
    }
    if (retour && source == TOriginePassage::LapZ) {
        // An empty shift is what makes OnLapZPassage call ApprendDecalage on the next frame when
        // LapZTiming is on.
        decalageLapZ_.reset();
        dernierEcart_.reset();
    }
    if (journalOuvert_)
        journal_->Appareil({source, retour, clock_.Tick(), clock_.Now(), raison, 0});
}

// Carries no receiver time: the passage counts at the instant it reaches the engine.
void THeatEngine::OnGiroZPassage(int lane)
{
    if (!running_)
        return;
    Arrivee(TOriginePassage::GiroZ, QString::number(lane), std::nullopt, lane, clock_.Now());
}

void THeatEngine::OnGiroZMessage(std::uint32_t wparam)
{
    // For example 0x00020005 gives lane 2; the low 16 bits are dropped.
    OnGiroZPassage(static_cast<int>(wparam >> 16));
}

// A detection names no car, so only its instant is queued; the next valid car key, pressed with
// the webcam box ticked, takes it in CarKey.
void THeatEngine::OnWebcamDetection()
{
    passageQueue_.Push(clock_.Now());
    Notify(THeatChange::PassageQueue);
}

void THeatEngine::HeatTick()
{
    if (!running_)
        return;
    // Holds are counted in beats of this method, not in milliseconds: a hold of 2 blocks queued
    // sounds until the second beat after it.
    if (soundHold_ > 0)
        --soundHold_;
    // Measured on race time, so both labels stand still under a red flag. In a race over laps
    // raceDuration_ is 0 and the time left stays at zero.
    const TDateTime elapsed = InstantCourse(clock_.Now()) - roundStart_;
    remainingText_ = Ms(elapsed) >= Ms(raceDuration_) ? FormatLongTime(0)
                                                      : FormatLongTime(raceDuration_ - elapsed);
    elapsedText_ = FormatLongTime(elapsed);
    if (!finishAnnounced_ && Ms(elapsed) > Ms(raceDuration_)) {
        // Set even when no sound follows, so the test passes once per heat. Start type 3 has no
        // finish sound: each car runs from its own start, so there is no common end to announce.
        finishAnnounced_ = true;
        if (raceDuration_ != 0 && params_.Sons.End && params_.TypeDepart != 3) {
            soundHold_ = 2;
            PlaySound(u"finish"_s);
        }
    }
    Notify(THeatChange::Clock);
    passageQueue_.Purge();
    Notify(THeatChange::PassageQueue);
}

void THeatEngine::OnWiimotePassage(int lane)
{
    if (!running_)
        return;
    Arrivee(TOriginePassage::Wiimote, QString::number(lane), std::nullopt, lane, clock_.Now());
}

// Uses wall time, so a highlight fades under a red flag too: lit at 2999 ms, out at 3000. A slot
// out of range throws through at().
bool THeatEngine::Highlighted(int slot) const
{
    const TDateTime last = lastPassage_.at(At(slot));
    return last != 0 && Ms(clock_.Now() - last) < Ms(highlightSpan_);
}

// Busy while the last sound's allotted span runs or a hold is pending; announcements then go to
// soundQueue_ instead of overlapping.
bool THeatEngine::Busy() const
{
    return clock_.Tick() - lastSoundTick_ < static_cast<std::uint32_t>(soundSpan_) ||
           soundHold_ != 0;
}

void THeatEngine::PlaySound(const QString& name)
{
    if (silencieux_)
        return;
    sound_.PlaySoundFile(name);
}

void THeatEngine::AnnounceNumber(int number)
{
    if (!params_.Sons.CarNumber || silencieux_)
        return;
    if (Busy()) {
        soundQueue_.Push(QString::number(number));
        return;
    }
    lastSoundTick_ = clock_.Tick();
    PlaySound(QString::number(number));
    soundSpan_ = 300;
}

// Two sounds make one announcement: the phrase, given 1200 ms, then the car number, given 300 ms.
// Even when nothing is playing the number goes through the queue, so that SoundTick starts it
// after the phrase.
void THeatEngine::AnnounceFinish(int number)
{
    if (!params_.Sons.CarNumber || silencieux_)
        return;
    if (Busy()) {
        soundQueue_.Push(u"terminerpour"_s);
        soundQueue_.Push(QString::number(number));
        return;
    }
    lastSoundTick_ = clock_.Tick();
    PlaySound(u"terminerpour"_s);
    soundQueue_.Push(QString::number(number));
    soundSpan_ = 1200;
}

// Plays at most one queued sound per call, and only after the previous one's span and any hold are
// over. The span is chosen again from the name, since the queue stores names alone.
void THeatEngine::SoundTick()
{
    if (!running_)
        return;
    if (clock_.Tick() - lastSoundTick_ <= static_cast<std::uint32_t>(soundSpan_) ||
        soundHold_ != 0 || soundQueue_.Top() == -1)
        return;
    lastSoundTick_ = clock_.Tick();
    const QString name = soundQueue_.Pop().value_or(QString());
    PlaySound(name);
    soundSpan_ = name == u"terminerpour"_s ? 1200 : 300;
}

void THeatEngine::CarKey(int slot, TOriginePassage source, const QString& brut)
{
    if (webcam_)
        source = TOriginePassage::Webcam;
    // A key beyond the round's slots is journaled but takes no webcam detection and leaves removal
    // mode armed for the next key.
    if (slot < 0 || slot >= SlotCount()) {
        Journalise(
            {source, brut, std::nullopt, clock_.Tick(), clock_.Now(), 0, slot, TVerdict::Ignore});
        return;
    }
    // Each valid car key consumes one detection, in removal mode as well, so detections and key
    // presses stay paired.
    const TDateTime instant = webcam_ ? passageQueue_.Pop() : clock_.Now();
    if (webcam_)
        Notify(THeatChange::PassageQueue);
    if (removalMode_) {
        const bool retire = RemoveLap(slot);
        // Removal mode lasts for one valid car key, whether or not the slot had a lap to lose. The
        // entry keeps the slot, so that Rejoue can repeat the removal.
        removalMode_ = false;
        Journalise({source, brut, std::nullopt, clock_.Tick(), clock_.Now(), instant, slot,
                    retire ? TVerdict::TourRetire : TVerdict::AucunTourARetirer});
    } else {
        Arrivee(source, brut, std::nullopt, slot, instant);
    }
}

void THeatEngine::KeyDown(THeatKey key)
{
    if (!running_ || !manche_)
        return;
    if (key == THeatKey::NumpadMinus)
        removalMode_ = true;
    else if (key != THeatKey::Other) {
        // Relies on F1 to F9 being consecutive in THeatKey: F1 gives slot 10, car 11, and F9 gives
        // slot 18. CarKey drops those beyond the round's slots.
        const int numero = static_cast<int>(key) - static_cast<int>(THeatKey::F1);
        CarKey(10 + numero, TOriginePassage::Touche, u"F"_s + QString::number(numero + 1));
    }
}

void THeatEngine::KeyPress(QChar character)
{
    if (!running_ || !manche_)
        return;
    const char16_t c = character.toUpper().unicode();
    const QString brut(QChar{c});
    if (c >= u'1' && c <= u'9')
        CarKey(c - u'1', TOriginePassage::Touche, brut);
    else if (c == u'0')
        CarKey(9, TOriginePassage::Touche, brut);
    else if (c >= u'A' && c <= u'Z')
        CarKey(c - 56, TOriginePassage::Touche, brut);
    else if (c == u'-') {
        // In removal mode a '-' is dropped, so that the numeric pad's minus, which KeyDown turns
        // into removal mode, is not also read as a key for slot 15.
        if (!removalMode_)
            CarKey(15, TOriginePassage::Touche, brut);
    } else if (c == 8)
        removalMode_ = true;
}

// Goes straight to Arrivee rather than CarKey, so neither the webcam queue nor removal mode
// affects the buttons.
void THeatEngine::CarButton(int tag)
{
    if (!running_)
        return;
    Arrivee(TOriginePassage::Bouton, QString::number(tag + 1), std::nullopt, tag, clock_.Now());
}

// Keeps the size of the per-slot vectors, which LoadRound sets, and notifies nobody: callers
// report the change where it matters.
void THeatEngine::OublieDrapeaux()
{
    drapeau_ = TDrapeau::Vert;
    drapeaux_.clear();
    tourEnCoursFini_.assign(tourEnCoursFini_.size(), false);
    avanceDrapeau_.assign(avanceDrapeau_.size(), 0.0);
}

void THeatEngine::DrapeauRouge()
{
    if (!running_ || drapeau_ != TDrapeau::Vert)
        return;
    PoseDrapeau(clock_.Now(), clock_.Tick());
}

// Shared by the live flag and the replay, which is why the instant is passed in rather than read
// from the clock.
void THeatEngine::PoseDrapeau(TDateTime instant, std::uint32_t tick)
{
    if (drapeau_ != TDrapeau::Vert)
        return;
    // Green -> red: the race clock stops here.
    drapeau_ = TDrapeau::Rouge;
    // The last entry is the flag now out, with 0 as its end until Vert closes it; RecordPassage
    // and InstantCourse depend on this.
    drapeaux_.emplace_back(instant, 0.0);
    // Each flag allows every car one lap to finish. avanceDrapeau_ is not reset, as the time raced
    // under earlier flags still belongs to the car.
    tourEnCoursFini_.assign(tourEnCoursFini_.size(), false);
    if (journalOuvert_)
        journal_->Drapeau({false, tick, instant, 0});
    // Car numbers still waiting are dropped, or SoundTick would read them out after the flag's
    // sound.
    soundQueue_ = TPileSon();
    PlaySound(u"drapeaurouge"_s);
    Notify(THeatChange::Drapeau);
    Notify(THeatChange::Clock);
}

void THeatEngine::RepriseDrapeau()
{
    if (!running_ || drapeau_ != TDrapeau::Rouge)
        return;
    // Red -> counting down the restart, unless there is no countdown or its beep fails.
    if (params_.CptARebourds > 0) {
        countdownStart_ = clock_.Tick();
        if (CountdownBeep()) {
            // The flag's entry stays open during this countdown, so the race clock remains stopped
            // and crossings are judged as under red until Vert.
            drapeau_ = TDrapeau::Reprise;
            countingDown_ = true;
            Notify(THeatChange::Drapeau);
            return;
        }
    }
    Vert(clock_.Now(), clock_.Tick());
}

void THeatEngine::Vert(TDateTime instant, std::uint32_t tick)
{
    if (drapeau_ == TDrapeau::Vert || drapeaux_.empty())
        return;
    // Red (or its restart's countdown) -> green: race time runs again from here.
    drapeau_ = TDrapeau::Vert;
    // The end is never placed before the flag, which would make its length negative and add time
    // to the race clock.
    drapeaux_.back().second = std::max(instant, drapeaux_.back().first);
    if (journalOuvert_)
        journal_->Drapeau({true, tick, instant, 0});
    if (params_.Sons.Start)
        PlaySound(u"start"_s);
    Notify(THeatChange::Drapeau);
    Notify(THeatChange::Clock);
}

// Unlike StopHeat, frames held back are dropped without being journaled, and the journal is closed
// with Annule instead of Arrete and Termine.
bool THeatEngine::Abandonne()
{
    if (!running_ || !manche_)
        return false;
    OublieRetourLapZ();
    running_ = false;
    countingDown_ = false;
    silencieux_ = false;
    OublieDrapeaux();
    if (journalOuvert_) {
        journalOuvert_ = false;
        journal_->Annule();
    }
    // The round as before its heat: no lap, no time, not run.
    TManche& m = *manche_;
    // Copied first because the pilot list is emptied and then set again. FreqIndex is put back
    // after both calls, so whatever they do to it is undone. The pilots return in the same order,
    // so slotPilot_ still matches the slots.
    const QStringList freqIndex = m.FreqIndex;
    const QStringList pilotes = m.Pilotes;
    m.SetPilotes({});
    m.SetPilotes(pilotes);
    m.FreqIndex = freqIndex;
    m.Corrections = TCorrectionsManche();
    m.Terminee = false;
    slotStart_.assign(slotStart_.size(), NotStarted);
    finished_.assign(finished_.size(), false);
    lastPassage_.assign(lastPassage_.size(), 0.0);
    soundQueue_ = TPileSon();
    roundBestLap_ = NoRoundBestLap;
    finishAnnounced_ = false;
    removalMode_ = false;
    elapsedText_ = FormatLongTime(0);
    remainingText_ = FormatLongTime(raceDuration_);
    Notify(THeatChange::Drapeau);
    Notify(THeatChange::Running);
    // Runs after the laps are cleared, so the ranking and tables show the empty round.
    RefreshHeat();
    Notify(THeatChange::Clock);
    return true;
}
