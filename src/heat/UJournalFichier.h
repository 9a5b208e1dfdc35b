#pragma once

#include "heat/UJournal.h"

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TNotifier;

// How the journal writer reaches the disk. Tests stand in for it to fill the disk and free it
// again; the real one writes to the file.
class TEcritureJournal
{
public:
    virtual ~TEcritureJournal() = default;
    // Writes what it can of the bytes: how many were written, or -1 with errno set.
    virtual qint64 Ecrit(int fd, const char* data, qint64 taille);
    // Flushes what was written to the disk.
    virtual bool Synchronise(int fd);
};

TEcritureJournal& EcritureDisque();

// Appends lines to a file from a thread of its own: Ecrit hands a line over and returns at once;
// the thread writes what has come and flushes it to the disk (fdatasync), then goes on with what
// came meanwhile. A line is on the disk a few milliseconds after Ecrit, the time of one write
// and one flush. A write that fails (a full disk) loses nothing: what is not written stays in
// memory, in order, and the thread tries again every RetryMs until it is on the disk. While it
// writes, the journal's lock file beside it holds the writer's process id: no other process
// offers the heat for recovery or ends its journal.
class TJournalWriter
{
public:
    static constexpr int RetryMs = 250;
    // Called from the writer's thread when writing starts failing (with why) or works again.
    using TEtat = std::function<void(bool enEchec, const QString& raison)>;

    // Creates the file (appending to one of that name); EJournal when it cannot be opened or
    // when a live process writes it.
    explicit TJournalWriter(const QString& path, TEcritureJournal& ecriture = EcritureDisque(),
                            TEtat etat = {});
    // Tries once more to write what is still waiting, then closes.
    ~TJournalWriter();
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    void Ecrit(QByteArray ligne);
    // Waits until every line handed over so far is on the disk or kept for a later try.
    void Attend();
    // Tries once more to write every line handed over, then closes the file; what still
    // cannot be written is lost (and logged).
    void Ferme();
    // Lines wait in memory for the disk to take them.
    bool EnEchec() const { return echec_.load(std::memory_order_relaxed); }
    const QString& Path() const { return path_; }

private:
    void Boucle();
    // Writes as much of reste as the disk takes, then flushes; false with errno on a failure.
    bool Vide(QByteArray& reste, bool& aSynchroniser);

    QString path_;
    TEcritureJournal& ecriture_;
    TEtat etat_;
    QLockFile verrou_;
    int fd_ = -1;
    std::mutex mutex_;
    std::condition_variable reveil_;
    std::condition_variable ecrit_;
    std::vector<QByteArray> attente_;
    std::uint64_t remises_ = 0;  // lines handed over
    std::uint64_t traitees_ = 0; // lines written and flushed, or kept for a later try
    bool fin_ = false;
    std::atomic<bool> echec_{false};
    QString perte_; // what the thread could not write when it ended
    std::thread thread_;
};

// The journal of the program: one file per heat in folder, named after the heat's start. A
// journal that cannot be written is said at once through the notifier (during a heat, a notice
// in the heat window and the status bar, and the log), and said again when it is written once
// more; the heat goes on. A heat that ends while its lines wait for the disk keeps its writer
// trying: its closing line follows them.
class TFichierJournal : public THeatJournal
{
public:
    TFichierJournal(QString dossier, TNotifier& notifier,
                    TEcritureJournal& ecriture = EcritureDisque());
    ~TFichierJournal() override;

    void Commence(const TJournalEntete& entete) override;
    void Passage(const TJournalPassage& passage) override;
    void Termine() override;
    void Appareil(const TJournalAppareil& appareil) override;
    void Arrete() override;
    void Drapeau(const TJournalDrapeau& drapeau) override;
    void Annule() override;
    void MetEnAttente() override;
    void TermineEnAttente() override;

    // The file of the heat running; empty between heats.
    QString Path() const;
    // Waits until what the heat has journaled is on the disk or kept for a later try.
    void Attend();
    // Journals ended whose lines still wait for the disk.
    std::size_t EnRetard();

private:
    std::unique_ptr<TJournalWriter> NouveauWriter(const QString& path);
    void Signale(const QString& quoi);
    void Retabli(const QString& path);
    // Ends a writer once its closing line is handed over: closed now when all of it is on the
    // disk, otherwise kept trying.
    void Finit(std::unique_ptr<TJournalWriter> writer, const QString& raison);
    // Closes the late writers that caught up.
    void Ramasse();

    QString dossier_;
    TNotifier& notifier_;
    TEcritureJournal& ecriture_;
    // Receives the writers' news on the thread of the journal.
    QObject contexte_;
    std::unique_ptr<TJournalWriter> writer_;
    // Stopped heats whose rounds are not on the disk yet: open, without their end.
    std::vector<std::unique_ptr<TJournalWriter>> enAttente_;
    // Ended heats whose lines wait for the disk.
    std::vector<std::unique_ptr<TJournalWriter>> enRetard_;
    bool signale_ = false;
};

// The folder of the journals, in the user's data folder.
QString DossierJournaux();
// Journals of the folder that have no closing line: heats cut short. Newest first.
std::vector<QString> JournauxInterrompus(const QString& dossier);
// The interrupted journals whose writer is dead: a journal that a running Korv writes is
// never offered. Newest first.
std::vector<QString> JournauxAbandonnes(const QString& dossier);
// A live process (this one included) writes the journal.
bool EcrivainVivant(const QString& path);
// Adds the closing line to a journal read back: the heat was recovered or its recovery
// declined. EJournal when it cannot be written, or when a live process writes it.
void FermeJournal(const QString& path, const QString& raison);
