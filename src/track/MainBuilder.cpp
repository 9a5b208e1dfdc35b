/*
 * Lets the user draw, load, save, export and print a track. Tool bar actions, mouse and keys act
 * on the track held by piste_, and DrawTrack then copies the options of the actions to it, renders
 * it into image_ and refreshes the status labels. Ajuste is needed whenever the track or the space
 * for it may have changed, because it sets the view size before drawing. TQtTrackDialogs answers
 * requests for sizes, files and a printer with Qt dialogs; an empty path or false means the user
 * gave up.
 */
#include "track/MainBuilder.h"

#include "support/Notifier_.h"
#include "support/ULang.h"
#include "track/FNewTrack.h"
#include "track/UPisteCategorie.h"
#include "track/UTrackBuilder.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString FiltrePistes()
{
    return u"TrackBuilder (*.trk)"_s;
}

// The file dialog of Qt itself: a native one can hang on a desktop without a portal.
QString DialogueFichier(QWidget* parent, QFileDialog::AcceptMode mode, const QString& depart,
                        const QString& filtres, const QString& suffixe)
{
    QFileDialog dialog(parent, QString(), depart, filtres);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // Completes a name typed without an extension: "oval" becomes "oval.trk" when the suffix is
    // trk.
    dialog.setDefaultSuffix(suffixe);
    // A folder opens as it is, while a file path opens its folder with the name already filled in.
    // An empty start keeps Qt's own choice.
    if (QFileInfo(depart).isDir())
        dialog.setDirectory(depart);
    else if (!depart.isEmpty())
        dialog.selectFile(depart);
    // Cancelling gives an empty string, which the builder's actions test before they load or save.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

enum class TGlyphe { New, Load, Save, Image, Selection, Grid, Snap, Suppr, Print };

// The tool bar's pictures, drawn rather than shipped.
QIcon Glyphe(TGlyphe glyphe)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    switch (glyphe) {
    case TGlyphe::New:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{5, 2}, {15, 2}, {19, 6}, {19, 22}, {5, 22}}));
        break;
    case TGlyphe::Load:
        p.setBrush(QColor(240, 200, 80));
        p.drawPolygon(QPolygonF({{2, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 20}, {2, 20}}));
        break;
    case TGlyphe::Save:
        p.setBrush(QColor(70, 110, 190));
        p.drawRect(QRectF(3, 3, 18, 18));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 6));
        break;
    case TGlyphe::Image:
        p.setBrush(QColor(170, 210, 250));
        p.drawRect(QRectF(2, 4, 20, 16));
        p.setBrush(QColor(60, 150, 60));
        p.drawPolygon(QPolygonF({{3, 19}, {10, 10}, {15, 16}, {18, 13}, {21, 19}}));
        break;
    case TGlyphe::Selection:
        p.drawPolyline(QPolygonF({{4, 18}, {9, 6}, {15, 15}, {20, 5}}));
        p.setBrush(Qt::white);
        for (const QPointF at : {QPointF(4, 18), QPointF(9, 6), QPointF(15, 15), QPointF(20, 5)})
            p.drawRect(QRectF(at - QPointF(2, 2), QSizeF(4, 4)));
        break;
    // Both start from the same dotted grid, with lines at 4, 12 and 20 each way; Snap adds a red
    // dot on the middle crossing at (12, 12).
    case TGlyphe::Grid:
    case TGlyphe::Snap:
        p.setPen(QPen(QColor(40, 40, 40), 1, Qt::DotLine));
        for (int i = 4; i <= 20; i += 8) {
            p.drawLine(i, 2, i, 22);
            p.drawLine(2, i, 22, i);
        }
        if (glyphe == TGlyphe::Snap) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 30, 30));
            p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
        }
        break;
    case TGlyphe::Suppr:
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(6, 6, 18, 18);
        p.drawLine(18, 6, 6, 18);
        break;
    case TGlyphe::Print:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 2, 10, 8));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(2, 9, 20, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 15, 10, 7));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

// taille is written only on OK, so after a cancel the caller still has the sizes it passed.
bool TQtTrackDialogs::NouvellePiste(QWidget* parent, TTailleNouvelle& taille)
{
    TFNew dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    taille = dialog.Taille();
    return true;
}

