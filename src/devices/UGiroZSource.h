#pragma once

#include "devices/UPassageSource.h"

class TGiroZ;

// The GiroZ receiver as a passage source: its lane is the passage's raw identity.
class TGiroZSource : public TPassageSource
{
    Q_OBJECT

public:
    // The link outlives the source.
    explicit TGiroZSource(TGiroZ& giroZ, QObject* parent = nullptr);
    ~TGiroZSource() override;

    const TDevice& Device() const override;

protected:
    void DoStart(bool restart) override;
    void DoStop() override;

private:
    TGiroZ& giroZ_;
};
