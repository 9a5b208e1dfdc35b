/*
 * Plays the cars of a heat and passes their crossings through a software receiver that the link
 * drives like a serial port. Bytes written go straight to the receiver; each timer beat then
 * advances it, moves the output that is due into a read buffer and signals the arrival. Cars and
 * receiver draw from one random generator, so the order of their draws shapes a run. A further
 * transport sends calls to the real port or to the simulated one, chosen by device name when
 * opening.
 */
#include "devices/ULapZSimulation.h"

#include "support/Time_.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString DeviceSimulation()
{
    return u"simulation"_s;
}

bool EstSimulation(const QString& device)
{
    return device == DeviceSimulation();
}

TVoituresSimulees::TVoituresSimulees(TTranspondeurs transpondeurs, std::mt19937& random,
                                     double probabiliteManque)
    : transpondeurs_(std::move(transpondeurs))
    , random_(random)
    , probabiliteManque_(probabiliteManque)
{
}

void TVoituresSimulees::Restart()
{
    voitures_.clear();
    manques_.clear();
    // Club cars on an indoor track: laps of 8 to 12 seconds, the first crossing within the
    // first lap as the cars leave the grid one after the other.
    std::uniform_int_distribution<std::int64_t> allure(8000, 12000);
    for (const int id : transpondeurs_ ? transpondeurs_() : std::vector<int>{}) {
        TVoiture voiture;
        voiture.id = id;
        voiture.tourMs = allure(random_);
        // A car with a pace of 10000 ms first crosses between 2500 and 10000 ms.
        voiture.prochain = std::uniform_int_distribution<std::int64_t>(voiture.tourMs / 4,
                                                                       voiture.tourMs)(random_);
        voitures_.push_back(voiture);
    }
}

// Varies the pace by up to a twentieth either way: 10000 ms gives 9500 to 10500. The result stays
// positive, so a car's next crossing always moves forward.
std::int64_t TVoituresSimulees::Tour(const TVoiture& voiture)
{
    const std::int64_t ecart = voiture.tourMs / 20;
    return voiture.tourMs + std::uniform_int_distribution<std::int64_t>(-ecart, ecart)(random_);
}

// On equal times the car listed first wins. With no cars this is the end iterator, so callers test
// for emptiness before using it.
std::vector<TVoituresSimulees::TVoiture>::const_iterator TVoituresSimulees::Premiere() const
{
    return std::min_element(
        voitures_.begin(), voitures_.end(),
        [](const TVoiture& a, const TVoiture& b) { return a.prochain < b.prochain; });
}

std::optional<TSimPassage> TVoituresSimulees::Peek() const
{
    if (voitures_.empty())
        return std::nullopt;
    const auto premiere = Premiere();
    return TSimPassage{premiere->prochain, premiere->id};
}

void TVoituresSimulees::Pop()
{
    if (voitures_.empty())
        return;
    TVoiture& voiture = voitures_[static_cast<std::size_t>(Premiere() - voitures_.begin())];
    // Moved on before the draw below, so a miss concerns the coming crossing, not the one just
    // taken.
    voiture.prochain += Tour(voiture);
    // A missed crossing is never the first nor follows another: the audit judges a lap against
    // the car's usual lap, which it needs a few laps to know.
    if (voiture.vueAuTourPrecedent && voiture.prochain > 3 * voiture.tourMs &&
        std::bernoulli_distribution(probabiliteManque_)(random_)) {
        manques_.push_back({voiture.prochain, voiture.id});
        // Skipping the missed crossing leaves a gap of about two laps: with a pace of 10000 ms,
        // one seen at 30000 and one missed at 40000 put the next near 50000.
        voiture.prochain += Tour(voiture);
        // Blocks a miss at the next Pop, which sets the flag again; a car is thus seen at least
        // twice between two misses.
        voiture.vueAuTourPrecedent = false;
        return;
    }
    voiture.vueAuTourPrecedent = true;
}

// The generator is declared before the cars, and the cars before the receiver, because the later
// members keep references to the earlier ones.
TTransportSimule::TTransportSimule(const TClock& clock,
                                   TVoituresSimulees::TTranspondeurs transpondeurs,
                                   std::uint32_t graine)
    : clock_(clock)
    , random_(graine)
    , voitures_(std::move(transpondeurs), random_)
    , recepteur_(TReceiverBehaviour{}, voitures_, random_)
{
    beat_.setInterval(BeatMs);
    QObject::connect(&beat_, &QTimer::timeout, [this] { Avance(); });
}

// Neither opening nor closing sends the receiver a command, so whether its clock runs carries over
// a reopening.
void TTransportSimule::Open(const QString&, int)
{
    open_ = true;
    recu_.clear();
    beat_.start();
}

void TTransportSimule::Close()
{
    open_ = false;
    beat_.stop();
    recu_.clear();
    recepteur_.Output().clear();
}

bool TTransportSimule::Purge()
{
    recu_.clear();
    recepteur_.Output().clear();
    return open_;
}

bool TTransportSimule::Write(const QByteArray& bytes)
{
    if (!open_)
        return false;
    // An answer waits in the receiver's output until a later beat; it cannot be read as soon as
    // this returns.
    recepteur_.Receive(bytes, clock_.Tick());
    return true;
}

QByteArray TTransportSimule::ReadAll()
{
    return std::exchange(recu_, {});
}

void TTransportSimule::Avance()
{
    if (!open_)
        return;
    const std::int64_t maintenant = clock_.Tick();
    recepteur_.Advance(maintenant);
    auto& sortie = recepteur_.Output();
    bool arrive = false;
    // Stops at the first piece not yet due, which keeps the bytes in order even when a frame was
    // split.
    while (!sortie.empty() && sortie.front().AtMs <= maintenant) {
        recu_ += sortie.front().Bytes;
        sortie.pop_front();
        arrive = true;
    }
    // Called once per beat and after the loop, as the handler may read, write or close and so
    // change both buffers.
    if (arrive && OnDataArrived)
        OnDataArrived();
}

TTransportAvecSimulation::TTransportAvecSimulation(TSerialTransport& port,
                                                   TSerialTransport& simulation)
    : port_(port)
    , simulation_(simulation)
    , actif_(&port)
{
    Relaie(port_);
    Relaie(simulation_);
}

// Takes over the handlers of both lines for good; the one not in use is silenced by the comparison
// with actif_.
void TTransportAvecSimulation::Relaie(TSerialTransport& transport)
{
    transport.OnDataArrived = [this, &transport] {
        if (actif_ == &transport && OnDataArrived)
            OnDataArrived();
    };
    transport.OnLost = [this, &transport](const QString& raison) {
        if (actif_ == &transport && OnLost)
            OnLost(raison);
    };
}

void TTransportAvecSimulation::Open(const QString& device, int baudRate)
{
    TSerialTransport& voulu = EstSimulation(device) ? simulation_ : port_;
    if (actif_ != &voulu && actif_->IsOpen())
        actif_->Close();
    // Switched before opening, so if Open throws, later calls already address the requested line.
    actif_ = &voulu;
    actif_->Open(device, baudRate);
}
