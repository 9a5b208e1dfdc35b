/*
 * Writes heat journals through one background thread per file, so that handing over a line does
 * not wait for the disk. TFichierJournal formats each event and gives it to a TJournalWriter,
 * whose Boucle gathers the waiting lines, writes and flushes them, and keeps what the disk
 * refuses. When a heat stops, its writer is closed, parked in enAttente_ without an end line, or
 * moved to enRetard_ while its lines still wait. The free functions find journals without an end
 * line and close them, using the lock file to tell a live writer from a dead one.
 */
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
#include <chrono>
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

QString FichierVerrou(const QString& path)
{
    return path + u".lock"_s;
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

qint64 TEcritureJournal::Ecrit(int fd, const char* data, qint64 taille)
{
#ifdef Q_OS_WIN
    // The count is an unsigned int here, so one call is capped at 1 GiB; the loop in Vide writes
    // the rest.
    return ::_write(fd, data, static_cast<unsigned>(std::min<qint64>(taille, 1 << 30)));
#else
    return ::write(fd, data, static_cast<size_t>(taille));
#endif
}

bool TEcritureJournal::Synchronise(int fd)
{
#if defined(Q_OS_WIN)
    return ::_commit(fd) == 0;
#elif defined(__APPLE__)
    return ::fsync(fd) == 0;
#else
    return ::fdatasync(fd) == 0;
#endif
}

TEcritureJournal& EcritureDisque()
{
    static TEcritureJournal ecriture;
    return ecriture;
}

TJournalWriter::TJournalWriter(const QString& path, TEcritureJournal& ecriture, TEtat etat)
    : path_(path)
    , ecriture_(ecriture)
    , etat_(std::move(etat))
    , verrou_(FichierVerrou(path))
{
    // Only a dead writer's lock is taken over, however old a live one is.
    verrou_.setStaleLockTime(0);
    // A zero timeout refuses at once instead of waiting for the owner. Only LockFailedError means
    // that another owner holds the lock; the other errors go on without it.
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
    // Started last: Boucle uses the file descriptor and the members set up above. When the
    // constructor throws, no thread has been started.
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
        // Counted under the same lock as the push, so Attend cannot see a line in the queue that
        // is missing from the count.
        ++remises_;
    }
    reveil_.notify_one();
}

void TJournalWriter::Attend()
{
    std::unique_lock verrou(mutex_);
    // Lines the disk refused count as handled too, so a full disk does not block the caller for
    // good; EnEchec then tells which case it was. After Ferme there is no thread left to wait for.
    ecrit_.wait(verrou, [this] { return traitees_ == remises_ || !thread_.joinable(); });
}

void TJournalWriter::Ferme()
{
    // A second call does nothing, which lets the destructor follow an explicit Ferme.
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard verrou(mutex_);
        fin_ = true;
    }
    reveil_.notify_one();
    // After the join, perte_ and fd_ can be used without the mutex. The lock is released only once
    // the file is closed, so no other process takes the journal over while it is still open here.
    thread_.join();
    if (!perte_.isEmpty())
        Log().Add(perte_);
    FermeFichier(fd_);
    fd_ = -1;
    verrou_.unlock();
}

bool TJournalWriter::Vide(QByteArray& reste, bool& aSynchroniser)
{
    while (!reste.isEmpty()) {
        const qint64 ecrit = ecriture_.Ecrit(fd_, reste.constData(), reste.size());
        // Interrupted by a signal before any byte was written: the same bytes are tried again.
        if (ecrit < 0 && errno == EINTR)
            continue;
        if (ecrit <= 0)
            return false;
        // A part of a line may be on the disk: the rest follows it, so the line ends whole.
        reste.remove(0, ecrit);
        aSynchroniser = true;
    }
    // The flag belongs to Boucle and outlives this call: when the bytes were written but the flush
    // failed, the next try flushes again even though reste is empty.
    if (aSynchroniser && !ecriture_.Synchronise(fd_))
        return false;
    aSynchroniser = false;
    return true;
}

