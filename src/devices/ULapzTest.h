#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TClock;
class TPassageSource;
class TPriseSource;
class TLstPilotes;
class TManche;
class TPilote;
class TSoundPlayer;

// One lane of the LapZ test: its number from 1, its pilot's name ("???" for an Id no pilot of
// the category has) and first LapZ id.
struct TLigneLapzTest
{
    QString Numero;
    QString Nom;
    QString LapZId;
    bool Cochee = false; // the transponder was seen at least once
    bool Vue = false;
    std::uint32_t VueA = 0; // tick counter when it was last seen
};

// Checks the transponders of a round before its heat: starts the receiver, ticks and lights
// the lane of each transponder seen and plays "error" for one no pilot of the round carries.
// Nothing is recorded in the round.
class TLapzTest
{
public:
    static constexpr std::uint32_t DureeAllumage = 1500; // ms

    // The link, the clock and the sound outlive the test.
    TLapzTest(TPassageSource& lapZ, const TClock& clock, TSoundPlayer& sound);
    TLapzTest(const TLapzTest&) = delete;
    TLapzTest& operator=(const TLapzTest&) = delete;
    ~TLapzTest();

    // The lanes of the round, in its order.
    void Charge(const TManche& manche, const TLstPilotes& pilotes);
    // Takes the link's passages and starts the receiver. A round without pilots starts
    // nothing; a failed start leaves the text of the failure in Erreur.
    void Demarre();
    // Stops the receiver and gives the link's passages up; once only.
    void Ferme();

    void Passage(int id);

    const std::vector<TLigneLapzTest>& Lignes() const { return lignes_; }
    bool Allumee(int ligne) const;
    // "ID : n" for the last transponder seen, empty before.
    const QString& TexteId() const { return texteId_; }
    // Why the receiver does not report: a failed start, or the link lost since. Empty when
    // it runs.
    QString Erreur() const;

    // Something shown changed (a passage).
    std::function<void()> OnChange;

private:
    TPassageSource& lapZ_;
    std::unique_ptr<TPriseSource> prise_;
    const TClock& clock_;
    TSoundPlayer& sound_;
    std::vector<TPilote*> lanes_;
    std::vector<TLigneLapzTest> lignes_;
    QString texteId_;
    QString erreurDemarrage_;
};
