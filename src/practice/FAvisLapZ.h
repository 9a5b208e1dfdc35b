#pragma once

#include <QLabel>

// What a LapZ window opened with LapZ off says in its own window: no transponder reaches it
// until LapZ is switched on in the options. The text follows the language.
class TAvisLapZ : public QLabel
{
public:
    TAvisLapZ(int numero, const QString& francais, QWidget* parent);

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyLanguage();

    int numero_;
    QString francais_;
};
