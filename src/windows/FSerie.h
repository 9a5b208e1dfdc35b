#pragma once

#include "reports/UGrid.h"
#include "reports/USerieTable.h"
#include "widgets/FDockPanel.h"
#include "windows/FLstPilotes.h"

#include <QPoint>

#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class TDocument;
class TNotifier;
class TSortieTables;

// The pilots of one series with the frequency each runs on, shown for a series of the tree.
// Clicks on the small pictures of a row move the pilot up or down, remove it (after a question)
// or change its frequency; clashing frequencies are red; a row can be dragged onto another
// series of the tree. Every change goes through the document; the window redraws on its
// signals.
class TFrmSerie : public TDockPage
{
    Q_OBJECT

public:
    TFrmSerie(TDocument& document, TNotifier& notifier, TSortieTables& sortie,
              TLanceGlisse lanceGlisse = LanceGlisseQt, QWidget* parent = nullptr);

    void MontrePour(const TCibleDock& cible) override;
    void Imprime() override;
    bool PeutImprimer() const override { return true; }

    QLabel& LblTitre() const { return *lblTitre_; }
    QTableWidget& Grid() const { return *grid_; }
    QPushButton& BtAddPilote() const { return *btAddPilote_; }
    QPushButton& BtAjoutManche() const { return *btAjoutManche_; }
    QPushButton& BtExport() const { return *btExport_; }
    QPushButton& BtPrint() const { return *btPrint_; }
    QMenu& PopMnuAddPilote() const { return *popMnuAddPilote_; }
    // The clash flag of each data row, as drawn.
    const std::vector<bool>& Conflits() const { return conflits_; }

signals:
    void NouvelleMancheDemandee();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TDessinSerie;

    void ConnecteDocument();
    void ShowSerie();
    void PushDoubleEcran();
    void Vide();
    void ApplyLanguage();
    TLigneZones ZonesLigne(int ligne) const;
    void GridMouseDown(const QPoint& point);
    void BtAddPiloteClick();
    void AjoutePilote(std::int32_t id);
    void BtExportClick();
    QMimeData* MimeLigne(int ligne) const;

    TDocument& document_;
    TNotifier& notifier_;
    TSortieTables& sortie_;
    TLanceGlisse lanceGlisse_;
    TCategorie* categorie_ = nullptr;
    TSerie* serie_ = nullptr;
    TGrid grille_{4, 1};
    std::vector<bool> conflits_;
    QPoint appui_{-1, -1}; // press waiting to become a drag; (-1, -1) when none

    QLabel* lblTitre_;
    QTableWidget* grid_;
    QPushButton* btAddPilote_;
    QMenu* popMnuAddPilote_;
    QPushButton* btAjoutManche_;
    QPushButton* btExport_;
    QPushButton* btPrint_;
};
