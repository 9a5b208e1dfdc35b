/*
 * Runs an update as a chain of transfers steered by one state: Check reads the version file,
 * Download fetches the installer and then its signature, and Verify decides whether a startable
 * installer comes out. A single fetcher serves them all, and OnFinished tells from the state which
 * transfer ended, so the state is set before each request. The download lives in a temporary
 * folder whose ownership passes from the check to the verified installer; a failure or an abort
 * removes it.
 */
#include "shell/UUpdateCheck.h"

#include "shell/USignature.h"
#include "shell/UUpdate.h"
#include "support/ULang.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString InstallerFileName(TInstallerKind kind)
{
    // Section -1 is what follows the last slash, so the local file keeps its published name, such
    // as korv_amd64.deb.
    return InstallerPath(kind).section(u'/', -1);
}

std::optional<QByteArray> ReadWhole(const QString& path)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is not loaded into memory. An empty
    // file is no error here and gives an empty array.
    if (!file.open(QIODevice::ReadOnly) || file.size() > InstallerMaxBytes)
        return std::nullopt;
    return file.readAll();
}

} // namespace

QByteArray SignedMessage(const TVersion& version, const QByteArray& installer)
{
    // The text is rebuilt from the parsed numbers, so a published "2.01" is signed as "2.1". It
    // holds only digits and dots, so the first line feed marks where the installer's bytes begin.
    return version.Text().toLatin1() + '\n' + installer;
}

QString FetchErrorText(const TFetcher::TResult& result)
{
    using TOutcome = TFetcher::TOutcome;
    switch (result.outcome) {
    case TOutcome::Ok:
    case TOutcome::Aborted:
        return {};
    case TOutcome::UrlRefused:
        return Lang()
            .Texte(12015, u"Adresse refusée : seul HTTPS est permis (%1)."_s)
            .arg(result.detail);
    case TOutcome::NoTls:
        return Lang().Texte(12014, u"Ce programme ne dispose pas de connexion sécurisée (TLS) : "
                                   u"impossible de vérifier les mises à jour."_s);
    case TOutcome::HttpStatus:
        return Lang()
            .Texte(12011, u"Le serveur de mise à jour a répondu %1."_s)
            .arg(result.httpStatus);
    case TOutcome::TooLarge:
        return Lang().Texte(12012, u"Le fichier reçu du serveur est trop gros."_s);
    case TOutcome::Timeout:
        return Lang().Texte(12013, u"Le serveur de mise à jour ne répond plus."_s);
    case TOutcome::NetworkError:
        return Lang()
            .Texte(12010, u"Le serveur de mise à jour est injoignable : %1"_s)
            .arg(result.detail);
    case TOutcome::FileError:
        return Lang()
            .Texte(12016, u"Le fichier n'a pas pu être enregistré : %1"_s)
            .arg(result.detail);
    }
    return {};
}

TVerifiedInstaller::TVerifiedInstaller(std::unique_ptr<QTemporaryDir> folder, QString path,
                                       TVersion version, QByteArray signature, QString signingKey,
                                       TInstallerKind kind)
    : folder_(std::move(folder))
    , path_(std::move(path))
    , version_(std::move(version))
    , signature_(std::move(signature))
    , signingKey_(std::move(signingKey))
    , kind_(kind)
{
}

namespace {

// The mark left in the folder of an installer that was started.
const QString StartedMark = QStringLiteral(".started");

} // namespace

void RemoveStartedInstallerFolders(const QString& temporaryFolder)
{
    const QDir folder(temporaryFolder);
    const QFileInfoList candidates = folder.entryInfoList({QString(InstallerFolderPrefix) + u'*'},
                                                          QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& candidate : candidates) {
        QDir installerFolder(candidate.absoluteFilePath());
        // The listing also contains links to folders; they are skipped so that nothing is deleted
        // through a link. A folder without the mark may belong to a download still in use.
        if (!candidate.isSymLink() && installerFolder.exists(StartedMark))
            installerFolder.removeRecursively();
    }
}

