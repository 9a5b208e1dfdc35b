/*
 * Checks the JSON answers about rounds, standings, series and the season against what korv-cli
 * prints for the same race, and against what a korv-cli serve process sends over HTTP and a
 * WebSocket. The fixture writes a race and a list of passages, replays them into run.run, then
 * loads that file, so the answers built in this process and those of the server start from the
 * same race. Small helpers turn JSON tables back into command-line text, so that whole grids can
 * be compared. A test that starts a server learns its port from its output and ends the process
 * itself. The season check stands apart, with an empty race and its own folder.
 */
#include "../tools/CliRun.h"
#include "LiveHttp.h"
#include "fakes/SeasonFixture.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "live/ULiveDiffusion.h"
#include "live/ULiveJson.h"
#include "model/UCourse.h"
#include "model/UFichier.h"
#include "reports/USaisonOuverte.h"
#include "support/Time_.h"
#include "support/UChemin.h"
#include "track/UTrack.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A race of one category, one series of four pilots and two rounds; the first round is run
// through korv-cli replay (one lap of car 2 then corrected by hand), the second is not run.
class LiveApi : public testing::Test
{
protected:
    LiveApi()
    {
        ResetGlobals();
        {
            // The track must be on the disk before the replay, since the category refers to it by
            // path only.
            TTrack piste{QString()};
            piste.SaveToFile(Path(u"piste.trk"_s));
            // The division by 100 and the cast keep whole units only: a TrackLength() of 5075
            // would give 50. The speed test computes with this same rounded length.
            metresParTour = static_cast<int>(piste.TrackLength() / 100);
            // This local race hides the member of the same name. It lives only long enough to be
            // written to race.run; the member is filled further down from the replayed file.
            TCourse course;
            course.TempsMiniParTour = 1;
            course.LongueurPiste = 99; // the track drawn last, of another category
            TCategorie* categorie = course.Categories.NouvelleCategorie();
            categorie->Libelle = u"Mini-Z <b>&amp;</b>"_s;
            categorie->Piste = Path(u"piste.trk"_s);
            TSerie* serie = categorie->NouvelleSerie();
            for (int slot = 0; slot < 4; ++slot) {
                auto pilote = std::make_unique<TPilote>();
                pilote->NomPilote = u"Pilote <%1>"_s.arg(slot + 1);
                // Slots count from 0 and names from 1, so slot 2 is "Pilote <3>", with LapZ id 102
                // and frequency 27.12. The angle brackets, like the markup in the category's name,
                // must come through the JSON unchanged.
                pilote->LapZIds = {QString::number(100 + slot)};
                pilote->Frequences = {u"27.1%1"_s.arg(slot)};
                serie->AjoutePilote(pilote->Id, 0);
                categorie->Pilotes.Add(std::move(pilote));
            }
            serie->NouvelleManche()->Duree = 1;
            serie->NouvelleManche()->Duree = 1;
            course.SaveToFile(Path(u"race.run"_s));
        }
        QFile passages(Path(u"passages.txt"_s));
        EXPECT_TRUE(passages.open(QIODevice::WriteOnly));
        // The last number on each line is one of the ids given to the pilots above. Ids 100 and
        // 101 pass three times, 102 twice and 103 once, so the cars end with different results.
        passages.write("1000 lapz 100\n1200 lapz 101\n1300 lapz 102\n"
                       "3100 lapz 100\n3500 lapz 101\n3900 lapz 102\n4000 lapz 103\n"
                       "5150 lapz 100\n5900 lapz 101\n");
        // Closing writes out what is still buffered; the replay opens the file by its path right
        // after.
        passages.close();
        replay = RunCli({u"replay"_s, Path(u"race.run"_s), u"--category"_s, u"1"_s, u"--series"_s,
                         u"1"_s, u"--round"_s, u"1"_s, u"--passages"_s, Path(u"passages.txt"_s),
                         u"--out"_s, Path(u"run.run"_s)});
        EXPECT_EQ(replay.exitCode, 0) << replay.err.constData();
        // Whatever the steps above left in the globals is cleared before the replayed race is read
        // into the member.
        ResetGlobals();
        LoadWholeFile(Path(u"run.run"_s),
                      [this](QIODevice& stream) { course.LoadFromStream(stream); });
    }
    ~LiveApi() override { ResetGlobals(); }

    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Starts programme (korv-cli) serving the replayed race on the loopback; the port it
    // listens on, 0 when it did not start.
    quint16 Sert(QProcess& serve, const QString& programme = QString::fromUtf8(KORV_CLI_PATH))
    {
        // Port 0 lets the system pick a free one, so that runs side by side do not collide; the
        // real number has to be read from the program's output.
        serve.start(programme, {u"serve"_s, Path(u"run.run"_s), u"--port"_s, u"0"_s, u"--address"_s,
                                u"127.0.0.1"_s});
        if (!serve.waitForStarted())
            return 0;
        // The line may arrive in pieces, so they are gathered until a line feed. The wait also
        // ends when the process stops, so that a failed start does not use up the whole delay.
        QByteArray ligne;
        WaitFor([&] {
            ligne += serve.readAllStandardOutput();
            return ligne.contains('\n') || serve.state() == QProcess::NotRunning;
        });
        const QRegularExpressionMatch trouve =
            QRegularExpression(u"http://127\\.0\\.0\\.1:(\\d+)/"_s).match(QString::fromUtf8(ligne));
        EXPECT_TRUE(trouve.hasMatch())
            << ligne.constData() << serve.readAllStandardError().constData();
        return static_cast<quint16>(trouve.captured(1).toUInt());
    }