void TJournalWriter::Boucle()
{
    QByteArray reste; // handed over, not on the disk yet
    bool aSynchroniser = false;
    std::vector<QByteArray> lot;
    for (;;) {
        bool fin = false;
        {
            std::unique_lock verrou(mutex_);
            const auto aFaire = [this] { return fin_ || !attente_.empty(); };
            // While failing, the thread wakes every RetryMs even without new lines, since reste
            // still has to go out. A new line or the end wakes it sooner. Otherwise it sleeps
            // until there is work.
            if (EnEchec())
                reveil_.wait_for(verrou, std::chrono::milliseconds(RetryMs), aFaire);
            else
                reveil_.wait(verrou, aFaire);
            lot.swap(attente_);
            // Read under the same lock as the swap: every line handed over before Ferme is in this
            // last batch or already in reste.
            fin = fin_;
        }
        // One write for the whole batch, so that the flush that follows covers it all.
        for (const QByteArray& ligne : lot)
            reste += ligne;
        // A write that takes zero bytes need not set errno; clearing it keeps an older error from
        // being given as the reason.
        errno = 0;
        const bool ecrit = Vide(reste, aSynchroniser);
        const QString raison = ecrit ? QString() : QString::fromLocal8Bit(std::strerror(errno));
        // True only when the state changes: written while failing means recovered, not written
        // while not failing means a failure begins. Repeated failures are therefore told once.
        if (ecrit == EnEchec()) {
            echec_.store(!ecrit, std::memory_order_relaxed);
            if (etat_)
                etat_(!ecrit, raison);
        }
        {
            // Counted only after echec_ is set: a caller that returns from Attend and reads
            // EnEchec sees the result of its own lines.
            const std::lock_guard verrou(mutex_);
            traitees_ += lot.size();
        }
        ecrit_.notify_all();
        lot.clear();
        if (fin) {
            // The last batch gets a single try, so closing on a full disk ends instead of retrying
            // forever.
            if (!ecrit)
                perte_ = u"%1: %2 bytes of the journal could not be written (%3)"_s.arg(path_)
                             .arg(reste.size())
                             .arg(raison);
            return;
        }
    }
}

TFichierJournal::TFichierJournal(QString dossier, TNotifier& notifier, TEcritureJournal& ecriture)
    : dossier_(std::move(dossier))
    , notifier_(notifier)
    , ecriture_(ecriture)
{
}

// Members go in reverse order of declaration: the writers join their threads before contexte_, the
// target of their queued calls, is destroyed. Calls still queued for it are then dropped.
TFichierJournal::~TFichierJournal() = default;

QString TFichierJournal::Path() const
{
    return writer_ ? writer_->Path() : QString();
}

std::unique_ptr<TJournalWriter> TFichierJournal::NouveauWriter(const QString& path)
{
    // The writer's thread tells this thread: the notifier shows windows.
    return std::make_unique<TJournalWriter>(path, ecriture_,
                                            [this, path](bool enEchec, const QString& raison) {
                                                // Queued, so the writer's thread goes on without
                                                // waiting for the notice to be shown.
                                                QMetaObject::invokeMethod(
                                                    &contexte_,
                                                    [this, path, enEchec, raison] {
                                                        if (enEchec)
                                                            Signale(u"%1: %2"_s.arg(path, raison));
                                                        else
                                                            Retabli(path);
                                                    },
                                                    Qt::QueuedConnection);
                                            });
}

void TFichierJournal::Signale(const QString& quoi)
{
    if (signale_)
        return;
    signale_ = true;
    notifier_.Erreur(Lang()
                         .Texte(14600, u"Le journal des passages ne peut pas être écrit (%1). La "
                                       u"manche continue : les passages sont gardés en mémoire et "
                                       u"écrits dès que le disque les prend."_s)
                         .arg(quoi));
}

void TFichierJournal::Retabli(const QString& path)
{
    if (!signale_)
        return;
    signale_ = false;
    notifier_.Message(
        Lang()
            .Texte(14601, u"Le journal des passages est de nouveau écrit (%1) : aucun passage "
                          u"n'est perdu."_s)
            .arg(path));
    // The writer that recovered may belong to a heat already ended; it can be closed now.
    Ramasse();
}

