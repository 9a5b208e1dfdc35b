// A heat counted from a LapZ receiver through the system's serial transport: lapz-sim on a
// pseudo-terminal, reached on Linux by its path and under Windows as a COM port (Wine maps
// COMn to the terminal; the wrapper that starts lapz-sim names the port in KORV_TEST_COM). The
// same script gives the same laps on both.
#include "fakes/FakeJournal.h"
#include "fakes/FakeSound.h"
#include "fakes/LapZHeat.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "heat/UHeatSession.h"
#include "support/Time_.h"

#ifndef Q_OS_WIN
#include "fakes/SimulateurLapZ.h"
#endif

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Script = QStringLiteral(KORV_TEST_DATA "/com-heat.txt");

std::vector<std::int64_t> ToursMs(const TManche& manche, int index)
{
    std::vector<std::int64_t> tours;
    for (const TDateTime tour : manche.TempsParTour[index])
        tours.push_back(DateTimeToMilliseconds(tour));
    return tours;
}

class WindowsComPortHeat : public testing::Test
{
protected:
    WindowsComPortHeat() { ResetGlobals(); }
    ~WindowsComPortHeat() override { ResetGlobals(); }
};

TEST_F(WindowsComPortHeat, CountsTheReceiversPassagesWithItsTimes)
{
#ifdef Q_OS_WIN
    const QString device = qEnvironmentVariable("KORV_TEST_COM");
    ASSERT_FALSE(device.isEmpty()) << "scripts/wine-com-test names the COM port of lapz-sim";
#else
    QTemporaryDir dossier;
    TSimulateurLapZ sim(dossier, {u"--script"_s, Script});
    const QString device = sim.Link();
#endif

    TLapZHeat heat(device, {u"100"_s, u"200"_s}, 30);
    TSystemClock clock;
    TFakeSoundPlayer sound;
    TFakeJournal journal;
    {
        THeatSession session(heat.document, clock, sound, heat.notifier);
        session.SetJournal(&journal);
        session.AjouteSource(*heat.source);
        ASSERT_TRUE(session.Ouvre(*heat.categorie, *heat.serie, *heat.manche));
        ASSERT_TRUE(session.Demarre());
        EXPECT_TRUE(WaitFor([&] { return journal.passages.size() == 6; }, 15000))
            << journal.passages.size() << " passages";
        session.Arrete();
        session.SetJournal(nullptr);
    }
    heat.lapZ.Close();

    for (const TJournalPassage& passage : journal.passages)
        EXPECT_EQ(passage.verdict, TVerdict::Compte);
    EXPECT_EQ(ToursMs(*heat.manche, 0), (std::vector<std::int64_t>{1100, 1400, 1500}));
    EXPECT_EQ(ToursMs(*heat.manche, 1), (std::vector<std::int64_t>{1300, 1450, 1450}));
    EXPECT_TRUE(heat.boites.Affiches().empty()) << heat.boites.Textes().join(u'|').toStdString();
}

} // namespace
