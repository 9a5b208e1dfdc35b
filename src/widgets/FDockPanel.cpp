/*
 * Switches a stacked widget between a title page and the pages registered by kind of tree entry.
 * Montre looks the page up, fills it and remembers the entry; Cache and Vide go back to the title
 * page and forget it. Whether a page is visible is read from the stack's current widget, so the
 * title page must never be registered as a page.
 */
#include "widgets/FDockPanel.h"

#include "widgets/FTreeImages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TDockPanel::TDockPanel(QWidget* parent)
    : QStackedWidget(parent)
    , titre_(new QWidget(this))
{
    setObjectName(u"PanelDock"_s);
    titre_->setAutoFillBackground(true);
    QPalette blanc = titre_->palette();
    blanc.setColor(QPalette::Window, Qt::white);
    titre_->setPalette(blanc);

    auto* image = new QLabel(titre_);
    image->setPixmap(TitlePicture());
    panelGiroZ_ = new QLabel(u"Détection du système GiroZ en cours !!!"_s, titre_);
    panelGiroZ_->setStyleSheet(u"background: yellow; padding: 12px;"_s);
    panelGiroZ_->hide();
    btAjoutSerie_ = new QPushButton(u"Nouvelle série"_s, titre_);
    btAjoutSerie_->setObjectName(u"BtAjoutSerie"_s);
    btAjoutSerie_->hide();
    btCreerSeries_ = new QPushButton(u"Créer les séries"_s, titre_);
    btCreerSeries_->setObjectName(u"BtCreerSeries"_s);
    btCreerSeries_->hide();

    // Three columns of equal stretch keep "new series" at the horizontal centre.
    auto* grille = new QGridLayout(titre_);
    // Rows 0 and 4 share the spare height. Row 3 stays empty until SetAccueil fills it, and row 5
    // holds the buttons at the bottom.
    grille->setRowStretch(0, 1);
    grille->addWidget(image, 1, 0, 1, 3, Qt::AlignCenter);
    grille->addWidget(panelGiroZ_, 2, 0, 1, 3, Qt::AlignCenter);
    grille->setRowStretch(4, 1);
    grille->addWidget(btCreerSeries_, 5, 0, Qt::AlignLeft);
    grille->addWidget(btAjoutSerie_, 5, 1, Qt::AlignCenter);
    for (int colonne = 0; colonne < 3; ++colonne)
        grille->setColumnStretch(colonne, 1);
    addWidget(titre_);
}

void TDockPanel::SetAccueil(QWidget* accueil)
{
    accueil->setParent(titre_);
    static_cast<QGridLayout*>(titre_->layout())->addWidget(accueil, 3, 0, 1, 3, Qt::AlignHCenter);
}

void TDockPanel::AjoutePage(TNoeud noeud, TDockPage* page)
{
    addWidget(page);
    pages_[noeud] = page;
    // Gives a page added after SetDoubleEcran the screen already set.
    page->SetDoubleEcran(doubleEcran_);
}

void TDockPanel::SetDoubleEcran(TDoubleEcran* ecran)
{
    doubleEcran_ = ecran;
    for (const auto& [noeud, page] : pages_)
        page->SetDoubleEcran(ecran);
}

TDockPage* TDockPanel::Page(TNoeud noeud) const
{
    const auto trouve = pages_.find(noeud);
    return trouve == pages_.end() ? nullptr : trouve->second;
}

bool TDockPanel::Montre(const TCibleDock& cible)
{
    TDockPage* page = Page(cible.noeud);
    if (page == nullptr) {
        Cache();
        return false;
    }
    // The page is filled before it is brought to the front; until both are done, CibleVisible
    // still gives the former entry.
    page->MontrePour(cible);
    setCurrentWidget(page);
    cible_ = cible;
    return true;
}

void TDockPanel::StockeEdition()
{
    if (TDockPage* page = PageVisible())
        page->StockeEdition();
}

void TDockPanel::Cache()
{
    // Must come before Vide, which makes the title page current: PageVisible would then be null
    // and the edits would not be stored.
    StockeEdition();
    Vide();
}

void TDockPanel::Vide()
{
    setCurrentWidget(titre_);
    cible_ = {};
}

TCibleDock TDockPanel::CibleVisible() const
{
    return cible_;
}

TDockPage* TDockPanel::PageVisible() const
{
    // The cast relies on AjoutePage being the way any widget other than the title page enters the
    // stack.
    return currentWidget() == titre_ ? nullptr : static_cast<TDockPage*>(currentWidget());
}