bool TVerifiedInstaller::Start()
{
    // The file has been on disk since Verify, so the same message, signature and key are checked
    // again on its present bytes.
    const std::optional<QByteArray> installer = ReadWhole(path_);
    if (!installer || !SignatureValid(SignedMessage(version_, *installer), signature_, signingKey_))
        return false;
    QProcess process;
    if (kind_ == TInstallerKind::DebianPackage) {
        const QStringList command = PackageInstallCommand(
            path_, [](const QString& name) { return QStandardPaths::findExecutable(name); });
        if (command.isEmpty())
            return false;
        process.setProgram(command.front());
        process.setArguments(command.mid(1));
    } else {
        // Starting the file directly needs the execute permission where the platform has one, and
        // a file just written does not normally carry it.
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
        process.setProgram(path_);
    }
    process.setWorkingDirectory(folder_->path());
    if (!process.startDetached())
        return false;
    // This comes after the successful start: on the earlier returns auto-removal is still on and
    // the folder goes with this object.
    folder_->setAutoRemove(false);
    QFile mark(folder_->filePath(StartedMark));
    // Opening for writing creates an empty file; its existence alone is the mark.
    mark.open(QIODevice::WriteOnly);
    return true;
}

TUpdateCheck::TUpdateCheck(TUpdateConfig config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
{
    fetcher_.SetTimeout(config_.timeoutMs);
    connect(&fetcher_, &TFetcher::Finished, this, &TUpdateCheck::OnFinished);
    connect(&fetcher_, &TFetcher::Progress, this, &TUpdateCheck::OnProgress);
}

TUpdateCheck::~TUpdateCheck()
{
    // Signals are blocked first, so whatever the abort emits cannot reach OnFinished while this
    // object is being destroyed.
    fetcher_.blockSignals(true);
    fetcher_.Abort();
}

QString TUpdateCheck::LatestVersion() const
{
    return latest_ ? latest_->Text() : QString();
}

bool TUpdateCheck::UpdateOffered() const
{
    // Known is required even when a newer version was read, so Download cannot start twice. After
    // a failure the state is Failed, and a new Check has to succeed before another download.
    if (state_ != TState::Known || !latest_)
        return false;
    const std::optional<TVersion> running = TVersion::Parse(config_.runningVersion);
    // A running version that does not parse offers nothing. An announced 2.1.0 is not newer than a
    // running 2.1, as the two compare equal.
    return running && *latest_ > *running;
}

bool TUpdateCheck::Transferring() const
{
    return state_ == TState::ReadingVersion || state_ == TState::DownloadingInstaller ||
           state_ == TState::DownloadingSignature;
}

void TUpdateCheck::Check()
{
    // The fetcher and the folder serve one run at a time, so an earlier transfer and its files go
    // first.
    Abort();
    latest_.reset();
    error_.clear();
    SetState(TState::ReadingVersion);
    fetcher_.Get(UpdateFileUrl(config_.server, VersionFilePath()), VersionFileMaxBytes);
}

void TUpdateCheck::Download()
{
    if (!UpdateOffered())
        return;
    error_.clear();
    // QTemporaryDir replaces the six X with random characters and creates the folder at once, so
    // isValid is asked before the folder is used.
    folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + InstallerFolderPrefix +
                                              u"XXXXXX"_s);
    if (!folder_->isValid()) {
        FailWith(Lang()
                     .Texte(12016, u"Le fichier n'a pas pu être enregistré : %1"_s)
                     .arg(folder_->errorString()));
        return;
    }
    SetState(TState::DownloadingInstaller);
    fetcher_.GetToFile(UpdateFileUrl(config_.server, InstallerPath(config_.kind)),
                       InstallerMaxBytes, folder_->filePath(InstallerFileName(config_.kind)));
}

void TUpdateCheck::Abort()
{
    if (fetcher_.Running())
        fetcher_.Abort();
    DropDownload();
    progress_.clear();
}

