/*
 * Turns the session's signals into pushes to the public screen: a change of tables or of running
 * state sends the whole heat, a clock beat only the time, a flag only the band. Pousse drops the
 * heat while the screen is hidden or no heat is loaded, so showing the screen triggers a full push
 * to catch up.
 */
#include "screen/UEcranManche.h"

#include "document/UDocument.h"
#include "heat/UEnchainement.h"
#include "heat/UHeatSession.h"
#include "heat/UHeatTables.h"
#include "screen/UDoubleEcran.h"

#include <QFontInfo>
#include <QGuiApplication>

namespace {

// The heat table's own colours: light blue headings, pale blue cells.
const TCouleursEcran CouleursManche{QColor(106, 160, 206), Qt::black, true,
                                    QColor(208, 240, 255), Qt::black, false};

} // namespace

TEcranManche::TEcranManche(THeatSession& session, TDocument& document, TDoubleEcran& ecran,
                           QObject* parent)
    : QObject(parent)
    , session_(session)
    , ecran_(ecran)
{
    connect(&session_, &THeatSession::Change, this, [this](THeatChange change) {
        switch (change) {
        case THeatChange::Tables:
        case THeatChange::Running:
            Pousse(true);
            PousseBandeau();
            break;
        case THeatChange::Clock:
            // Beats at rest are dropped, so the time pushed last stays on the screen.
            if (ecran_.Affiche() && session_.Running())
                ecran_.PushTemps(session_.Ecoule());
            break;
        case THeatChange::Drapeau:
            PousseBandeau();
            break;
        default:
            break;
        }
    });
    // Only the heat the session holds counts, and only at rest; other corrections leave the screen
    // alone.
    connect(&document, &TDocument::MancheChangee, this, [this](TSerie*, TManche* manche) {
        if (manche == session_.Manche() && !session_.Running())
            Pousse(false);
    });
    connect(&ecran_, &TDoubleEcran::AfficheChange, this, [this](bool affiche) {
        if (affiche) {
            Pousse(true);
            PousseBandeau();
        }
    });
}

// Pushes nothing by itself: the band follows at the sequence's next Change or the session's next
// push of it.
void TEcranManche::SetEnchainement(const TEnchainement* enchainement)
{
    enchainement_ = enchainement;
    if (enchainement_ != nullptr)
        connect(enchainement_, &TEnchainement::Change, this, &TEcranManche::PousseBandeau);
}

// Runs even while the screen is hidden, unlike Pousse.
void TEcranManche::PousseBandeau()
{
    bool rouge = false;
    const QString texte = TexteBandeau(session_, enchainement_, &rouge);
    ecran_.PushBandeau(texte, rouge);
}

void TEcranManche::Pousse(bool avecTemps)
{
    if (!ecran_.Affiche() || !session_.Loaded())
        return;
    // One view feeds the title, the table and the order, so the three agree.
    const THeatView vue = session_.View();
    ecran_.PushGrid(HeatTitle(vue), avecTemps ? session_.Ecoule() : QString(), ResultsGrid(vue),
                    QFontInfo(QGuiApplication::font()).pixelSize());
    if (avecTemps)
        ecran_.PushColours(CouleursManche);
    ecran_.PushOrder(RunningOrderLines(vue), RunningOrderPhotos(vue));
}
