/*
 * Builds the paths and addresses of an update and filters the links that may be opened. No state
 * is kept, and refused input shows as an empty URL or an empty list in the result.
 */
#include "shell/UUpdate.h"

#include "support/ULang.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

QString VersionFilePath()
{
    return u"/korv/version.txt"_s;
}

TInstallerKind InstallerKindOfThisSystem()
{
#ifdef Q_OS_WIN
    return TInstallerKind::Program;
#else
    return TInstallerKind::DebianPackage;
#endif
}

QString InstallerPath(TInstallerKind kind)
{
    // Without a default case a compiler can warn about a kind that is not handled; Program leaves
    // the switch for the final return.
    switch (kind) {
    case TInstallerKind::Program:
        break;
    case TInstallerKind::DebianPackage:
        return u"/korv/data/korv_amd64.deb"_s;
    }
    return u"/korv/data/vuradivo.exe"_s;
}

QString SignaturePath(TInstallerKind kind)
{
    return InstallerPath(kind) + u".sig"_s;
}

QStringList PackageInstallCommand(const QString& path,
                                  const std::function<QString(const QString&)>& findExecutable)
{
    const QString pkexec = findExecutable(u"pkexec"_s);
    const QString aptGet = findExecutable(u"apt-get"_s);
    // Each list item is one argument, so a path with spaces needs no quoting.
    if (!pkexec.isEmpty() && !aptGet.isEmpty())
        return {pkexec, aptGet, u"install"_s, u"-y"_s, path};
    const QString xdgOpen = findExecutable(u"xdg-open"_s);
    if (!xdgOpen.isEmpty())
        return {xdgOpen, path};
    return {};
}

QUrl UpdateFileUrl(const QString& server, const QString& path)
{
    QUrl url(server.trimmed(), QUrl::StrictMode);
    // A lone "/" is accepted as the server's path, but "/sub" is refused, since setPath would
    // replace it and silently lose it.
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
    // QHostAddress reads literal addresses and does not look names up. Any other host name gives a
    // null address, which is not loopback, so localhost is compared by name.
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
    // A missing @ gives -1 and a leading one 0. The first and last index differ when there are
    // two, and the last test refuses an @ with nothing after it.
    if (at <= 0 || at != trimmed.lastIndexOf(u'@') || at == trimmed.size() - 1)
        return {};
    for (const QChar c : trimmed)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == u'?' || c == u'#' ||
            c == u'/' || c == u'\\')
            return {};
    QUrl url;
    url.setScheme(u"mailto"_s);
    // DecodedMode takes the text literally, so a '%' in it is encoded instead of being read as the
    // start of an escape.
    url.setPath(trimmed, QUrl::DecodedMode);
    return url;
}

QString ProgressText(qint64 received, qint64 total)
{
    if (total <= 0)
        return {};
    // The divisions round down: 1536 of 4096 bytes shows as 1 of 4.
    return Lang()
        .Texte(12008, u"%1 Ko/%2 Ko"_s)
        .arg(QString::number(received / 1024), QString::number(total / 1024));
}
