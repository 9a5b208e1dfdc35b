/*
 * Runs an HTTP GET and reports its end through the signal Finished. Get and GetToFile choose the
 * target, Start sends the request, the reply's signals feed OnMetaData and OnReadyRead, and
 * OnFinished settles the outcome for Conclude, which cleans up and emits. Bytes go to file_ while
 * it is open and to body_ otherwise. stoppedFor_ ties the steps together: whoever cuts a transfer
 * short writes the reason there before calling abort(), and OnFinished prefers it to the reply's
 * own error.
 */
#include "shell/UFetcher.h"

#include "shell/UUpdate.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QtNetwork/qtnetworkglobal.h>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A Qt built without TLS, or one that finds no TLS library at run time, cannot fetch over HTTPS.
bool TlsAvailable()
{
#if QT_CONFIG(ssl)
    return QSslSocket::supportsSsl();
#else
    return false;
#endif
}

} // namespace

TFetcher::TFetcher(QObject* parent)
    : QObject(parent)
{
    manager_.setProxy(QNetworkProxy::NoProxy);
}

TFetcher::~TFetcher()
{
    // Nobody listens any more: end quietly, and leave no partial file behind.
    blockSignals(true);
    Abort();
    // Still open when Start refused the address and the queued Conclude has not run: its timer
    // ends with this object.
    if (file_.isOpen()) {
        file_.close();
        file_.remove();
    }
}

void TFetcher::Get(const QUrl& url, qint64 maxBytes)
{
    file_.setFileName(QString());
    Start(url, maxBytes);
}

void TFetcher::GetToFile(const QUrl& url, qint64 maxBytes, const QString& path)
{
    file_.close();
    file_.setFileName(path);
    // NewOnly refuses a path that exists, so the removal after a failed transfer only meets a file
    // created here.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString detail = file_.errorString();
        file_.setFileName(QString());
        Fail(TOutcome::FileError, detail);
        return;
    }
    Start(url, maxBytes);
}

void TFetcher::Start(const QUrl& url, qint64 maxBytes)
{
    // Abort sets stoppedFor_, so it has to come before the reset below.
    Abort();
    body_.clear();
    stored_ = 0;
    maxBytes_ = maxBytes;
    stoppedFor_.reset();
    if (!TransportAllowed(url)) {
        Fail(TOutcome::UrlRefused, url.toDisplayString());
        return;
    }
    if (url.scheme() == u"https"_s && !TlsAvailable()) {
        Fail(TOutcome::NoTls);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    // A redirection is not followed: only the address asked for answers.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    reply_ = manager_.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &TFetcher::OnMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &TFetcher::OnReadyRead);
    connect(reply_, &QNetworkReply::finished, this, &TFetcher::OnFinished);
    connect(reply_, &QNetworkReply::downloadProgress, this, &TFetcher::Progress);
}

// Failures found before any transfer still arrive later, as every result does.
void TFetcher::Fail(TOutcome outcome, const QString& detail)
{
    TResult result;
    result.outcome = outcome;
    result.detail = detail;
    QTimer::singleShot(0, this, [this, result] { Conclude(result); });
}

void TFetcher::Abort()
{
    if (reply_ == nullptr)
        return;
    stoppedFor_ = TOutcome::Aborted;
    reply_->abort();
}

void TFetcher::OnMetaData()
{
    // Without the header this is 0 and passes; the count in OnReadyRead then enforces the limit.
    const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > maxBytes_ && !stoppedFor_) {
        stoppedFor_ = TOutcome::TooLarge;
        reply_->abort();
    }
}

void TFetcher::OnReadyRead()
{
    const QByteArray bytes = reply_->readAll();
    if (stoppedFor_)
        return;
    if (reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    // Checked before storing: with a limit of 1000 and 900 stored, 100 more bytes fit and 101 end
    // the transfer.
    if (stored_ + bytes.size() > maxBytes_) {
        stoppedFor_ = TOutcome::TooLarge;
        reply_->abort();
        return;
    }
    Store(bytes);
}

void TFetcher::Store(const QByteArray& bytes)
{
    stored_ += bytes.size();
    if (!file_.isOpen()) {
        body_ += bytes;
        return;
    }
    if (file_.write(bytes) != bytes.size()) {
        stoppedFor_ = TOutcome::FileError;
        reply_->abort();
    }
}

void TFetcher::OnFinished()
{
    // The last bytes can still exceed the limit or fail to be written, so they are taken before
    // stoppedFor_ is read.
    if (!stoppedFor_ && reply_->bytesAvailable() > 0)
        OnReadyRead();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    // Deletion waits for the event loop because the reply is still emitting finished.
    reply->deleteLater();

    TResult result;
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stoppedFor_) {
        result.outcome = *stoppedFor_;
        if (result.outcome == TOutcome::FileError)
            result.detail = file_.errorString();
    } else if (reply->error() == QNetworkReply::OperationCanceledError ||
               reply->error() == QNetworkReply::TimeoutError) {
        // Nothing here aborted it: the transfer timeout did.
        result.outcome = TOutcome::Timeout;
    } else if (result.httpStatus != 0 && result.httpStatus != 200) {
        // Tested before the general error, since Qt also reports a status such as 404 as an error.
        result.outcome = TOutcome::HttpStatus;
    } else if (reply->error() != QNetworkReply::NoError) {
        result.outcome = TOutcome::NetworkError;
        result.detail = reply->errorString();
    } else if (result.httpStatus != 200) {
        result.outcome = TOutcome::HttpStatus;
    }
    // QFile buffers what it writes, so a full disk may show only here.
    if (result.outcome == TOutcome::Ok && file_.isOpen() && !file_.flush()) {
        result.outcome = TOutcome::FileError;
        result.detail = file_.errorString();
    }
    Conclude(result);
}

void TFetcher::Conclude(TResult result)
{
    if (file_.isOpen()) {
        file_.close();
        if (result.outcome != TOutcome::Ok)
            file_.remove();
    }
    file_.setFileName(QString());
    if (result.outcome == TOutcome::Ok)
        result.body = std::move(body_);
    // file_ and body_ are reset before the signal, so a listener can start the next transfer from
    // it.
    body_.clear();
    emit Finished(result);
}
