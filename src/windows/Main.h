#pragma once

#include "devices/UDeviceHub.h"
#include "document/UMainTree.h"
#include "windows/FActions.h"

#include <QMainWindow>

#include <array>

#include <functional>
#include <map>
#include <memory>

class THeatSession;
class TEnchainement;
class QLabel;
class QMenu;
class QTimer;
class QTreeWidgetItem;
class TCategorie;
class TCommandesArbre;
class TDockPanel;
class TDocument;
class TDoubleEcran;
class TPilotageEcran;
class TRotation;
class TFrmDoubleEcran;
class TFileCommands;
class TFileDialogs;
class TFrmAccueil;
class TFrmGuide;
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
    TFMain(TDocument& document, TRegKey& reg, TNotifier& notifier, TFileDialogs& dialogs);
    ~TFMain() override;

    // A fault told during a heat, in the status bar for a while.
    void MontreAvis(const QString& texte);
    // A device link's state, in its field of the status bar (its reason as the tooltip).
    void MontreAppareil(TAppareil appareil, const TEtatAppareil& etat);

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
    TDoubleEcran& DoubleEcran() const;
    TFrmDoubleEcran& FrmDoubleEcran() const;
    // The automatic cycle of the public screen: its timer runs while the screen is shown, and
    // each beat shows the next page of the category whose series were selected last.
    QTimer& TimerDoubleEcran() const;
    const TRotation& Rotation() const;
    void TimerDoubleEcranTimer();

    // A later window plugs its command into a tool entry ("Options", lap records, training,
    // pilot bank, About); until then the entry stays disabled.
    enum class TOutil {
        Options,
        LapRecord,
        LapRecordLapZ,
        Training,
        BankPilote,
        About,
        Saison,
        Demo
    };
    void SetOutil(TOutil outil, std::function<void()> commande);
    // The welcome page, shown in the right-hand panel while no race is open.
    TFrmAccueil& Accueil() const { return *accueil_; }
    // The user guide's window; created at its first showing.
    TFrmGuide* Guide() const { return guide_; }
    // The heat session, which closing the window offers to stop; null: none.
    // The heat the tree opens; it feeds the public screen.
    void SetSession(THeatSession* session);
    // The heats in sequence: the round each one opens is selected in the tree, and the public
    // screen shows the next heat's time.
    void SetEnchainement(TEnchainement* enchainement);
    // Shows finals just generated: their category opened, its first series selected and shown.
    void MontreFinale(TCategorie* finale);
    // The system ends the program (a signal, a logout): closed as the window's close does, without
    // a question. A running heat is stopped and journaled; unsaved changes go to the race's
    // recovery copy, never over its file.
    void FermeSansQuestion();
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
    void UpdateImpression();
    // The welcome page shows while the race is empty and has no file.
    void UpdateAccueil();
    void MontreGuide();
    // While a heat runs, the commands that would open a window the program waits on are
    // disabled, their tooltip saying why: such a window would hold back the marshal's keys.
    void BloqueFenetresModales();
    // The Edit menu's entries name the command they take back or make again.
    void UpdateHistorique();
    void ChangeLangue(const QString& langue);
    // "Série" (page 0) or "Course" (page 1) checked or unchecked under "Double écran".
    // The entries are checked for the page shown, enabled while a second monitor is present.

    // What the right-click and the selection enable for this entry.
    void EnableActionsFor(const QTreeWidgetItem* item);
    void OnSelection(QTreeWidgetItem* item);
    void OnMenuArbre(QTreeWidgetItem* item, const QPoint& global);
    void CacheEditeurPilote();
    // Closing during a heat: true once the organiser chose to stop it (or none runs).
    bool ArreteLaManche();

    TDocument& document_;
    THeatSession* session_ = nullptr;
    TRegKey& reg_;
    TNotifier& notifier_;
    // The LapZ, GiroZ and Wiimote links as the status bar shows them.
    std::array<TEtatAppareil, 3> appareils_{};
    TActions actions_;
    bool firstActivation_ = true;
    bool sansQuestion_ = false;
    std::map<TOutil, bool> outilsBranches_;

    TRaceTree* tree_ = nullptr;
    TDockPanel* dock_ = nullptr;
    std::unique_ptr<TFileCommands> fichiers_;
    QMenu* mnuFichier_ = nullptr;
    QMenu* mnuEdition_ = nullptr;
    QMenu* mnuOutils_ = nullptr;
    QMenu* mnuAide_ = nullptr;
    QMenu* mnuDoubleEcran_ = nullptr;
    QMenu* menuArbre_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* status_[5] = {};
    TFrmAccueil* accueil_ = nullptr;
    TFrmGuide* guide_ = nullptr;
    std::unique_ptr<TPilotageEcran> ecran_;
    std::unique_ptr<TCommandesArbre> arbre_;
};
