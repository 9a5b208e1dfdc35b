#pragma once

#include "devices/USerialTransport.h"
#include "support/USettings.h"

#include <QString>
#include <QStringList>

#include <optional>

class TListeFrequences;

// What the options window shows and edits, control by control: the texts of the edits and
// combo boxes as typed, the numbers of the radio groups, the states of the check boxes. The
// window copies its controls into this record and back; every rule lives here.

struct TManchesControles
{
    int TypeDepart = 1;   // checked start button: 1, 2, 3
    int TypeCourse = 1;   // 1 "Temps", 2 "Tours"
    int MethodCalcul = 0; // 0 laps and best time, 1 points
    QString DureeCourse;
    QString NbTour;

    bool operator==(const TManchesControles&) const = default;
};

struct TOptionsControles
{
    QString Langage;
    bool AutoSave = false;
    QString TempsMini;
    QString NbPiloteMax;
    bool PrintInColor = false;
    bool LapZ = false;
    bool LapZTiming = true;
    QString LapZPort;
    bool GiroZ = false;
    QString GiroZPort;
    bool Wiimote = false;
    TManchesControles Qualif;
    TManchesControles Finale;
    int CptARebourds = 0;
    bool TourEnCoursDrapeau = false;
    bool EnchainerManches = false;
    int PauseEnchainement = 90; // seconds
    QString TempsDoubleAffichage;
    bool AffNoirEtBlanc = false;
    TSons Sons;
    int WebcamIndex = -1; // -1: no device selected
    TSeuilsAudit Audit;
    TLiveParam Live;

    bool operator==(const TOptionsControles&) const = default;
};

// The fields whose text can be wrong, so that the window can name and focus the one at fault.
enum class TChampOption {
    TempsMini,
    NbPiloteMax,
    QualifTemps,
    QualifTour,
    FinaleTemps,
    FinaleTour,
    LapZPort,
    GiroZPort,
    TempsDoubleAffichage,
};

struct TErreurOption
{
    TChampOption Champ;
    QString Message;

    bool operator==(const TErreurOption&) const = default;
};

// The bounds of the lap audit's thresholds. A tolerance past 25 % would take a lap of 1.5
// typical laps for 2 laps.
inline constexpr int AuditToleranceMin = 1;
inline constexpr int AuditToleranceMax = 25;
inline constexpr int AuditDoubleMin = 10;
inline constexpr int AuditDoubleMax = 90;
inline constexpr int AuditEcartSourcesMin = 100;
inline constexpr int AuditEcartSourcesMax = 10000;

// The longest minimum lap time that still reads as minutes and seconds.
inline constexpr int TempsMiniMax = 3599;

// The first entry of the GiroZ port list: the library finds the receiver itself.
QString PortAuto();

// The controls as they show the settings. Port texts come from the present ports: an absent
// port is shown by its number, a device path as it is; a display time is never 0.
TOptionsControles ControlesDepuis(const TSettings& settings, const QList<TSerialPortEntry>& ports);

// The settings the controls ask for, starting from courants. Every field is checked before
// anything is taken: on an error, the first field at fault, in the order of the pages.
struct TLectureOptions
{
    TSettings Settings;
    std::optional<TErreurOption> Erreur;
};
TLectureOptions LitControles(const TOptionsControles& controles, const TSettings& courants);

// A LapZ port as the port list shows it: "n" or "n : device".
QString TextePort(const TSerialPortEntry& port);
// The program's simulated receiver as the LapZ port list names it.
QString TexteSimulation();
// The LapZ port list's entries for the present ports, then the simulated receiver.
QStringList TextesPorts(const QList<TSerialPortEntry>& ports);
// The GiroZ port list: "Auto", then the port numbers.
QStringList TextesPortsGiroZ(const QList<TSerialPortEntry>& ports);

// The choices of the display time, in seconds; a stored value that is not one of them is added
// in its place so that it is shown and kept.
QStringList ChoixTempsAffichage(int courant);

// "Francais", then the name up to its first "." of every "*.txt" file in dossier, its
// sub-folders searched first; a name already listed (ignoring case) is not listed again.
QStringList ListeLangues(const QString& dossier);
// The entry naming langage, ignoring case; 0 ("Francais") when none does.
int IndexLangue(const QStringList& langues, const QString& langage);
// How the language list shows a language name: each shipped one in its own words ("Français",
// "English", "Español"), the stored name staying its file's ("Francais", "english"); another
// language file by its name with a capital.
QString NomAfficheLangue(const QString& langue);

// The addresses the live results can listen on besides every interface: those of this
// machine, then courante when it is none of them (an address kept from another network).
QStringList ChoixAdressesLive(const QString& courante);

// The lines of the frequency memo as a frequency list: each line trimmed, blank lines dropped.
QStringList FrequencesDuMemo(const QString& texte);
// Replaces and saves the list when the memo changed it; true when it was saved. EFichier when
// the file cannot be written (the list then holds the memo's lines).
bool EnregistreFrequencesSiChangees(TListeFrequences& liste, const QString& memo);
