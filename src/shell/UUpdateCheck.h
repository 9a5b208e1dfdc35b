#pragma once

#include "shell/UFetcher.h"
#include "shell/UUpdate.h"
#include "shell/UVersion.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

struct TUpdateConfig
{
    QString server;     // "scheme://host[:port]"
    QString signingKey; // the publisher's Ed25519 public key, base64
    QString runningVersion;
    int timeoutMs = TFetcher::DefaultTimeoutMs;
    TInstallerKind kind = InstallerKindOfThisSystem();
};

constexpr qint64 InstallerMaxBytes = 256LL * 1024 * 1024;
constexpr qint64 SignatureMaxBytes = 1024;

// What the publisher signs: the announced version and a line end, then the installer's bytes.
// The version inside the signature keeps an older signed installer from passing for a newer one.
QByteArray SignedMessage(const TVersion& version, const QByteArray& installer);

// The private folders of downloaded installers are made in the temporary folder under this name,
// six random characters after it.
inline constexpr QLatin1StringView InstallerFolderPrefix("korv-update-");

// Removes the folders of installers that were started: an installer may still read its own
// file after its start, so its folder goes at the next start of the program. Folders of
// downloads that never started go with their download and are left to it.
void RemoveStartedInstallerFolders(const QString& temporaryFolder);

// An installer whose signature was checked, alone in a private folder made for it. The folder
// and the file go with this object, unless the installer was started: the folder is then marked
// for RemoveStartedInstallerFolders.
class TVerifiedInstaller
{
public:
    TVerifiedInstaller(std::unique_ptr<QTemporaryDir> folder, QString path, TVersion version,
                       QByteArray signature, QString signingKey,
                       TInstallerKind kind = InstallerKindOfThisSystem());

    const QString& Path() const { return path_; }
    const TVersion& Version() const { return version_; }
    // Checks the file once more, then starts it from its folder, which then stays for it: an
    // installer program itself, a package through PackageInstallCommand.
    bool Start();

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString path_;
    TVersion version_;
    QByteArray signature_;
    QString signingKey_;
    TInstallerKind kind_;
};

// The update check of the About window: reads the published version, and on request downloads
// the installer and its signature into a private folder and verifies them.
class TUpdateCheck : public QObject
{
    Q_OBJECT

public:
    enum class TState {
        Idle,
        ReadingVersion,       // Check() asked for the version file
        Known,                // the version file was read; LatestVersion() may still be empty
        DownloadingInstaller, // Download() asked for the installer, into the private folder
        DownloadingSignature, // the installer arrived; now its detached signature
        Verified,             // signed by the publisher for the newer version: it may start
        Failed                // a transfer or the verification failed; Error() says why
    };

    explicit TUpdateCheck(TUpdateConfig config, QObject* parent = nullptr);
    ~TUpdateCheck() override;

    void Check();
    // Only when UpdateOffered().
    void Download();
    // Stops any transfer; the private folder and what it held are removed.
    void Abort();

    TState State() const { return state_; }
    // The version the server announces, as plain text; empty when it announced none.
    QString LatestVersion() const;
    // A newer version than the running one was announced and nothing is being transferred.
    bool UpdateOffered() const;
    bool Transferring() const;
    QString Error() const { return error_; }
    QString Progress() const { return progress_; }
    // The verified installer, handed over once; null in any other state.
    std::unique_ptr<TVerifiedInstaller> TakeInstaller();

signals:
    void Changed();

private:
    void OnFinished(const TFetcher::TResult& result);
    void OnProgress(qint64 received, qint64 total);
    void VersionRead(const TFetcher::TResult& result);
    void InstallerRead(const TFetcher::TResult& result);
    void SignatureRead(const TFetcher::TResult& result);
    void Verify(const QByteArray& signature);
    void SetState(TState state);
    void FailWith(const QString& error);
    void DropDownload();

    TUpdateConfig config_;
    TFetcher fetcher_;
    TState state_ = TState::Idle;
    std::optional<TVersion> latest_;
    QString error_;
    QString progress_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<TVerifiedInstaller> verified_;
};

// The words shown for a failed transfer.
QString FetchErrorText(const TFetcher::TResult& result);