QString TQtTrackDialogs::OuvrirPiste(QWidget* parent, const QString& dossier)
{
    return DialogueFichier(parent, QFileDialog::AcceptOpen, dossier, FiltrePistes(), u"trk"_s);
}

QString TQtTrackDialogs::EnregistrerPiste(QWidget* parent, const QString& propose)
{
    return DialogueFichier(parent, QFileDialog::AcceptSave, propose, FiltrePistes(), u"trk"_s);
}

QString TQtTrackDialogs::EnregistrerImage(QWidget* parent, const QString& dossier)
{
    return DialogueFichier(parent, QFileDialog::AcceptSave, dossier,
                           u"Fichier image JPEG (*.jpg);;Bitmaps (*.bmp)"_s, u"jpg"_s);
}

bool TQtTrackDialogs::Imprimante(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The picture --------------------------------------------------------------------------------

void TImagePiste::paintEvent(QPaintEvent*)
{
    // Drawn without scaling from the top left corner, so a mouse position in the widget is also a
    // pixel of the picture.
    QPainter(this).drawImage(0, 0, picture);
}

void TImagePiste::mousePressEvent(QMouseEvent* event)
{
    if (onPress)
        onPress(event);
}

void TImagePiste::mouseMoveEvent(QMouseEvent* event)
{
    if (onMove)
        onMove(event);
}

void TImagePiste::mouseReleaseEvent(QMouseEvent* event)
{
    if (onRelease)
        onRelease(event);
}

void TImagePiste::keyPressEvent(QKeyEvent* event)
{
    if (onKey)
        onKey(event);
    // A key event arrives accepted, so onKey has to call ignore() for a key it does not use; only
    // then does QWidget get it and let it go on to the parent.
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}

// The builder --------------------------------------------------------------------------------

TFrmTrackBuilder::TFrmTrackBuilder(TPisteCategorie& piste, TNotifier& notifier,
                                   TTrackDialogs& dialogs, bool saveAsOnToolBar, QWidget* parent)
    : QWidget(parent)
    , piste_(piste)
    , notifier_(notifier)
    , dialogs_(dialogs)
    , dossierImages_(piste.DossierPistes())
{
    setObjectName(u"FrmTrackBuilder"_s);
    // The order matters: the tool bar takes its buttons from the actions, and ApplyLanguage comes
    // last because its drawing needs the actions, image_ and the status labels.
    CreeActions();
    CreeToolBar(saveAsOnToolBar);

    // zone_ has no layout, so the fixed size that Ajuste gives image_ does not keep the window
    // from shrinking. Sizes go from zone_ to image_, not back.
    zone_ = new QWidget(this);
    zone_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    zone_->setMinimumSize(1, 1);
    zone_->installEventFilter(this);
    image_ = new TImagePiste(zone_);
    image_->setObjectName(u"Image1"_s);
    image_->setFocusPolicy(Qt::StrongFocus);
    image_->onPress = [this](QMouseEvent* event) {
        image_->setFocus(Qt::MouseFocusReason);
        const QPoint at = event->position().toPoint();
        piste_.Track().MouseDown(event->button(), at.x(), at.y());
        DrawTrack(false);
    };
    image_->onMove = [this](QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        // Only a move for which MouseMove returns true is drawn, and without the kerbs and
        // texture; onRelease brings them back.
        if (piste_.Track().MouseMove(at.x(), at.y()))
            DrawTrack(true);
    };
    image_->onRelease = [this](QMouseEvent*) {
        piste_.Track().MouseUp();
        DrawTrack(false);
    };
    image_->onKey = [this](QKeyEvent* event) { OnKey(event); };

    auto* barre = new QWidget(this);
    auto* rangee = new QHBoxLayout(barre);
    rangee->setContentsMargins(2, 2, 2, 2);
    // Minimum widths in pixels, one for each label of status_, which may not have more entries
    // than this. The 0 marks the label that takes the remaining width.
    const int largeurs[] = {70, 110, 70, 0};
    for (std::size_t i = 0; i < status_.size(); ++i) {
        status_[i] = new QLabel(barre);
        status_[i]->setFrameShape(QFrame::Panel);
        status_[i]->setFrameShadow(QFrame::Sunken);
        status_[i]->setMinimumWidth(largeurs[i]);
        rangee->addWidget(status_[i], largeurs[i] == 0 ? 1 : 0);
    }

    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    colonne->addWidget(toolBar_);
    colonne->addWidget(zone_, 1);
    colonne->addWidget(barre);
    ApplyLanguage();
}

void TFrmTrackBuilder::CreeActions()
{
    struct TDef
    {
        TTrackAction action;
        const char16_t* nom;
        const char16_t* caption;
        QKeySequence shortcut;
        bool check;
    };
    const TDef defs[] = {
        {TTrackAction::New, u"ActionNew", u"New Track", QKeySequence(u"Ctrl+N"_s), false},
        {TTrackAction::Load, u"ActionLoad", u"Load Track", QKeySequence(u"Ctrl+O"_s), false},
        {TTrackAction::Save, u"ActionSave", u"Save Track", QKeySequence(u"Ctrl+S"_s), false},
        {TTrackAction::SaveAs, u"ActionSaveAs", u"Save as", {}, false},
        {TTrackAction::SaveImg, u"ActionSaveImg", u"Save as image", {}, false},
        {TTrackAction::SelectionLine, u"ActionSelectionLine", u"Selection Line",
         QKeySequence(u"Ctrl+L"_s), true},
        {TTrackAction::Grid, u"ActionGrid", u"Grid", QKeySequence(u"Ctrl+G"_s), true},
        {TTrackAction::SnapToGrid, u"ActionSnapToGrid", u"Snap To Grid", {}, true},
        {TTrackAction::Suppr, u"ActionSuppr", u"Delete selected point", {}, false},
        {TTrackAction::Print, u"ActionPrint", u"Print", QKeySequence(u"Ctrl+P"_s), false},
    };
    for (const TDef& def : defs) {
        auto* action = new QAction(QString::fromUtf16(def.caption), this);
        action->setObjectName(QString::fromUtf16(def.nom));
        action->setShortcut(def.shortcut);
        // Only while the builder is in front: the main window keeps its own keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setCheckable(def.check);
        // Attached to the builder itself, so a shortcut works even for an action that has no
        // button, such as Ctrl+S when the bar offers Save as.
        addAction(action);
        // actions_ is indexed by the enum value, so the order of the rows above is free.
        actions_[static_cast<std::size_t>(def.action)] = action;
    }
    // Done before image_ exists: setChecked does not emit triggered, so no drawing starts here.
    // The first DrawTrack passes these states to the track.
    Action(TTrackAction::SelectionLine).setChecked(true);
    Action(TTrackAction::Grid).setChecked(true);
    Action(TTrackAction::SnapToGrid).setChecked(true);
    Action(TTrackAction::Suppr).setEnabled(false);

    // triggered comes from the user or from trigger(), not from setChecked. It carries the checked
    // state, which only the SnapToGrid handler takes.
    const auto relie = [this](TTrackAction action, auto handler) {
        connect(&Action(action), &QAction::triggered, this, handler);
    };
    relie(TTrackAction::New, &TFrmTrackBuilder::ActionNewExecute);
    relie(TTrackAction::Load, &TFrmTrackBuilder::ActionLoadExecute);
    relie(TTrackAction::Save, &TFrmTrackBuilder::ActionSaveExecute);
    relie(TTrackAction::SaveAs, &TFrmTrackBuilder::ActionSaveAsExecute);
    relie(TTrackAction::SaveImg, &TFrmTrackBuilder::ActionSaveImgExecute);
    relie(TTrackAction::SelectionLine, [this] { DrawTrack(false); });
    relie(TTrackAction::Grid, [this] { DrawTrack(false); });
    relie(TTrackAction::SnapToGrid, [this](bool on) { piste_.Track().SnapToGrid(on); });
    relie(TTrackAction::Suppr, [this] {
        piste_.Track().DeleteSelected();
        DrawTrack(false);
    });
    relie(TTrackAction::Print, &TFrmTrackBuilder::Imprime);
}

void TFrmTrackBuilder::CreeToolBar(bool saveAsOnToolBar)
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(u"ToolBar1"_s);
    toolBar_->setIconSize(QSize(24, 24));
    // Nombre stands for no action here: it marks a separator, and the glyph beside it is not used.
    const std::pair<TTrackAction, TGlyphe> boutons[] = {
        {TTrackAction::New, TGlyphe::New},
        {TTrackAction::Nombre, TGlyphe::New},
        {TTrackAction::Load, TGlyphe::Load},
        {saveAsOnToolBar ? TTrackAction::SaveAs : TTrackAction::Save, TGlyphe::Save},
        {TTrackAction::SaveImg, TGlyphe::Image},
        {TTrackAction::Nombre, TGlyphe::New},
        {TTrackAction::SelectionLine, TGlyphe::Selection},
        {TTrackAction::Grid, TGlyphe::Grid},
        {TTrackAction::SnapToGrid, TGlyphe::Snap},
        {TTrackAction::Nombre, TGlyphe::New},
        {TTrackAction::Suppr, TGlyphe::Suppr},
        {TTrackAction::Nombre, TGlyphe::New},
        {TTrackAction::Print, TGlyphe::Print},
    };
    for (const auto& [action, glyphe] : boutons) {
        if (action == TTrackAction::Nombre) {
            toolBar_->addSeparator();
            continue;
        }
        Action(action).setIcon(Glyphe(glyphe));
        toolBar_->addAction(&Action(action));
    }
    // Save and Save as share the picture wherever they are.
    Action(TTrackAction::Save).setIcon(Glyphe(TGlyphe::Save));
    Action(TTrackAction::SaveAs).setIcon(Glyphe(TGlyphe::Save));
}

