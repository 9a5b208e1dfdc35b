/*
 * Builds a column of command-link buttons that stand in for actions received from the caller.
 * Bouton ties the two together: a click goes to the action, and the action's enabled state comes
 * back to the button. The constructor lays out the fixed buttons around an inner layout that
 * SetRecents empties and refills. Traduit has to be called again after a language change, since
 * nothing here listens for one.
 */
#include "windows/FAccueil.h"

#include "support/ULang.h"

#include <QAction>
#include <QCommandLinkButton>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int RecentsMontres = 5;
// Wide enough for the buttons' descriptions on one line in every language.
constexpr int LargeurMinimale = 520;

} // namespace

TFrmAccueil::TFrmAccueil(const TCommandes& commandes, QWidget* parent)
    : QWidget(parent)
    , titre_(new QLabel(this))
    , lblRecents_(new QLabel(this))
    , btNouvelle_(Bouton(commandes.nouvelle))
    , btOuvrir_(Bouton(commandes.ouvrir))
    , btDemo_(Bouton(commandes.demo))
    , btGuide_(Bouton(commandes.guide))
    , recents_(new QVBoxLayout)
{
    setObjectName(u"Accueil"_s);
    setMinimumWidth(LargeurMinimale);
    QFont grand = titre_->font();
    grand.setPointSizeF(grand.pointSizeF() * 1.5);
    grand.setBold(true);
    titre_->setFont(grand);
    QFont gras = lblRecents_->font();
    gras.setBold(true);
    lblRecents_->setFont(gras);

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(titre_);
    colonne->addWidget(btNouvelle_);
    colonne->addWidget(btOuvrir_);
    colonne->addWidget(lblRecents_);
    recents_->setSpacing(0);
    // recents_ was created without a parent; adding it here hands its ownership to the page.
    colonne->addLayout(recents_);
    colonne->addWidget(btDemo_);
    colonne->addWidget(btGuide_);
    Traduit();
}

QCommandLinkButton* TFrmAccueil::Bouton(QAction* action)
{
    auto* bouton = new QCommandLinkButton(this);
    // Without an action the button is still created, disabled and unconnected, so the layout keeps
    // its place for it.
    if (action == nullptr) {
        bouton->setEnabled(false);
        return bouton;
    }
    connect(bouton, &QCommandLinkButton::clicked, action, &QAction::trigger);
    // Passing bouton as the context ends this connection when the button is deleted, which matters
    // for recent entries whose action outlives their button.
    connect(action, &QAction::changed, bouton,
            [bouton, action] { bouton->setEnabled(action->isEnabled()); });
    // changed only reports later changes, so the starting state is copied here.
    bouton->setEnabled(action->isEnabled());
    return bouton;
}

void TFrmAccueil::SetRecents(const QList<QAction*>& recents)
{
    // Deleting a button also takes it out of the layout; the list is then cleared so that
    // BtRecents does not return dangling pointers.
    qDeleteAll(btRecents_);
    btRecents_.clear();
    for (QAction* recent : recents) {
        // The status tip carries the race's path. Skipped entries are dropped before the count is
        // tested, so they use up no place: a separator and seven paths still give five buttons.
        if (recent->isSeparator() || recent->statusTip().isEmpty())
            continue;
        if (btRecents_.size() == RecentsMontres)
            break;
        QCommandLinkButton* bouton = Bouton(recent);
        // The File menu rebuilds its recent entries: a button whose entry went does nothing.
        connect(recent, &QObject::destroyed, bouton, &QWidget::hide);
        const QString chemin = recent->statusTip();
        // Only the last suffix goes: "club.final.run" shows as "club.final". The full path below
        // tells apart files of the same name.
        bouton->setText(QFileInfo(chemin).completeBaseName());
        bouton->setDescription(chemin);
        bouton->setToolTip(chemin);
        recents_->addWidget(bouton);
        btRecents_ << bouton;
    }
    lblRecents_->setVisible(!btRecents_.isEmpty());
}

// The recent buttons are left alone, as their texts are file names and paths.
void TFrmAccueil::Traduit()
{
    titre_->setText(Lang().Texte(14810, u"Bienvenue dans Korv"_s));
    lblRecents_->setText(Lang().Texte(14811, u"Courses récentes"_s));
    btNouvelle_->setText(Lang().Texte(14812, u"Nouvelle course"_s));
    btNouvelle_->setDescription(
        Lang().Texte(14813, u"Commencez par une catégorie, puis ses pilotes et leurs séries."_s));
    btOuvrir_->setText(Lang().Texte(14814, u"Ouvrir une course..."_s));
    btOuvrir_->setDescription(Lang().Texte(14815, u"Un fichier de course (.run)."_s));
    btDemo_->setText(Lang().Texte(14816, u"Ouvrir la démonstration"_s));
    btDemo_->setDescription(Lang().Texte(
        14817, u"Une soirée de course à moitié courue, et un récepteur simulé pour la finir."_s));
    btGuide_->setText(Lang().Texte(14818, u"Lire le guide"_s));
    btGuide_->setDescription(
        Lang().Texte(14819, u"Une soirée de course pas à pas, le récepteur, l'écran public."_s));
}
