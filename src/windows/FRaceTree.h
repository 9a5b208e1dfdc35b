#pragma once

#include "document/UGlisse.h"
#include "document/UMainTree.h"

#include <QTreeWidget>

#include <functional>
#include <vector>

class TDocument;

// The race tree: a view of the race document, rebuilt when the race is replaced and kept in
// step by the document's signals. Each entry knows the objects it stands for. Titles edited in
// place and opened or closed branches go to the document; pilots are dragged with the pilot
// drag format, so that grid rows can be dropped on the tree too.
class TRaceTree : public QTreeWidget
{
    Q_OBJECT

public:
    TRaceTree(TDocument& document, QWidget* parent);

    static TCibleDock CibleDe(const QTreeWidgetItem* item);
    static TNoeud NoeudDe(const QTreeWidgetItem* item) { return CibleDe(item).noeud; }

    QTreeWidgetItem* ItemCategorie(const TCategorie* categorie) const;
    // One of the four fixed entries of a category.
    QTreeWidgetItem* ItemFixe(const TCategorie* categorie, TNoeud noeud) const;
    QTreeWidgetItem* ItemPilote(const TPilote* pilote) const;
    QTreeWidgetItem* ItemSerie(const TSerie* serie) const;
    QTreeWidgetItem* ItemManche(const TManche* manche) const;
    // What a drag of the selected entries carries; null unless only pilots are selected.
    QMimeData* MimeSelection() const { return mimeData(selectedItems()); }

    // A click on the selected entry: shows its view again when it is not shown (true), and the
    // click then renames nothing; a later click, or F2, renames as usual.
    std::function<bool(QTreeWidgetItem* item)> Reaffiche;

signals:
    // The user chose an entry (not with the right button).
    void Selection(QTreeWidgetItem* item);
    void MenuDemande(QTreeWidgetItem* item, const QPoint& global);
    void EditionCommence(QTreeWidgetItem* item);
    void PilotesDeposes(const std::vector<TPiloteGlisse>& pilotes, QTreeWidgetItem* cible,
                        bool copie);
    // A row of the series window dropped on a series.
    void LigneSerieDeposee(const TLigneGlissee& ligne, QTreeWidgetItem* cible);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool AccepteDepot(const QDropEvent* event) const;
    void Construit();
    QTreeWidgetItem* AjouteCategorie(TCategorie& categorie);
    QTreeWidgetItem* AjoutePilote(QTreeWidgetItem* parent, TCategorie& categorie, TPilote& pilote);
    QTreeWidgetItem* AjouteSerie(QTreeWidgetItem* parent, int index, TCategorie& categorie,
                                 TSerie& serie);
    QTreeWidgetItem* AjouteManche(QTreeWidgetItem* parent, TCategorie& categorie, TSerie& serie,
                                  TManche& manche);
    void TexteCategorie(TCategorie* categorie);
    void TraduitNoeudsFixes();
    void SetTexte(QTreeWidgetItem* item, const QString& texte);
    void Supprime(QTreeWidgetItem* item);
    void OnDeplie(QTreeWidgetItem* item, bool deplie);
    void OnEdition(QTreeWidgetItem* item);
    template <typename Critere> QTreeWidgetItem* Cherche(Critere critere) const;

    TDocument& document_;
    bool construction_ = false; // entries being built or retitled: nothing goes to the race
    bool reaffichee_ = false;   // the click under way brought the view of its entry back
};
