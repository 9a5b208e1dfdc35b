/*
 * Shows a live table of best and last laps per transponder and mirrors it on a second monitor. A
 * passage reaches TFrmLapRecordLapZ::Passage, which records it in table_, picks a sound from the
 * outcome, refits the list and hands the whole table to the copy if there is one. The list keeps a
 * reference to its window's table and reads it at paint time, so a change only needs a call to
 * Ajuste to become visible. Both windows are built by Construit and told apart by principale_.
 */
#include "practice/FLapRecordLapZ.h"

#include "devices/UPassageSource.h"
#include "devices/USound.h"
#include "practice/FAvisLapZ.h"
#include "practice/UTempsPratique.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Columns of the best and the last lap, in eight-hundredths of the width.
constexpr int ColonneMeilleur = 350;
constexpr int ColonneDernier = 575;

// The height of a line of text in that font, accents and descenders included: the letter's own
// outline is shorter, and lines that high overlap.
int HauteurW(const QFont& police)
{
    return QFontMetrics(police).height();
}

// An untimed lap is -1 and must be caught here, because FormatMmSsMmm would turn it into
// "00:00:000".
QString TempsOuVide(std::int64_t milliseconds)
{
    return milliseconds < 0 ? QString() : FormatMmSsMmm(milliseconds);
}

} // namespace

TListeLapZ::TListeLapZ(const TLapZRecord& table, std::function<QString(int id)> nomDe,
                       QWidget* parent)
    : QWidget(parent)
    , table_(table)
    , nomDe_(std::move(nomDe))
{
    setObjectName(u"LbLapZId"_s);
    setAutoFillBackground(true);
    QPalette blanc = palette();
    blanc.setColor(QPalette::Window, Qt::white);
    setPalette(blanc);
    QFont police = font();
    // The largest size the list will use: Ajuste only goes down from here.
    police.setPointSize(TFrmLapRecordLapZ::PoliceDepart);
    police.setBold(true);
    setFont(police);
}

// The height is shared between the lines plus one spare, so an empty table divides by 1 and not by
// 0. A list 600 pixels high with 9 lines allows 60 per line, and the font's own height caps that.
int TListeLapZ::HauteurLigne() const
{
    const int lignes = static_cast<int>(table_.Lignes().size());
    return std::min(HauteurW(font()), height() / (lignes + 1));
}

// The search starts from the size in use, so the font never grows back, even when the list gets
// taller.
void TListeLapZ::Ajuste()
{
    QFont police = font();
    police.setPointSize(PoliceAjustee(police.pointSize(), height(),
                                      static_cast<int>(table_.Lignes().size()),
                                      [police](int taille) mutable {
                                          // The lambda tries sizes on its own copy of the font,
                                          // hence mutable; the widget's font changes once, when
                                          // the result is set.
                                          police.setPointSize(taille);
                                          return HauteurW(police);
                                      }));
    setFont(police);
    // Needed even when the size stays the same, since the table may hold new times.
    update();
}

void TListeLapZ::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Ajuste();
}

