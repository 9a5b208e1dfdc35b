/*
 * Builds the dialog that asks for the width, height and track width of a new track. Three bounded
 * spin boxes start from the defaults of TTailleNouvelle, OK and Cancel end the dialog, and Taille
 * reads the boxes. Captions are fetched once, when the dialog is built.
 */
#include "track/FNewTrack.h"

#include "support/ULang.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QSpinBox* SpinEdit(QWidget* parent, const QString& nom, int minimum, int valeur)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(nom);
    // The range comes first: setValue cuts a value to the range in force, and a new QSpinBox stops
    // at 99, so a width of 1000 would become 99.
    spin->setRange(minimum, 100000);
    spin->setValue(valeur);
    return spin;
}

} // namespace

TFNew::TFNew(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(u"FNew"_s);
    setWindowTitle(Lang().Texte(11014, u"Taille de la piste"_s));
    const TTailleNouvelle defaut;
    seWidth_ = SpinEdit(this, u"SeWidth"_s, 100, defaut.largeur);
    seHeight_ = SpinEdit(this, u"SeHeight"_s, 100, defaut.hauteur);
    seTWidth_ = SpinEdit(this, u"SeTWidth"_s, 10, defaut.largeurPiste);

    auto* formulaire = new QFormLayout;
    const auto ligne = [this, formulaire](int numero, const QString& texte, QSpinBox* spin) {
        auto* rangee = new QHBoxLayout;
        rangee->addWidget(spin, 1);
        rangee->addWidget(new QLabel(u"cm"_s, this));
        formulaire->addRow(Lang().Texte(numero, texte), rangee);
    };
    ligne(11015, u"Largeur"_s, seWidth_);
    ligne(11016, u"Hauteur"_s, seHeight_);
    ligne(11017, u"Largeur de la piste"_s, seTWidth_);

    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    boutons->button(QDialogButtonBox::Ok)->setText(Lang().Texte(11, u"OK"_s));
    boutons->button(QDialogButtonBox::Ok)->setDefault(true);
    boutons->button(QDialogButtonBox::Cancel)->setText(Lang().Texte(11018, u"Annuler"_s));
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(formulaire);
    colonne->addWidget(boutons);
}

TTailleNouvelle TFNew::Taille() const
{
    // The order has to follow the fields of TTailleNouvelle. The boxes keep their values after the
    // dialog closes, so they can be read then.
    return {seWidth_->value(), seHeight_->value(), seTWidth_->value()};
}
