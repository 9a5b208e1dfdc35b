// Writes the seed corpus of the fuzz targets with the program's own writers:
// korv_fuzz_seeds DIR fills DIR/<target>/.
#include "CourseJson.h"
#include "document/UCourseDemo.h"
#include "fakes/RaceFixture.h"
#include "heat/UJournal.h"
#include "model/UCorrectionsFichier.h"
#include "model/UCourse.h"
#include "model/UFrequences.h"
#include "model/UPilote.h"
#include "support/Ansi_.h"
#include "support/RegFile_.h"
#include "support/Reg_.h"
#include "support/USettings.h"
#include "track/UTrack.h"
#include "windows/UPhotoKesto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// main sets this before the first seed function runs, and SeedPath builds each path on it.
QString folder;

// Creates the target's folder as well, so the path can go straight to a writer that opens the file
// itself, as in TrackSeeds. With folder "out", target "track" and name "small-room.trk", it gives
// out/track/small-room.trk.
QString SeedPath(const QString& target, const QString& name)
{
    QDir().mkpath(folder + u"/"_s + target);
    return folder + u"/"_s + target + u"/"_s + name;
}

void WriteSeed(const QString& target, const QString& name, const QByteArray& bytes)
{
    QFile file(SeedPath(target, name));
    // The write is tried only once the file is open, and a short write counts as a failure too.
    // The exception ends in main as exit code 1.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

void RaceSeeds()
{
    const auto rich = RichRace();
    WriteSeed(u"race"_s, u"rich.run"_s, rich->ToBytes());
    WriteSeed(u"race"_s, u"empty.run"_s, TCourse().ToBytes());
    // This refers into the race held by rich, so rich must live until the last use below.
    const TLstPilotes& pilotes = rich->Categories[0]->Pilotes;
    WriteSeed(u"bank"_s, u"bank-pilotes.dat"_s, pilotes.ToBytes());
    WriteSeed(u"bank"_s, u"empty.dat"_s, TLstPilotes().ToBytes());
    WriteSeed(u"build_json"_s, u"race.json"_s, QJsonDocument(CourseToJson(*rich)).toJson());
    WriteSeed(u"build_json"_s, u"bank.json"_s, QJsonDocument(BankToJson(pilotes)).toJson());
}

void TrackSeeds()
{
    TTrack track(QString{});
    track.SaveToFile(SeedPath(u"track"_s, u"default.trk"_s));
    // The same track is resized and saved again, so the second seed differs from the first by its
    // size alone.
    track.SetSize(1200, 800);
    track.SaveToFile(SeedPath(u"track"_s, u"small-room.trk"_s));
}

void LanguageSeeds()
{
    // Besides plain lines, the text has accents and a euro sign for the ANSI conversion, a number
    // with spaces and decimals, and a line whose number is empty.
    WriteSeed(
        u"language"_s, u"lines.txt"_s,
        ToAnsi(u"1;Race\r\n2;Série €\r\n1000;Standings\r\n 12.6 ;rounded\r\n;no number\r\n"_s));
}

void SettingsSeeds()
{
    const QString path = SeedPath(u"settings"_s, u"settings.json"_s);
    // A file left by an earlier run would otherwise be there when the store opens, and its last
    // files could mix with the one added below.
    QFile::remove(path);
    TRegKey store(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(path));
    SaveSettings(store);
    store.AddLastFile(u"/home/club/courses/février.run"_s);
}

void LapZSeeds()
{
    // The first byte chooses how the bytes after it are cut into arrivals.
    WriteSeed(u"lapz"_s, u"heat.bin"_s, "\x05#S$#P0A0003E8$#P0B000456$xy#P0A0007D0$#F$");
    // The escape \x11 ends at the '#', which is not a hexadecimal digit. The first byte is
    // therefore 17 and the bytes to cut start at "#H05$".
    WriteSeed(u"lapz"_s, u"answers.bin"_s, "\x11#H05$#J$#O2A$#N$#U00ABCD$#$#Z12$");
}

void ListSeeds()
{
    WriteSeed(u"frequences"_s, u"List_Frequences.txt"_s,
              EcritFrequences(FrequencesIntegrees().mid(0, 12)));
    // Mixes both line endings, a blank line, leading spaces and a tab, and ends without a line
    // break.
    WriteSeed(u"frequences"_s, u"comments.txt"_s, "27.145 club\r\n\r\n  40.665\t(spare)\n2.4GHz");
    QString photos;
    // The first photo has most of its texts filled, the second leaves several empty, so the list
    // shows both forms of line.
    for (const TPhotoKesto& photo : {TPhotoKesto{1, u"Comète"_s, u"Alu"_s, u"Nova"_s, u"a"_s, {}},
                                     TPhotoKesto{10000, u"Eclair"_s, {}, u"Rapide"_s, {}, {}}})
        photos += LignePhoto(photo) + u"\r\n"_s;
    WriteSeed(u"photos"_s, u"liste.txt"_s, ToAnsi(photos));
    WriteSeed(u"version"_s, u"version.txt"_s, "0.1.0\n");
    WriteSeed(u"version"_s, u"crlf.txt"_s, "2.1.3.4\r\nnotes\r\n");
}

// Builds one text step by step, header first and then two passages, and writes it twice: as it
// stands, and with an end line.
void JournalSeeds()
{
    TJournalEntete entete;
    entete.course = u"/home/club/courses/février.run"_s;
    entete.categorie = 1;
    entete.serie = 2;
    entete.manche = 1;
    entete.libelle = u"Manche N°1"_s;
    entete.pilotes = {u"4"_s, u"7"_s};
    entete.duree = 5;
    entete.depart = 46000.5;
    entete.departTick = 1000;
    QByteArray texte = FormatEntete(entete);
    texte += FormatPassage(
        {TOriginePassage::LapZ, u"12"_s, 9000, 10000, 46000.6, 46000.6, 0, TVerdict::Compte});
    // Unlike the first passage, this one has no value in its third field and carries another
    // verdict.
    texte += FormatPassage({TOriginePassage::Touche, u"2"_s, std::nullopt, 11000, 46000.7, 46000.7,
                            1, TVerdict::SousTempsMini});
    WriteSeed(u"journal"_s, u"cut.journal"_s, texte);
    // Only this seed has the end line; cut.journal stops after the last passage, as when a heat is
    // interrupted.
    WriteSeed(u"journal"_s, u"closed.journal"_s, texte + FormatFin(u"stop"_s));
}

// Requests to the live results server: a path, then an Accept-Language header.
void LiveSeeds()
{
    WriteSeed(u"live"_s, u"standings.txt"_s, "/api/standings/1\nfr-FR,fr;q=0.9,en;q=0.8");
    WriteSeed(u"live"_s, u"round.txt"_s, "/api/rounds/1/1/1\nes-ES,es;q=0.9");
    // %2e is an encoded dot, so the path decodes to /../api/state.
    WriteSeed(u"live"_s, u"traversal.txt"_s, "/%2e%2e/api/state\n*;q=0.1");
}

} // namespace

// The same stand-in for the race file's bytes as the target's.
void CorrectionsSeeds()
{
    // The indexes below are not checked: the demonstration race needs two categories, each with a
    // series, and two rounds in the second category's first series.
    const std::unique_ptr<TCourse> course = CourseDemo();
    TCorrectionsManche& marques = course->Categories[0]->Series[0]->Manches[0]->Corrections;
    marques.tours = {1, 3};
    marques.tempsTotal = {0};
    marques.ecartees = {{TCleAlerte::TGenre::Tour, 1, 6, 19500},
                        {TCleAlerte::TGenre::Source, 2, 1, 4200}};
    course->Categories[1]->Series[0]->Manches[1]->Corrections.tours = {4};
    WriteSeed(u"corrections"_s, u"marks.txt"_s,
              TexteCorrections(*course, QByteArrayLiteral("race file")));
}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // A wrong call returns 2, a failed write 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: korv_fuzz_seeds DIR\n");
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    try {
        // The first exception skips the remaining groups, and the files already written stay.
        RaceSeeds();
        TrackSeeds();
        LanguageSeeds();
        SettingsSeeds();
        LapZSeeds();
        ListSeeds();
        JournalSeeds();
        LiveSeeds();
        CorrectionsSeeds();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korv_fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
