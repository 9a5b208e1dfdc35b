/*
 * Draws the state held by TDoubleEcran on a monitor other than the primary one. The constructor
 * builds the widgets, connects each signal of the state to the method that redraws that part, then
 * runs those methods once for what was pushed earlier. Letter sizes depend on real widths, so both
 * pages are fitted again when the window is shown or resized. While shown, the window also filters
 * the application's events, to hand keys typed on it to the target window.
 */
#include "screen/FDoubleEcran.h"

#include "screen/UDoubleEcran.h"
#include "support/ULang.h"
#include "widgets/FCachePhotos.h"
#include "widgets/FGridDelegate.h"
#include "widgets/FGridModel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString Police = u"Verdana"_s;

// A line of the running order: its fields side by side in their colours on black, the car's
// photo at the start of the name.
class TLigneEcran : public QStyledItemDelegate
{
public:
    // Keeps a reference to the state and reads the photos and the black-and-white flag while
    // painting, so a change of either needs no new delegate, only a repaint.
    TLigneEcran(const TDoubleEcran& etat, QObject* parent)
        : QStyledItemDelegate(parent)
        , etat_(etat)
    {
    }

    // Stays null until SetPhotos(). DecalageNom() then returns 0, which is what keeps paint() from
    // using the pointer.
    TCachePhotos* photos = nullptr;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect rect = option.rect;
        // The same function lays out the line here and in MetOrdreEnPage(), so the positions
        // measured there are the positions drawn here.
        const TLigneOrdre ligne =
            DisposeLigneOrdre(index.data().toString(), rect.width(), etat_.NoirEtBlanc());
        painter->save();
        painter->setClipRect(rect);
        painter->fillRect(rect, Qt::black);
        if (ligne.noirDepuis >= 0)
            painter->fillRect(rect.adjusted(ligne.noirDepuis, 0, 0, 0), Qt::black);
        painter->setFont(option.font);
        const int decalage = DecalageNom(index.row(), rect);
        for (std::size_t i = 0; i < ligne.champs.size(); ++i) {
            const TChampOrdre& champ = ligne.champs[i];
            int x = champ.x;
            // A shift above 0 means that the cache is set and that this line's photo is not null.
            if (i == ChampNom && decalage > 0) {
                const QSize taille = TaillePhoto(rect);
                photos->Photo(etat_.PhotoOrdre(index.row()), taille)
                    .paint(painter,
                           QRect(QPoint(rect.left() + x,
                                        rect.top() + (rect.height() - taille.height()) / 2),
                                 taille));
                x += decalage;
            }
            painter->setPen(champ.couleur);
            // The rectangle runs to the end of the line, not to the next field. Only the letter
            // size chosen by MetOrdreEnPage() keeps one field off the next.
            painter->drawText(rect.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              champ.texte);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The height is the same for every line, as setUniformItemSizes() on the list requires.
        return {option.rect.width(), HauteurLigneOrdre};
    }

    // How far the name of that line moves right for its photo; 0 without one.
    int DecalageNom(int ligne, const QRect& rect) const
    {
        if (photos == nullptr)
            return 0;
        const QSize taille = TaillePhoto(rect);
        // The room is that of the requested size plus a gap of 8 pixels: a size 60 wide moves the
        // name by 68.
        return photos->Photo(etat_.PhotoOrdre(ligne), taille).isNull() ? 0 : taille.width() + 8;
    }

    // Index of the field among those separated by '|', counted from 0. Both the drawing and the
    // measuring use it to find the field that shares its room with the photo.
    static constexpr std::size_t ChampNom = 2;

private:
    // Car pictures keep to the height of the line, whatever the width of the name's field.
    static QSize TaillePhoto(const QRect& rect)
    {
        return TCachePhotos::Taille({rect.width(), HauteurLigneOrdre});
    }

    const TDoubleEcran& etat_;
};

// Item views fill with the Base colour and plain widgets with Window, so both are set. A plain
// child widget paints its palette's background only with autoFillBackground.
void FondNoir(QWidget& widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::Base, Qt::black);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// How much smaller letters of mesure must be for texte to fit place pixels: 1 when it fits.
double Reduction(const QFontMetrics& mesure, const QString& texte, int place)
{
    const int besoin = mesure.horizontalAdvance(texte);
    // Text needing 200 pixels in a place of 150 gives 0.75. A place of 0 or less gives 1, so a
    // field without room cannot bring the letters of all the others down to nothing or below.
    return besoin > place && place > 0 ? place / static_cast<double>(besoin) : 1.0;
}

