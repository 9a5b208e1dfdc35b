/*
 * Builds one big race in memory and times the model's save and load on it, first against bytes in
 * memory, then against a file in a temporary folder. The race is built before each timed loop, so
 * only the save or load itself is measured. The bytes handled are reported after the loop, which
 * lets the library print a rate to hold against the goal.
 */
#include "model/UCourse.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A big meeting: 20 categories of 50 pilots, each with 8 series of 6 rounds of 8 pilots who
// all drove 40 laps. Save and load goal: 100 MB/s or better each way.
std::unique_ptr<TCourse> LargeRace()
{
    auto course = std::make_unique<TCourse>();
    for (int c = 0; c < 20; ++c) {
        TCategorie* categorie = course->Categories.NouvelleCategorie();
        categorie->Libelle = u"Catégorie %1"_s.arg(c + 1);
        for (int p = 0; p < 50; ++p) {
            auto pilote = std::make_unique<TPilote>();
            pilote->NomPilote = u"Pilote numéro %1"_s.arg(p + 1);
            pilote->Club = u"RC Club"_s;
            pilote->Ville = u"Saint-Étienne"_s;
            pilote->Frequences = {u"27.145"_s, u"40.665"_s};
            pilote->LapZIds = {QString::number(p + 1)};
            categorie->Pilotes.Add(std::move(pilote));
        }
        for (int s = 0; s < 8; ++s) {
            TSerie* serie = categorie->NouvelleSerie();
            // The 8 series offer 64 places for 50 pilots, so the index wraps: series 6 takes
            // pilots 48, 49 and then 0 to 5, and pilots 0 to 13 each race in two series. The
            // pilots must already be in the category, since their Ids are read here.
            for (int p = 0; p < 8; ++p)
                serie->AjoutePilote(categorie->Pilotes[(s * 8 + p) % 50]->Id, 0);
            for (int m = 0; m < 6; ++m) {
                TManche* manche = serie->NouvelleManche();
                manche->Terminee = true;
                for (std::size_t p = 0; p < 8; ++p) {
                    manche->Tours[p] = 40;
                    // Times are fractions of a day, hence the division by 86400. Slot 3 laps in
                    // 7.03 s, which makes 281.2 s over its 40 laps.
                    manche->TempsParTour[p].assign(40, (7.0 + 0.01 * double(p)) / 86400.0);
                    manche->TempsTotal[p] = 40 * manche->TempsParTour[p][0];
                    manche->MeilleurTour[p] = manche->TempsParTour[p][0];
                }
            }
        }
    }
    return course;
}

void BM_SaveLargeRace(benchmark::State& state)
{
    const auto course = LargeRace();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray saved = course->ToBytes();
        bytes += saved.size();
        benchmark::DoNotOptimize(saved.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_SaveLargeRace)->Unit(benchmark::kMillisecond);

void BM_LoadLargeRace(benchmark::State& state)
{
    QByteArray bytes = LargeRace()->ToBytes();
    for (auto _ : state) {
        // A new buffer for each pass starts reading at the first byte again; the course is new
        // too, so its construction and destruction are part of the time.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TCourse course;
        course.LoadFromStream(buffer);
        benchmark::DoNotOptimize(course.Categories.Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.counters["file_MB"] = double(bytes.size()) / 1e6;
}
BENCHMARK(BM_LoadLargeRace)->Unit(benchmark::kMillisecond);

// The whole save as the program does it: temporary file flushed to the disk, .bak rotation.
void BM_SaveLargeRaceFile(benchmark::State& state)
{
    QTemporaryDir dir;
    auto course = LargeRace();
    const QString path = dir.filePath(u"large.run"_s);
    // Measured once outside the timing; the rate counts the bytes of the in-memory form.
    const qint64 size = course->ToBytes().size();
    for (auto _ : state)
        course->SaveToFile(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_SaveLargeRaceFile)->Unit(benchmark::kMillisecond);

void BM_LoadLargeRaceFile(benchmark::State& state)
{
    QTemporaryDir dir;
    auto source = LargeRace();
    const QString path = dir.filePath(u"large.run"_s);
    source->SaveToFile(path);
    const qint64 size = source->ToBytes().size();
    // One course serves every pass, so from the second pass on the load goes into a course that is
    // already filled.
    TCourse course;
    for (auto _ : state)
        course.LoadFromFile(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_LoadLargeRaceFile)->Unit(benchmark::kMillisecond);

} // namespace
