#include "heat/FPanneauAudit.h"

#include "document/UDocument.h"
#include "heat/UHeatSession.h"
#include "model/UManche.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TPanneauAudit::TPanneauAudit(TDocument& document, THeatSession& session, QWidget* parent)
    : QWidget(parent)
    , document_(document)
    , session_(session)
{
    setObjectName(u"PanelAudit"_s);
    auto* audit = new QVBoxLayout(this);
    audit->setContentsMargins(0, 0, 0, 0);
    titre_ = new QLabel(this);
    QFont gras = font();
    gras.setBold(true);
    titre_->setFont(gras);
    audit->addWidget(titre_);
    liste_ = new QListWidget(this);
    liste_->setObjectName(u"ListAudit"_s);
    liste_->setWordWrap(true);
    // The rows are wrapped again at the width the list gets once shown: laid out while the
    // panel was hidden, they would keep the height of a narrow list.
    liste_->setResizeMode(QListView::Adjust);
    liste_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    liste_->setFocusPolicy(Qt::NoFocus);
    // Rows wrapped again at the width the list finally got can be higher than measured: a list
    // at its height that still scrolls grows by what it lacks.
    connect(liste_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (maximum > 0 && liste_->height() >= liste_->maximumHeight())
            liste_->setMaximumHeight(liste_->maximumHeight() + maximum);
    });
    audit->addWidget(liste_, 1);
    auto* boutons = new QHBoxLayout;
    btCorrige_ = new QPushButton(this);
    btCorrige_->setObjectName(u"BtCorrigeAlerte"_s);
    btCorrige_->setFocusPolicy(Qt::NoFocus);
    btEcarte_ = new QPushButton(this);
    btEcarte_->setObjectName(u"BtEcarteAlerte"_s);
    btEcarte_->setFocusPolicy(Qt::NoFocus);
    boutons->addWidget(btCorrige_);
    boutons->addWidget(btEcarte_);
    audit->addLayout(boutons);
    audit->addStretch(1);
    setFixedWidth(260);
    hide();
    connect(liste_, &QListWidget::currentRowChanged, this, [this] { AppliqueEtat(); });
    connect(btCorrige_, &QPushButton::clicked, this, &TPanneauAudit::Corrige);
    connect(btEcarte_, &QPushButton::clicked, this, &TPanneauAudit::Ecarte);
    Traduit();
}

void TPanneauAudit::Traduit()
{
    const TLang& lang = Lang();
    titre_->setText(lang.Texte(13614, u"Tours à vérifier"_s));
    btCorrige_->setText(lang.Texte(13615, u"Corriger"_s));
    btEcarte_->setText(lang.Texte(13616, u"Ignorer"_s));
    alertes_.Oublie(); // their texts follow the language at the next drawing
}

void TPanneauAudit::Actualise(const THeatView& vue)
{
    // The chosen flag stays chosen; no car has slot -1.
    const TAlerteManche* choisie = Choisie();
    const TCleAlerte cle = choisie != nullptr ? choisie->cle : TCleAlerte{{}, -1, 0, 0};
    if (!alertes_.Update(vue, session_.JournalDuTour(), Settings().Audit) &&
        liste_->count() == static_cast<int>(alertes_.Alertes().size())) {
        AppliqueEtat();
        return;
    }
    const QSignalBlocker bloque(liste_);
    liste_->clear();
    for (const TAlerteManche& alerte : alertes_.Alertes()) {
        auto* item = new QListWidgetItem(alerte.texte, liste_); // owned by the list
        item->setToolTip(alerte.tour ? SuggestionAlerte(*alerte.tour) : alerte.texte);
        if (alerte.cle == cle)
            liste_->setCurrentItem(item);
    }
    if (liste_->currentRow() < 0 && liste_->count() > 0)
        liste_->setCurrentRow(0);
    setVisible(liste_->count() > 0);
    AjusteHauteur();
    AppliqueEtat();
}

void TPanneauAudit::AjusteHauteur()
{
    // As high as its rows at the width they get, so that a few flags need no scrollbar and
    // the buttons stay right under them; a panel too short for them all scrolls.
    liste_->doItemsLayout();
    int hauteur = 2 * liste_->frameWidth();
    for (int ligne = 0; ligne < liste_->count(); ++ligne)
        hauteur += liste_->visualItemRect(liste_->item(ligne)).height();
    liste_->setMaximumHeight(std::max(hauteur, 2 * liste_->frameWidth() + 1));
}

void TPanneauAudit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AjusteHauteur();
}

const TAlerteManche* TPanneauAudit::Choisie() const
{
    const int ligne = liste_->currentRow();
    const std::vector<TAlerteManche>& alertes = alertes_.Alertes();
    return ligne >= 0 && ligne < static_cast<int>(alertes.size())
               ? &alertes[static_cast<std::size_t>(ligne)]
               : nullptr;
}

void TPanneauAudit::AppliqueEtat()
{
    const TAlerteManche* alerte = Choisie();
    // A lap is mended once its heat is over, as any correction of a finished round.
    const bool terminee =
        session_.Loaded() && session_.Manche()->Terminee && !document_.HeatRunning();
    btCorrige_->setEnabled(alerte != nullptr && alerte->tour && terminee);
    btCorrige_->setToolTip(alerte != nullptr && alerte->tour ? SuggestionAlerte(*alerte->tour)
                                                             : QString());
    btEcarte_->setEnabled(alerte != nullptr && session_.Loaded());
}

void TPanneauAudit::Corrige()
{
    const TAlerteManche* alerte = Choisie();
    if (alerte == nullptr || !alerte->tour || !session_.Loaded())
        return;
    const TAlerteTour tour = *alerte->tour;
    if (tour.sorte == TSorteAlerte::TourManque)
        document_.DecoupeTour(*session_.Serie(), *session_.Manche(), tour.slot, tour.tour, tour.k);
    else
        document_.FusionneTour(*session_.Serie(), *session_.Manche(), tour.slot, tour.tour);
}

void TPanneauAudit::Ecarte()
{
    const TAlerteManche* alerte = Choisie();
    if (alerte == nullptr || !session_.Loaded())
        return;
    const TCleAlerte cle = alerte->cle;
    document_.EcarteAlerte(*session_.Serie(), *session_.Manche(), cle);
    // During the heat the round changes through the session only: the list is drawn here.
    Actualise(session_.View());
}
