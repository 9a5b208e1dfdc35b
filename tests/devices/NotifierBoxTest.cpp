/*
 * Checks the real message boxes by pressing their buttons from a timer. A modal box blocks its
 * caller until it is closed, so AnswerBox has to be called first: its timer fires in the event
 * loop of the box, checks the text and title, and runs the given answer. The blocked call then
 * returns and its result can be compared.
 */
#include "support/FNotifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Once the box is shown: checks its text and presses a button of it (or Escape).
void AnswerBox(const QString& texte, std::function<void(QMessageBox&)> answer)
{
    // Shared, because the lambda holds its captures by value and cannot change them; only the
    // pointed-to counter can advance.
    auto tries = std::make_shared<int>(0);
    auto* timer = new QTimer(qApp);
    timer->start(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Gives the box 500 ticks of 10 ms, about five seconds, to appear.
        if (!box && ++*tries < 500)
            return;
        // Done before the checks, since a failed ASSERT leaves the lambda at once and would keep
        // the timer running.
        timer->deleteLater();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), texte);
        EXPECT_EQ(box->windowTitle(), u"Korv"_s);
        answer(*box);
    });
}

TEST(MessageBoxNotifier, QuestionsGiveTheButtonPressed)
{
    // Escape picks the most cautious answer on offer: Non with two buttons, Annuler when there is
    // a third.
    const struct
    {
        TBoutons boutons;
        QMessageBox::StandardButton pressed; // NoButton: Escape
        TReponse reponse;
    } cases[] = {
        {TBoutons::OuiNon, QMessageBox::Yes, TReponse::Oui},
        {TBoutons::OuiNon, QMessageBox::No, TReponse::Non},
        {TBoutons::OuiNon, QMessageBox::NoButton, TReponse::Non},
        {TBoutons::OuiNonAnnuler, QMessageBox::Cancel, TReponse::Annuler},
        {TBoutons::OuiNonAnnuler, QMessageBox::NoButton, TReponse::Annuler},
        {TBoutons::OuiNonAnnuler, QMessageBox::Yes, TReponse::Oui},
    };
    TMessageBoxNotifier notifier;
    for (const auto& c : cases) {
        // Capturing c by reference works because Question returns only after the box is answered,
        // within the same turn of the loop.
        AnswerBox(u"Enregistrer ?"_s, [&](QMessageBox& box) {
            if (c.pressed == QMessageBox::NoButton)
                box.reject();
            else
                box.button(c.pressed)->click();
        });
        EXPECT_EQ(notifier.Question(u"Enregistrer ?"_s, c.boutons), c.reponse);
    }
}

TEST(MessageBoxNotifier, MessagesShowTheirText)
{
    TMessageBoxNotifier notifier;
    AnswerBox(u"Com Port Error"_s, [](QMessageBox& box) {
        // The icon is what tells a message from an error: Information here, Critical below.
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        box.accept();
    });
    notifier.Message(u"Com Port Error"_s);
    AnswerBox(u"Cannot open port 'COM1'"_s, [](QMessageBox& box) {
        EXPECT_EQ(box.icon(), QMessageBox::Critical);
        box.accept();
    });
    notifier.Erreur(u"Cannot open port 'COM1'"_s);
}

} // namespace