void TFichierJournal::Commence(const TJournalEntete& entete)
{
    // A journal still running is closed without an end line, so it reads as interrupted.
    writer_.reset();
    Ramasse();
    // A heat resumed after a crash has the start of the journal it was rebuilt from: its own
    // journal takes the next free name.
    const QString base =
        u"heat-%1"_s.arg(QDateTimeFromDateTime(entete.depart).toString(u"yyyyMMdd-HHmmss-zzz"_s));
    QString path = QDir(dossier_).filePath(base + u".journal"_s);
    // With base.journal taken, the names tried are base-2.journal, then base-3.journal, until one
    // is free.
    for (int suite = 2; QFileInfo::exists(path); ++suite)
        path = QDir(dossier_).filePath(u"%1-%2.journal"_s.arg(base).arg(suite));
    try {
        if (!QDir().mkpath(dossier_))
            throw EJournal(u"%1: cannot create the folder"_s.arg(dossier_));
        writer_ = NouveauWriter(path);
    } catch (const EJournal& erreur) {
        // Cleared first, so this heat's failure is told even if an earlier one already was.
        // writer_ stays null and the later events of the heat are skipped.
        signale_ = false;
        Signale(QString::fromUtf8(erreur.what()));
        return;
    }
    writer_->Ecrit(FormatEntete(entete));
}

void TFichierJournal::Passage(const TJournalPassage& passage)
{
    if (writer_)
        writer_->Ecrit(FormatPassage(passage));
}

void TFichierJournal::Attend()
{
    if (writer_)
        writer_->Attend();
}

std::size_t TFichierJournal::EnRetard()
{
    Ramasse();
    return enRetard_.size();
}

void TFichierJournal::Finit(std::unique_ptr<TJournalWriter> writer, const QString& raison)
{
    writer->Ecrit(FormatFin(raison));
    // The wait ensures the end line has had its try, so EnEchec decides between closing now and
    // keeping the writer.
    writer->Attend();
    if (writer->EnEchec())
        enRetard_.push_back(std::move(writer));
    else
        writer->Ferme();
}

void TFichierJournal::Ramasse()
{
    std::erase_if(enRetard_, [](const std::unique_ptr<TJournalWriter>& writer) {
        writer->Attend();
        // Erasing the pointer destroys the writer, which closes its file and releases its lock.
        return !writer->EnEchec();
    });
}

void TFichierJournal::Termine()
{
    if (writer_)
        Finit(std::move(writer_), u"stop"_s);
}

void TFichierJournal::Appareil(const TJournalAppareil& appareil)
{
    if (writer_)
        writer_->Ecrit(FormatAppareil(appareil));
}

void TFichierJournal::Arrete()
{
    if (writer_)
        writer_->Ecrit(FormatArret());
}

void TFichierJournal::Drapeau(const TJournalDrapeau& drapeau)
{
    if (writer_)
        writer_->Ecrit(FormatDrapeau(drapeau));
}

void TFichierJournal::Annule()
{
    if (writer_)
        Finit(std::move(writer_), u"restarted"_s);
}

void TFichierJournal::MetEnAttente()
{
    if (!writer_)
        return;
    // The file stays open and locked, without an end line: it is not offered while this process
    // lives, but it is after a crash.
    writer_->Attend();
    enAttente_.push_back(std::move(writer_));
}

void TFichierJournal::TermineEnAttente()
{
    for (auto& writer : enAttente_)
        Finit(std::move(writer), u"stop"_s);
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
    // The names carry the start time in fixed-width digits, so reverse name order puts the latest
    // start first.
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
    // A dead process's lock is taken over here and released below. When the lock fails for another
    // reason, such as a folder that cannot be written, the journal counts as having no live
    // writer.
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
    // Ferme joins the thread, so EnEchec gives the final result of the end line.
    writer.Ferme();
    if (writer.EnEchec())
        throw EJournal(u"%1: cannot be written"_s.arg(path));
}
