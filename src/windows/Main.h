#pragma once

#include "document/UMainTree.h"
#include "heat/URotation.h"
#include "windows/FActions.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>

class THeatSession;
class QLabel;
class QMenu;
class QTimer;
class QTreeWidgetItem;
class TCategorie;
class TDockPanel;
class TDocument;
class TDoubleEcran;
class TFrmDoubleEcran;
class TFileCommands;
class TFileDialogs;
class TGiroZ;
class TLapZ;
class TManche;
class TNotifier;
class TPilote;
class TRaceTree;
class TRegKey;

// The main window: the race tree on the left, the window of the selected entry on the right,
// the menus, tool bar and status bar. It wires them to the race document, which does every
// change; the store, the box notifier, the file dialogs and the device links are given to it and
// outlive it.
class TFMain : public QMainWindow
{
public:
    TFMain(TDocument& document, TRegKey& reg, TNotifier& notifier, TFileDialogs& dialogs,
           TLapZ* lapZ = nullptr, TGiroZ* giroZ = nullptr);
    ~TFMain() override;

    // A fault told during a heat, in the status bar for a while.
    void MontreAvis(const QString& texte);

    TDocument& Document() const { return document_; }
    QAction& Action(TActionId id) const { return actions_[id]; }
    TRaceTree& Tree() const { return *tree_; }
    TDockPanel& Dock() const { return *dock_; }
    TFileCommands& Fichiers() const { return *fichiers_; }
    QMenu& MenuFichier() const { return *mnuFichier_; }
    QMenu& MenuEdition() const { return *mnuEdition_; }
    QMenu& MenuArbre() const { return *menuArbre_; }
    QLabel& PanneauStatus(int index) const { return *status_[index]; }
    // The public screen on the second monitor: what is pushed to it and its window.
    TDoubleEcran& DoubleEcran() const { return *doubleEcran_; }
    TFrmDoubleEcran& FrmDoubleEcran() const { return *frmDoubleEcran_; }
    // The automatic cycle of the public screen: its timer runs while the screen is shown, and
    // each beat shows the next page of the category whose series were selected last.
    QTimer& TimerDoubleEcran() const { return *timerDoubleEcran_; }
    const TRotation& Rotation() const { return rotation_; }
    void TimerDoubleEcranTimer();

    // A later window plugs its command into a tool entry ("Options", lap records, training,
    // pilot bank, About); until then the entry stays disabled.
    enum class TOutil { Options, LapRecord, LapRecordLapZ, Training, BankPilote, About };
    void SetOutil(TOutil outil, std::function<void()> commande);
    // The heat session, stopped when the window closes; null: none.
    void SetSession(THeatSession* session) { session_ = session; }
    // Selects the category's entry of the tree (a category a window has just made).
    void SelectionneCategorie(TCategorie* categorie);
    // Selects the pilot's entry of the tree and opens it (a pilot chosen in a list).
    void SelectionnePilote(TPilote* pilote);
    // The round's entry, which shows the heat window.
    void SelectionneManche(TManche* manche);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnecteActions();
    void CreeMenus();
    void CreeToolBar();
    void CreeZones();
    void ConnecteDocument();
    void FirstActivation();
    void EveryActivation();
    void TranslateUI();
    void UpdateStatusBar();
    void UpdateOutils();
    // The Edit menu's entries name the command they take back or make again.
    void UpdateHistorique();
    void ChangeLangue(const QString& langue);
    void CreeDoubleEcran();
    // "Série" (page 0) or "Course" (page 1) checked or unchecked under "Double écran".
    void CheckDoubleEcran(int page, bool coche);
    // The entries are checked for the page shown, enabled while a second monitor is present.
    void UpdateDoubleEcran();

    // What the right-click and the selection enable for this entry.
    void EnableActionsFor(const QTreeWidgetItem* item);
    void OnSelection(QTreeWidgetItem* item);
    void OnMenuArbre(QTreeWidgetItem* item, const QPoint& global);
    void CacheEditeurPilote();
    // Leaves nothing selected once the selected entry was deleted.
    void ApresSuppression(bool supprime);
    TCibleDock Courante() const;

    void NouvelleCategorie();
    void Renommer();
    void SupprimerCategorie();
    void AjoutPilote();
    void SupprimerPilote();
    void AjoutSerie();
    void CreerSeries();
    void AjoutManche();
    void SupprimerSerie();
    void SupprimerManche();

    TDocument& document_;
    THeatSession* session_ = nullptr;
    TRegKey& reg_;
    TNotifier& notifier_;
    TLapZ* lapZ_;
    TGiroZ* giroZ_;
    TActions actions_;
    bool firstActivation_ = true;
    std::map<TOutil, bool> outilsBranches_;

    TRaceTree* tree_ = nullptr;
    TDockPanel* dock_ = nullptr;
    std::unique_ptr<TFileCommands> fichiers_;
    QMenu* mnuFichier_ = nullptr;
    QMenu* mnuEdition_ = nullptr;
    QMenu* mnuOutils_ = nullptr;
    QMenu* mnuDoubleEcran_ = nullptr;
    QMenu* menuArbre_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* status_[5] = {};
    std::unique_ptr<TDoubleEcran> doubleEcran_;
    std::unique_ptr<TFrmDoubleEcran> frmDoubleEcran_;
    QTimer* timerDoubleEcran_ = nullptr;
    TRotation rotation_;
};
