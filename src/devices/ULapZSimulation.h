#pragma once

#include "devices/ULapZReceiverSim.h"
#include "devices/USerialTransport.h"

#include <QTimer>

#include <functional>
#include <random>
#include <vector>

class TClock;

// The program's own receiver for those who have none (a demonstration, a first evening at
// home): the LapZ link opens it as it opens a serial port, under this device name.
QString DeviceSimulation();
bool EstSimulation(const QString& device);

// The cars of the heat as the simulated receiver sees them: each carries its transponder and
// laps at a pace of its own, give or take a little; now and then a crossing is not seen, as a
// transponder held too low or a car on its roof, so that the lap audit has something to find.
class TVoituresSimulees : public TSimulatedCrossings
{
public:
    // The transponders of the heat's cars, asked at every start.
    using TTranspondeurs = std::function<std::vector<int>()>;

    TVoituresSimulees(TTranspondeurs transpondeurs, std::mt19937& random,
                      double probabiliteManque = 0.03);

    void Restart() override;
    std::optional<TSimPassage> Peek() const override;
    void Pop() override;

    // The crossings of this heat that were not sent, by the time the car crossed.
    const std::vector<TSimPassage>& Manques() const { return manques_; }

private:
    struct TVoiture
    {
        int id = 0;
        std::int64_t tourMs = 0; // the car's pace
        std::int64_t prochain = 0;
        bool vueAuTourPrecedent = true;
    };
    std::int64_t Tour(const TVoiture& voiture);
    std::vector<TVoiture>::const_iterator Premiere() const;

    TTranspondeurs transpondeurs_;
    std::mt19937& random_;
    double probabiliteManque_;
    std::vector<TVoiture> voitures_;
    std::vector<TSimPassage> manques_;
};

// The serial line to the simulated receiver: what the link writes reaches it at once, its
// frames come back at the beat of a timer (or of Avance, for a test's fake clock), timed by
// the program's clock as a receiver's own clock would run.
class TTransportSimule : public TSerialTransport
{
public:
    static constexpr int BeatMs = 20;

    TTransportSimule(const TClock& clock, TVoituresSimulees::TTranspondeurs transpondeurs,
                     std::uint32_t graine = std::random_device{}());

    QList<TSerialPortEntry> PresentPorts() const override { return {}; }
    void Open(const QString& device, int baudRate) override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    bool Purge() override;
    bool Write(const QByteArray& bytes) override;
    QByteArray ReadAll() override;

    // Hands the link what the receiver has sent by now.
    void Avance();
    const TVoituresSimulees& Voitures() const { return voitures_; }

private:
    const TClock& clock_;
    std::mt19937 random_;
    TVoituresSimulees voitures_;
    TLapZReceiverSim recepteur_;
    QByteArray recu_;
    QTimer beat_;
    bool open_ = false;
};

// The LapZ link's line: a serial port, or the simulated receiver when its device is the
// simulation's.
class TTransportAvecSimulation : public TSerialTransport
{
public:
    TTransportAvecSimulation(TSerialTransport& port, TSerialTransport& simulation);

    QList<TSerialPortEntry> PresentPorts() const override { return port_.PresentPorts(); }
    void Open(const QString& device, int baudRate) override;
    void Close() override { actif_->Close(); }
    bool IsOpen() const override { return actif_->IsOpen(); }
    bool Purge() override { return actif_->Purge(); }
    bool Write(const QByteArray& bytes) override { return actif_->Write(bytes); }
    QByteArray ReadAll() override { return actif_->ReadAll(); }

private:
    void Relaie(TSerialTransport& transport);

    TSerialTransport& port_;
    TSerialTransport& simulation_;
    TSerialTransport* actif_;
};
