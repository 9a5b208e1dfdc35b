#include "HeatRace.h"
#include "devices/USound.h"
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/WaitFor.h"
#include "heat/FManche.h"
#include "heat/UHeatSession.h"
#include "live/ULiveDiffusion.h"
#include "live/ULiveServeur.h"
#include "reports/FSortie.h"
#include "support/Time_.h"
#include "support/UChemin.h"
#include "support/USettings.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class TSilence : public TSoundPlayer
{
public:
    void PlaySoundFile(const QString&) override {}
};

// A heat of the twenty cars of RoundOfTwentyCars, shown in its window (or without one), with
// the live results served on the loopback to clients WebSocket clients (none: no server at all).
struct THeatEnDirect
{
    explicit THeatEnDirect(int clients, bool avecFenetre = true)
    {
        Settings().QualifParam.TypeCourse = 2;
        Settings().QualifParam.TypeDepart = 1;
        clock.SetNow(46000.5);
        manche = &RoundOfTwentyCars(document.Course());
        if (avecFenetre) {
            fenetre = std::make_unique<TFrmManche>(document, session, quiet, sortie);
            fenetre->resize(1024, 700);
            fenetre->show();
        }
        TCategorie* categorie = document.Course().Categories[0];
        session.Ouvre(*categorie, *categorie->Series[0], *manche);
        if (fenetre)
            fenetre->MontrePour({});
        if (clients > 0) {
            diffusion = std::make_unique<TLiveDiffusion>(document, session);
            serveur = std::make_unique<TLiveServeur>(
                *diffusion, Join(Chemin().DossierProgramme(), u"Language\\"_s));
            QObject::connect(diffusion.get(), &TLiveDiffusion::EtatChange, serveur.get(),
                             &TLiveServeur::Diffuse);
            TLiveConfig config;
            config.adresse = QHostAddress::LocalHost;
            config.port = 0;
            serveur->Demarre(config);
            for (int i = 0; i < clients; ++i) {
                sockets.push_back(std::make_unique<QWebSocket>());
                sockets.back()->open(QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(serveur->Port())));
            }
            WaitFor([&] { return serveur->ClientsDirect() == clients; });
        }
        session.Demarre();
    }
    ~THeatEnDirect() { session.Arrete(); }

    // Car slot crosses the line apres ms after now.
    void Passe(int slot, std::int64_t apres)
    {
        const TDateTime now = clock.Now();
        clock.SetNow(now + MillisecondsToDateTime(apres));
        session.Bouton(slot);
        clock.SetNow(now);
    }

    TFakeNotifier quiet;
    TDocument document{quiet};
    TFakeClock clock;
    TSilence silence;
    THeatSession session{document, clock, silence, quiet};
    TQtSortieTables sortie;
    std::unique_ptr<TFrmManche> fenetre;
    TManche* manche = nullptr;
    std::unique_ptr<TLiveDiffusion> diffusion;
    std::unique_ptr<TLiveServeur> serveur;
    std::vector<std::unique_ptr<QWebSocket>> sockets;
};

QChar Touche(int slot)
{
    return slot < 9 ? QChar(u'1' + slot) : QChar(56 + slot);
}

