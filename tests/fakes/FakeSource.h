#pragma once

#include "devices/UPassageSource.h"

#include <QStringList>

// A passage source a test drives: it records its starts and stops, fails when told to, comes
// back when told to, and sends the passages the test gives it.
class TFakeSource : public TPassageSource
{
public:
    class TLien : public TDevice
    {
    public:
        using TDevice::Fail;
        using TDevice::SetState;
        using TDevice::TDevice;
    };

    explicit TFakeSource(TOriginePassage kind, const QString& appareil)
        : TPassageSource(kind)
        , lien(appareil)
    {
        connect(&lien, &TDevice::EtatChange, this, &TFakeSource::SignaleEtat);
    }

    const TDevice& Device() const override { return lien; }

    void Envoie(const QString& brut, std::optional<int> recepteurMs = std::nullopt)
    {
        emit Passage({Kind(), brut, recepteurMs});
    }

    // The device lost comes back when the heat asks, once revient is set.
    bool Revient() override
    {
        if (!revient)
            return false;
        lien.SetState(TDeviceState::Running);
        return true;
    }

    TLien lien;
    QStringList calls;
    bool failStart = false;
    bool revient = false;

protected:
    void DoStart(bool restart) override
    {
        calls << (restart ? QStringLiteral("Start") : QStringLiteral("Reprise"));
        if (failStart)
            lien.Fail(QStringLiteral("ne démarre pas"));
        else
            lien.SetState(TDeviceState::Running);
    }
    void DoStop() override
    {
        calls << QStringLiteral("Stop");
        lien.SetState(TDeviceState::Ready);
    }
};
