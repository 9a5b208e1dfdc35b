#include "heat/UJournalFichier.h"

#include "support/Log_.h"
#include "support/Notifier_.h"
#include "support/Time_.h"
#include "support/ULang.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

bool EcritTout(int fd, const QByteArray& octets)
{
    const char* data = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
#ifdef Q_OS_WIN
        const int ecrit =
            ::_write(fd, data, static_cast<unsigned>(std::min<qsizetype>(reste, 1 << 30)));
#else
        const ssize_t ecrit = ::write(fd, data, static_cast<size_t>(reste));
#endif
        if (ecrit < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += ecrit;
        reste -= ecrit;
    }
    return true;
}

QString FichierVerrou(const QString& path)
{
    return path + u".lock"_s;
}

bool Synchronise(int fd)
{
#if defined(Q_OS_WIN)
    return ::_commit(fd) == 0;
#elif defined(__APPLE__)
    return ::fsync(fd) == 0;
#else
    return ::fdatasync(fd) == 0;
#endif
}

// Opened for appending, bytes as they are (no line-end translation on Windows), not inherited
// by a program Korv starts.
int OuvreEnAjout(const QString& path)
{
#ifdef Q_OS_WIN
    return ::_wopen(reinterpret_cast<const wchar_t*>(path.utf16()),
                    _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
#else
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                  0644);
#endif
}

void FermeFichier(int fd)
{
#ifdef Q_OS_WIN
    ::_close(fd);
#else
    ::close(fd);
#endif
}

} // namespace