    QJsonObject Api(const QString& chemin)
    {
        const std::optional<QByteArray> document = diffusion.Api(chemin);
        EXPECT_TRUE(document) << chemin.toStdString();
        // A missing answer is reported above but does not stop the test; the empty object lets the
        // caller go on reading keys, which then come out as undefined values.
        return document ? QJsonDocument::fromJson(*document).object() : QJsonObject();
    }

    // Must stay declared before diffusion, whose initializer calls Path() and so needs the folder
    // to exist already.
    QTemporaryDir dir_;
    int metresParTour = 0;
    TCliRun replay;
    TCourse course;
    // Built before the constructor's body runs, so it is handed the race while that is still
    // empty; the tests ask for answers only after the load.
    TLiveDiffusion diffusion{course, Path(u"run.run"_s), &MesurePisteCli};
};

// A value that is not an array gives an empty list, and an element that is not a string gives an
// empty text, so a cell sent as a number would show up as a difference.
QStringList Textes(const QJsonValue& tableau)
{
    QStringList textes;
    for (const QJsonValue& valeur : tableau.toArray())
        textes.append(valeur.toString());
    return textes;
}

// Lines as korv-cli replay writes a grid: every cell followed by ";".
QStringList LignesCsv(const QJsonObject& table)
{
    // The join puts ";" only between cells, hence the one added at the end: cells "1" and "Zoé"
    // become "1;Zoé;".
    QStringList lignes{Textes(table[u"columns"_s]).join(u';') + u';'};
    for (const QJsonValue& ligne : table[u"rows"_s].toArray())
        lignes.append(Textes(ligne[u"cells"_s]).join(u';') + u';');
    return lignes;
}