std::unique_ptr<TVerifiedInstaller> TUpdateCheck::TakeInstaller()
{
    if (state_ != TState::Verified)
        return nullptr;
    // Leaving Verified makes a second call return null. UpdateOffered can be true again from here,
    // so the same version may be downloaded once more.
    SetState(TState::Known);
    return std::move(verified_);
}

void TUpdateCheck::OnProgress(qint64 received, qint64 total)
{
    // OnFinished cleared the text when the installer arrived, and it stays empty during the short
    // signature transfer.
    if (state_ == TState::DownloadingSignature)
        return;
    progress_ = ProgressText(received, total);
    emit Changed();
}

void TUpdateCheck::OnFinished(const TFetcher::TResult& result)
{
    progress_.clear();
    // An abort is no failure and leaves no error. Stopping a download returns to Known, where it
    // can be offered again; stopping the version check, which had cleared latest_, returns to
    // Idle.
    if (result.outcome == TFetcher::TOutcome::Aborted) {
        DropDownload();
        SetState(latest_ ? TState::Known : TState::Idle);
        return;
    }
    // An empty signature fails the size check in SignatureValid, so this path ends in Failed with
    // the verification message and the installer is removed.
    if (result.outcome != TFetcher::TOutcome::Ok && state_ == TState::DownloadingSignature) {
        // No signature is no verification.
        Verify({});
        return;
    }
    if (result.outcome != TFetcher::TOutcome::Ok) {
        // After a failed download latest_ is kept, so LatestVersion still answers beside the
        // error.
        if (state_ == TState::ReadingVersion)
            latest_.reset();
        FailWith(FetchErrorText(result));
        return;
    }
    switch (state_) {
    case TState::ReadingVersion:
        VersionRead(result);
        break;
    case TState::DownloadingInstaller:
        InstallerRead(result);
        break;
    case TState::DownloadingSignature:
        SignatureRead(result);
        break;
    default:
        break;
    }
}

void TUpdateCheck::VersionRead(const TFetcher::TResult& result)
{
    latest_ = VersionFromFile(result.body);
    if (!latest_) {
        FailWith(Lang().Texte(12020, u"Le serveur n'annonce aucune version."_s));
        return;
    }
    SetState(TState::Known);
}

// GetToFile has already put the installer in the folder, so the result itself is not needed.
void TUpdateCheck::InstallerRead(const TFetcher::TResult&)
{
    SetState(TState::DownloadingSignature);
    fetcher_.Get(UpdateFileUrl(config_.server, SignaturePath(config_.kind)), SignatureMaxBytes);
}

void TUpdateCheck::SignatureRead(const TFetcher::TResult& result)
{
    Verify(result.body);
}

void TUpdateCheck::Verify(const QByteArray& signature)
{
    // The path is a string of its own and stays usable after folder_ is moved into the installer
    // below.
    const QString path = folder_->filePath(InstallerFileName(config_.kind));
    const std::optional<QByteArray> installer = ReadWhole(path);
    if (!installer ||
        !SignatureValid(SignedMessage(*latest_, *installer), signature, config_.signingKey)) {
        FailWith(Lang().Texte(12017, u"L'installateur n'a pas pu être vérifié : il a été supprimé "
                                     u"et ne sera pas lancé."_s));
        return;
    }
    verified_ = std::make_unique<TVerifiedInstaller>(std::move(folder_), path, *latest_, signature,
                                                     config_.signingKey, config_.kind);
    SetState(TState::Verified);
}

void TUpdateCheck::SetState(TState state)
{
    state_ = state;
    emit Changed();
}

void TUpdateCheck::FailWith(const QString& error)
{
    // The files go before SetState emits Changed, so a listener that sees Failed finds the
    // download already dropped and the error text set.
    DropDownload();
    error_ = error;
    SetState(TState::Failed);
}

void TUpdateCheck::DropDownload()
{
    // Once verified, the folder belongs to verified_ and goes with it; folder_ is then null, hence
    // the test.
    verified_.reset();
    if (folder_)
        folder_->remove();
    folder_.reset();
}
