#pragma once

#include "windows/FDockView.h"
#include "windows/UMainTree.h"

#include <QMainWindow>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class TCourse;
class TManche;
class TPilote;
class TSerie;
class TGiroZ;
class TLapZ;
class TNotifier;
class TRegKey;

// The two file dialogs of the race, behind one seam so that tests can answer them. An empty
// answer means the dialog was cancelled.
class TFileDialogs
{
public:
    virtual ~TFileDialogs() = default;
    virtual QString Ouvrir(QWidget* parent, const QString& dossier) = 0;
    virtual QString Enregistrer(QWidget* parent, const QString& dossier) = 0;
};

// The real dialogs: "*.run" files described as "Fichiers Korv".
class TQtFileDialogs : public TFileDialogs
{
public:
    QString Ouvrir(QWidget* parent, const QString& dossier) override;
    QString Enregistrer(QWidget* parent, const QString& dossier) override;
};

// The race tree: extended selection, in-place editing, drops of its own pilots onto series and
// pilots entries, right-click on any point.
class TRaceTree : public QTreeWidget
{
public:
    explicit TRaceTree(QWidget* parent);

    // The format of a drag of tree pilots.
    static QString FormatPilotes();

    std::function<void(QTreeWidgetItem* cible, bool copie)> OnDropPilotes;
    std::function<void(QTreeWidgetItem* item, const QPoint& global)> OnMenu;
    std::function<void(QTreeWidgetItem* item)> OnEditionCommence;
    std::function<bool(QTreeWidgetItem* cible)> AccepteDrop;

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};

// The main window: the open race as a tree on the left, the window of the selected entry on the
// right, the file and tree commands. It owns the race; the store, the box notifier, the file
// dialogs and the device links are given to it and outlive it.
class TFMain : public QMainWindow
{
public:
    TFMain(TRegKey& reg, TNotifier& notifier, TFileDialogs& dialogs, TLapZ* lapZ = nullptr,
           TGiroZ* giroZ = nullptr);
    ~TFMain() override;

    TCourse& Course() const { return *course_; }
    TRaceTree& Tree() const { return *tree_; }
    QMenu& MenuFichier() const { return *mnuFichier_; }
    QMenu& MenuArbre() const { return *menuArbre_; }
    QWidget& PanelDock() const { return *panelDock_; }
    QLabel& PanneauStatus(int index) const { return *status_[index]; }
    QString DossierFichiers() const { return dossierFichiers_; }

    // Registers the docked window of one kind of tree entry.
    void SetDockView(TNoeud noeud, TDockView* view);
    TDockView* VisibleDockView() const;

    // A later window plugs its command into a tool entry ("Options", lap records, training,
    // pilot bank, About); until then the entry stays disabled.
    enum class TOutil { Options, LapRecord, LapRecordLapZ, Training, BankPilote, About };
    void SetOutil(TOutil outil, std::function<void()> commande);

    // The single place where a change of the race is reported (windows call it through their
    // OnCourseModifiee): marks the race modified, saves it at once with automatic saving, and
    // shows the error when that save fails.
    void CourseModifiee();

    // The commands, as the menus run them.
    void ActionNouvelleCourseExecute();
    void ActionChargerCourseExecute();
    bool ActionSauverCourseExecute();
    bool ActionSauverSousExecute();
    void OpenRaceFile(const QString& path);
    // True when the pending command may go on: nothing to save, saved, or "No".
    bool AskSaveChanges();
    void TranslateUI();

    // What the right-click and the selection enable for this entry.
    void EnableActionsFor(QTreeWidgetItem* item);
    static TNoeud NoeudDe(const QTreeWidgetItem* item);
    QTreeWidgetItem* ItemDe(const void* donnee) const;

