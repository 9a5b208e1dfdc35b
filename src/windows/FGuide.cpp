/*
 * Shows the guide page for the language in force in a text browser, with a button to go back and
 * one to return to the start. Montre loads the page and brings the window forward; the contents
 * button calls it too. A language change translates the buttons and, if the window is open, loads
 * the guide again.
 */
#include "windows/FGuide.h"

#include "support/UChemin.h"
#include "support/ULang.h"
#include "windows/UGuide.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmGuide::TFrmGuide(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , texte_(new QTextBrowser(this))
    , btPrecedent_(new QPushButton(this))
    , btSommaire_(new QPushButton(this))
{
    setObjectName(u"FrmGuide"_s);
    resize(900, 700);
    texte_->setOpenExternalLinks(true);
    btPrecedent_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btSommaire_->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    connect(btPrecedent_, &QPushButton::clicked, texte_, &QTextBrowser::backward);
    connect(texte_, &QTextBrowser::backwardAvailable, btPrecedent_, &QPushButton::setEnabled);
    connect(btSommaire_, &QPushButton::clicked, this, &TFrmGuide::Montre);
    // The signal above reports changes in the history, so the state before the first page must be
    // set by hand.
    btPrecedent_->setEnabled(false);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btPrecedent_);
    boutons->addWidget(btSommaire_);
    boutons->addStretch(1);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(boutons);
    colonne->addWidget(texte_, 1);
    Traduit();
}

void TFrmGuide::Montre()
{
    texte_->setSource(QUrl::fromLocalFile(PageGuide(Chemin().DossierFournis(), Lang().Langue())));
    show();
    // The window may already be open behind another one, where show() alone would change nothing.
    raise();
    activateWindow();
}

void TFrmGuide::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        Traduit();
        // Montre also shows the window, so calling it while hidden would open the guide unasked.
        if (isVisible())
            Montre();
    }
}

void TFrmGuide::Traduit()
{
    setWindowTitle(Lang().Texte(14804, u"Guide de l'utilisateur"_s));
    btPrecedent_->setText(Lang().Texte(14805, u"Précédent"_s));
    btSommaire_->setText(Lang().Texte(14806, u"Sommaire"_s));
}
