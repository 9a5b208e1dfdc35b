#pragma once

#include "reports/UGrid.h"
#include "widgets/FDockPanel.h"

#include <QPoint>

#include <functional>

class QLabel;
class QMimeData;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TDocument;
class TNotifier;
class TSortieTables;

// Starts the drag of what a grid row carries; the program runs a real drag, tests drop it.
using TLanceGlisse = std::function<void(QWidget* source, QMimeData* donnees)>;
// A real drag of the data (owned by the drag from then on).
void LanceGlisseQt(QWidget* source, QMimeData* donnees);

// The pilots of a category on three pages (by name, by frequency, contact details), shown for
// the "Pilotes" entry of the tree. A row of the first page opens its pilot on a double click
// and can be dragged onto a series of the tree. Redrawn from the document's signals.
class TFrmLstPilotes : public TDockPage
{
    Q_OBJECT

public:
    TFrmLstPilotes(TDocument& document, TNotifier& notifier, TSortieTables& sortie,
                   TLanceGlisse lanceGlisse = LanceGlisseQt, QWidget* parent = nullptr);

    void MontrePour(const TCibleDock& cible) override;
    void Imprime() override;
    // The frequency page goes to the public screen when it is turned on over this window.
    void SetDoubleEcran(TDoubleEcran* ecran) override;

    QTabWidget& Pages() const { return *pages_; }
    QTableWidget& Grid(int page) const { return *grids_[page]; }
    QPushButton& BtAjoutPilote() const { return *btAjoutPilote_; }

signals:
    void OuvrePilote(TPilote* pilote);
    void AjoutPiloteDemande();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnecteDocument();
    void Rafraichit();
    // The frequency page to the public screen while it is shown.
    void PushDoubleEcran();
    void ApplyLanguage();
    const TGrid& GrillePage() const;
    QString LegendePage() const;
    void BtExportClick();
    void Grid1DblClick(const QPoint& point);
    QMimeData* MimeLigne(int ligne) const;

    TDocument& document_;
    TNotifier& notifier_;
    TSortieTables& sortie_;
    TLanceGlisse lanceGlisse_;
    TCategorie* categorie_ = nullptr;
    TGrid grilles_[3] = {TGrid(1, 1), TGrid(1, 1), TGrid(1, 1)};
    QPoint appui_{-1, -1}; // press waiting to become a drag; (-1, -1) when none

    QLabel* lblTitre_;
    QTabWidget* pages_;
    QTableWidget* grids_[3];
    QPushButton* btExport_;
    QPushButton* btPrint_;
    QPushButton* btAjoutPilote_;
};
