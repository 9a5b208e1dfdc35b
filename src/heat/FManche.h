#pragma once

#include "heat/FPanneauAudit.h"
#include "heat/UHeatTables.h"
#include "widgets/FDockPanel.h"

#include <array>
#include <functional>
#include <optional>

class TCachePhotos;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
struct THeatView;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableView;
class TDocument;
class TEnchainement;
class TFrameSource;
class TFrmWebCam;
class TSortieTables;
class TNotifier;
class TCategorie;
class THeatEngine;
class THeatSession;
class TManche;
enum class THeatChange;

// The heat window, a view of the heat session: the round it holds, its results, lap times and
// running order, the start and stop buttons, the car buttons, the clocks and the LapZ box. It
// draws what the session and its tables say and sends it every click and key as a command. With a
// webcam, the "webcam" box opens the webcam window in its own tab, whose detections give the
// passage instants of the keys.
class TFrmManche : public TDockPage
{
public:
    // The webcam source, when given, outlives the window; without one there is no webcam box.
    TFrmManche(TDocument& document, THeatSession& session, TNotifier& notifier,
               TSortieTables& sortie, TFrameSource* webcam = nullptr, QWidget* parent = nullptr);
    ~TFrmManche() override;

    void MontrePour(const TCibleDock& cible) override;
    // An open correction is applied to its round before the page is left.
    void StockeEdition() override;
    // The results and lap times of the round, through the print dialog.
    void Imprime() override;
    bool PeutImprimer() const override { return true; }
    // The results and lap times written as HTML or CSV to the file the dialog chose.
    void Exporte();
    // Pushes the round to the public screen each time it is drawn, while the screen is shown.
    // A fault told during the heat (a save, the journal, a device), shown above the tables
    // without stopping anything, until the next start.
    void MontreAvis(const QString& texte);
    // The car photos drawn beside the names of the results and of the running order; they
    // outlive the window. Null: none.
    void SetPhotos(TCachePhotos* photos);
    const QLabel& LblAvis() const { return *lblAvis_; }