// Lines as korv-cli standings writes a grid in text: columns as wide as their longest text.
QStringList LignesTexte(const QJsonObject& table)
{
    std::vector<QStringList> lignes{Textes(table[u"columns"_s])};
    for (const QJsonValue& ligne : table[u"rows"_s].toArray())
        lignes.push_back(Textes(ligne[u"cells"_s]));
    // One width per column title, so no row may have more cells than there are titles.
    std::vector<qsizetype> largeurs(static_cast<std::size_t>(lignes.front().size()), 0);
    for (const QStringList& ligne : lignes)
        for (qsizetype col = 0; col < ligne.size(); ++col)
            largeurs[static_cast<std::size_t>(col)] =
                std::max(largeurs[static_cast<std::size_t>(col)], ligne[col].size());
    QStringList textes;
    for (const QStringList& ligne : lignes) {
        QString texte;
        // With titles "N" and "Pilote" and a row "12", "Zoé", the widths are 2 and 6: the title
        // line is "N", three spaces, "Pilote", and the row is "12", two spaces, "Zoé".
        for (qsizetype col = 0; col < ligne.size(); ++col)
            texte += (col > 0 ? u"  "_s : QString()) +
                     ligne[col].leftJustified(largeurs[static_cast<std::size_t>(col)]);
        // Padding the last column leaves spaces at the end of shorter rows; they are cut before
        // the comparison.
        while (texte.endsWith(u' '))
            texte.chop(1);
        textes.append(texte);
    }
    return textes;
}

TEST_F(LiveApi, RoundResultsEqualWhatReplayPrints)
{
    const QJsonObject round = Api(u"/api/rounds/1/1/1"_s);
    EXPECT_TRUE(round[u"finished"_s].toBool());
    EXPECT_EQ(round[u"categoryName"_s].toString(), u"Mini-Z <b>&amp;</b>"_s) << "kept as text";
    // Every line printed that is not empty takes part, so the replay must print the grid and
    // nothing else.
    QStringList attendu = QString::fromUtf8(replay.out).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(LignesCsv(round[u"results"_s].toObject()), attendu);

    const QJsonArray rounds = Api(u"/api/state"_s)[u"rounds"_s].toArray();
    ASSERT_EQ(rounds.size(), 1) << "only the finished round";
    EXPECT_EQ(rounds[0][u"round"_s].toInt(), 1);
    // A round not yet run still has an answer, marked as not finished; only a round that does not
    // exist has none.
    EXPECT_FALSE(Api(u"/api/rounds/1/1/2"_s)[u"finished"_s].toBool());
}

// Speeds of a finished round come from the track of its category, as in the heat window,
// whatever track the race file names last: on the page, in replay and in the round's export.
TEST_F(LiveApi, SpeedsComeFromTheTrackOfTheRacedCategory)
{
    // If the track measured 99, the wrong length stored in the race would give the right speed and
    // the test would prove nothing.
    ASSERT_GT(metresParTour, 1);
    ASSERT_NE(metresParTour, 99);
    const QJsonObject resultats = Api(u"/api/rounds/1/1/1"_s)[u"results"_s].toObject();
    const QStringList colonnes = Textes(resultats[u"columns"_s]);
    ASSERT_EQ(colonnes.value(8), u"Km/h"_s);
    const QStringList voiture1 = Textes(resultats[u"rows"_s][0][u"cells"_s]);
    const TManche& manche = *course.Categories[0]->Series[0]->Manches[0];
    const double secondes = static_cast<double>(TimeOfDayMilliseconds(manche.TempsTotal[0])) / 1000;
    // With no lap the speed would be 0 whatever the length of the track.
    ASSERT_GT(manche.Tours[0], 0);
    EXPECT_NEAR(QString(voiture1[8]).replace(u',', u'.').toDouble(),
                manche.Tours[0] * metresParTour * 3.6 / secondes, 0.001)
        << voiture1[8].toStdString();

    const QString csv = Path(u"manche.csv"_s);
    ASSERT_EQ(RunCli({u"export"_s, Path(u"run.run"_s), u"--category"_s, u"1"_s, u"--series"_s,
                      u"1"_s, u"--round"_s, u"1"_s, u"--format"_s, u"csv"_s, u"--out"_s, csv})
                  .exitCode,
              0);
    const QList<QByteArray> lignes = ReadFileBytes(csv).split('\n');
    ASSERT_GE(lignes.size(), 2);
    EXPECT_TRUE(lignes[0].contains("Km/h;"));
    // The same cell as on the page, at the same column, but the export writes its decimals with a
    // comma.
    EXPECT_EQ(lignes[1].split(';').value(8), QString(voiture1[8]).replace(u'.', u',').toLatin1());
}

