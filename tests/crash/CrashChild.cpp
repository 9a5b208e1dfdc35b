// The program the crash tests kill: "heat DEVICE JOURNALS RACE" runs the first round of RACE fed
// by the LapZ receiver at DEVICE, journaling into JOURNALS, and reports each passage on its
// standard output as "A ID MS ARRIVAL_NS" (monotonic clock) once the engine has handled it;
// "save PATH" saves a large race again and again, reporting "S N" after save N.
#include "CrashRace.h"

#include "devices/ULapZ.h"
#include "devices/ULapZSource.h"
#include "devices/UQtSerialTransport.h"
#include "devices/USound.h"
#include "document/UDocument.h"
#include "heat/UHeatSession.h"
#include "heat/UJournalFichier.h"
#include "support/Notifier_.h"
#include "support/Time_.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <chrono>
#include <cstdio>
#include <string>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void Say(const std::string& line)
{
    const std::string text = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
}

std::int64_t MonotonicNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

class TStderr : public TNotifier
{
public:
    void Message(const QString& texte) override { Write(texte); }
    void Erreur(const QString& texte) override { Write(texte); }
    TReponse Question(const QString& texte, TBoutons) override
    {
        Write(texte);
        return TReponse::Non;
    }

private:
    static void Write(const QString& texte)
    {
        std::fprintf(stderr, "crash-child: %s\n", qPrintable(texte));
    }
};

class TSilent : public TSoundPlayer
{
public:
    void PlaySoundFile(const QString&) override {}
};

int Heat(const QString& device, const QString& journals, const QString& race)
{
    TStderr notifier;
    TDocument document(notifier);
    TCourse& course = document.Course();
    course.LoadFromFile(race);
    course.AutoSave = false;
    TCategorie& categorie = *course.Categories[0];
    TSerie& serie = *categorie.Series[0];
    TManche& manche = *serie.Manches[0];
    manche.NbTours = 1000000;

    TSystemClock clock;
    TSilent sound;
    TQtSerialTransport transport;
    TLapZ lapZ(transport, notifier);
    lapZ.SetDevice(device);
    lapZ.Open();
    TLapZSource source(lapZ);
    TFichierJournal journal(journals, notifier);
    THeatSession session(document, clock, sound, notifier);
    session.SetJournal(&journal);
    THeatParams params;
    params.TypeCourse = 2;
    params.TypeDepart = 1;
    params.MinLapTime = 0;
    params.LapZ = true;
    params.LapZTiming = true;
    session.SetFabriqueParams([params](const TManche&) { return params; });
    // Each passage is told to the test once the heat has handled it, with its arrival.
    std::int64_t arrival = 0;
    QObject::connect(&source, &TPassageSource::Passage, [&arrival] { arrival = MonotonicNs(); });
    session.AjouteSource(source);
    QObject::connect(&source, &TPassageSource::Passage, [&arrival](const TPassage& passage) {
        Say("A " + passage.brut.toStdString() + ' ' +
            std::to_string(passage.recepteurMs.value_or(0)) + ' ' + std::to_string(arrival));
    });
    session.Ouvre(categorie, serie, manche);
    session.Demarre();
    Say("READY " + journal.Path().toStdString());
    return QCoreApplication::exec();
}

int Save(const QString& path)
{
    const auto course = CrashRace(12, 40);
    for (std::int32_t n = 1;; ++n) {
        course->Reserve = n;
        course->SaveToFile(path);
        Say("S " + std::to_string(n));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // A log line of the heat lands in the test folders, never in the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 5 && arguments[1] == u"heat"_s)
        return Heat(arguments[2], arguments[3], arguments[4]);
    if (arguments.size() == 3 && arguments[1] == u"save"_s)
        return Save(arguments[2]);
    std::fprintf(stderr, "usage: korv_crash_child heat DEVICE JOURNALS RACE | save PATH\n");
    return 2;
}
