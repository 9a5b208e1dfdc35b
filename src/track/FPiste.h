#pragma once

#include "track/UPisteCategorie.h"
#include "widgets/FDockPanel.h"

class QTabWidget;
class TDocument;
class TFrmTrackBuilder;
class TNotifier;
class TTrackDialogs;

// The track window, docked for the track entry of a category: the track builder on its page
// "Tracer". The drawing is the category's own; it reaches the race only when it is saved or a
// file is chosen, never because it is shown.
class TFrmPiste : public TDockPage
{
public:
    TFrmPiste(TDocument& document, TNotifier& notifier, TTrackDialogs& dialogs,
              const QString& dossierPistes, QWidget* parent = nullptr);

    TFrmTrackBuilder& Builder() const { return *builder_; }
    TPisteCategorie& Piste() { return piste_; }

    void MontrePour(const TCibleDock& cible) override;
    // An edited track is asked about before it is left.
    void StockeEdition() override;
    void Imprime() override;
    bool PeutImprimer() const override { return true; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();

    TPisteCategorie piste_;
    QTabWidget* pages_;
    TFrmTrackBuilder* builder_;
};
