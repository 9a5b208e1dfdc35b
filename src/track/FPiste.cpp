/*
 * Hosts the track builder in a dock page and keeps it in step with the category shown. Showing,
 * leaving or forgetting a drawing goes to piste_, and Ajuste then fits the view to the track it
 * holds. Document signals lead to the same steps when the race is replaced or the displayed
 * category is deleted.
 */
#include "track/FPiste.h"

#include "document/UDocument.h"
#include "support/Random_.h"
#include "support/ULang.h"
#include "track/MainBuilder.h"

#include <QDateTime>
#include <QEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmPiste::TFrmPiste(TDocument& document, TNotifier& notifier, TTrackDialogs& dialogs,
                     const QString& dossierPistes, QWidget* parent)
    : TDockPage(parent)
    , piste_(document, notifier, dossierPistes)
    , pages_(new QTabWidget(this))
    , builder_(new TFrmTrackBuilder(piste_, notifier, dialogs, true))
{
    setObjectName(u"FrmPiste"_s);
    // addTab gives the builder, created without a parent, its owner.
    pages_->addTab(builder_, u"Tracer"_s);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(pages_);
    // setChecked does not emit triggered, so nothing is redrawn here; ApplyLanguage below draws
    // with both options off.
    builder_->Action(TTrackAction::SelectionLine).setChecked(false);
    builder_->Action(TTrackAction::Grid).setChecked(false);
    RandomGenerator().Seed(static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch()));

    // A category that goes, or a race replaced, takes its drawing with it.
    connect(&document, &TDocument::CourseRemplacee, this, [this] {
        piste_.Oublie();
        builder_->Ajuste();
    });
    connect(&document, &TDocument::CategorieSupprimee, this, [this](TCategorie* categorie) {
        // Deleting another category leaves the drawing on screen alone.
        if (categorie == piste_.Categorie()) {
            piste_.Oublie();
            builder_->Ajuste();
        }
    });
    ApplyLanguage();
}

void TFrmPiste::MontrePour(const TCibleDock& cible)
{
    // A target without a category keeps the current drawing.
    if (cible.categorie == nullptr)
        return;
    piste_.Montre(*cible.categorie);
    builder_->Ajuste();
}

void TFrmPiste::StockeEdition()
{
    piste_.Quitte();
    // The track put back may have another area.
    builder_->Ajuste();
}

void TFrmPiste::Imprime()
{
    builder_->Imprime();
}

void TFrmPiste::changeEvent(QEvent* event)
{
    TDockPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmPiste::ApplyLanguage()
{
    builder_->ApplyLanguage();
    pages_->setTabText(0, Lang().Texte(11008, pages_->tabText(0)));
}
