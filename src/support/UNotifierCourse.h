#pragma once

#include "support/Notifier_.h"

#include <QObject>
#include <QString>

#include <functional>

// The notifier core reports through. Outside a heat it shows the boxes of the notifier it
// wraps. While a heat runs nothing may hold the event loop (a box waiting for its OK would hold
// the passages back): messages and errors become notices, logged and sent to the windows that
// show them without waiting. Questions are asked as always.
class TNotifierCourse : public QObject, public TNotifier
{
    Q_OBJECT

public:
    explicit TNotifierCourse(TNotifier& boites, QObject* parent = nullptr);

    // Tells whether a heat runs; unset, none does.
    void SetEnCourse(std::function<bool()> enCourse);

    void Message(const QString& texte) override;
    void Erreur(const QString& texte) override;
    TReponse Question(const QString& texte, TBoutons boutons) override;

signals:
    // A fault told during a heat, to be shown without stopping anything.
    void Avis(const QString& texte);

private:
    // During a heat: the text logged and sent as a notice (true); otherwise nothing (false).
    bool Avise(const QString& texte);

    TNotifier& boites_;
    std::function<bool()> enCourse_;
};
