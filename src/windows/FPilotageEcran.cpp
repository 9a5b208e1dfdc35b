/*
 * Ties the public screen, its window and their menu commands together, and moves the screen along
 * by timer. Changes in the screen or its window come back as signals and end in Update, which
 * rewrites the commands from the screen's state. The screen's display signal starts and stops the
 * timer; each beat asks the rotation for a step and carries it out through the heat session or a
 * dock page. Selection starts or stops that rotation, while SetSession decides which heat feeds
 * the screen.
 */
#include "windows/FPilotageEcran.h"

#include "document/UDocument.h"
#include "heat/UHeatSession.h"
#include "model/UCategorie.h"
#include "model/UCibleDock.h"
#include "model/UCourse.h"
#include "model/USerie.h"
#include "screen/FDoubleEcran.h"
#include "screen/UDoubleEcran.h"
#include "screen/UEcranManche.h"
#include "support/USettings.h"
#include "widgets/FDockPanel.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

// The window is built on *ecran_, so ecran_ must stay declared before fenetre_ in the class:
// members are initialised in declaration order.
TPilotageEcran::TPilotageEcran(TDocument& document, TDockPanel& dock, const TCommandes& commandes,
                               QWidget& cibleTouches, QObject* parent)
    : QObject(parent)
    , document_(document)
    , dock_(dock)
    , commandes_(commandes)
    , ecran_(std::make_unique<TDoubleEcran>())
    , fenetre_(std::make_unique<TFrmDoubleEcran>(*ecran_))
{
    fenetre_->SetCibleTouches(&cibleTouches);
    dock_.SetDoubleEcran(ecran_.get());
    timer_ = new QTimer(this);
    timer_->setInterval(10000);
    connect(timer_, &QTimer::timeout, this, &TPilotageEcran::Pas);
    connect(ecran_.get(), &TDoubleEcran::AfficheChange, this, [this](bool affiche) {
        if (affiche)
            timer_->start();
        else
            timer_->stop();
        Update();
    });
    connect(ecran_.get(), &TDoubleEcran::PageChange, this, &TPilotageEcran::Update);
    connect(fenetre_.get(), &TFrmDoubleEcran::DisponibleChange, this, &TPilotageEcran::Update);
    connect(&SettingsEvents(), &TSettingsEvents::Changed, this,
            [this] { ecran_->SetNoirEtBlanc(Settings().AffNoirEtBlanc); });
}

TPilotageEcran::~TPilotageEcran()
{
    // The pages, freed after the main window's members, no longer push to the screen.
    dock_.SetDoubleEcran(nullptr);
}

void TPilotageEcran::SetSession(THeatSession* session)
{
    // The old feeder is destroyed before a new one is built, so two never hold the same screen at
    // once. A null session leaves no feeder.
    manche_.reset();
    session_ = session;
    if (session_ != nullptr) {
        manche_ = std::make_unique<TEcranManche>(*session_, document_, *ecran_);
        manche_->SetEnchainement(enchainement_);
    }
}

void TPilotageEcran::SetEnchainement(const TEnchainement* enchainement)
{
    // Kept even without a feeder, because SetSession hands it to the next one it creates.
    enchainement_ = enchainement;
    if (manche_)
        manche_->SetEnchainement(enchainement_);
}

void TPilotageEcran::Coche(int page, bool coche)
{
    // Clearing the entry of a page that is not the current one leaves the window alone.
    if (coche) {
        ecran_->SetPage(page);
        fenetre_->Montre();
    } else if (ecran_->Page() == page) {
        fenetre_->hide();
    }
    // Needed even when neither the page nor the window changed: a checkable action has already
    // flipped its own tick, and this sets it back to the real state.
    Update();
}

void TPilotageEcran::Update()
{
    const bool disponible = fenetre_->Disponible();
    commandes_.menu.setEnabled(disponible);
    commandes_.affiche.setEnabled(disponible);
    const bool affiche = ecran_->Affiche();
    const int page = ecran_->Page();
    commandes_.serie.setEnabled(disponible);
    commandes_.course.setEnabled(disponible);
    commandes_.serie.setChecked(affiche && page == TDoubleEcran::PageSerie);
    commandes_.course.setChecked(affiche && page == TDoubleEcran::PageCourse);
}

void TPilotageEcran::Pas()
{
    const TRotation::TPas pas = rotation_.Pas(
        document_.Course(), {ecran_->Affiche(), ecran_->Page(), Settings().TempsDoubleAffichage});
    // Set at each beat, since each step brings its own duration.
    timer_->setInterval(pas.intervalle);
    // A negative page means that the screen keeps the one it has.
    if (pas.page >= 0)
        ecran_->SetPage(pas.page);
    TCategorie* categorie = pas.categorie;
    if (categorie == nullptr)
        return;
    switch (pas.action) {
    case TRotation::TAction::Rien:
        break;
    case TRotation::TAction::Manche: {
        // The session feeds the screen the round it opens; a running heat keeps its round.
        TSerie& serie = *categorie->Series[pas.serie];
        if (session_ != nullptr && !document_.HeatRunning())
            session_->Ouvre(*categorie, serie, *serie.Manches[pas.manche]);
        break;
    }
    case TRotation::TAction::Serie:
        // The series window pushes the pilots of the series it is shown for.
        if (TDockPage* page = dock_.Page(TNoeud::Serie))
            page->MontrePour({TNoeud::Serie, categorie, nullptr, categorie->Series[pas.serie]});
        break;
    case TRotation::TAction::Classement:
        if (TDockPage* page = dock_.Page(TNoeud::Classement))
            page->MontrePour({TNoeud::Classement, categorie});
        break;
    }
}

void TPilotageEcran::Selection(const TCibleDock& cible)
{
    // Only the series of a category, selected last, drive the cycle; it then starts at once
    // from their first series.
    const int pageSauvee =
        cible.noeud == TNoeud::Series ? rotation_.Demarre(cible.categorie) : rotation_.Arrete();
    // Both calls above may return a page to put back; a negative value means there is none.
    if (pageSauvee >= 0)
        ecran_->SetPage(pageSauvee);
    // Changing the interval does not start a stopped timer, so the cycle still waits for the
    // screen to be displayed.
    if (cible.noeud == TNoeud::Series)
        timer_->setInterval(TRotation::PremierIntervalle);
}
