#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One Korv per account. The first copy holds a lock file (with its process id) and listens on a
// local socket; a copy started after it hands its file to the first one and ends. A lock whose
// process is dead is taken over. The socket lives in the session's runtime folder
// ($XDG_RUNTIME_DIR, emptied at logout) when there is one, named after the lock's folder, and
// beside the lock otherwise; both go when the copy holding them ends.
class TInstanceUnique : public QObject
{
    Q_OBJECT

public:
    enum class TRole {
        Premiere, // this copy runs: it holds the lock (or no lock can be made there)
        Seconde,  // another copy runs and took the file
        Muette,   // another copy runs but did not answer
    };

    // The lock and the socket live in dossier, which is created when missing.
    explicit TInstanceUnique(QString dossier, QObject* parent = nullptr);
    ~TInstanceUnique() override;

    // Takes the lock and listens; when another copy holds it, hands it fichier (an absolute
    // path, or empty for none) and waits up to attenteMs for its answer.
    TRole Prend(const QString& fichier, int attenteMs = 5000);
    // The process id of the copy holding the lock, once Prend found one.
    qint64 PidPremiere() const { return pidPremiere_; }

    // The default folder: the user's data folder of the program.
    static QString DossierParDefaut();
    // The socket of the copy whose lock is in dossier.
    static QString Socket(const QString& dossier);

signals:
    // A later copy was started on this file (empty: none): open it, or show the window.
    void Demande(const QString& fichier);

private:
    void Accueille();
    bool Transmet(const QString& fichier, int attenteMs);

    QString dossier_;
    QString socket_;
    QLockFile verrou_;
    std::unique_ptr<QLocalServer> serveur_;
    qint64 pidPremiere_ = 0;
};