void TFrmTrackBuilder::ApplyLanguage()
{
    const std::pair<TTrackAction, std::pair<int, const char16_t*>> hints[] = {
        {TTrackAction::New, {11000, u"Nouvelle piste"}},
        {TTrackAction::Load, {11001, u"Charger une piste"}},
        {TTrackAction::Save, {11002, u"Sauver piste"}},
        {TTrackAction::SaveAs, {11002, u"Sauver piste"}},
        {TTrackAction::SelectionLine, {11003, u"Afficher/Cacher ligne de sélection"}},
        {TTrackAction::Grid, {11004, u"Afficher/Cacher grille"}},
        {TTrackAction::SnapToGrid, {11005, u"Suivre la grille"}},
        {TTrackAction::Suppr, {11006, u"Supprimer point sélectionné"}},
        {TTrackAction::Print, {11007, u"Imprimer"}},
        {TTrackAction::SaveImg, {11009, u"Sauver image"}},
    };
    for (const auto& [action, texte] : hints)
        Action(action).setToolTip(Lang().Texte(texte.first, QString::fromUtf16(texte.second)));
    // The status bar's word for a changed track is translated in DrawTrack, so a new language
    // needs a new drawing too.
    DrawTrack(false);
}

bool TFrmTrackBuilder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == zone_ && event->type() == QEvent::Resize)
        Ajuste();
    return QWidget::eventFilter(watched, event);
}