QLabel* Etiquette(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont police = label->font();
    police.setPixelSize(24);
    police.setBold(true);
    label->setFont(police);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

TFrmDoubleEcran::TFrmDoubleEcran(TDoubleEcran& etat)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , etat_(etat)
{
    setObjectName(u"FrmDoubleEcran"_s);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the organiser's window ends the program even while this one is shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    resize(800, 600);
    // Has to run before the connections and the first fill, which use the widgets it creates.
    CreeZones();
    connect(&etat_, &TDoubleEcran::GrilleChange, this, &TFrmDoubleEcran::RemplitGrille);
    connect(&etat_, &TDoubleEcran::CouleursChange, this, &TFrmDoubleEcran::AppliqueCouleurs);
    connect(&etat_, &TDoubleEcran::OrdreChange, this, &TFrmDoubleEcran::RemplitOrdre);
    connect(&etat_, &TDoubleEcran::TempsChange, this,
            [this] { lblTemps_->setText(etat_.Temps()); });
    connect(&etat_, &TDoubleEcran::PageChange, pageControl_, &QTabWidget::setCurrentIndex);
    connect(&etat_, &TDoubleEcran::CoinChange, this, &TFrmDoubleEcran::MontreCoin);
    connect(&etat_, &TDoubleEcran::BandeauChange, this, &TFrmDoubleEcran::MontreBandeau);
    // The signal carries the new monitor, whereas SuitEcrans() takes a monitor to leave out, so
    // the argument is dropped and null passed.
    connect(qApp, &QGuiApplication::screenAdded, this, [this] { SuitEcrans(nullptr); });
    connect(qApp, &QGuiApplication::screenRemoved, this, &TFrmDoubleEcran::SuitEcrans);
    pageControl_->setCurrentIndex(etat_.Page());
    // DisponibleChange sent from here reaches no outside listener, as nobody can be connected yet.
    // The creator has to ask Disponible().
    SuitEcrans(nullptr);
    // Writes the state's title and time, even empty ones. ApplyLanguage() must follow, as it puts
    // the captions back when no title was pushed.
    RemplitGrille();
    ApplyLanguage();
    AppliqueCouleurs();
    // The window is still hidden, so this only fills the lines; their size is chosen when the
    // list's viewport is shown.
    RemplitOrdre();
    MontreCoin();
    MontreBandeau();
}

TFrmDoubleEcran::~TFrmDoubleEcran()
{
    // Covers a window destroyed while shown: when the base destructor hides it, this class's
    // hideEvent() can no longer run.
    if (filtreInstalle_)
        qApp->removeEventFilter(this);
}

void TFrmDoubleEcran::CreeZones()
{
    FondNoir(*this);
    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->setSpacing(0);

    auto* panel1 = new QWidget(this);
    FondNoir(*panel1);
    auto* haut = new QHBoxLayout(panel1);
    haut->setContentsMargins(8, 4, 8, 4);
    lblTitre_ = Etiquette(panel1);
    lblTemps_ = Etiquette(panel1);
    haut->addWidget(lblTitre_, 1);
    haut->addWidget(lblTemps_, 0, Qt::AlignRight);
    principal->addWidget(panel1);

    lblBandeau_ = new QLabel(this);
    lblBandeau_->setObjectName(u"LblBandeau"_s);
    lblBandeau_->setAlignment(Qt::AlignCenter);
    lblBandeau_->setWordWrap(true);
    // Hidden, it takes no room in the layout. When it appears the pages get shorter, and the
    // resize reaches eventFilter().
    lblBandeau_->hide();
    principal->addWidget(lblBandeau_);

    pageControl_ = new QTabWidget(this);
    pageControl_->setDocumentMode(true);
    pageControl_->setFocusPolicy(Qt::NoFocus);
    pageControl_->tabBar()->setFocusPolicy(Qt::NoFocus);
    // The program chooses the page: the room sees no widget tabs.
    pageControl_->tabBar()->hide();
    FondNoir(*pageControl_);

    grilleTable_ = new QTableView(pageControl_);
    modele1_ = new TGridModel(grilleTable_);
    modele1_->SetHeadingRow(false);
    modele1_->SetLeftColumn(1);
    grilleTable_->setModel(modele1_);
    grilleTable_->setObjectName(u"Grid1"_s);
    grilleTable_->setFrameShape(QFrame::NoFrame);
    grilleTable_->horizontalHeader()->hide();
    grilleTable_->verticalHeader()->hide();
    // The style's own minimum would otherwise keep narrow columns and low rows from taking their
    // scaled size.
    grilleTable_->horizontalHeader()->setMinimumSectionSize(1);
    grilleTable_->verticalHeader()->setMinimumSectionSize(1);
    grilleTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grilleTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilleTable_->setSelectionMode(QAbstractItemView::NoSelection);
    grilleTable_->setFocusPolicy(Qt::NoFocus);
    delegueGrille_ = new TGridDelegate(grilleTable_);
    grilleTable_->setItemDelegate(delegueGrille_);
    grilleTable_->installEventFilter(this);
    // The order of the two addTab() calls sets the page numbers: 0 for the table, 1 for the
    // running order. ApplyLanguage() and PageChange both go by that index.
    pageControl_->addTab(grilleTable_, QString());

    lbOrdre_ = new QListWidget(pageControl_);
    lbOrdre_->setObjectName(u"LbOrdre"_s);
    lbOrdre_->setFrameShape(QFrame::NoFrame);
    lbOrdre_->setUniformItemSizes(true);
    lbOrdre_->setSelectionMode(QAbstractItemView::NoSelection);
    lbOrdre_->setFocusPolicy(Qt::NoFocus);
    ligneOrdre_ = new TLigneEcran(etat_, lbOrdre_);
    lbOrdre_->setItemDelegate(ligneOrdre_);
    FondNoir(*lbOrdre_);
    // The viewport is a widget of its own with its own background, so the list's palette alone is
    // not relied on.
    FondNoir(*lbOrdre_->viewport());
    lbOrdre_->installEventFilter(this);
    // The order is fitted to the width its lines really get: the viewport's, once it is shown.
    lbOrdre_->viewport()->installEventFilter(this);
    pageControl_->addTab(lbOrdre_, QString());
    principal->addWidget(pageControl_, 1);

    // Outside the layout, over the pages.
    lblCoin_ = new QLabel(this);
    lblCoin_->setObjectName(u"LblCoin"_s);
    lblCoin_->hide();
}

void TFrmDoubleEcran::SetPhotos(TCachePhotos* photos)
{
    delegueGrille_->Photos = photos;
    // The cast holds because CreeZones() stores a TLigneEcran in this pointer and nothing else
    // sets it.
    static_cast<TLigneEcran*>(ligneOrdre_)->photos = photos;
    // A photo takes room from the name, so the letters are fitted again before the repaint.
    MetOrdreEnPage();
    grilleTable_->viewport()->update();
    lbOrdre_->viewport()->update();
}

void TFrmDoubleEcran::MontreBandeau()
{
    lblBandeau_->setText(etat_.Bandeau());
    lblBandeau_->setStyleSheet(
        etat_.BandeauRouge()
            ? u"QLabel { background-color: rgb(204, 0, 0); color: white; font-weight: bold; "
              u"font-size: 48px; padding: 12px; }"_s
            : u"QLabel { background-color: rgb(0, 96, 160); color: white; font-weight: bold; "
              u"font-size: 36px; padding: 8px; }"_s);
    // An empty text is how the state asks for no band; the style set above then does not show.
    lblBandeau_->setVisible(!etat_.Bandeau().isEmpty());
}

void TFrmDoubleEcran::MontreCoin()
{
    const QImage& coin = etat_.Coin();
    lblCoin_->setPixmap(QPixmap::fromImage(coin));
    lblCoin_->setVisible(!coin.isNull());
    // The label must have its new picture before it is sized, and its new size before it is
    // placed. In a window of 800 x 600, a label of 100 x 80 goes to x = 800 - 100 - 12 = 688 and y
    // = 600 - 80 - 12 = 508.
    lblCoin_->adjustSize();
    constexpr int Marge = 12;
    lblCoin_->move(width() - lblCoin_->width() - Marge, height() - lblCoin_->height() - Marge);
    lblCoin_->raise();
}

void TFrmDoubleEcran::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout holds the corner picture, so it has to be placed again for each new size.
    MontreCoin();
}

