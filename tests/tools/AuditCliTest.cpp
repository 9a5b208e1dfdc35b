/*
 * Checks the audit command, which goes through a race file looking for laps that seem missed or
 * counted twice and prints one line for each. The fixture writes a small race as JSON and turns it
 * into a race file with the build command. The tests then audit that file in-process through
 * RunCli, and the last one starts the real program. Exit code 1 means suspect laps were found, 0
 * that there are none, and 2 that the command could not be carried out.
 */
#include "CliRun.h"
#include "fakes/TestGlobals.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QJsonObject Pilote(int id)
{
    return {{u"Id"_s, id},
            {u"NomPilote"_s, u"Pilote %1"_s.arg(id)},
            {u"Frequences"_s, QJsonArray{u"27.145"_s}}};
}

// One car's laps in a round, in seconds.
QJsonObject Resultat(int id, const std::vector<double>& tours)
{
    QJsonArray laps;
    for (const double tour : tours)
        laps.append(tour);
    // The count comes from the list itself, because build refuses a lap count that disagrees with
    // the lap times. An empty list takes 3600 instead of dereferencing the end iterator that
    // min_element would return.
    return {{u"Id"_s, id},
            {u"Tours"_s, static_cast<int>(tours.size())},
            {u"TempsTotalSecondes"_s, std::accumulate(tours.begin(), tours.end(), 0.0)},
            {u"MeilleurTourSecondes"_s,
             tours.empty() ? 3600.0 : *std::min_element(tours.begin(), tours.end())},
            {u"TempsParTourSecondes"_s, laps}};
}

QJsonObject Categorie(const QString& libelle, const QJsonArray& pilotes, const QJsonArray& manches)
{
    // The entries of the series are derived from the pilots of the category, so their Ids match.
    // Index 0 is the one frequency that Pilote gives.
    QJsonArray paires;
    for (const QJsonValue& pilote : pilotes)
        paires.append(QJsonObject{{u"Id"_s, pilote[u"Id"_s]}, {u"FreqIndex"_s, 0}});
    const QJsonObject serie{
        {u"Libelle"_s, u"Qualif N°1"_s}, {u"Pilotes"_s, paires}, {u"Manches"_s, manches}};
    return {{u"Libelle"_s, libelle}, {u"Pilotes"_s, pilotes}, {u"Series"_s, QJsonArray{serie}}};
}

QJsonObject Manche(const QJsonArray& resultats)
{
    return {{u"Terminee"_s, true}, {u"Pilotes"_s, resultats}};
}

// A minimum lap of 7 s. Mini-Z: in round 1 car 2 loses a crossing on its fifth lap and car 3
// has only two laps; in round 2 car 3 is counted twice on its third lap, just after the
// minimum lap. Buggy: steady laps only.
QJsonObject Course()
{
    const std::vector<double> regulier{9.0, 8.9, 8.8, 9.0, 8.9, 8.9};
    const QJsonArray miniZ{
        Manche({Resultat(1, regulier), Resultat(2, {9.0, 8.9, 8.8, 9.0, 17.9, 8.9}),
                Resultat(3, {9.0, 17.9})}),
        Manche(
            {Resultat(1, regulier), Resultat(2, regulier), Resultat(3, {9.0, 8.9, 7.2, 8.9, 9.0})}),
    };
    const QJsonArray buggy{Manche({Resultat(4, regulier), Resultat(5, {12.0, 11.5, 11.6, 11.4})})};
    return {{u"Format"_s, u"korv-course"_s},
            {u"TempsMiniParTour"_s, 7},
            {u"Categories"_s,
             QJsonArray{Categorie(u"Mini-Z"_s, {Pilote(1), Pilote(2), Pilote(3)}, miniZ),
                        Categorie(u"Buggy"_s, {Pilote(4), Pilote(5)}, buggy)}}};
}

