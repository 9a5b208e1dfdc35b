#pragma once

#include "devices/USourceSaisie.h"
#include "heat/UHeatEngine.h"
#include "heat/UHeatParams.h"
#include "heat/UJournalDiffere.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

class TCategorie;
class TClock;
class TDeviceHub;
class TDocument;
class TManche;
class TNotifier;
class TPassageSource;
class TSerie;
class TSoundPlayer;
class THeatJournal;
struct TJournal;
struct TMancheJournal;
struct TPassage;

// The one owner of the heat: it holds the engine, the heat's timers (clock, sound queue,
// countdown) and the passage sources, takes the heat's parameters at its start, and is the only
// writer of the running round. It tells the race document which round it holds and whether it
// runs; the document alone marks the race modified. A source that loses its device while the
// heat runs is told once and journaled, then asked every second to come back. The heat window shows
// it and sends it keys, car buttons and the start and stop.
class THeatSession : public QObject
{
    Q_OBJECT

public:
    // The parameters a heat runs with, taken when it starts.
    using TFabriqueParams = std::function<THeatParams(const TManche&)>;
    // Metres per lap of the category's track; 0 when it has none that can be measured.
    using TMesurePiste = std::function<std::int32_t(const TCategorie&)>;

    THeatSession(TDocument& document, const TClock& clock, TSoundPlayer& sound, TNotifier& notifier,
                 QObject* parent = nullptr);
    ~THeatSession() override;
    THeatSession(const THeatSession&) = delete;
    THeatSession& operator=(const THeatSession&) = delete;

    // A source whose passages the heat counts while it runs; it outlives the session. Its kind
    // says which setting switches it on (LapZ, GiroZ, Wiimote).
    void AjouteSource(TPassageSource& source);
    // The journal every heat writes; null for none. A stopped heat's journal ends when its
    // round is on the disk (at once, or at the first save that succeeds).
    void SetJournal(THeatJournal* journal);
    // Opens a wanted receiver that is not open when a heat begins; null for none.
    void SetHub(TDeviceHub* hub);
    TDeviceHub* Hub() const { return hub_; }
    // By default the settings in force at the start (final or qualifying group).
    void SetFabriqueParams(TFabriqueParams fabrique);
    // How the track of a round's category is measured, for speeds: when the round is opened, to
    // show it, and again when its heat starts. Without it no track is known.
    void SetMesurePiste(TMesurePiste mesure);
    // Metres per lap of the category's track as measured that way; 0 without a measure.
    std::int32_t MesurePiste(const TCategorie& categorie) const;

    const THeatEngine& Engine() const { return engine_; }
    // The held round and its heat as the tables show them. A finished round is shown from the
    // race alone: only a round to run goes into the engine.
    THeatView View() const;
    // The passages of the held round's heat while it runs and after it, as its journal holds
    // them; null when the last heat begun was another round's.
    const TJournal* JournalDuTour() const;
    // A round is held.
    bool Loaded() const { return manche_ != nullptr; }
    TCategorie* Categorie() const { return categorie_; }
    TSerie* Serie() const { return serie_; }
    TManche* Manche() const { return manche_; }
    // The clock labels: a finished round has run its whole time and has nothing left.
    QString Ecoule() const;
    QString Restant() const;
    bool Running() const { return engine_.Running(); }
    bool CountingDown() const { return engine_.CountingDown(); }
    // From the start's first step (countdown included) to the stop.
    bool Busy() const { return engine_.Running() || engine_.CountingDown(); }

    // Holds the round to show it and start it; refused with a message while a heat runs on
    // another round. Until the start the round shows with the parameters of the settings.
    bool Ouvre(TCategorie& categorie, TSerie& serie, TManche& manche);
    // Lets the held round go; refused (false) while its heat runs.
    bool Ferme();
    // Takes the parameters and starts the held round (after its countdown when there is one).
    // A race by laps without a lap target takes the target of the settings; still none, the
    // start is refused with a message. False when nothing started.
    bool Demarre();
    void Arrete();
    // A heat cut short, rebuilt from its journal into its round; refused while a heat runs.
    // The heat is then resumed (Reprend) or stopped (Arrete).
    bool Rejoue(const TJournal& journal, const TMancheJournal& cible);
    void Reprend(const std::vector<TJournalPassage>& passages,
                 const std::vector<TJournalDrapeau>& drapeaux = {});

    // The race director's red flag and its restart (countdown, then green).
    void DrapeauRouge();
    void RepriseDrapeau();
    TDrapeau Drapeau() const { return engine_.Drapeau(); }
    // The running heat abandoned and started again from its countdown: its laps are dropped
    // (its journal keeps them as a restarted run) and the round is not run. Not undoable; the
    // window asks first. False when no heat was running or the new start was refused.
    bool Recommence();
    bool PeutContinuer() const { return engine_.PeutContinuer(); }

    // What the heat window enters goes through the session's input sources, as a receiver's
    // passages do: a key, by its code or its character; car button "1" to "16", tag 0 to 15; the
    // webcam window's detection of a car crossing, whose instant waits for a car key.
    void Touche(THeatKey key);
    void Caractere(QChar character);
    void Bouton(int tag);
    void DetectionWebcam();
    // The webcam box: the keys take their instants from the webcam's detections.
    void SetWebcam(bool checked);
    // Every passage of the heat, from every source, comes in here.
    void Recoit(const TPassage& passage);

    // The timers' beats, public so that a fake clock can drive them.
    void TickHorloge();
    void TickSon();
    void TickDepart();
    void TickAppareils();

signals:
    void Change(THeatChange change);

private:
    // The parameters of the held round: the factory's, with its category's track as measured.
    THeatParams Params(const TManche& manche) const;
    void OnEngineChange(THeatChange change);
    void DemarreSources();
    void ArreteSources();
    void Perdue(TPassageSource& source, const QString& texte);
    bool SourceVoulue(const TPassageSource& source) const;
    void Libere();

    TDocument& document_;
    TNotifier& notifier_;
    TJournalDiffere journal_;
    THeatEngine engine_;
    TDeviceHub* hub_ = nullptr;
    TFabriqueParams fabrique_;
    TMesurePiste mesurePiste_;
    std::int32_t longueurPiste_ = 0; // of the held round's category, as last measured
    TSourceSaisie touches_{TOriginePassage::Touche};
    TSourceSaisie boutons_{TOriginePassage::Bouton};
    TSourceSaisie detections_{TOriginePassage::Webcam};
    std::vector<TPassageSource*> sources_;
    std::vector<TPassageSource*> demarrees_;
    std::vector<TPassageSource*> perdues_; // lost during the heat, asked to come back
    TCategorie* categorie_ = nullptr;
    TSerie* serie_ = nullptr;
    TManche* manche_ = nullptr;
    bool demarrage_ = false; // sources being started: a failure is a start failure
    QTimer horloge_;
    QTimer son_;
    QTimer depart_;
    QTimer appareils_;
};
