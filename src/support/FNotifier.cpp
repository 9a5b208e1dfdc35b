/*
 * Shows messages, errors and questions as modal Qt message boxes, each parented to whichever
 * window is active at the time of the call; the call returns once the box is closed.
 */
#include "support/FNotifier.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

const QString Titre = u"Korv"_s;

} // namespace

void TMessageBoxNotifier::Message(const QString& texte)
{
    QMessageBox::information(QApplication::activeWindow(), Titre, texte);
}

void TMessageBoxNotifier::Erreur(const QString& texte)
{
    QMessageBox::critical(QApplication::activeWindow(), Titre, texte);
}

TReponse TMessageBoxNotifier::Question(const QString& texte, TBoutons boutons)
{
    const bool annuler = boutons == TBoutons::OuiNonAnnuler;
    QMessageBox::StandardButtons choix = QMessageBox::Yes | QMessageBox::No;
    if (annuler)
        choix |= QMessageBox::Cancel;
    // Escape and the close box give the cancelling answer.
    const QMessageBox::StandardButton escape = annuler ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox box(QMessageBox::Question, Titre, texte, choix, QApplication::activeWindow());
    box.setEscapeButton(escape);
    box.exec();
    // The clicked button is turned back into its standard value. Anything other than Yes or No
    // falls to the default, so a two-button question answers Non there and never Annuler, a choice
    // it did not offer.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
        return TReponse::Oui;
    case QMessageBox::No:
        return TReponse::Non;
    default:
        return annuler ? TReponse::Annuler : TReponse::Non;
    }
}
