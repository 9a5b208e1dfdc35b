#include "shell/UInstanceUnique.h"

#include "support/Log_.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Recu = "OK\n";
// How often a later copy tries the socket of a first copy still starting.
constexpr int EssaiMs = 100;

} // namespace

TInstanceUnique::TInstanceUnique(QString dossier, QObject* parent)
    : QObject(parent)
    , dossier_(std::move(dossier))
    , socket_(Socket(dossier_))
    , verrou_(QDir(dossier_).filePath(u"korv.lock"_s))
{
    // Only a dead copy's lock is taken over, however long the live one has run.
    verrou_.setStaleLockTime(0);
}

TInstanceUnique::~TInstanceUnique() = default;

QString TInstanceUnique::DossierParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString TInstanceUnique::Socket(const QString& dossier)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        return QDir(dossier).filePath(u"korv.socket"_s);
    // One socket per lock folder: tests and other accounts' folders never meet.
    const QByteArray empreinte =
        QCryptographicHash::hash(QDir(dossier).absolutePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return QDir(runtime).filePath(u"korv-%1.socket"_s.arg(QString::fromLatin1(empreinte)));
}

TInstanceUnique::TRole TInstanceUnique::Prend(const QString& fichier, int attenteMs)
{
    QDir().mkpath(dossier_);
    const QString& socket = socket_;
    if (!verrou_.tryLock(0)) {
        QString hote;
        QString programme;
        if (verrou_.error() != QLockFile::LockFailedError ||
            !verrou_.getLockInfo(&pidPremiere_, &hote, &programme)) {
            // Without a lock Korv still runs: being unable to make one is no reason to stop.
            Log().Add(
                u"Korv cannot lock %1; it runs without checking for another copy"_s.arg(dossier_));
            return TRole::Premiere;
        }
        return Transmet(fichier, attenteMs) ? TRole::Seconde : TRole::Muette;
    }
    // A socket left by a dead copy is in the way.
    QLocalServer::removeServer(socket);
    serveur_ = std::make_unique<QLocalServer>();
    serveur_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(serveur_.get(), &QLocalServer::newConnection, this, &TInstanceUnique::Accueille);
    if (!serveur_->listen(socket))
        Log().Add(u"Korv cannot listen on %1: %2"_s.arg(socket, serveur_->errorString()));
    return TRole::Premiere;
}

void TInstanceUnique::Accueille()
{
    while (QLocalSocket* connexion = serveur_->nextPendingConnection()) {
        connect(connexion, &QLocalSocket::disconnected, connexion, &QObject::deleteLater);
        connect(connexion, &QLocalSocket::readyRead, this, [this, connexion] {
            if (!connexion->canReadLine())
                return;
            const QString fichier =
                QString::fromUtf8(QByteArray::fromPercentEncoding(connexion->readLine().trimmed()));
            connexion->write(Recu);
            connexion->flush();
            connexion->disconnectFromServer();
            emit Demande(fichier);
        });
    }
}

bool TInstanceUnique::Transmet(const QString& fichier, int attenteMs)
{
    const QString& socket = socket_;
    const QDeadlineTimer limite(attenteMs);
    QLocalSocket connexion;
    // The first copy may hold its lock and not listen yet.
    for (;;) {
        connexion.connectToServer(socket);
        if (connexion.waitForConnected(static_cast<int>(limite.remainingTime())))
            break;
        if (limite.hasExpired())
            return false;
        QThread::msleep(EssaiMs);
    }
    connexion.write(fichier.toUtf8().toPercentEncoding() + '\n');
    if (!connexion.waitForBytesWritten(static_cast<int>(limite.remainingTime())))
        return false;
    QByteArray reponse;
    while (!reponse.endsWith('\n') &&
           connexion.waitForReadyRead(static_cast<int>(limite.remainingTime())))
        reponse += connexion.readAll();
    return reponse == Recu;
}
