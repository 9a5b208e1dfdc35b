#include "shell/UUpdate.h"

#include "support/ULang.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

QString VersionFilePath()
{
    return u"/korv/version.txt"_s;
}

QString InstallerPath()
{
    return u"/korv/data/vuradivo.exe"_s;
}

QString SignaturePath()
{
    return u"/korv/data/vuradivo.exe.sig"_s;
}

QUrl UpdateFileUrl(const QString& server, const QString& path)
{
    QUrl url(server.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || (url.path() != u""_s && url.path() != u"/"_s))
        return {};
    url.setPath(path);
    return url;
}

bool TransportAllowed(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https"_s)
        return true;
    if (url.scheme() != u"http"_s)
        return false;
    return url.host() == u"localhost"_s || QHostAddress(url.host()).isLoopback();
}

QUrl WebLink(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != u"http"_s && url.scheme() != u"https"_s))
        return {};
    return url;
}

QUrl MailLink(const QString& address)
{
    const QString trimmed = address.trimmed();
    const qsizetype at = trimmed.indexOf(u'@');
    if (at <= 0 || at != trimmed.lastIndexOf(u'@') || at == trimmed.size() - 1)
        return {};
    for (const QChar c : trimmed)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == u'?' || c == u'#' ||
            c == u'/' || c == u'\\')
            return {};
    QUrl url;
    url.setScheme(u"mailto"_s);
    url.setPath(trimmed, QUrl::DecodedMode);
    return url;
}

QString ProgressText(qint64 received, qint64 total)
{
    if (total <= 0)
        return {};
    return Lang()
        .Texte(12008, u"%1 Ko/%2 Ko"_s)
        .arg(QString::number(received / 1024), QString::number(total / 1024));
}
