/*
 * Shows the running and the published version and leads the user through an update. TUpdateCheck
 * does the work, and each of its Changed signals calls Redraw, which copies its texts into the
 * labels and enables the button. Showing the window starts the check, the button starts the
 * download, and a verified installer brings a question; on Yes the installer goes to
 * startInstaller_, and the window closes if that returns true.
 */
#include "shell/FAbout.h"

#include "shell/UUpdate.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "widgets/FTreeImages.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The plain text format shows a text letter for letter. By default QLabel guesses, and would
// render a version or an error message holding markup as rich text.
QLabel* PlainLabel(QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Only looks like a link: the label opens nothing itself, and its clicks count once the window's
// event filter is installed on it.
QLabel* LinkLabel(QWidget* parent, const QString& text)
{
    QLabel* label = PlainLabel(parent);
    label->setText(text);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->setCursor(Qt::PointingHandCursor);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Overwrites whatever version the caller put in the configuration, so the check compares against
// this build. It works on a copy because check_ is built from the result in the initialiser list.
TUpdateConfig WithRunningVersion(TUpdateConfig config)
{
    config.runningVersion = TFrmAbout::RunningVersion();
    return config;
}

} // namespace

// An empty openUrl falls back to the desktop's own handler for the address.
TFrmAbout::TFrmAbout(QWidget* parent, TNotifier& notifier, TUpdateConfig config,
                     TStartInstaller startInstaller, TOpenUrl openUrl)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , notifier_(notifier)
    , check_(WithRunningVersion(std::move(config)))
    , startInstaller_(std::move(startInstaller))
    , openUrl_(openUrl ? std::move(openUrl)
                       : [](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setObjectName(u"FrmAbout"_s);
    setWindowTitle(u"Korv"_s);
    auto* image = new QLabel(this);
    image->setObjectName(u"Image1"_s);
    image->setPixmap(TitlePicture());
    image->setAlignment(Qt::AlignCenter);

    label2_ = PlainLabel(this);
    lblVersion_ = PlainLabel(this, true);
    lblVersion_->setObjectName(u"LblVersion"_s);
    lblVersion_->setText(RunningVersion());
    label4_ = PlainLabel(this);
    labelVersionDer_ = PlainLabel(this, true);
    labelVersionDer_->setObjectName(u"LabelVersionDer"_s);
    labelProgress_ = PlainLabel(this);
    labelProgress_->setObjectName(u"LabelProgress"_s);
    labelProgress_->setAlignment(Qt::AlignCenter);
    lblErreur_ = PlainLabel(this);
    lblErreur_->setObjectName(u"LblErreur"_s);
    lblErreur_->setWordWrap(true);
    lblErreur_->setStyleSheet(u"color: #b00000;"_s);
    lblWeb_ = LinkLabel(this, Settings().WebSite);
    lblWeb_->setObjectName(u"LblWeb"_s);
    lblMail_ = LinkLabel(this, Settings().ContactEmail);
    lblMail_->setObjectName(u"LblMail"_s);
    lblWeb_->installEventFilter(this);
    lblMail_->installEventFilter(this);
    lblLicence_ = PlainLabel(this);
    lblLicence_->setObjectName(u"LblLicence"_s);
    lblLicence_->setWordWrap(true);

    btnUpdate_ = new QPushButton(u"Mettre à jour"_s, this);
    btnUpdate_->setObjectName(u"BtnUpdate"_s);
    // Stays off until Redraw finds that an update is offered.
    btnUpdate_->setEnabled(false);
    // Push buttons in a dialog are auto-default: without this, Enter would press the update button
    // while it has the focus, instead of OK.
    btnUpdate_->setAutoDefault(false);
    btOk_ = new QPushButton(u"OK"_s, this);
    btOk_->setObjectName(u"BtOk"_s);
    btOk_->setDefault(true);

    auto* versions = new QGridLayout;
    versions->addWidget(label2_, 0, 0);
    versions->addWidget(lblVersion_, 0, 1);
    versions->addWidget(label4_, 1, 0);
    versions->addWidget(labelVersionDer_, 1, 1);
    versions->setColumnStretch(1, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btnUpdate_);
    boutons->addStretch(1);
    boutons->addWidget(btOk_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(image);
    layout->addLayout(versions);
    layout->addWidget(labelProgress_);
    layout->addWidget(lblErreur_);
    layout->addWidget(lblWeb_);
    layout->addWidget(lblMail_);
    layout->addWidget(lblLicence_);
    layout->addLayout(boutons);
    // The window follows its contents: it grows or shrinks as the error and progress texts change,
    // and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(&check_, &TUpdateCheck::Changed, this, &TFrmAbout::Redraw);
    connect(btnUpdate_, &QPushButton::clicked, this, &TFrmAbout::BtnUpdateClick);
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because it writes to labels and buttons created above; it also replaces the title
    // and button texts set there.
    TranslateUI();
}

QString TFrmAbout::RunningVersion()
{
    return QStringLiteral(KORV_VERSION);
}

// accept() and reject() both end here, so one call covers OK, Escape and the close box.
void TFrmAbout::done(int result)
{
    check_.Abort();
    QDialog::done(result);
}

void TFrmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (parentWidget() != nullptr)
        move(parentWidget()->window()->geometry().center() - rect().center());
    // A spontaneous show comes from the window system, as when a minimised window is restored; it
    // must not start another check.
    if (!event->spontaneous())
        check_.Check();
}

void TFrmAbout::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        TranslateUI();
}

bool TFrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The address is read from the settings at the click, not from the label. An empty one
        // opens nothing, and the event still goes on to the base class.
        const QUrl url = watched == lblWeb_    ? WebLink(Settings().WebSite)
                         : watched == lblMail_ ? MailLink(Settings().ContactEmail)
                                               : QUrl();
        if (!url.isEmpty())
            openUrl_(url);
    }
    return QDialog::eventFilter(watched, event);
}

