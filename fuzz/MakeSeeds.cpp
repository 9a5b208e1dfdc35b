// Writes the seed corpus of the fuzz targets with the program's own writers:
// korv_fuzz_seeds DIR fills DIR/<target>/.
#include "CourseJson.h"
#include "fakes/RaceFixture.h"
#include "model/UCourse.h"
#include "model/UPilote.h"
#include "support/Ansi_.h"
#include "support/RegFile_.h"
#include "support/Reg_.h"
#include "support/USettings.h"
#include "track/UTrack.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString folder;

QString SeedPath(const QString& target, const QString& name)
{
    QDir().mkpath(folder + u"/"_s + target);
    return folder + u"/"_s + target + u"/"_s + name;
}

void WriteSeed(const QString& target, const QString& name, const QByteArray& bytes)
{
    QFile file(SeedPath(target, name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

QByteArray BankBytes(const TLstPilotes& pilotes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    pilotes.SaveToStream(buffer);
    return buffer.data();
}

void RaceSeeds()
{
    const auto rich = RichRace();
    WriteSeed(u"race"_s, u"rich.run"_s, rich->ToBytes());
    WriteSeed(u"race"_s, u"empty.run"_s, TCourse().ToBytes());
    const TLstPilotes& pilotes = rich->Categories[0]->Pilotes;
    WriteSeed(u"bank"_s, u"bank-pilotes.dat"_s, BankBytes(pilotes));
    WriteSeed(u"bank"_s, u"empty.dat"_s, BankBytes(TLstPilotes()));
    WriteSeed(u"build_json"_s, u"race.json"_s, QJsonDocument(CourseToJson(*rich)).toJson());
    WriteSeed(u"build_json"_s, u"bank.json"_s, QJsonDocument(BankToJson(pilotes)).toJson());
}

void TrackSeeds()
{
    TTrack track(QString{});
    track.SaveToFile(SeedPath(u"track"_s, u"default.trk"_s));
    track.SetSize(1200, 800);
    track.SaveToFile(SeedPath(u"track"_s, u"small-room.trk"_s));
}

void LanguageSeeds()
{
    WriteSeed(
        u"language"_s, u"lines.txt"_s,
        ToAnsi(u"1;Race\r\n2;Série €\r\n1000;Standings\r\n 12.6 ;rounded\r\n;no number\r\n"_s));
}

void SettingsSeeds()
{
    const QString path = SeedPath(u"settings"_s, u"settings.json"_s);
    QFile::remove(path);
    TRegKey store(u"Software\\Korv\\"_s, std::make_unique<TRegFileStore>(path));
    SaveSettings(store);
    store.AddLastFile(u"/home/club/courses/février.run"_s);
}

void LapZSeeds()
{
    // The first byte chooses how the bytes after it are cut into arrivals.
    WriteSeed(u"lapz"_s, u"heat.bin"_s, "\x05#S$#P0A0003E8$#P0B000456$xy#P0A0007D0$#F$");
    WriteSeed(u"lapz"_s, u"answers.bin"_s, "\x11#H05$#J$#O2A$#N$#U00ABCD$#$#Z12$");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korv_fuzz_seeds DIR\n");
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    try {
        RaceSeeds();
        TrackSeeds();
        LanguageSeeds();
        SettingsSeeds();
        LapZSeeds();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "korv_fuzz_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
