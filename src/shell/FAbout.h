#pragma once

#include "shell/UUpdateCheck.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TNotifier;

// The About window: title picture, running and latest published version, the publisher's links,
// and the verified update. Showing it checks the published version.
class TFrmAbout : public QDialog
{
public:
    // Closes the program the way its main window closes (the save question first) and keeps the
    // installer to start once the program has ended; false when the close was cancelled.
    using TStartInstaller = std::function<bool(std::unique_ptr<TVerifiedInstaller>)>;
    using TOpenUrl = std::function<void(const QUrl&)>;

    TFrmAbout(QWidget* parent, TNotifier& notifier, TUpdateConfig config,
              TStartInstaller startInstaller, TOpenUrl openUrl = {});

    // The running program's version: the build's own.
    static QString RunningVersion();

    QLabel& LblVersion() const { return *lblVersion_; }
    QLabel& LabelVersionDer() const { return *labelVersionDer_; }
    QLabel& LabelProgress() const { return *labelProgress_; }
    QLabel& LblErreur() const { return *lblErreur_; }
    QLabel& LblWeb() const { return *lblWeb_; }
    QLabel& LblMail() const { return *lblMail_; }
    QLabel& LblLicence() const { return *lblLicence_; }
    QPushButton& BtnUpdate() const { return *btnUpdate_; }
    QPushButton& BtOk() const { return *btOk_; }
    const TUpdateCheck& Check() const { return check_; }

    // Any transfer under way is aborted whichever way the window closes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TranslateUI();
    void Redraw();
    void BtnUpdateClick();
    void OnVerified();

    TNotifier& notifier_;
    TUpdateCheck check_;
    TStartInstaller startInstaller_;
    TOpenUrl openUrl_;
    TUpdateCheck::TState shownState_ = TUpdateCheck::TState::Idle;

    QLabel* label2_;
    QLabel* lblVersion_;
    QLabel* label4_;
    QLabel* labelVersionDer_;
    QLabel* labelProgress_;
    QLabel* lblErreur_;
    QLabel* lblWeb_;
    QLabel* lblMail_;
    QLabel* lblLicence_;
    QPushButton* btnUpdate_;
    QPushButton* btOk_;
};