// Runs at the end of the constructor and again at each language change. The version, progress and
// error texts are left to Redraw.
void TFrmAbout::TranslateUI()
{
    setWindowTitle(Lang().Texte(12000, u"À propos de Korv"_s));
    label2_->setText(Lang().Texte(12001, u"Votre version"_s));
    label4_->setText(Lang().Texte(12002, u"Dernière version"_s));
    btnUpdate_->setText(Lang().Texte(12003, u"Mettre à jour"_s));
    btOk_->setText(Lang().Texte(12004, u"OK"_s));
    lblLicence_->setText(Lang().Texte(12021, u"Logiciel libre sous licence GNU GPL, version 3 ou "
                                             u"ultérieure (GPL-3.0-or-later), sans aucune "
                                             u"garantie."_s));
}

void TFrmAbout::Redraw()
{
    // The state drawn last tells a transition from a repeat: if Changed comes again while
    // Verified, the question is not asked twice. A failure raises a box only when it follows
    // DownloadingSignature; after another state it shows in the label alone.
    const TUpdateCheck::TState previous = shownState_;
    shownState_ = check_.State();
    labelVersionDer_->setText(check_.LatestVersion());
    labelProgress_->setText(check_.Progress());
    lblErreur_->setText(check_.Error());
    btnUpdate_->setEnabled(check_.UpdateOffered());
    // The boxes wait until the transfer's own call has returned.
    if (shownState_ == TUpdateCheck::TState::Failed &&
        previous == TUpdateCheck::TState::DownloadingSignature)
        QMetaObject::invokeMethod(
            this, [this] { notifier_.Erreur(check_.Error()); }, Qt::QueuedConnection);
    // With this window as the context, Qt drops the queued call if the window is destroyed first.
    if (shownState_ == TUpdateCheck::TState::Verified && previous != shownState_)
        QMetaObject::invokeMethod(this, &TFrmAbout::OnVerified, Qt::QueuedConnection);
}

void TFrmAbout::BtnUpdateClick()
{
    // Switched off at once, so that a second click cannot start another download before Redraw
    // sets the button again.
    btnUpdate_->setEnabled(false);
    lblErreur_->clear();
    check_.Download();
}

void TFrmAbout::OnVerified()
{
    // The call was queued, so the state may have moved on since Redraw saw Verified.
    if (check_.State() != TUpdateCheck::TState::Verified)
        return;
    const QString question = Lang()
                                 .Texte(12018, u"La version %1 est prête. Lancer son installation "
                                               u"maintenant ? Korv sera fermé."_s)
                                 .arg(check_.LatestVersion());
    // Any answer but Yes leaves the installer in check_, and the window stays open.
    if (notifier_.Question(question, TBoutons::OuiNon) != TReponse::Oui)
        return;
    // Ownership passes to startInstaller_ whatever it answers; false, a cancelled close, only
    // keeps this window open.
    if (startInstaller_(check_.TakeInstaller()))
        accept();
}