void TListeLapZ::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With more lines than pixels the division gives 0; at least 1 keeps the lines advancing.
    const int hauteur = std::max(1, HauteurLigne());
    const int largeur = width();
    if (table_.Lignes().empty()) {
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         Lang().Texte(13951, u"En attente du premier passage..."_s));
        return;
    }
    int y = 0;
    int index = 0;
    for (const auto& ligne : table_.Lignes()) {
        const QRect bande(0, y, largeur, hauteur);
        painter.fillRect(bande, index % 2 == 0 ? QColor(230, 230, 255) : QColor(Qt::white));
        // An empty std::function throws when called, so it is tested first. Without a name the
        // transponder number stands in.
        QString nom = nomDe_ ? nomDe_(ligne.Id) : QString();
        if (nom.isEmpty())
            nom = QString::number(ligne.Id);
        painter.setPen(QColor(0, 128, 128));
        painter.drawText(bande.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, nom);
        // EstRecord compares values, so two cars that share the record time are both red.
        painter.setPen(table_.EstRecord(ligne) ? QColor(Qt::red) : QColor(Qt::blue));
        // Multiplying before dividing keeps the precision of the integer arithmetic: at a width of
        // 1600 the best lap starts at 1600 * 350 / 800 = 700 and the last one at 1150.
        painter.drawText(bande.adjusted(largeur * ColonneMeilleur / 800, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, TempsOuVide(ligne.Meilleur));
        painter.setPen(Qt::black);
        painter.drawText(bande.adjusted(largeur * ColonneDernier / 800, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, TempsOuVide(ligne.Dernier));
        y += hauteur;
        ++index;
    }
}

TFrmLapRecordLapZ::TFrmLapRecordLapZ(TSoundPlayer& sound, TPassageSource* lapZ,
                                     std::function<QString(int id)> nomDe, QWidget* parent)
    : QDialog(parent)
    , sound_(sound)
    , nomDe_(std::move(nomDe))
{
    setObjectName(u"FrmLapRecordLapZ"_s);
    // Has to come first: the notice is inserted into the QVBoxLayout created there, and Passage
    // uses liste_ without testing it.
    Construit();
    // Only the organiser's window says so; the public's copy stays a plain list.
    if (lapZ == nullptr)
        static_cast<QVBoxLayout*>(layout())->insertWidget(
            0, new TAvisLapZ(13851,
                             u"LapZ est désactivé : aucun transpondeur n'est reçu. Activez LapZ "
                             u"dans Outils > Options."_s,
                             this));
    // Turns a passage into the number and receiver time that Passage takes; the time is 0 when the
    // source gives none.
    lapZ_ = std::make_unique<TPriseSource>(lapZ, this, [this](const TPassage& passage) {
        Passage(passage.brut.toInt(), passage.recepteurMs.value_or(0));
    });
}

// The main window is the copy's Qt parent and so deletes it. lapZ_ stays null here: the copy's
// lines come from RecoitCopie.
TFrmLapRecordLapZ::TFrmLapRecordLapZ(TSoundPlayer& sound, std::function<QString(int id)> nomDe,
                                     TFrmLapRecordLapZ* principale)
    : QDialog(principale, Qt::Window | Qt::FramelessWindowHint)
    , sound_(sound)
    , nomDe_(std::move(nomDe))
    , principale_(false)
{
    setObjectName(u"FrmLapRecordLapZCopie"_s);
    Construit();
}

// Defined here because the header only forward-declares TPriseSource, and unique_ptr needs the
// complete type to delete it.
TFrmLapRecordLapZ::~TFrmLapRecordLapZ() = default;

void TFrmLapRecordLapZ::Construit()
{
    setAutoFillBackground(true);
    QPalette blanc = palette();
    blanc.setColor(QPalette::Window, Qt::white);
    setPalette(blanc);

    auto* entete = new QWidget(this);
    entete->setObjectName(u"Entete"_s);
    entete->setAutoFillBackground(true);
    QPalette ciel = entete->palette();
    ciel.setColor(QPalette::Window, QColor(135, 206, 235));
    entete->setPalette(ciel);
    titreId_ = new QLabel(entete);
    titreMeilleur_ = new QLabel(entete);
    titreDernier_ = new QLabel(entete);
    auto* colonnes = new QGridLayout(entete);
    // The heading's columns start where the list's do.
    colonnes->addWidget(titreId_, 0, 0);
    colonnes->addWidget(titreMeilleur_, 0, 1);
    colonnes->addWidget(titreDernier_, 0, 2);
    // The stretches are the column widths 350, 225 and 225, which add up to the 800 units
    // paintEvent divides by. The left margin of 4 matches the indent of the names there.
    colonnes->setColumnStretch(0, ColonneMeilleur);
    colonnes->setColumnStretch(1, ColonneDernier - ColonneMeilleur);
    colonnes->setColumnStretch(2, 800 - ColonneDernier);
    colonnes->setHorizontalSpacing(0);
    colonnes->setContentsMargins(4, 2, 0, 2);

    // Must be given the member table_ itself, as the list stores a reference to it.
    liste_ = new TListeLapZ(table_, nomDe_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(entete);
    layout->addWidget(liste_, 1);
    ApplyLanguage();
}

void TFrmLapRecordLapZ::ApplyLanguage()
{
    setWindowTitle(Lang().Texte(7006, u"Record du tour LapZ"_s));
    titreId_->setText(Lang().Texte(7004, u"ID LapZ"_s));
    titreMeilleur_->setText(Lang().Texte(4004, u"Meilleur tour"_s));
    titreDernier_->setText(Lang().Texte(7000, u"Dernier tour"_s));
}

void TFrmLapRecordLapZ::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
}

void TFrmLapRecordLapZ::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events recur, so an existing copy is kept, and the copy itself must not open another
    // one.
    if (!principale_ || copie_ != nullptr)
        return;
    QList<QRect> ecrans;
    int primaire = 0;
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        // Taken before the append, so the current size is the index this screen is about to get.
        if (screen == QGuiApplication::primaryScreen())
            primaire = static_cast<int>(ecrans.size());
        ecrans << screen->geometry();
    }
    // Without a second monitor copie_ stays null, and the next show event looks again.
    const std::optional<QRect> zone = EcranDuDouble(ecrans, primaire);
    if (!zone)
        return;
    copie_ = new TFrmLapRecordLapZ(sound_, nomDe_, this);
    // Placed and filled before it is shown, so that it appears on the right screen with its lines.
    copie_->setGeometry(*zone);
    copie_->RecoitCopie(table_);
    copie_->show();
}

void TFrmLapRecordLapZ::Passage(int id, int temps)
{
    // The minimum lap setting is in seconds and the table works in milliseconds: 5 becomes 5000,
    // computed in 64 bits.
    const auto evenement = table_.Passage(id, static_cast<std::uint32_t>(temps),
                                          std::int64_t{Settings().TempsMiniParTour} * 1000);
    const QString son = SonDuPassage(evenement, Settings().Sons.BestLap, Settings().Sons.CarNumber);
    if (!son.isEmpty())
        sound_.PlaySoundFile(son);
    liste_->Ajuste();
    if (copie_ != nullptr)
        copie_->RecoitCopie(table_);
}

// Overwrites the contents of table_ and not the object, so the list's reference stays valid. The
// font is then fitted to this window's own height.
void TFrmLapRecordLapZ::RecoitCopie(const TLapZRecord& table)
{
    table_.CopieDe(table);
    liste_->Ajuste();
}