// Has to follow any change of the track's area or of zone_. The track and the widget get the same
// size, since mouse positions are passed on as pixels of the picture. Emptying the picture drops
// the one of the former size before the new drawing.
void TFrmTrackBuilder::Ajuste()
{
    const QSize taille = FitImage(zone_->size(), piste_.Track().GetSize());
    piste_.Track().SetViewSize(taille.width(), taille.height());
    image_->setFixedSize(taille);
    image_->picture = QImage();
    DrawTrack(false);
}

// The options are read from the actions at each drawing, so a track just loaded or created is
// shown with the choices already made. moving is true only when onMove asks for the drawing.
void TFrmTrackBuilder::DrawTrack(bool moving)
{
    TTrack& track = piste_.Track();
    track.ShowGrid(Action(TTrackAction::Grid).isChecked());
    // The two passes over every pixel wait for the point to be let go.
    track.ShowKerbs(!moving);
    track.ShowTexture(!moving);
    track.ShowSelection(Action(TTrackAction::SelectionLine).isChecked());
    track.SnapToGrid(Action(TTrackAction::SnapToGrid).isChecked());
    track.Render(image_->picture);
    image_->update();

    const auto textes = StatusTexts(track, Lang().Texte(11010, u"Modifié"_s));
    for (std::size_t i = 0; i < status_.size(); ++i)
        status_[i]->setText(textes[i]);
    // An index of 0 is a selected point too; a negative one means none.
    Action(TTrackAction::Suppr).setEnabled(track.Tracer().Selected() >= 0);
}

