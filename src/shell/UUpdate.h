#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Addresses of the update check and of the About window's links.

// What the publisher puts out for a system: on Windows an installer program, started as it is;
// elsewhere a Debian package, handed to the system's package installer.
enum class TInstallerKind { Program, DebianPackage };
TInstallerKind InstallerKindOfThisSystem();

// Paths of the published files under the update server.
QString VersionFilePath();
QString InstallerPath(TInstallerKind kind = InstallerKindOfThisSystem());
QString SignaturePath(TInstallerKind kind = InstallerKindOfThisSystem());

// The command that installs the package file at path: "pkexec apt-get install -y" when both are
// found (apt-get asks for nothing, as no terminal is there to answer), else "xdg-open"; empty
// when neither is found. findExecutable gives a program's path from its name, empty when absent.
QStringList PackageInstallCommand(const QString& path,
                                  const std::function<QString(const QString&)>& findExecutable);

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
