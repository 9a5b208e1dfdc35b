#pragma once

#include "devices/UPassageSource.h"

class TLapZ;

// The LapZ receiver as a passage source. It is the only writer of the link's handlers: every
// window that wants the receiver's passages or transponder reads listens to its signals.
class TLapZSource : public TPassageSource
{
    Q_OBJECT

public:
    // The link outlives the source.
    explicit TLapZSource(TLapZ& lapZ, QObject* parent = nullptr);
    ~TLapZSource() override;

    const TDevice& Device() const override;
    bool SignaleSesPertes() const override { return true; }
    TLapZ& Link() const { return lapZ_; }
    bool Revient() override;
    // Asks the receiver for the transponder at it, or has it write one: the answer comes as
    // IdLu or IdEcrit. False, and nothing sent, while the link is closed or refuses it.
    bool DemandeId();
    bool EcritId(int id);

signals:
    void IdLu(int id);    // -1: no transponder at the receiver
    void IdEcrit(int id); // -1: the write failed

protected:
    void DoStart(bool restart) override;
    void DoStop() override;

private:
    TLapZ& lapZ_;
};
