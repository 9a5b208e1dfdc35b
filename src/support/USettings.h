#pragma once

#include "support/Types_.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class TRegKey;

// Start and race type of the rounds of one kind of category (qualifying or final).
struct TRaceParam
{
    int TypeDepart = 1;  // 1 start at the signal, 2 at the first passage, 3 staggered
    int TypeCourse = 1;  // 1 against time, 2 over a number of laps
    int DureeCourse = 5; // minutes
    int NbTour = 2;
    int MethodCalcul = 0; // 0 laps and time, 1 sum of round points

    bool operator==(const TRaceParam&) const = default;
};

struct TSons
{
    bool Start = true;
    bool End = true;
    bool BestLap = false;
    bool CarNumber = true;

    bool operator==(const TSons&) const = default;
};

// When the lap audit suspects a lap.
struct TSeuilsAudit
{
    int ToleranceMultiple = 15; // percent of k typical laps a lap may be off to hold k laps
    int Double = 50;            // percent of the typical lap under which a lap is a double
    int EcartSources = 1000;    // ms between two sources that saw the same crossing

    bool operator==(const TSeuilsAudit&) const = default;
};

// The results server that phones on the club network read.
struct TLiveParam
{
    bool Actif = false;
    int Port = 8080;
    QString Adresse;     // the address listened on; empty for every interface
    bool QrCode = false; // the public screen shows the page's address as a QR code

    bool operator==(const TLiveParam&) const = default;
};

// Every user option of the program, with its default. The registry store keeps them between
// runs; the options window edits them; everything else reads them.
struct TSettings
{
    bool FirstRun = true;
    TRaceParam QualifParam{1, 1, 5, 2, 0};
    TRaceParam FinalParam{1, 1, 5, 15, 0};
    // The parameters of a final or of a qualifying round.
    TRaceParam& RaceParam(bool finale) { return finale ? FinalParam : QualifParam; }
    const TRaceParam& RaceParam(bool finale) const { return finale ? FinalParam : QualifParam; }
    int CptARebourds = 0;
    int TempsDoubleAffichage = 5;
    bool AffNoirEtBlanc = false;
    int TempsMiniParTour = 7;
    int NbPiloteMaxParSerie = 8;
    bool LapZ = false;
    bool LapZTiming = true;
    int LapZPort = 1;
    // A device path opened instead of a numbered port (a udev link or a pseudo-terminal).
    QString LapZDevice;
    bool GiroZ = false;
    int GiroZPort = 1;
    bool Wiimote = false;
    QString Langage = QStringLiteral("Francais");
    bool PrintInColor = false;
    bool AutoSave = false;
    int WebcamIndex = 0;
    TSons Sons;
    // Size classes of the Wiimote spots: class c holds Bornes[c] < size <= Bornes[c + 1].
    std::array<int, 5> Bornes{0, 1, 2, 3, 15};
    int LimitY = 0;
    // The About window's links; defaults are the publisher's.
    QString WebSite = QStringLiteral("https://korv.example.net/");
    QString ContactEmail = QStringLiteral("contact@korv.example.net");
    TSeuilsAudit Audit;
    TLiveParam Live;
    // Under the red flag each car's first crossing still completes its lap in progress.
    bool TourEnCoursDrapeau = false;
    // Heats in sequence: once a heat is stopped and saved, the next round to run opens and
    // starts by itself after the break (seconds).
    bool EnchainerManches = false;
    int PauseEnchainement = 90;

    TDateTime MinLapTime = 7.0 / 86400.0;

    // Sets TempsMiniParTour and the MinLapTime derived from it.
    void SetTempsMiniParTour(int seconds);

    bool operator==(const TSettings&) const = default;
};

// The minimum lap time as a TDateTime; large values keep their whole number of seconds.
TDateTime MinLapTimeFor(int seconds);
// "Francais" for a user whose native language is "français", "English" for everyone else.
QString DefaultLangage(const QString& nativeLanguageName);

// The settings of the run.
TSettings& Settings();

// Announces a change of the settings (the options window confirmed) to every window and to the
// open race.
class TSettingsEvents : public QObject
{
    Q_OBJECT

public:
    void Notify() { emit Changed(); }

signals:
    void Changed();
};

TSettingsEvents& SettingsEvents();

// Fills Settings() at program start: every default (the language from the user's native
// language name), then the values of the store, MinLapTime, the language table of Langage.
// On the first start createShortcuts runs and FirstRun is cleared; the next SaveSettings stores it.
void LoadSettings(const TRegKey& store, const QString& nativeLanguageName,
                  const std::function<void()>& createShortcuts);
// Writes every stored setting, in the order of the table, each with its type.
void SaveSettings(TRegKey& store);