    QLabel& LblTitre() const { return *lblTitre_; }
    QLabel& LblOrdre() const { return *lblOrdre_; }
    // Manual correction of a finished round's laps and total times.
    QPushButton& BtModif() const { return *btModif_; }
    QPushButton& BtPrint() const { return *btPrint_; }
    QPushButton& BtExport() const { return *btExport_; }
    QTableView& Grid() const { return *grid_; }
    QTableView& Grid2() const { return *grid2_; }
    QTableView& GridOrdre() const { return *gridOrdre_; }
    QTabWidget& PageControl() const { return *pageControl_; }
    // The evolution and position graphs.
    QWidget& ImgGraph() const { return *tabGraph_; }
    QWidget& ImgGraph2() const { return *tabGraph2_; }
    QPushButton& BtDepart() const { return *btDepart_; }
    QPushButton& BtArrivee() const { return *btArrivee_; }
    // The race director's red flag (also the F12 key and the car buttons' red one), its
    // restart and the restart of the whole heat.
    QPushButton& BtDrapeau() const { return *btDrapeau_; }
    QPushButton& BtDrapeauVoitures() const { return *btDrapeauVoitures_; }
    QPushButton& BtReprise() const { return *btReprise_; }
    QPushButton& BtRecommence() const { return *btRecommence_; }
    // The red band over the tables while the red flag is out.
    QLabel& LblDrapeau() const { return *lblDrapeau_; }
    // The heats in sequence: the next heat's time, with pause, skip and start now, while a
    // round waits. Null for none.
    void SetEnchainement(TEnchainement* enchainement);
    QLabel& LblEnchainement() const { return *lblEnchainement_; }
    QPushButton& BtPauseEnchainement() const { return *btPauseEnchainement_; }
    QPushButton& BtSauteManche() const { return *btSauteManche_; }
    QPushButton& BtDemarreMaintenant() const { return *btDemarreMaintenant_; }
    // Car button "1" to "16": index 0 to 15.
    QPushButton& Bouton(int index) const { return *boutons_.at(static_cast<std::size_t>(index)); }
    QWidget& PanelBt() const { return *panelBt_; }
    QLabel& LblTpsEcoule() const { return *lblTpsEcoule_; }
    QLabel& LblAppareils() const { return *lblAppareils_; }
    QLabel& LblTpsRestant() const { return *lblTpsRestant_; }
    QGroupBox& GroupBoxLapZ() const { return *groupBoxLapZ_; }
    QLabel& LbLapZ() const { return *lbLapZ_; }
    QLabel& LbLapZNum() const { return *lbLapZNum_; }
    QCheckBox& CbWebCam() const { return *cbWebCam_; }
    // Shown with the LapZ setting on, before a round's heat; opens the transponder check.
    QPushButton& BtnTestLapZ() const { return *btnTestLapZ_; }
    // The transponder check of the round, in the category of its pilots; unset: nothing.
    std::function<void(TCategorie&, TManche&)> OnTestLapZ;
    QWidget& TabWebcam() const { return *tabWebcam_; }
    // The webcam detections waiting for a key, as times since the start.
    QListWidget& ListBox1() const { return *listBox1_; }
    // The lap audit's flags of the round, beside the lap times, shown while there are some;
    // "Corriger" makes the suggestion of the chosen lap flag, "Ignorer" dismisses the flag.
    TPanneauAudit& PanelAudit() const { return *panneauAudit_; }
    QListWidget& ListAudit() const { return panneauAudit_->Liste(); }
    QPushButton& BtCorrigeAlerte() const { return panneauAudit_->BtCorrige(); }
    QPushButton& BtEcarteAlerte() const { return panneauAudit_->BtEcarte(); }
    // The open webcam window; null while the box is clear or the round finished.
    TFrmWebCam* FrmWebCam() const { return frmWebCam_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreeZones();
    void ApplyLanguage();
    void OnChange(THeatChange change);
    void RefreshHeat();
    // The states of the links the heat counts with, as the device hub tells them.
    void MontreAppareils();
    void RefreshOrdre();
    // The round changed outside a heat (a correction, an undo): every table is drawn again.
    void Redessine();
    void RefreshClock();
    void RefreshLapZ();
    // The rows of the results and order tables for their present heights, and their names'
    // columns for their present widths.
    void AjusteLignes();
    // The cars of the held round.
    int Voitures() const;
    // The results and running order again for the roles that follow the clock: cars just past
    // the line, finished cars.
    void Colore();
    void AppliqueEtat();
    void OnRunning();
    void BtDepartClick();
    void BtRecommenceClick();
    void MontreDrapeau();
    void MontreEnchainement();
    // Opens the webcam window while the box is ticked and the round can still run, closes it
    // otherwise.
    void AppliqueWebcam();
    void RefreshPassages();
    void BtModifToggled(bool on);
    // A cell of "Tours" (col 3) or "Temps" (col 4) edited by hand; the grid then shows what the
    // round holds, corrected or not.
    void Corrige(int slot, int col, const QString& texte);
    // The key if the heat takes it: true when it was for the heat.
    bool CleManche(const QKeyEvent& key, bool transmettre);

    TDocument& document_;
    THeatSession& session_;
    const THeatEngine& engine_;
    TNotifier& notifier_;
    TSortieTables& sortie_;
    TFrameSource* webcam_;
    TLapTimesTable tempsParTour_;

    QLabel* lblTitre_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* lblId_ = nullptr;
    QLabel* lblNum_ = nullptr;
    QLabel* lblOrdre_ = nullptr;
    QLabel* lblAvis_ = nullptr;
    QPushButton* btModif_ = nullptr;
    QSplitter* splitter1_ = nullptr;
    QTableView* grid_ = nullptr;
    QTabWidget* pageControl_ = nullptr;
    QWidget* tabGrid_ = nullptr;
    QWidget* tabGraph_ = nullptr;
    QWidget* tabGraph2_ = nullptr;
    QWidget* tabGraph3_ = nullptr;
    QWidget* tabWebcam_ = nullptr;
    QScrollArea* webcamHost_ = nullptr;
    QListWidget* listBox1_ = nullptr;
    TPanneauAudit* panneauAudit_ = nullptr;
    QCheckBox* cbWebCam_ = nullptr;
    QPushButton* btnTestLapZ_ = nullptr;
    QLabel* lblAppareils_ = nullptr;
    TFrmWebCam* frmWebCam_ = nullptr;
    QTableView* grid2_ = nullptr;
    QTableView* gridOrdre_ = nullptr;
    QWidget* panelBt_ = nullptr;
    std::array<QPushButton*, 16> boutons_{};
    QLabel* lblTpsEcoule_ = nullptr;
    QLabel* lblTpsRestant_ = nullptr;
    QPushButton* btDepart_ = nullptr;
    QPushButton* btArrivee_ = nullptr;
    QPushButton* btDrapeau_ = nullptr;
    QPushButton* btDrapeauVoitures_ = nullptr;
    QPushButton* btReprise_ = nullptr;
    QPushButton* btRecommence_ = nullptr;
    QLabel* lblDrapeau_ = nullptr;
    TEnchainement* enchainement_ = nullptr;
    QWidget* panelEnchainement_ = nullptr;
    QLabel* lblEnchainement_ = nullptr;
    QPushButton* btPauseEnchainement_ = nullptr;
    QPushButton* btSauteManche_ = nullptr;
    QPushButton* btDemarreMaintenant_ = nullptr;
    QPushButton* btPrint_ = nullptr;
    QPushButton* btExport_ = nullptr;
    QGroupBox* groupBoxLapZ_ = nullptr;
    QLabel* lbLapZ_ = nullptr;
    QLabel* lbLapZNum_ = nullptr;
};