void TFrmDoubleEcran::ApplyLanguage()
{
    const TLang& lang = Lang();
    pageControl_->setTabText(0, lang.Texte(13, u"Série"_s));
    pageControl_->setTabText(1, lang.Texte(6100, u"Course"_s));
    // The pushed title and time stay; the captions show until the first push.
    lblTitre_->setText(etat_.Titre().isEmpty() ? lang.Texte(13, u"Série"_s) : etat_.Titre());
    // Both labels test the title. A push with a title and an empty time therefore shows an empty
    // time, not the caption.
    lblTemps_->setText(etat_.Titre().isEmpty() ? lang.Texte(4003, u"Temps"_s) : etat_.Temps());
}

void TFrmDoubleEcran::SuitEcrans(QScreen* retire)
{
    QList<QScreen*> ecrans = QGuiApplication::screens();
    // A monitor being unplugged must not be chosen, even if the list still names it. Null removes
    // nothing.
    ecrans.removeAll(retire);
    // indexOf() gives -1 when the primary monitor is not in the shortened list; the first one left
    // then counts as primary.
    const int primaire =
        std::max<int>(0, static_cast<int>(ecrans.indexOf(QGuiApplication::primaryScreen())));
    const int index = ::EcranPublic(static_cast<int>(ecrans.size()), primaire);
    const bool avant = ecran_ != nullptr;
    ecran_ = index < 0 ? nullptr : ecrans.at(index);
    // Never left full screen over the organiser's monitor.
    if (isVisible() && (ecran_ == nullptr || screen() != ecran_))
        Montre();
    // Sent only when a public monitor appears or disappears, not when one replaces another. It
    // comes after Montre(), so listeners find the window already hidden or moved.
    if (avant != (ecran_ != nullptr))
        emit DisponibleChange(ecran_ != nullptr);
}