TJournalWriter::TJournalWriter(const QString& path)
    : path_(path)
    , verrou_(FichierVerrou(path))
{
    // Only a dead writer's lock is taken over, however old a live one is.
    verrou_.setStaleLockTime(0);
    if (!verrou_.tryLock(0)) {
        qint64 pid = 0;
        QString hote;
        QString programme;
        if (verrou_.error() == QLockFile::LockFailedError) {
            verrou_.getLockInfo(&pid, &hote, &programme);
            throw EJournal(u"%1: written by the running process %2"_s.arg(path).arg(pid));
        }
        // The passages matter more than the lock: the journal is written without it.
        Log().Add(u"%1: its lock file cannot be made"_s.arg(path));
    }
    fd_ = OuvreEnAjout(path);
    if (fd_ < 0) {
        verrou_.unlock();
        throw EJournal(u"%1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    thread_ = std::thread([this] { Boucle(); });
}

TJournalWriter::~TJournalWriter()
{
    Ferme();
}

void TJournalWriter::Ecrit(QByteArray ligne)
{
    {
        const std::lock_guard verrou(mutex_);
        attente_.push_back(std::move(ligne));
        ++remises_;
    }
    reveil_.notify_one();
}

void TJournalWriter::Attend()
{
    std::unique_lock verrou(mutex_);
    ecrit_.wait(verrou, [this] { return traitees_ == remises_ || !thread_.joinable(); });
}

void TJournalWriter::Ferme()
{
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard verrou(mutex_);
        fin_ = true;
    }
    reveil_.notify_one();
    thread_.join();
    FermeFichier(fd_);
    fd_ = -1;
    verrou_.unlock();
}

void TJournalWriter::Boucle()
{
    std::vector<QByteArray> lot;
    for (;;) {
        bool fin = false;
        {
            std::unique_lock verrou(mutex_);
            reveil_.wait(verrou, [this] { return fin_ || !attente_.empty(); });
            lot.swap(attente_);
            fin = fin_;
        }
        if (!lot.empty() && !echec_.load(std::memory_order_relaxed)) {
            // One write for the whole batch, so that the flush that follows covers it all.
            QByteArray octets;
            for (const QByteArray& ligne : lot)
                octets += ligne;
            if (!EcritTout(fd_, octets) || !Synchronise(fd_))
                echec_.store(true, std::memory_order_relaxed);
        }
        {
            const std::lock_guard verrou(mutex_);
            traitees_ += lot.size();
        }
        ecrit_.notify_all();
        lot.clear();
        if (fin)
            return;
    }
}

TFichierJournal::TFichierJournal(QString dossier, TNotifier& notifier)
    : dossier_(std::move(dossier))
    , notifier_(notifier)
{
}

TFichierJournal::~TFichierJournal() = default;

QString TFichierJournal::Path() const
{
    return writer_ ? writer_->Path() : QString();
}

void TFichierJournal::Signale(const QString& quoi)
{
    if (signale_)
        return;
    signale_ = true;
    notifier_.Erreur(Lang()
                         .Texte(1250,
                                u"Le journal des passages ne peut pas être écrit (%1). La manche "
                                u"continue, mais elle ne pourra pas être récupérée après un arrêt "
                                u"brutal."_s)
                         .arg(quoi));
}

void TFichierJournal::Commence(const TJournalEntete& entete)
{
    writer_.reset();
    signale_ = false;
    // A heat resumed after a crash has the start of the journal it was rebuilt from: its own
    // journal takes the next free name.
    const QString base =
        u"heat-%1"_s.arg(QDateTimeFromDateTime(entete.depart).toString(u"yyyyMMdd-HHmmss-zzz"_s));
    QString path = QDir(dossier_).filePath(base + u".journal"_s);
    for (int suite = 2; QFileInfo::exists(path); ++suite)
        path = QDir(dossier_).filePath(u"%1-%2.journal"_s.arg(base).arg(suite));
    try {
        if (!QDir().mkpath(dossier_))
            throw EJournal(u"%1: cannot create the folder"_s.arg(dossier_));
        writer_ = std::make_unique<TJournalWriter>(path);
    } catch (const EJournal& erreur) {
        Signale(QString::fromUtf8(erreur.what()));
        return;
    }
    writer_->Ecrit(FormatEntete(entete));
}

void TFichierJournal::Passage(const TJournalPassage& passage)
{
    if (!writer_)
        return;
    writer_->Ecrit(FormatPassage(passage));
    if (writer_->EnEchec())
        Signale(writer_->Path());
}

void TFichierJournal::Attend()
{
    if (writer_)
        writer_->Attend();
}

void TFichierJournal::Termine()
{
    if (!writer_)
        return;
    writer_->Ecrit(FormatFin(u"stop"_s));
    writer_->Ferme();
    if (writer_->EnEchec())
        Signale(writer_->Path());
    writer_.reset();
}

void TFichierJournal::Appareil(const TJournalAppareil& appareil)
{
    if (!writer_)
        return;
    writer_->Ecrit(FormatAppareil(appareil));
    if (writer_->EnEchec())
        Signale(writer_->Path());
}

void TFichierJournal::Drapeau(const TJournalDrapeau& drapeau)
{
    if (!writer_)
        return;
    writer_->Ecrit(FormatDrapeau(drapeau));
    if (writer_->EnEchec())
        Signale(writer_->Path());
}

void TFichierJournal::Annule()
{
    if (!writer_)
        return;
    writer_->Ecrit(FormatFin(u"restarted"_s));
    writer_->Ferme();
    if (writer_->EnEchec())
        Signale(writer_->Path());
    writer_.reset();
}

void TFichierJournal::MetEnAttente()
{
    if (!writer_)
        return;
    writer_->Attend();
    enAttente_.push_back(std::move(writer_));
}

void TFichierJournal::TermineEnAttente()
{
    for (const auto& writer : enAttente_) {
        writer->Ecrit(FormatFin(u"stop"_s));
        writer->Ferme();
        if (writer->EnEchec())
            Signale(writer->Path());
    }
    enAttente_.clear();
}

QString DossierJournaux()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(u"journals"_s);
}

std::vector<QString> JournauxInterrompus(const QString& dossier)
{
    std::vector<QString> interrompus;
    const QFileInfoList fichiers =
        QDir(dossier).entryInfoList({u"*.journal"_s}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QFileInfo& fichier : fichiers) {
        try {
            if (!LitEnteteEtFin(fichier.filePath()).ferme)
                interrompus.push_back(fichier.filePath());
        } catch (const EJournal&) {
            // A file that is not a journal is no heat to recover.
        }
    }
    return interrompus;
}

bool EcrivainVivant(const QString& path)
{
    QLockFile verrou(FichierVerrou(path));
    verrou.setStaleLockTime(0);
    if (!verrou.tryLock(0))
        return verrou.error() == QLockFile::LockFailedError;
    verrou.unlock();
    return false;
}

std::vector<QString> JournauxAbandonnes(const QString& dossier)
{
    std::vector<QString> abandonnes;
    for (const QString& path : JournauxInterrompus(dossier))
        if (!EcrivainVivant(path))
            abandonnes.push_back(path);
    return abandonnes;
}

void FermeJournal(const QString& path, const QString& raison)
{
    TJournalWriter writer(path);
    writer.Ecrit(FormatFin(raison));
    writer.Ferme();
    if (writer.EnEchec())
        throw EJournal(u"%1: cannot be written"_s.arg(path));
}
