#pragma once

#include "devices/UPassageSource.h"

// What the program's own windows enter as passages: the marshal's keys, the car buttons, the
// webcam window's detections. It has no device of its own: it is ready whenever it is started,
// and what is sent while it is not started goes nowhere.
class TSourceSaisie : public TPassageSource
{
    Q_OBJECT

public:
    explicit TSourceSaisie(TOriginePassage kind, QObject* parent = nullptr);

    const TDevice& Device() const override { return device_; }
    bool EnMarche() const override { return started_; }

    // One passage: the key's name or character, the button's number, the zone.
    void Envoie(const QString& brut);

protected:
    void DoStart(bool restart) override;
    void DoStop() override;

private:
    // Always ready: a keyboard or a button is never lost.
    class TPret : public TDevice
    {
    public:
        TPret();
    };
    TPret device_;
    bool started_ = false;
};
