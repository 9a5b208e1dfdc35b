#pragma once

#include "reports/USaisonOuverte.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabBar;
class QTableView;
class TDoubleEcran;
class TGridModel;
class TNotifier;
class TSortieTables;

// The file dialogs of the season window, behind one seam so that tests can answer them. An
// empty answer means the dialog was cancelled.
class TDialoguesSaison
{
public:
    virtual ~TDialoguesSaison() = default;
    virtual QString OuvrirSaison(QWidget* parent, const QString& dossier) = 0;
    virtual QString NouvelleSaison(QWidget* parent, const QString& dossier) = 0;
    virtual QStringList Courses(QWidget* parent, const QString& dossier) = 0;
};

// Qt's own dialogs: "*.saison" for the season, "*.run" for its races.
class TQtDialoguesSaison : public TDialoguesSaison
{
public:
    QString OuvrirSaison(QWidget* parent, const QString& dossier) override;
    QString NouvelleSaison(QWidget* parent, const QString& dossier) override;
    QStringList Courses(QWidget* parent, const QString& dossier) override;
};

// The season window: the race nights of a championship and, per category, its standings; the
// title, the points scale, the results dropped and the ranking of each night that counts;
// pilots merged or taken apart by hand. Every change goes to the season file at once. The
// standings are exported, printed and put on the public screen.
class TFrmSaison : public QWidget
{
    Q_OBJECT

public:
    TFrmSaison(TNotifier& notifier, TSortieTables& sortie, TDialoguesSaison& dialogues,
               TDoubleEcran* ecran, QWidget* parent = nullptr);

    const TSaisonOuverte& Saison() const { return saison_; }
    // While a heat runs nothing modal opens: the commands with a dialog are disabled.
    void SetMancheEnCours(bool enCours);
    // Opens the season file (the open dialog's answer); a file that cannot be read is said.
    void Ouvre(const QString& fichier);
    void Imprime();

    QTabBar& Categories() const { return *tabCategories_; }
    QTableView& Grille() const { return *grid_; }

signals:
    // The season was opened, changed or computed again; closed when nothing is open.
    void SaisonChangee();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Runs a change of the season; a file that cannot be written or read is said.
    template <class F> void Change(F&& change);
    void Rafraichit();
    void Afficher();
    void ApplyLanguage();
    int CategorieMontree() const;
    QString NomCategorie(int categorie) const;
    std::vector<int> LignesChoisies() const;
    void MetAJourBoutons();

    void BtNouvelleClick();
    void BtOuvrirClick();
    void BtAjoutCoursesClick();
    void BtRetireCourseClick();
    void EdBaremeEditingFinished();
    void BtFusionnerClick();
    void BtSeparerClick();
    void BtDoubleEcranClick();
    void BtExportClick();

    TNotifier& notifier_;
    TSortieTables& sortie_;
    TDialoguesSaison& dialogues_;
    TDoubleEcran* ecran_;
    TSaisonOuverte saison_;
    TGrid grille_{1, 1};
    QString dossier_; // where the dialogs open
    bool mancheEnCours_ = false;

    QPushButton* btNouvelle_;
    QPushButton* btOuvrir_;
    QPushButton* btAjoutCourses_;
    QPushButton* btRetireCourse_;
    QLabel* lblTitre_;
    QLabel* lbTitre_;
    QLineEdit* edTitre_;
    QLabel* lbBareme_;
    QLineEdit* edBareme_;
    QLabel* lbRetires_;
    QSpinBox* spRetires_;
    QLabel* lbClassement_;
    QComboBox* cbClassement_;
    QLabel* lbCourses_;
    QListWidget* lstCourses_;
    QLabel* lblProblemes_;
    QTabBar* tabCategories_;
    QTableView* grid_;
    TGridModel* modele_;
    QLabel* lblVide_;
    QPushButton* btFusionner_;
    QPushButton* btSeparer_;
    QPushButton* btDoubleEcran_;
    QPushButton* btExport_;
    QPushButton* btPrint_;
};
