#pragma once

#include "reports/UClassement.h"
#include "widgets/FDockPanel.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QTableView;
class TGridModel;
class TDocument;
class TNotifier;
class TSortieTables;

// The standings of a category: the general ranking and one tab per series, the counting method
// and the number of best rounds (both kept with the category, changed through the race
// document), printing, export, and the final category generated from the general ranking.
// Redrawn from the document's signals.
class TFrmClassement : public TDockPage
{
    Q_OBJECT

public:
    TFrmClassement(TDocument& document, TNotifier& notifier, TSortieTables& sortie,
                   QWidget* parent = nullptr);

    void MontrePour(const TCibleDock& cible) override;
    void Actualise() override;
    void Imprime() override;
    bool PeutImprimer() const override { return true; }

signals:
    // The final category generated from the shown one.
    void FinaleGeneree(TCategorie* finale);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ConnecteDocument();
    // The shown category's series, one of its rounds or one of its pilots changed.
    bool Concerne(const TCategorie* categorie) const;
    bool Concerne(const TSerie* serie) const;
    // Title, tabs (the shown tab kept when it still exists), method, standings and grid.
    void Rafraichit(int onglet);
    // The tabs made these, changed only where they differ.
    void RemplitOnglets(const QStringList& textes);
    void Calculer();
    void Afficher();
    void ApplyLanguage();
    QString TitreOnglet() const;

    void RbCalculClick(TMethodeCalcul methode);
    void UpDownChange(int nombre);
    void BtGenerationFinaleClick();
    void BtExportClick();

    TDocument& document_;
    TNotifier& notifier_;
    TSortieTables& sortie_;
    TCategorie* categorie_ = nullptr;
    TPtLstPilote liste_;
    TGrid grille_{1, 1};
    int maxManches_ = 1;

    QLabel* lblTitre_;
    QTabBar* tabControl_;
    QTableView* grid_;
    TGridModel* modele_;
    QLabel* lblInfo_;
    QSpinBox* upDown_;
    QLabel* lbMethod_;
    QRadioButton* rbCalculTemp_;
    QRadioButton* rbCalculPoint_;
    QPushButton* btGenerationFinale_;
    QPushButton* btExport_;
    QPushButton* btPrint_;
};
