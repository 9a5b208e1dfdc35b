/*
 * Reads and writes the one settings object through a single table of registry keys, value names
 * and fields. VisitStoredSettings walks that table in both directions, and the type of the field
 * picks the ReadStored or WriteStored overload. Loading lays the defaults first, lets stored
 * values replace them, then derives the minimum lap time and loads the language. Integers listed
 * in Plages are checked on reading only, and a save also deletes retired values.
 */
#include "support/USettings.h"

#include "support/Log_.h"
#include "support/Reg_.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include <limits>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The stored settings, in storage order: key below the base key, value name, field. Settings
// is TSettings or const TSettings; visit is called as visit(key, name, field).
template <class Settings, class Visit> void VisitStoredSettings(Settings& settings, Visit&& visit)
{
    const QString options = u"Options"_s;
    const QString sons = u"Options\\Sons"_s;
    const QString wiimote = u"Options\\Wiimote"_s;
    const QString update = u"Options\\Update"_s;
    const QString audit = u"Options\\Audit"_s;
    const QString live = u"Options\\Live"_s;
    // Both kinds of round use the same value names under different keys, so one Plages entry
    // checks both. The parameter is auto& because a save passes const fields.
    const auto visitRaceParam = [&](const QString& key, auto& param) {
        visit(key, u"TypeDepart"_s, param.TypeDepart);
        visit(key, u"TypeCourse"_s, param.TypeCourse);
        visit(key, u"DureeCourse"_s, param.DureeCourse);
        visit(key, u"NbTour"_s, param.NbTour);
        visit(key, u"MethodCalcul"_s, param.MethodCalcul);
    };

    visit(QString(), u"FirstRun"_s, settings.FirstRun);
    visitRaceParam(u"Options\\QualifParam"_s, settings.QualifParam);
    visitRaceParam(u"Options\\FinalParam"_s, settings.FinalParam);
    visit(options, u"CptARebourds"_s, settings.CptARebourds);
    visit(options, u"TempsDoubleAffichage"_s, settings.TempsDoubleAffichage);
    visit(options, u"AffNoirEtBlanc"_s, settings.AffNoirEtBlanc);
    visit(options, u"TempsMiniParTour"_s, settings.TempsMiniParTour);
    visit(options, u"NbPiloteMaxParSerie"_s, settings.NbPiloteMaxParSerie);
    visit(options, u"LapZ"_s, settings.LapZ);
    visit(options, u"LapZTiming"_s, settings.LapZTiming);
    visit(options, u"LapZPort"_s, settings.LapZPort);
    visit(options, u"LapZDevice"_s, settings.LapZDevice);
    visit(options, u"GiroZ"_s, settings.GiroZ);
    visit(options, u"GiroZPort"_s, settings.GiroZPort);
    visit(options, u"Wiimote"_s, settings.Wiimote);
    visit(options, u"Langage"_s, settings.Langage);
    visit(options, u"PrintInColor"_s, settings.PrintInColor);
    visit(options, u"AutoSave"_s, settings.AutoSave);
    visit(options, u"WebcamIndex"_s, settings.WebcamIndex);
    visit(options, u"TourEnCoursDrapeau"_s, settings.TourEnCoursDrapeau);
    visit(options, u"EnchainerManches"_s, settings.EnchainerManches);
    visit(options, u"PauseEnchainement"_s, settings.PauseEnchainement);
    visit(sons, u"Start"_s, settings.Sons.Start);
    visit(sons, u"End"_s, settings.Sons.End);
    visit(sons, u"BestLap"_s, settings.Sons.BestLap);
    visit(sons, u"CarNumber"_s, settings.Sons.CarNumber);
    // Only the three inner limits are stored. Bornes[0] and Bornes[4] keep their defaults, 0 and
    // 15, so with 1, 2 and 3 stored a size of 3 is in class 2 and a size of 4 in class 3.
    visit(wiimote, u"Borne1"_s, settings.Bornes[1]);
    visit(wiimote, u"Borne2"_s, settings.Bornes[2]);
    visit(wiimote, u"Borne3"_s, settings.Bornes[3]);
    visit(wiimote, u"LimitY"_s, settings.LimitY);
    visit(update, u"SiteWeb"_s, settings.WebSite);
    visit(update, u"EMail"_s, settings.ContactEmail);
    visit(audit, u"ToleranceMultiple"_s, settings.Audit.ToleranceMultiple);
    visit(audit, u"Double"_s, settings.Audit.Double);
    visit(audit, u"EcartSources"_s, settings.Audit.EcartSources);
    visit(live, u"Actif"_s, settings.Live.Actif);
    visit(live, u"Port"_s, settings.Live.Port);
    visit(live, u"Adresse"_s, settings.Live.Adresse);
    visit(live, u"QrCode"_s, settings.Live.QrCode);
}

// Values older builds stored and no build reads any more: the update server and signing key,
// now fixed when the program is built. A save removes them from the store.
void DropRetiredSettings(TRegKey& store)
{
    const QString update = u"Options\\Update"_s;
    store.DeleteValue(update, u"Serveur"_s);
    store.DeleteValue(update, u"CleSignature"_s);
}

// Both ends belong to the range: with {1, 3}, 1 and 3 pass, 0 and 4 do not.
struct TPlage
{
    int min;
    int max;
};

