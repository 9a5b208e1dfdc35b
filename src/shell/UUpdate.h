#pragma once

#include <QString>
#include <QUrl>

// Addresses of the update check and of the About window's links.

// Paths of the published files under the update server.
QString VersionFilePath();
QString InstallerPath();
QString SignaturePath();

// The file's address under the server ("scheme://host[:port]"); an empty URL when the server
// setting is not such an address.
QUrl UpdateFileUrl(const QString& server, const QString& path);
// Downloads go over HTTPS; plain HTTP only to this machine's loopback address.
bool TransportAllowed(const QUrl& url);

// The web link: an http(s) address, or an empty URL (nothing is opened).
QUrl WebLink(const QString& address);
// "mailto:" and the address, percent-encoded; an empty URL for anything but one plain address.
QUrl MailLink(const QString& address);

// "n Ko/m Ko" while a transfer with an announced size runs, empty otherwise.
QString ProgressText(qint64 received, qint64 total);