TEST_F(LiveApi, StandingsEqualWhatStandingsPrints)
{
    const TCliRun standings = RunCli({u"standings"_s, Path(u"run.run"_s), u"--category"_s, u"1"_s});
    ASSERT_EQ(standings.exitCode, 0) << standings.err.constData();
    const QStringList lignes = QString::fromUtf8(standings.out).split(u'\n', Qt::SkipEmptyParts);
    const QJsonObject json = Api(u"/api/standings/1"_s);
    ASSERT_GE(lignes.size(), 3);
    EXPECT_EQ(json[u"title"_s].toString(), lignes[0]);
    EXPECT_EQ(LignesTexte(json[u"table"_s].toObject()), lignes.mid(3));
    EXPECT_EQ(json[u"method"_s].toString(), u"laps"_s);
    // The state carries the same object as the category's own address, so the two cannot drift
    // apart.
    EXPECT_EQ(Api(u"/api/state"_s)[u"standings"_s][0].toObject(), json);
}

TEST_F(LiveApi, SeriesNameTheNextRoundWithItsFrequencies)
{
    const QJsonObject series = Api(u"/api/series"_s);
    const QJsonObject next = series[u"next"_s].toObject();
    // Round 1 is finished, so the next one is 2.
    EXPECT_EQ(next[u"round"_s].toInt(), 2);
    const QJsonArray pilotes = next[u"pilots"_s].toArray();
    ASSERT_EQ(pilotes.size(), 4);
    EXPECT_EQ(pilotes[2][u"pilot"_s].toString(), u"Pilote <3>"_s);
    EXPECT_EQ(pilotes[2][u"frequency"_s].toString(), u"27.12"_s);
    EXPECT_EQ(pilotes[2][u"car"_s].toInt(), 3);
    const QJsonObject heat = Api(u"/api/heat"_s);
    EXPECT_FALSE(heat[u"loaded"_s].toBool()) << "a race file has no running heat";
    EXPECT_TRUE(heat[u"cars"_s].toArray().isEmpty());
}

TEST_F(LiveApi, NumbersThatNameNothingAreNotFound)
{
    // The race has one category, one series and two rounds, numbered from 1. Besides numbers out
    // of range, the list holds other spellings of valid ones ("01", a final slash, "%2F" for a
    // slash) and paths with too few or too many parts.
    for (const QString& chemin :
         {u"/api/standings/0"_s, u"/api/standings/2"_s, u"/api/standings/01"_s,
          u"/api/standings/-1"_s, u"/api/standings/1/"_s, u"/api/standings/99999"_s,
          u"/api/rounds/1/1/3"_s, u"/api/rounds/1/2/1"_s, u"/api/rounds/2/1/1"_s,
          u"/api/rounds/1/1"_s, u"/api/rounds/1/1/1/1"_s, u"/api/rounds/a/b/c"_s,
          u"/api/rounds/1%2F1%2F1"_s, u"/api/state/"_s, u"/api"_s})
        EXPECT_FALSE(diffusion.Api(chemin)) << chemin.toStdString();
}

// The same answers from korv-cli serve, over the loopback.
TEST_F(LiveApi, ServeAnswersTheSameOverHttp)
{
    QProcess serve;
    const quint16 port = Sert(serve);
    ASSERT_NE(port, 0);

    // Both sides are parsed before they are compared, so spacing and the order of keys do not
    // count.
    for (const QString& chemin : {u"/api/standings/1"_s, u"/api/rounds/1/1/1"_s, u"/api/series"_s})
        EXPECT_EQ(QJsonDocument::fromJson(GetHttp(port, chemin.toUtf8()).corps).object(),
                  Api(chemin))
            << chemin.toStdString();
    EXPECT_EQ(GetHttp(port, "/").statut, 200);
    EXPECT_EQ(EchangeHttp(port, "DELETE /api/state HTTP/1.1\r\nHost: x\r\n\r\n").statut, 405);

    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(10000));
    EXPECT_EQ(serve.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(serve.exitCode(), 0) << "SIGTERM ends the serving cleanly";
}