// The values the options window accepts, by value name: a start type 9 or a duration of -1
// would make every passage ignored.
const std::map<QString, TPlage>& Plages()
{
    // Stands for no upper limit: no int can exceed it, so only the lower limit counts.
    constexpr int sansMaximum = std::numeric_limits<int>::max();
    static const std::map<QString, TPlage> plages = {
        {u"TypeDepart"_s, {1, 3}},
        {u"TypeCourse"_s, {1, 2}},
        {u"DureeCourse"_s, {0, sansMaximum}},
        {u"NbTour"_s, {0, sansMaximum}},
        {u"MethodCalcul"_s, {0, 1}},
        {u"CptARebourds"_s, {0, 180}},
        {u"PauseEnchainement"_s, {5, 3600}},
        {u"TempsDoubleAffichage"_s, {1, sansMaximum}},
        {u"TempsMiniParTour"_s, {0, 3599}},
        {u"NbPiloteMaxParSerie"_s, {1, sansMaximum}},
        {u"LapZPort"_s, {1, sansMaximum}},
        {u"WebcamIndex"_s, {0, sansMaximum}},
        {u"ToleranceMultiple"_s, {1, 25}},
        {u"Double"_s, {10, 90}},
        {u"EcartSources"_s, {100, 10000}},
    };
    return plages;
}

// A value out of its range leaves the default in place, with a line in the log.
void ReadStored(const TRegKey& store, const QString& key, const QString& name, int& field)
{
    // Read into a copy, so that field still holds the default when the value is refused: a stored
    // TypeDepart of 9 is outside 1 to 3 and leaves 1.
    int value = field;
    if (!store.ReadIntValue(key, name, value))
        return;
    const auto plage = Plages().find(name);
    // A name without an entry in Plages is taken as stored.
    if (plage != Plages().end() && (value < plage->second.min || value > plage->second.max)) {
        Log().Add(u"Setting %1\\%2 = %3 is out of range; its default %4 is used"_s.arg(key, name)
                      .arg(value)
                      .arg(field));
        return;
    }
    field = value;
}

void ReadStored(const TRegKey& store, const QString& key, const QString& name, bool& field)
{
    store.ReadBoolValue(key, name, field);
}

void ReadStored(const TRegKey& store, const QString& key, const QString& name, QString& field)
{
    store.ReadStrValue(key, name, field);
}

void WriteStored(TRegKey& store, const QString& key, const QString& name, int field)
{
    store.WriteIntValue(key, name, field);
}

void WriteStored(TRegKey& store, const QString& key, const QString& name, bool field)
{
    store.WriteBoolValue(key, name, field);
}

void WriteStored(TRegKey& store, const QString& key, const QString& name, const QString& field)
{
    store.WriteStrValue(key, name, field);
}

} // namespace

// A direct write to TempsMiniParTour would leave MinLapTime at its former value, so both change
// together here.
void TSettings::SetTempsMiniParTour(int seconds)
{
    TempsMiniParTour = seconds;
    MinLapTime = MinLapTimeFor(seconds);
}

TDateTime MinLapTimeFor(int seconds)
{
    // 75 seconds give 1 minute 15 seconds. The largest stored value accepted, 3599, gives 59
    // minutes 59 seconds.
    return EncodeTime(0, seconds / 60, seconds % 60, 0);
}

QString DefaultLangage(const QString& nativeLanguageName)
{
    // The comparison is exact, case included: "Français" with a capital gives English.
    return nativeLanguageName == u"français"_s ? u"Francais"_s : u"English"_s;
}

TSettings& Settings()
{
    // Built at the first call and kept until the program ends. LoadSettings assigns into it, so
    // references taken earlier remain valid.
    static TSettings settings;
    return settings;
}

TSettingsEvents& SettingsEvents()
{
    static TSettingsEvents events;
    return events;
}

void LoadSettings(const TRegKey& store, const QString& nativeLanguageName,
                  const std::function<void()>& createShortcuts)
{
    TSettings& settings = Settings();
    // Starts again from the defaults, because a value absent from the store or out of range leaves
    // its field untouched; a second load would otherwise keep old values.
    settings = TSettings();
    // Set before the reading, so that a stored Langage wins over the one derived from the user's
    // language.
    settings.Langage = DefaultLangage(nativeLanguageName);
    {
        const TRegKey::TUpdate update(store);
        VisitStoredSettings(settings, [&](const QString& key, const QString& name, auto& field) {
            ReadStored(store, key, name, field);
        });
    }
    // MinLapTime is not in the store, so it has to be derived from the value just read.
    settings.SetTempsMiniParTour(settings.TempsMiniParTour);
    Lang().Charge(settings.Langage);
    if (settings.FirstRun) {
        if (createShortcuts)
            createShortcuts();
        settings.FirstRun = false;
    }
}

void SaveSettings(TRegKey& store)
{
    const TRegKey::TUpdate update(store);
    // The const view hands the visitor const fields, so a save cannot alter the settings.
    VisitStoredSettings(std::as_const(Settings()),
                        [&](const QString& key, const QString& name, const auto& field) {
                            WriteStored(store, key, name, field);
                        });
    // Done while update is still alive, so the deletions fall within the same TUpdate as the
    // writes.
    DropRetiredSettings(store);
}
