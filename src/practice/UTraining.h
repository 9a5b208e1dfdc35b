#pragma once

#include "reports/UGrid.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TClock;
class TSoundPlayer;

// One transponder seen in training. Passages are tick-counter instants, so that a change of the
// wall clock never makes a lap negative; laps are whole milliseconds, -1 until there is one.
struct TTrainPilote
{
    static constexpr std::size_t MaxPassages = 200;

    int Id = 0;
    QString Nom;
    std::deque<std::uint32_t> Passages; // counted passages, oldest first
    std::int64_t DernierTour = -1;
    std::int64_t MeilleurTour = -1;

    // The lap ending at passage k (k >= 1).
    std::int64_t TourJusqua(std::size_t k) const;
};

// Free practice: every transponder seen, with its laps, on the tick counter of the clock; the
// wall clock only labels the chronological view.
class TTraining
{
public:
    enum class TVue { Liste, Chrono, Public };

    static constexpr std::int64_t OubliMs = 31 * 60000; // a car gone this long leaves the list
    static constexpr std::int64_t ArretMs = 60000;      // a car gone this long sinks in the list
    static constexpr int LignesChrono = 181;

    // nomDe gives the pilot name of a transponder, empty when no pilot carries it. The clock
    // and the sound player outlive the training.
    TTraining(const TClock& clock, TSoundPlayer& sound, std::function<QString(int id)> nomDe);

    // A passage of transponder id. False when it came within the minimum lap time of the car's
    // last counted passage and was ignored.
    bool Passage(int id);

    // The transponder a key stands for: 1 to 9 for the digits, 10 to 35 for a to z; 0 for any
    // other key.
    static int IdDeTouche(QChar touche);

    const std::vector<std::unique_ptr<TTrainPilote>>& Pilotes() const { return pilotes_; }
    // The entry of a transponder (the last one when several match); null when none.
    const TTrainPilote* Cherche(int id) const { return Dernier(id); }

    // The public panel: the name of the car of the last counted passage, its lap (-1, shown
    // empty, when that passage was the car's first) and whether it was a personal best.
    const QString& DernierNom() const { return dernierNom_; }
    std::int64_t DernierTour() const { return dernierTour_; }
    bool NouveauRecord() const { return nouveauRecord_; }

    // The table of a view, as the grid shows it.
    TGrid Grille(TVue vue) const;
    TGrid GrillePublique() const;
    TGrid GrilleListe() const;
    TGrid GrilleChrono() const;

    // Font size of the public panel's labels for a window width.
    static int TaillePolice(int largeur);

private:
    TTrainPilote* Dernier(int id) const;
    std::int64_t Age(std::uint32_t passage) const;
    void Oublie();
    void Reordonne();
    TGrid EnteteVueCars(int lignes) const;

    const TClock& clock_;
    TSoundPlayer& sound_;
    std::function<QString(int)> nomDe_;
    std::vector<std::unique_ptr<TTrainPilote>> pilotes_;
    QString dernierNom_;
    std::int64_t dernierTour_ = -1;
    bool nouveauRecord_ = false;
};