bool TFrmDoubleEcran::Montre()
{
    if (ecran_ == nullptr) {
        hide();
        return false;
    }
    setScreen(ecran_);
    // The geometry puts the window on the chosen monitor before it goes full screen, so that it
    // fills that one.
    setGeometry(ecran_->geometry());
    // Not showFullScreen(), which would activate the window.
    setWindowState(windowState() | Qt::WindowFullScreen);
    show();
    return true;
}

void TFrmDoubleEcran::RemplitGrille()
{
    const TGrid& grille = etat_.Grille();
    lblTitre_->setText(etat_.Titre());
    lblTemps_->setText(etat_.Temps());
    modele1_->SetGrid(grille);
    // Column widths belong to the view and apply to columns that exist, so the model gets its grid
    // first.
    MetEnPage();
}

void TFrmDoubleEcran::MetEnPage()
{
    const TGrid& grille = etat_.Grille();
    const TMiseEnPage page = MiseEnPage(grille, grilleTable_->width(), etat_.TaillePolice());
    QFont police(Police);
    police.setPixelSize(page.taillePolice);
    // A heading longer than its scaled column (another language's) makes the letters smaller,
    // never the text cut.
    constexpr int Marges = 8;
    double reduction = 1.0;
    QFont grasse = police;
    grasse.setBold(true);
    // Data cells are measured in bold too, so the size found still suits them when the colours
    // make them bold.
    const QFontMetrics mesure(grasse); // headings are bold
    // Row 0, the headings, is measured with the rest. The tightest cell decides for the whole
    // table, so all cells share one letter size.
    for (int col = 0; col < static_cast<int>(page.largeurs.size()); ++col)
        for (int row = 0; row < grille.RowCount(); ++row)
            reduction = std::min(reduction,
                                 Reduction(mesure, grille.Cell(col, row),
                                           page.largeurs[static_cast<std::size_t>(col)] - Marges));
    // The cast rounds down, so the letters do not outgrow the measured room: 30 pixels at 0.75
    // give 22. Qt refuses a pixel size of 0, hence the floor of 1.
    if (reduction < 1.0)
        police.setPixelSize(std::max(1, static_cast<int>(page.taillePolice * reduction)));
    grilleTable_->setFont(police);
    // The rows keep their scaled height even when the letters were made smaller.
    grilleTable_->verticalHeader()->setDefaultSectionSize(page.hauteurLigne);
    for (int col = 0; col < static_cast<int>(page.largeurs.size()); ++col)
        grilleTable_->setColumnWidth(col, page.largeurs[static_cast<std::size_t>(col)]);
}

void TFrmDoubleEcran::AppliqueCouleurs()
{
    const TCouleursEcran couleurs = CouleursAffichees(etat_.Couleurs(), etat_.NoirEtBlanc());
    TGridColours grille;
    grille.fixed = couleurs.titre;
    grille.data = couleurs.donnee;
    grille.fixedText = couleurs.texteTitre;
    grille.dataText = couleurs.texteDonnee;
    grille.fixedBold = couleurs.titreGras;
    grille.dataBold = couleurs.donneeGras;
    modele1_->SetColours(grille);
    QPalette palette = grilleTable_->palette();
    // The palette colours what the cells leave uncovered, below the last row and beside the last
    // column.
    palette.setColor(QPalette::Base, couleurs.donnee);
    palette.setColor(QPalette::Window, couleurs.donnee);
    grilleTable_->setPalette(palette);
    grilleTable_->viewport()->update();
    // The black-and-white switch arrives through the same signal, and the order's delegate reads
    // it only when it paints.
    lbOrdre_->viewport()->update();
}

