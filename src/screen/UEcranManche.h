#pragma once

#include <QObject>

class TDocument;
class TDoubleEcran;
class TEnchainement;
class THeatSession;

// The heat on the public screen, fed by the session as the live page is: the results table, its
// clock between passages and the running order, while the screen is shown (the round the cycle
// of the screen opens included). A result corrected by hand is pushed at once, without the clock.
class TEcranManche : public QObject
{
    Q_OBJECT

public:
    // The session, the document and the screen outlive the feed.
    TEcranManche(THeatSession& session, TDocument& document, TDoubleEcran& ecran,
                 QObject* parent = nullptr);

    // The heats in sequence, whose next heat's time the band shows; null for none.
    void SetEnchainement(const TEnchainement* enchainement);

private:
    void PousseBandeau();

    // The whole heat; without the clock and its colours for a correction made by hand.
    void Pousse(bool avecTemps);

    THeatSession& session_;
    TDoubleEcran& ecran_;
    const TEnchainement* enchainement_ = nullptr;
};