// Installed, the program sits in a "bin" folder and its shipped files in "share/korv" beside
// it: the page's texts are read there, not beside the program.
TEST_F(LiveApi, LiveServeInstalledReadsThePageTextsFromTheSharedFiles)
{
    const QString bin = Path(u"usr/bin"_s);
    const QString langues = Path(u"usr/share/korv/language"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(langues));
    const QString programme = Join(bin, u"korv-cli"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(KORV_CLI_PATH), programme));
    QFile source(Join(Join(Chemin().DossierFournis(), u"language"_s), u"english.txt"_s));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
    QByteArray anglais = source.readAll();
    // Without this check a changed wording would make the replacement below do nothing, and the
    // failure would only appear at the end, as a wrong text from the server.
    ASSERT_TRUE(anglais.contains("14000;Running heat"));
    anglais.replace("14000;Running heat", "14000;Heat on the installed track");
    QFile installe(Join(langues, u"english.txt"_s));
    ASSERT_TRUE(installe.open(QIODevice::WriteOnly));
    installe.write(anglais);
    installe.close();

    QProcess serve;
    const quint16 port = Sert(serve, programme);
    ASSERT_NE(port, 0);
    const QJsonObject textes =
        QJsonDocument::fromJson(GetHttp(port, "/api/texts", "Accept-Language: en\r\n").corps)
            .object();
    EXPECT_EQ(textes[u"lang"_s].toString(), u"en"_s);
    // This wording exists only in the installed copy, so it proves which file was read; the
    // unchanged text after it shows that the rest of the file is used too.
    EXPECT_EQ(textes[u"texts"_s][u"heat"_s].toString(), u"Heat on the installed track"_s);
    EXPECT_EQ(textes[u"texts"_s][u"next"_s].toString(), u"Next round"_s);
    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(10000));
}

// Korv saves the race through a temporary file and a rename, again and again during a night:
// korv-cli serve sees every save, not only the first, and a file written in place too.
TEST_F(LiveApi, LiveServeFollowsTheRaceFileRewrittenOnTheDisk)
{
    QProcess serve;
    const quint16 port = Sert(serve);
    ASSERT_NE(port, 0);

    QWebSocket client;
    QString dernier;
    QObject::connect(&client, &QWebSocket::textMessageReceived,
                     [&](const QString& message) { dernier = message; });
    client.open(QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(port)));
    // The first message shows that the connection is up; saving earlier could let a change go by
    // before the client listens.
    ASSERT_TRUE(WaitFor([&] { return !dernier.isEmpty(); }));

    const auto nomServi = [&] {
        const QJsonObject serie =
            QJsonDocument::fromJson(GetHttp(port, "/api/standings/1").corps).object();
        return serie[u"category"_s].toString();
    };
    ASSERT_FALSE(nomServi().isEmpty()) << GetHttp(port, "/api/standings/1").corps.constData();
    for (const QString& nom : {u"Soirée 1"_s, u"Soirée 2"_s, u"Soirée 3"_s}) {
        // This changes only the test's own race; the server is another process and can learn the
        // name from the file alone.
        course.Categories[0]->Libelle = nom;
        if (nom == u"Soirée 3"_s) {
            // Written in place, as another program might.
            QFile fichier(Path(u"run.run"_s));
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            fichier.write(course.ToBytes());
        } else
            course.SaveToFile(Path(u"run.run"_s));
        // The change must first be pushed to the client unasked; only then is the same name
        // requested over HTTP, so both ways are checked for each save.
        EXPECT_TRUE(WaitFor([&] { return dernier.contains(nom); }, 5000))
            << nom.toStdString() << ": " << dernier.left(200).toStdString();
        EXPECT_EQ(nomServi(), nom);
    }
    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(10000));
    EXPECT_EQ(serve.exitCode(), 0);
}