// Category 1, series 1, round 1, car 2, lap 5: 17.9 s is written 17900 ms and compared with a
// usual lap of 8900 ms, so the lap is to be split in 2.
const QString LigneManque = u"1;1;1;2;5;missed;17900;8900;split:2\n"_s;
// Round 2, car 3, lap 3: 7200 ms is above the minimum lap of 7 s, so the minimum alone does not
// rule it out; it stands out against the 8900 ms of the car's other laps.
const QString LigneDouble = u"1;1;2;3;3;double;7200;8900;merge\n"_s;

class AuditCli : public testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running on a race that was not built. The JSON
    // file is closed before build reads it, so that all its bytes are on disk.
    void SetUp() override
    {
        ResetGlobals();
        QFile json(dir_.filePath(u"race.json"_s));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(Course()).toJson());
        json.close();
        const TCliRun build = RunCli({u"build"_s, json.fileName(), Race()});
        ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
    }
    void TearDown() override { ResetGlobals(); }

    QString Race() const { return dir_.filePath(u"race.run"_s); }

    TCliRun Audit(const QStringList& options) const
    {
        return RunCli(QStringList{u"audit"_s, Race()} + options);
    }

    QTemporaryDir dir_;
};

TEST_F(AuditCli, EverySuspectLapOfTheRaceIsOneLine)
{
    // Car 3 also has a lap of 17.9 s in round 1, but with only two laps in that round it gets no
    // line.
    const TCliRun run = Audit({});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(run.out), LigneManque + LigneDouble);
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(AuditCli, TheChosenRoundsOnly)
{
    struct TCas
    {
        QStringList options;
        int exitCode;
        QString out;
    };
    // Category 2 has steady laps, hence code 0 and no output. Asking for round 2 leaves out the
    // missed lap, which belongs to round 1.
    const TCas cas[] = {
        {{u"--category"_s, u"2"_s}, 0, QString()},
        {{u"--category"_s, u"1"_s, u"--series"_s, u"1"_s}, 1, LigneManque + LigneDouble},
        {{u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--round"_s, u"2"_s}, 1, LigneDouble},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const TCliRun run = Audit(c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.out), c.out);
    }
}

TEST_F(AuditCli, AWrongCommandLineOrAnUnreadableRaceEndsWithCode2)
{
    QFile damaged(dir_.filePath(u"damaged.run"_s));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a race file at all");
    damaged.close();
    struct TCas
    {
        QStringList arguments;
        QByteArray err; // the start of what is said
    };
    // A category or round beyond the end of the race gives 2 here, while standings and export give
    // 1 for it: for audit, 1 already means that suspect laps were found.
    const TCas cas[] = {
        {{u"audit"_s}, "usage: korv-cli"},
        {{u"audit"_s, Race(), u"--round"_s, u"1"_s}, "korv-cli: --round needs --series"},
        {{u"audit"_s, Race(), u"--category"_s, u"0"_s}, "korv-cli: --category expects"},
        {{u"audit"_s, Race(), u"--lap"_s, u"1"_s}, "korv-cli: unknown option --lap"},
        {{u"audit"_s, Race(), u"--category"_s, u"3"_s},
         "korv-cli: --category 3: the race has 2 categories\n"},
        {{u"audit"_s, Race(), u"--category"_s, u"1"_s, u"--series"_s, u"1"_s, u"--round"_s, u"3"_s},
         "korv-cli: --round 3: the series has 2 rounds\n"},
        {{u"audit"_s, dir_.filePath(u"absent.run"_s)}, "korv-cli: "},
        {{u"audit"_s, damaged.fileName()}, "korv-cli: "},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const TCliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
    }
}

TEST_F(AuditCli, TheProgramEndsWithTheAuditsCode)
{
    QProcess process;
    // Started as a separate process to check that the code returned by the command becomes the
    // exit code of the program. waitForFinished is also false when the program cannot start.
    process.start(QStringLiteral(KORV_CLI_PATH), {u"audit"_s, Race()});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), LigneManque + LigneDouble);
}

} // namespace
