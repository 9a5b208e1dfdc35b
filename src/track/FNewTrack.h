#pragma once

#include <QDialog>

#include <cstdint>

class QSpinBox;

// The size of a new track, in centimetres.
struct TTailleNouvelle
{
    std::int32_t largeur = 1000;
    std::int32_t hauteur = 600;
    std::int32_t largeurPiste = 90;
};

// "Track Size": asks the area and the track width of a new track.
class TFNew : public QDialog
{
public:
    explicit TFNew(QWidget* parent = nullptr);

    TTailleNouvelle Taille() const;

private:
    QSpinBox* seWidth_;
    QSpinBox* seHeight_;
    QSpinBox* seTWidth_;
};