TEST_F(LiveApi, ServeRefusesWrongOptionsAndABusyPort)
{
    // A port above 65535, a negative one, a host name in place of an address and an unknown option
    // each end with code 2, while a port that cannot be opened ends with code 1.
    for (const QStringList& options :
         {QStringList{u"--port"_s, u"70000"_s}, QStringList{u"--port"_s, u"-1"_s},
          QStringList{u"--address"_s, u"hall.local"_s}, QStringList{u"--host"_s, u"x"_s}}) {
        const TCliRun run = RunCli(QStringList{u"serve"_s, Path(u"run.run"_s)} + options);
        EXPECT_EQ(run.exitCode, 2) << options.join(u' ').toStdString();
    }
    // Holds its port until the end of the test, so the program started below finds it taken.
    QTcpServer occupe;
    ASSERT_TRUE(occupe.listen(QHostAddress::LocalHost, 0));
    const TCliRun run =
        RunCli({u"serve"_s, Path(u"run.run"_s), u"--port"_s, QString::number(occupe.serverPort()),
                u"--address"_s, u"127.0.0.1"_s});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("korv-cli: cannot listen on 127.0.0.1 port"))
        << run.err.constData();
}

} // namespace

namespace {

// The season open in the program: a part of the state, and its own path.
TEST(LiveSeason, SeasonStandingsAreServedWithTheirDroppedResults)
{
    ResetGlobals();
    QTemporaryDir dossier;
    const QDir racine(dossier.path());
    TSaison saison;
    saison.Titre = u"Hiver"_s;
    saison.ResultatsRetires = 1;
    // Two nights with the same two pilots, and a third file that is never written, which must be
    // reported as a problem without spoiling the standings.
    saison.Courses = {EcritSoiree(racine, u"1.run"_s,
                                  *SoireeSaison(u"Mini-Z"_s, {{u"Zoé"_s, {}}, {u"Paul"_s, {}}})),
                      EcritSoiree(racine, u"2.run"_s,
                                  *SoireeSaison(u"Mini-Z"_s, {{u"Zoé"_s, {}}, {u"Paul"_s, {}}})),
                      u"3.run"_s};
    const QString fichier = racine.filePath(u"hiver.saison"_s);
    saison.Enregistre(fichier);

    TCourse course;
    TLiveDiffusion diffusion(course, u"soiree.run"_s, {});
    // isNull() is false for an absent key, so "season" has to be present and null when no season
    // is open.
    EXPECT_TRUE(QJsonDocument::fromJson(*diffusion.Api(u"/api/state"_s))
                    .object()
                    .value(u"season"_s)
                    .isNull());
    EXPECT_EQ(*diffusion.Api(u"/api/season"_s), "null");

    TSaisonOuverte ouverte;
    ouverte.Ouvre(fichier);
    // The season is handed over as finished JSON, and must then come out identical from its own
    // address and inside the state.
    diffusion.SetSaison(JsonSeason(ouverte));
    const QJsonObject season = QJsonDocument::fromJson(*diffusion.Api(u"/api/season"_s)).object();
    EXPECT_EQ(season.value(u"title"_s).toString(), u"Saison - Hiver"_s);
    EXPECT_EQ(season.value(u"problems"_s).toArray(), QJsonArray{u"3.run : fichier introuvable"_s});
    const QJsonObject miniZ = season.value(u"categories"_s).toArray().at(0).toObject();
    EXPECT_EQ(miniZ.value(u"name"_s).toString(), u"Mini-Z"_s);
    const QJsonObject zoe =
        miniZ.value(u"table"_s).toObject().value(u"rows"_s).toArray().at(0).toObject();
    EXPECT_EQ(zoe.value(u"cells"_s).toArray().at(1).toString(), u"Zoé"_s);
    // The 5 tells the place of the dropped result in the row, not its points.
    EXPECT_EQ(zoe.value(u"dropped"_s).toArray(), QJsonArray{5}) << "the second night's 25";
    EXPECT_EQ(QJsonDocument::fromJson(*diffusion.Api(u"/api/state"_s)).object().value(u"season"_s),
              season);
}

} // namespace
