#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// The system asks the program to end (SIGTERM at shutdown, SIGINT from a terminal, SIGHUP when
// the session goes): the signal handler only writes a byte to a socket pair, whose other end
// wakes the event loop, where Demande is emitted; whatever ends the program runs there, never
// inside the handler. One exists at a time; the handlers it installs are put back at its end.
// Without POSIX signals (Windows) it never emits.
class TArretSysteme : public QObject
{
    Q_OBJECT

public:
    explicit TArretSysteme(QObject* parent = nullptr);
    ~TArretSysteme() override;

signals:
    // The signal's number.
    void Demande(int signal);

private:
    void Lit();

    std::unique_ptr<QSocketNotifier> notifier_;
};
