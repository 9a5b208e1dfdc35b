#pragma once

#include <QByteArray>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

// One HTTP GET at a time, into memory or into a new file. Only a 200 answer of at most the
// given size counts; a transfer that stops sending for the timeout fails; Abort() cancels.
// A file download creates its file exclusively and removes it again on any failure.
class TFetcher : public QObject
{
    Q_OBJECT

public:
    enum class TOutcome {
        Ok,
        UrlRefused, // neither HTTPS nor loopback HTTP
        NoTls,      // this Qt has no TLS support
        HttpStatus, // the server answered, but not 200
        TooLarge,
        Timeout,
        Aborted,
        NetworkError, // refused connection, unknown host, TLS failure...
        FileError     // the target file could not be created or written
    };
    struct TResult
    {
        TOutcome outcome = TOutcome::Ok;
        int httpStatus = 0;
        QString detail;  // the network or file error's own words
        QByteArray body; // downloads into memory only
    };

    static constexpr int DefaultTimeoutMs = 30000;

    explicit TFetcher(QObject* parent = nullptr);
    ~TFetcher() override;

    void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    bool Running() const { return reply_ != nullptr; }

    void Get(const QUrl& url, qint64 maxBytes);
    void GetToFile(const QUrl& url, qint64 maxBytes, const QString& path);
    // Ends the transfer under way with the outcome Aborted; nothing when none runs.
    void Abort();

signals:
    void Progress(qint64 received, qint64 total);
    void Finished(const TFetcher::TResult& result);

private:
    void Start(const QUrl& url, qint64 maxBytes);
    void Fail(TOutcome outcome, const QString& detail = {});
    void OnMetaData();
    void OnReadyRead();
    void OnFinished();
    void Conclude(TResult result);
    void Store(const QByteArray& bytes);

    QNetworkAccessManager manager_;
    QPointer<QNetworkReply> reply_;
    QFile file_;
    QByteArray body_;
    qint64 maxBytes_ = 0;
    qint64 stored_ = 0;
    int timeoutMs_ = DefaultTimeoutMs;
    // Set when the transfer is stopped on purpose: too large, or aborted.
    std::optional<TOutcome> stoppedFor_;
};
