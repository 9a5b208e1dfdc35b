#pragma once

#include <QWidget>

class QPushButton;
class QTextBrowser;

// The user guide, read in a window of its own that stays open beside the others (a heat
// included). Links inside the guide stay in it; a link to the web opens the browser.
class TFrmGuide : public QWidget
{
public:
    explicit TFrmGuide(QWidget* parent);

    // Shows the guide in the language in force, at its start.
    void Montre();
    QTextBrowser& Texte() const { return *texte_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Traduit();

    QTextBrowser* texte_;
    QPushButton* btPrecedent_;
    QPushButton* btSommaire_;
};
