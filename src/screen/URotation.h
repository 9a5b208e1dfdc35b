#pragma once

class TCategorie;
class TCourse;

// The automatic cycle of the public screen through one category: each round of each series in
// turn (the pilots of a series without rounds), then the standings when the last series has
// rounds, and again from the first series. The main window starts it when the series list of a
// category is selected and runs one step at each beat of its timer; the step says what to show
// and when the next beat comes.
class TRotation
{
public:
    // The series cursor's value that stands for the standings.
    static constexpr int MarqueClassement = 9999;
    // The wait before the first page once a category's series are selected.
    static constexpr int PremierIntervalle = 100;
    // Bounds of the display time of one page, in seconds.
    static constexpr int TempsMini = 1;
    static constexpr int TempsMaxi = 3600;

    enum class TAction {
        Rien,       // nothing to show at this beat
        Manche,     // load the round (serie, manche) and push it
        Serie,      // push the pilots of the series
        Classement, // push the standings of the category
    };

    // What the screen and the settings are when the timer beats.
    struct TFaits
    {
        bool ecranAffiche = false;
        int pageActive = 0;
        int tempsAffichage = 5; // seconds a page stays
    };

    struct TPas
    {
        TAction action = TAction::Rien;
        TCategorie* categorie = nullptr;
        int serie = -1;
        int manche = -1;
        int page = -1;      // the page to switch to first; -1 keeps the page shown
        int intervalle = 0; // milliseconds to the next beat
    };

    // The series of this category become the source; the cycle starts from the first series at
    // the next beat, which comes after PremierIntervalle. Returns the page to put back (-1 for
    // none).
    int Demarre(const TCategorie* categorie);
    // No source: the beats show nothing. Returns the page saved before the standings, to put
    // back (-1 for none).
    int Arrete();
    const TCategorie* Source() const { return source_; }
    int CurseurSerie() const { return serie_; }
    int CurseurManche() const { return manche_; }
    int PageSauvee() const { return pageSauvee_; }

    // One beat of the timer. A source that is no longer a category of the race stops the cycle.
    TPas Pas(const TCourse& course, const TFaits& faits);

private:
    const TCategorie* source_ = nullptr;
    int serie_ = 0;
    int manche_ = 0;
    int pageSauvee_ = -1;
};
