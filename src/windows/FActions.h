#pragma once

#include <QString>
#include <array>

class QAction;
class QObject;

// The commands of the main window, by name.
enum class TActionId {
    NouvelleCourse,
    ChargerCourse,
    SauverCourse,
    SauverSous,
    NouvelleCategorie,
    RenommerCategorie,
    SupprimerCategorie,
    AjoutPilote,
    SupprimerPilote,
    AjoutSerie,
    CreerSeries,
    RenommerSerie,
    SupprimerSerie,
    AjoutManche,
    SupprimerManche,
    Print,
    Options,
    DoubleEcran,
    CheckSerie,
    CheckCourse,
    LapRecord,
    LapRecordLapZ,
    Training,
    BankPilote,
    Saison,
    Demo,
    Guide,
    About,
    LangUs,
    LangEs,
    Quitter,
    Annuler,
    Retablir,
    Nombre
};

// The actions of the main window with their French captions and language numbers. The tool
// buttons' hints follow the captions, except those of "Imprimer" and "Options", whose fixed hint
// is their French caption, translated under the action's number.
class TActions
{
public:
    explicit TActions(QObject* proprietaire);

    QAction& operator[](TActionId id) const { return *actions_[static_cast<int>(id)]; }
    // Every caption through the language table, the current text as fallback.
    void Traduit();
    // The action's tooltip in the language in force; empty: its caption.
    QString Bulle(TActionId id) const;

private:
    std::array<QAction*, static_cast<int>(TActionId::Nombre)> actions_{};
};