// One passage through the heat session and, with range(1), the shown heat window, with the
// live results served to range(0) WebSocket clients (0: no server). Goal: with 100 clients,
// within 20 µs of the same without the server (the "passage" counters; the session alone shows
// what the live results add, free of the window's repaint noise). The states go out on the
// event loop, run between the timed passages as the program runs it between two passages.
void BM_PassageEnDirect(benchmark::State& state)
{
    THeatEnDirect heat(static_cast<int>(state.range(0)), state.range(1) != 0);
    const auto repeint = [&heat] {
        if (heat.fenetre)
            heat.fenetre->repaint();
    };
    for (int lap = 0; lap < 100; ++lap) {
        heat.clock.Advance(10000);
        for (int slot = 0; slot < 20; ++slot)
            heat.Passe(slot, slot * 37);
    }
    repeint();
    for (auto _ : state) {
        for (int slot = 0; slot < 20; ++slot) {
            heat.clock.Advance(500);
            heat.Passe(slot, 10000);
            repeint();
        }
        state.PauseTiming();
        for (int slot = 0; slot < 20; ++slot) {
            heat.session.Caractere(QChar(8));
            heat.session.Caractere(Touche(slot));
        }
        repeint();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["passage"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 20,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PassageEnDirect)
    ->ArgsProduct({{0, 100}, {1, 0}})
    ->ArgNames({"clients", "window"})
    ->Unit(benchmark::kMillisecond);

struct TPassagePrevu
{
    std::int64_t ms; // heat time
    int slot;
};

// Eight cars lapping in 9 to 11 s for five minutes, the same every run.
std::vector<TPassagePrevu> HeatScripte()
{
    std::vector<TPassagePrevu> passages;
    unsigned graine = 12345;
    for (int slot = 0; slot < 8; ++slot) {
        std::int64_t ms = 2000 + slot * 250;
        while (ms < 300000) {
            passages.push_back({ms, slot});
            graine = graine * 1103515245u + 12345u;
            ms += 9000 + static_cast<std::int64_t>((graine >> 16) % 2000);
        }
    }
    std::sort(passages.begin(), passages.end(),
              [](const TPassagePrevu& a, const TPassagePrevu& b) { return a.ms < b.ms; });
    return passages;
}

// From a passage to the state that holds it at a WebSocket client, over a scripted five-minute
// heat of eight cars played range(0) times faster than real time, 100 clients connected.
// Goal: p99 at most 200 ms (the "p99_ms" counter at speed 1; faster speeds are harder).
void BM_LatenceEnDirect(benchmark::State& state)
{
    const int vitesse = static_cast<int>(state.range(0));
    const std::vector<TPassagePrevu> script = HeatScripte();
    std::vector<double> latences;
    for (auto _ : state) {
        THeatEnDirect heat(100, false);
        heat.manche->NbTours = 1000000;
        QElapsedTimer horloge;
        // Per car, the passages not yet seen: the lap count they made and their instant.
        std::vector<std::deque<std::pair<int, qint64>>> attente(20);
        QWebSocket& mesure = *heat.sockets.front();
        QObject::connect(&mesure, &QWebSocket::textMessageReceived, [&](const QString& texte) {
            const qint64 maintenant = horloge.nsecsElapsed();
            const QJsonArray voitures =
                QJsonDocument::fromJson(texte.toUtf8()).object()[u"heat"_s][u"cars"_s].toArray();
            for (const QJsonValue& voiture : voitures) {
                auto& file = attente[static_cast<std::size_t>(voiture[u"car"_s].toInt() - 1)];
                while (!file.empty() && file.front().first <= voiture[u"laps"_s].toInt()) {
                    latences.push_back(static_cast<double>(maintenant - file.front().second) / 1e6);
                    file.pop_front();
                }
            }
        });
        const TDateTime depart = heat.clock.Now();
        horloge.start();
        std::size_t prochain = 0;
        QTimer pas;
        pas.setInterval(1);
        QObject::connect(&pas, &QTimer::timeout, [&] {
            const qint64 ecoule = horloge.elapsed() * vitesse;
            while (prochain < script.size() && script[prochain].ms <= ecoule) {
                const TPassagePrevu& p = script[prochain++];
                heat.clock.SetNow(depart + MillisecondsToDateTime(p.ms));
                const qint64 instant = horloge.nsecsElapsed();
                const int avant = heat.manche->Tours[static_cast<std::size_t>(p.slot)];
                heat.session.Bouton(p.slot);
                // A crossing that counts no lap (the first one) changes nothing to be seen.
                const int apres = heat.manche->Tours[static_cast<std::size_t>(p.slot)];
                if (apres != avant)
                    attente[static_cast<std::size_t>(p.slot)].push_back({apres, instant});
            }
        });
        pas.start();
        WaitFor(
            [&] {
                return prochain == script.size() &&
                       std::all_of(attente.begin(), attente.end(),
                                   [](const auto& file) { return file.empty(); });
            },
            static_cast<int>(320000 / vitesse) + 5000);
    }
    std::sort(latences.begin(), latences.end());
    const auto rang = [&](double part) {
        return latences.empty()
                   ? 0.0
                   : latences[std::min(latences.size() - 1,
                                       static_cast<std::size_t>(part * latences.size()))];
    };
    state.counters["passages"] = static_cast<double>(latences.size());
    state.counters["p50_ms"] = rang(0.50);
    state.counters["p99_ms"] = rang(0.99);
    state.counters["max_ms"] = latences.empty() ? 0.0 : latences.back();
}

BENCHMARK(BM_LatenceEnDirect)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
