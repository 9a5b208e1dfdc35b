#pragma once

#include "windows/UPhotoKesto.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFrmAddPhoto;
class TNotifier;

// The car photo chooser: the factory photos on the page "Originale", the personal ones on
// "Perso" with the buttons that add, modify and delete them. Shown modally with the photo id of
// a pilot; after OK, IdChoisi is the photo of the selected row of the page shown (or the id it
// was given when no row is selected).
class TFrmChoixKesto : public QDialog
{
public:
    TFrmChoixKesto(TLstPhotoKesto& catalogue, TNotifier& notifier, QWidget* parent = nullptr);

    std::int32_t IdChoisi() const { return idChoisi_; }
    void SetIdChoisi(std::int32_t id);

    // Runs the entry dialog of an addition or modification; true when it closed with OK.
    std::function<bool(TFrmAddPhoto& dialogue)> ExecuteEntree;

    QTabWidget& PageControl() const { return *pages_; }
    QTreeWidget& LvPhoto() const { return *lvPhoto_; }
    QTreeWidget& LvPhotoPerso() const { return *lvPhotoPerso_; }
    QPushButton& BtAddPhoto() const { return *btAddPhoto_; }
    QPushButton& BtModifPhoto() const { return *btModifPhoto_; }
    QPushButton& BtDelPhoto() const { return *btDelPhoto_; }
    QPushButton& BtOk() const { return *btOk_; }
    QPushButton& BtCancel() const { return *btCancel_; }

    // Rows again from the catalogue, in catalogue order.
    void Remplit();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();
    void RemplitListe(QTreeWidget& liste, const std::vector<const TPhotoKesto*>& photos);
    std::vector<const TPhotoKesto*> PhotosDe(bool perso) const;
    void Trie(QTreeWidget& liste, int colonne);
    void BtOkClick();
    void BtAddPhotoClick();
    void BtModifPhotoClick();
    void BtDelPhotoClick();
    void MetAJourBoutons();
    void Selectionne(std::int32_t id);
    std::unique_ptr<TFrmAddPhoto> PreparePhotoForm();

    TLstPhotoKesto& catalogue_;
    TNotifier& notifier_;
    std::int32_t idChoisi_ = 0;
    bool descendant_ = false;
    QTabWidget* pages_;
    QTreeWidget* lvPhoto_;
    QTreeWidget* lvPhotoPerso_;
    QPushButton* btAddPhoto_;
    QPushButton* btModifPhoto_;
    QPushButton* btDelPhoto_;
    QPushButton* btOk_;
    QPushButton* btCancel_;
};
