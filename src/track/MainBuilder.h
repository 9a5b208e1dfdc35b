#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QToolBar;
class TNotifier;
class TPisteCategorie;
struct TTailleNouvelle;

// The dialogs of the track builder, behind one seam so that tests can answer them. An empty
// name or false means the dialog was cancelled.
class TTrackDialogs
{
public:
    virtual ~TTrackDialogs() = default;
    virtual bool NouvellePiste(QWidget* parent, TTailleNouvelle& taille) = 0;
    virtual QString OuvrirPiste(QWidget* parent, const QString& dossier) = 0;
    // Starts on the proposed name.
    virtual QString EnregistrerPiste(QWidget* parent, const QString& propose) = 0;
    virtual QString EnregistrerImage(QWidget* parent, const QString& dossier) = 0;
    // The print dialog, which sets up the printer.
    virtual bool Imprimante(QWidget* parent, QPrinter& printer) = 0;
};

// The real dialogs: "Track Size", ".trk" files, JPEG and bitmap pictures, the print dialog.
class TQtTrackDialogs : public TTrackDialogs
{
public:
    bool NouvellePiste(QWidget* parent, TTailleNouvelle& taille) override;
    QString OuvrirPiste(QWidget* parent, const QString& dossier) override;
    QString EnregistrerPiste(QWidget* parent, const QString& propose) override;
    QString EnregistrerImage(QWidget* parent, const QString& dossier) override;
    bool Imprimante(QWidget* parent, QPrinter& printer) override;
};

enum class TTrackAction {
    New,
    Load,
    Save,
    SaveAs,
    SaveImg,
    SelectionLine,
    Grid,
    SnapToGrid,
    Suppr,
    Print,
    Nombre
};

// The picture of the track: it takes the keyboard focus when clicked, so that "+", "-" and
// Delete act on the selected point and never reach another control.
class TImagePiste : public QWidget
{
public:
    using QWidget::QWidget;

    QImage picture;
    std::function<void(QMouseEvent*)> onPress, onMove, onRelease;
    std::function<void(QKeyEvent*)> onKey;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The track builder: a tool bar, the track drawn as large as the window allows in its
// proportions, and a status bar (modified mark, area, length, selected point).
class TFrmTrackBuilder : public QWidget
{
public:
    // With saveAsOnToolBar the tool bar's save button always asks for a name.
    TFrmTrackBuilder(TPisteCategorie& piste, TNotifier& notifier, TTrackDialogs& dialogs,
                     bool saveAsOnToolBar, QWidget* parent = nullptr);

    QAction& Action(TTrackAction action) const { return *actions_[static_cast<int>(action)]; }
    TImagePiste& Image() const { return *image_; }
    QLabel& Status(int panel) const { return *status_[static_cast<std::size_t>(panel)]; }

    // Fits the image to the window and draws the track.
    void Ajuste();
    void DrawTrack(bool moving);
    void Imprime();
    void ApplyLanguage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreeActions();
    void CreeToolBar(bool saveAsOnToolBar);
    void ActionNewExecute();
    void ActionLoadExecute();
    void ActionSaveExecute();
    void ActionSaveAsExecute();
    void ActionSaveImgExecute();
    void OnKey(QKeyEvent* event);

    TPisteCategorie& piste_;
    TNotifier& notifier_;
    TTrackDialogs& dialogs_;
    std::array<QAction*, static_cast<int>(TTrackAction::Nombre)> actions_ = {};
    QToolBar* toolBar_ = nullptr;
    QWidget* zone_ = nullptr;
    TImagePiste* image_ = nullptr;
    std::array<QLabel*, 4> status_ = {};
    QString dossierImages_;
};