// For + and - the typed character is compared, not the key, so the main keys and the keypad both
// work.
void TFrmTrackBuilder::OnKey(QKeyEvent* event)
{
    TTrack& track = piste_.Track();
    // With no point selected the action is disabled and trigger() does nothing.
    if (event->key() == Qt::Key_Delete)
        Action(TTrackAction::Suppr).trigger();
    else if (event->text() == u"+"_s)
        track.WidenSelected();
    else if (event->text() == u"-"_s)
        track.NarrowSelected();
    else {
        // Leaves the key to TImagePiste, which hands it on to QWidget; no drawing is needed.
        event->ignore();
        return;
    }
    event->accept();
    DrawTrack(false);
}

void TFrmTrackBuilder::ActionNewExecute()
{
    // The size is asked only if the current track may be replaced. Ajuste runs whatever the
    // answers, so the view matches the track held at the end.
    if (piste_.PeutRemplacer()) {
        TTailleNouvelle taille;
        if (dialogs_.NouvellePiste(this, taille))
            piste_.Nouvelle(taille.largeur, taille.hauteur, taille.largeurPiste);
    }
    Ajuste();
}

void TFrmTrackBuilder::ActionLoadExecute()
{
    if (!piste_.PeutRemplacer())
        return;
    const QString path = dialogs_.OuvrirPiste(this, piste_.DossierPistes());
    if (!path.isEmpty())
        piste_.Charge(path);
    Ajuste();
}

void TFrmTrackBuilder::ActionSaveExecute()
{
    // A track that has a file is saved there without asking. Only a track without one leads to the
    // dialog, where the user may still cancel.
    if (!piste_.Track().FileName().isEmpty())
        piste_.Enregistre(piste_.Track().FileName());
    else if (const QString path = dialogs_.EnregistrerPiste(this, piste_.NomPropose());
             !path.isEmpty())
        piste_.Enregistre(path);
    DrawTrack(false);
}

void TFrmTrackBuilder::ActionSaveAsExecute()
{
    if (const QString path = dialogs_.EnregistrerPiste(this, piste_.NomPropose()); !path.isEmpty())
        piste_.Enregistre(path);
    DrawTrack(false);
}

void TFrmTrackBuilder::ActionSaveImgExecute()
{
    const QString path = dialogs_.EnregistrerImage(this, dossierImages_);
    if (path.isEmpty())
        return;
    const TCibleImage cible = CibleImage(path);
    try {
        // Saves the picture as last rendered: its size on screen, with the grid and selection line
        // if they are shown.
        SauveImage(image_->picture, cible);
        // Reached only if SauveImage did not throw, so a failed save does not change the folder
        // proposed next.
        dossierImages_ = QFileInfo(cible.path).absolutePath();
    } catch (const EImageError& erreur) {
        // arg with two strings fills both places in one pass, so a "%2" inside the path is kept as
        // text.
        notifier_.Erreur(Lang()
                             .Texte(11012, u"Impossible d'enregistrer l'image « %1 » : %2"_s)
                             .arg(cible.path, QString::fromUtf8(erreur.what())));
    }
}

void TFrmTrackBuilder::Imprime()
{
    QPrinter printer;
    if (!dialogs_.Imprimante(this, printer))
        return;
    // Keeps the program's file name up to its first dot: "piste.exe" gives "piste".
    const QString programme =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, 0);
    printer.setDocName(programme + u' ' + QFileInfo(piste_.Track().FileName()).fileName());
    // Declared after printer, so it is destroyed first and ends the print job while the printer
    // still exists.
    QPainter painter;
    if (!painter.begin(&printer)) {
        notifier_.Erreur(Lang().Texte(11013, u"Impossible d'imprimer la piste."_s));
        return;
    }
    // The printable area in the printer's own pixels. Only its size is used, because the painter's
    // origin is already the corner of that area.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PrintRect(page.size(), image_->picture.size()), image_->picture);
}
