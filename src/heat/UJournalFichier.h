#pragma once

#include "heat/UJournal.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TNotifier;

// Appends lines to a file from a thread of its own: Ecrit hands a line over and returns at once;
// the thread writes what has come and flushes it to the disk (fdatasync), then goes on with what
// came meanwhile. A line is on the disk a few milliseconds after Ecrit, the time of one write
// and one flush. While it writes, the journal's lock file beside it holds the writer's process
// id: no other process offers the heat for recovery or ends its journal.
class TJournalWriter
{
public:
    // Creates the file (appending to one of that name); EJournal when it cannot be opened or
    // when a live process writes it.
    explicit TJournalWriter(const QString& path);
    // Writes what is still waiting, then closes.
    ~TJournalWriter();
    TJournalWriter(const TJournalWriter&) = delete;
    TJournalWriter& operator=(const TJournalWriter&) = delete;

    void Ecrit(QByteArray ligne);
    // Waits until every line handed over so far is on the disk (or has failed).
    void Attend();
    // Waits until every line handed over is on the disk, then closes the file.
    void Ferme();
    // A write or a flush failed; what follows is not written.
    bool EnEchec() const { return echec_.load(std::memory_order_relaxed); }
    const QString& Path() const { return path_; }

private:
    void Boucle();

    QString path_;
    QLockFile verrou_;
    int fd_ = -1;
    std::mutex mutex_;
    std::condition_variable reveil_;
    std::condition_variable ecrit_;
    std::vector<QByteArray> attente_;
    std::uint64_t remises_ = 0;  // lines handed over
    std::uint64_t traitees_ = 0; // lines written and flushed, or given up
    bool fin_ = false;
    std::atomic<bool> echec_{false};
    std::thread thread_;
};

// The journal of the program: one file per heat in folder, named after the heat's start. A
// journal that cannot be written is said once through the notifier and the heat goes on.
class TFichierJournal : public THeatJournal
{
public:
    TFichierJournal(QString dossier, TNotifier& notifier);
    ~TFichierJournal() override;

    void Commence(const TJournalEntete& entete) override;
    void Passage(const TJournalPassage& passage) override;
    void Termine() override;
    void Appareil(const TJournalAppareil& appareil) override;
    void Drapeau(const TJournalDrapeau& drapeau) override;
    void Annule() override;
    void MetEnAttente() override;
    void TermineEnAttente() override;

    // The file of the heat running; empty between heats.
    QString Path() const;
    // Waits until what the heat has journaled is on the disk.
    void Attend();

private:
    void Signale(const QString& quoi);

    QString dossier_;
    TNotifier& notifier_;
    std::unique_ptr<TJournalWriter> writer_;
    // Stopped heats whose rounds are not on the disk yet: open, without their end.
    std::vector<std::unique_ptr<TJournalWriter>> enAttente_;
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
