/*
 * Shows the pilot bank in a table and deletes the selected pilot once the user confirms.
 * GrilleBank turns the bank into a grid that Remplit writes into the table, so rows are never
 * edited in place: the bank is changed, then the table is filled again. The bank belongs to the
 * caller and must outlive the dialog.
 */
#include "windows/FBankPilote.h"

#include "model/UPilote.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "widgets/FGrilleTable.h"
#include "windows/ULstPilotes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const TCouleursTable CouleursBank{CouleurEnteteListe(), CouleurDonneesListe(),
                                  CouleurSelectionListe()};

} // namespace

TFrmBankPilote::TFrmBankPilote(TLstPilotes& bank, TNotifier& notifier, QWidget* parent)
    : QDialog(parent)
    , bank_(bank)
    , notifier_(notifier)
    , grid_(new QTableWidget(this))
    , btDelPilote_(new QPushButton(this))
    , btOk_(new QPushButton(this))
{
    setObjectName(u"FrmBankPilote"_s);
    grid_->setObjectName(u"Grid1"_s);
    btDelPilote_->setObjectName(u"BtDelPilote"_s);
    btOk_->setObjectName(u"BtOk"_s);
    PrepareTable(*grid_, CouleursBank);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btDelPilote_);
    boutons->addStretch(1);
    boutons->addWidget(btOk_);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(grid_, 1);
    colonne->addLayout(boutons);
    resize(1000, 500);
    connect(btDelPilote_, &QPushButton::clicked, this, &TFrmBankPilote::BtDelPiloteClick);
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    ApplyLanguage();
}

void TFrmBankPilote::Remplit()
{
    RemplitTable(*grid_, GrilleBank(bank_), CouleursBank);
}

void TFrmBankPilote::ApplyLanguage()
{
    setWindowTitle(Lang().Texte(2003, u"Banque de pilotes"_s));
    btDelPilote_->setText(Lang().Texte(2004, u"Supprimer le pilote"_s));
    btOk_->setText(Lang().Texte(2005, u"&OK"_s));
    Remplit();
}

// The bank may have changed since the last time the dialog was open, so the rows are built again
// before it appears.
void TFrmBankPilote::showEvent(QShowEvent* event)
{
    Remplit();
    QDialog::showEvent(event);
}

void TFrmBankPilote::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmBankPilote::BtDelPiloteClick()
{
    // With no row selected the click does nothing, not even ask.
    const QList<QTableWidgetSelectionRange> selection = grid_->selectedRanges();
    if (selection.isEmpty())
        return;
    // The table counts its rows from 0, while the bank functions are given that number plus one:
    // the third row, topRow 2, is passed as 3.
    const int row = selection.first().topRow() + 1;
    const TPilote* pilote = PiloteDeLigne(bank_, row);
    if (pilote == nullptr)
        return;
    // The name is copied into the question while the pilot still exists; after the deletion only
    // the row number is used, not the pointer.
    const QString question =
        Lang().Texte(2006, u"Voulez-vous vraiment supprimer ce pilote de la banque ?"_s) + u"\n"_s +
        pilote->NomPilote;
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui)
        return;
    SupprimeLigneBank(bank_, row);
    Remplit();
}
