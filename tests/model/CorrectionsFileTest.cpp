#include "fakes/RaceFixture.h"
#include "fakes/TestGlobals.h"
#include "model/UCorrectionsFichier.h"
#include "model/UCourse.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CorrectionsFile : public testing::Test
{
protected:
    CorrectionsFile() { ResetGlobals(); }
    ~CorrectionsFile() override { ResetGlobals(); }

    // The rich race with its run round corrected: laps of car 1 typed, the total of car 3
    // typed, a lap flag and a source flag dismissed.
    static std::unique_ptr<TCourse> RaceCorrigee()
    {
        auto course = RichRace();
        TCorrectionsManche& marques = Courue(*course).Corrections;
        marques.tours = {0};
        marques.tempsTotal = {2};
        marques.ecartees = {{TCleAlerte::TGenre::Tour, 2, 1, 410},
                            {TCleAlerte::TGenre::Source, 0, 3, 1234567890123}};
        return course;
    }
    static TManche& Courue(const TCourse& course)
    {
        return *course.Categories[0]->Series[0]->Manches[0];
    }
    static QByteArray Contenu(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void Ecrit(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir_;
    const QString run_ = dir_.filePath(u"soirée.run"_s);
    const QString marques_ = dir_.filePath(u"soirée.run.corrections"_s);
};

TEST_F(CorrectionsFile, MarksComeBackWhenTheRaceIsReopened)
{
    auto course = RaceCorrigee();
    course->SaveToFile(run_);
    EXPECT_EQ(FichierCorrections(run_), marques_);
    ASSERT_TRUE(QFile::exists(marques_));
    EXPECT_TRUE(Contenu(marques_).startsWith("korv-corrections 1\nrace "));

    TCourse rouverte;
    rouverte.LoadFromFile(run_);
    EXPECT_EQ(Courue(rouverte).Corrections, Courue(*course).Corrections);
    EXPECT_EQ(rouverte.Categories[0]->Series[0]->Manches[1]->Corrections, TCorrectionsManche());
    EXPECT_EQ(rouverte.ToBytes(), course->ToBytes()) << "the race file is unchanged";

    // A race without marks leaves no side file, and takes away the one of an earlier save.
    Courue(rouverte).Corrections = {};
    rouverte.SaveToFile(run_);
    EXPECT_FALSE(QFile::exists(marques_));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{u"soirée.bak"_s, u"soirée.run"_s}));
}

// Never required: a race opens, without marks, whatever became of its side file.
TEST_F(CorrectionsFile, DamagedOrForeignSideFileIsIgnored)
{
    auto course = RaceCorrigee();
    course->SaveToFile(run_);
    const QByteArray bon = Contenu(marques_);
    const QByteArray empreinte = bon.split('\n').value(1);
    const struct
    {
        const char* quoi;
        QByteArray texte;
    } cas[] = {
        {"empty", ""},
        {"another version", QByteArray(bon).replace("korv-corrections 1", "korv-corrections 2")},
        {"another race file", QByteArray(bon).replace(empreinte, "race " + QByteArray(64, '0'))},
        {"cut in a line", bon.left(bon.size() - 5)},
        {"unknown mark", bon + "colour 1 1 1 0\n"},
        {"not a number", bon + "laps 1 1 x 0\n"},
        {"round 0", bon + "laps 1 1 0 0\n"},
        {"negative car", bon + "time 1 1 1 -1\n"},
        {"unknown flag", bon + "dismissed 1 1 1 pit 0 1 2\n"},
        {"binary", QByteArray("\x00\xff\xfe korv", 9)},
    };
    for (const auto& c : cas) {
        Ecrit(marques_, c.texte);
        TCourse rouverte;
        rouverte.LoadFromFile(run_);
        EXPECT_EQ(Courue(rouverte).Corrections, TCorrectionsManche()) << c.quoi;
        EXPECT_EQ(rouverte.Categories.Count(), 2) << c.quoi;
    }
    // The race file rewritten by something else: its marks would land on other results.
    ASSERT_TRUE(QFile::remove(run_));
    course->Categories[0]->Libelle = u"changée ailleurs"_s;
    Ecrit(run_, course->ToBytes());
    Ecrit(marques_, bon);
    TCourse rouverte;
    rouverte.LoadFromFile(run_);
    EXPECT_EQ(Courue(rouverte).Corrections, TCorrectionsManche());
}

TEST_F(CorrectionsFile, MarksOfRoundsAndCarsTheRaceLacksAreLeftOut)
{
    auto course = RaceCorrigee();
    const QByteArray octets = course->ToBytes();
    QByteArray texte = TexteCorrections(*course, octets);
    texte += "laps 1 1 1 7\n"  // no eighth car in the round
             "laps 1 1 9 0\n"  // no ninth round
             "time 3 1 1 0\n"  // no third category
             "laps 1 1 2 1\n"; // the round not run yet, its second car
    QByteArray copie = octets;
    QBuffer tampon(&copie);
    ASSERT_TRUE(tampon.open(QIODevice::ReadOnly));
    TCourse lue;
    lue.LoadFromStream(tampon);
    ASSERT_TRUE(LitCorrections(lue, octets, texte));
    EXPECT_EQ(Courue(lue).Corrections, Courue(*course).Corrections);
    EXPECT_EQ(lue.Categories[0]->Series[0]->Manches[1]->Corrections.tours, std::set<int>{1});
}

} // namespace