    QAction* ActionNouvelleCourse;
    QAction* ActionChargerCourse;
    QAction* ActionSauverCourse;
    QAction* ActionSauverSous;
    QAction* ActionNouvelleCategorie;
    QAction* ActionRenommerCategorie;
    QAction* ActionSupprimerCategorie;
    QAction* ActionAjoutPilote;
    QAction* ActionSupprimerPilote;
    QAction* ActionAjoutSerie;
    QAction* ActionCreerSeries;
    QAction* ActionRenommerSerie;
    QAction* ActionSupprimerSerie;
    QAction* ActionAjoutManche;
    QAction* ActionSupprimerManche;
    QAction* ActionPrint;
    QAction* ActionOptions;
    QAction* ActionDoubleEcran;
    QAction* ActionCheckSerie;
    QAction* ActionCheckCourse;
    QAction* ActionLapRecord;
    QAction* ActionLapRecordLapZ;
    QAction* ActionTraining;
    QAction* ActionBankPilote;
    QAction* ActionAbout;
    QAction* ActionLangUs;
    QAction* ActionLangEs;
    QAction* ActionQuitter;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreeActions();
    void CreeMenus();
    void CreeToolBar();
    void CreeZones();
    void FirstActivation();
    void EveryActivation();
    void UpdateStatusBar();
    void UpdateSaveAction();
    void ChangeLangue(const QString& langue);

    void BuildTree();
    QTreeWidgetItem* AjouteNoeudsCategorie(TCategorie& categorie);
    QTreeWidgetItem* AjouteNoeudPilote(QTreeWidgetItem* parent, TPilote& pilote);
    QTreeWidgetItem* AjouteNoeudSerie(QTreeWidgetItem* parent, TSerie& serie);
    QTreeWidgetItem* AjouteNoeudManche(QTreeWidgetItem* parent, TManche& manche);
    QTreeWidgetItem* Enfant(QTreeWidgetItem* categorie, TNoeud noeud) const;
    static TCategorie* CategorieDe(const QTreeWidgetItem* item);
    static void* DonneeDe(const QTreeWidgetItem* item);
    void SetTexteNoeud(QTreeWidgetItem* item, const QString& texte);
    void OnExpansion(QTreeWidgetItem* item, bool deplie);
    void OnEdition(QTreeWidgetItem* item);
    void OnSelection(QTreeWidgetItem* item);
    void OnMenuArbre(QTreeWidgetItem* item, const QPoint& global);
    void DropPilotes(QTreeWidgetItem* cible, bool copie);
    bool AccepteDrop(QTreeWidgetItem* cible) const;

    TDockView* DockView(TNoeud noeud) const; // null when that kind has no window yet
    void HideDockedWindows();
    void ShowDockView(TNoeud noeud, const TCibleDock& cible);
    void RaceReplaced();

    void ActionNouvelleCategorieExecute();
    void ActionRenommerExecute();
    void ActionSupprimerCategorieExecute();
    void ActionAjoutPiloteExecute();
    void ActionSupprimerPiloteExecute();
    void ActionAjoutSerieExecute();
    void ActionCreerSeriesExecute();
    void ActionSupprimerSerieExecute();
    void ActionAjoutMancheExecute();
    void ActionSupprimerMancheExecute();
    void ActionPrintExecute();
    bool Enregistre(const QString& path);
    // Puts the file at the top of the recent files of the "Fichier" menu.
    void AjouteFichierRecent(const QString& path);
    void OuvreFichierRecent(const QString& path);

    TRegKey& reg_;
    TNotifier& notifier_;
    TFileDialogs& dialogs_;
    TLapZ* lapZ_;
    TGiroZ* giroZ_;
    std::unique_ptr<TCourse> course_;
    QString dossierFichiers_;
    QString pisteCourante_;
    bool firstActivation_ = true;
    bool construction_ = false; // the tree is being built: no handler writes to the race
    std::map<TNoeud, TDockView*> dockViews_;
    std::map<TOutil, QAction*> outils_;

    TRaceTree* tree_;
    QMenu* mnuFichier_;
    QMenu* mnuOutils_;
    QMenu* mnuDoubleEcran_;
    QMenu* menuArbre_;
    QWidget* panelDock_;
    QLabel* titre_;
    QPushButton* btAjoutSerie_;
    QPushButton* btCreerSeries_;
    QLabel* panelGiroZ_;
    QLabel* hint_;
    QLabel* status_[5];
};