void TFrmDoubleEcran::RemplitOrdre()
{
    lbOrdre_->clear();
    // One row per line, in the same order: the row number is later used to find the line's photo
    // in the state.
    lbOrdre_->addItems(etat_.Ordre());
    MetOrdreEnPage();
}

// The running order in its size for the screen, smaller where a field (a heading in another
// language) would run into the next one.
void TFrmDoubleEcran::MetOrdreEnPage()
{
    // A list never shown has no width yet: fitted to it, every field would shrink to nothing.
    if (!lbOrdre_->viewport()->isVisible())
        return;
    QFont police(Police);
    police.setBold(true);
    // Starts from the full size each time, so a reduction made for an earlier order or width does
    // not add up with this one.
    police.setPointSize(TailleOrdre(width()));
    constexpr int Ecart = 8;
    const QFontMetrics mesure(police);
    const int largeur = lbOrdre_->viewport()->width();
    double reduction = 1.0;
    const auto* ligneOrdre = static_cast<const TLigneEcran*>(ligneOrdre_);
    for (int ligne = 0; ligne < static_cast<int>(etat_.Ordre().size()); ++ligne) {
        const std::vector<TChampOrdre> champs =
            DisposeLigneOrdre(etat_.Ordre()[ligne], largeur, etat_.NoirEtBlanc()).champs;
        // Asks the delegate itself, so the room taken off here is the shift that paint() applies.
        const int photo = ligneOrdre->DecalageNom(ligne, QRect(0, 0, largeur, HauteurLigneOrdre));
        for (std::size_t i = 0; i < champs.size(); ++i) {
            const int fin = i + 1 < champs.size() ? champs[i + 1].x : largeur;
            // For a name at 120 and a next field at 500, the room is 500 - 120 - 8 = 372 pixels,
            // or 304 with a photo shift of 68. A field beyond the known columns starts at the
            // right edge and gets a negative room, which Reduction() leaves out of account.
            const int place = fin - champs[i].x - Ecart - (i == TLigneEcran::ChampNom ? photo : 0);
            reduction = std::min(reduction, Reduction(mesure, champs[i].texte, place));
        }
    }
    // One factor serves all lines, so the order keeps a single letter size.
    police.setPointSizeF(police.pointSizeF() * reduction);
    lbOrdre_->setFont(police);
}

void TFrmDoubleEcran::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The filter sees the events of the whole application, so it is there only while the window is
    // shown. The flag keeps each install paired with one removal when show or hide events repeat.
    if (!filtreInstalle_) {
        qApp->installEventFilter(this);
        filtreInstalle_ = true;
    }
    etat_.SetAffiche(true);
    // The table has its real width only now; a fit made while hidden may have used another.
    MetEnPage();
}

void TFrmDoubleEcran::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (filtreInstalle_) {
        qApp->removeEventFilter(this);
        filtreInstalle_ = false;
    }
    etat_.SetAffiche(false);
}

void TFrmDoubleEcran::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
    // A platform that activates every shown window: the organiser's window gets it back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && cibleTouches_ != nullptr)
        cibleTouches_->activateWindow();
}

// A lap typed while this window or one of its parts has the keyboard is never lost: the
// organiser's window, where the heat takes its keys, receives it.
bool TFrmDoubleEcran::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
        type == QEvent::ShortcutOverride) {
        const auto* cible = qobject_cast<QWidget*>(watched);
        // Objects that are not widgets, and widgets of other windows, get their keys as usual. The
        // target must lie outside this window: sendEvent() comes back through this same filter,
        // and this test is what lets the event go on to it.
        if (cible == nullptr || cible->window() != this || cibleTouches_ == nullptr)
            return false;
        // Qt asks with ShortcutOverride before it sends the KeyPress. The question is swallowed
        // and only the press and release are passed on, so the target receives a key once.
        if (type != QEvent::ShortcutOverride)
            QCoreApplication::sendEvent(cibleTouches_, event);
        return true;
    }
    // While the window is shown this can run twice for one resize, through the application's
    // filter and the widget's own. The fit starts afresh each time, so the second run changes
    // nothing.
    if (type == QEvent::Resize && watched == grilleTable_)
        MetEnPage();
    if ((type == QEvent::Resize || type == QEvent::Show) && watched == lbOrdre_->viewport())
        MetOrdreEnPage();
    return QWidget::eventFilter(watched, event);
}
