/*
 * Serves a race file to browsers until the process is told to stop. TLiveDiffusion holds the state
 * to show, TLiveServeur sends it out, and TSuiviCourse watches the file, so a reread race travels
 * from the watcher through the diffusion to the server by signals. These objects share one
 * TCourse, declared before them so that it is destroyed last. All of it runs inside the event
 * loop, which TArretParSignal ends on a stop request.
 */
#include "Cli.h"
#include "CliOptions.h"

#include "live/ULiveDiffusion.h"
#include "live/ULiveReseau.h"
#include "live/ULiveServeur.h"
#include "live/ULiveSuivi.h"
#include "model/UCourse.h"
#include "model/UFichier.h"
#include "support/UChemin.h"
#include "support/USettings.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>
#include <QSocketNotifier>

#include <memory>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// Ctrl+C, Ctrl+Break and closing the console end the serving through the event loop; the
// console calls its handler on a thread of its own.
BOOL WINAPI DemandeFin(DWORD)
{
    // Queued, so that quit runs in the application's thread and not in the console's.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
    return TRUE;
}

class TArretParSignal
{
public:
    TArretParSignal() { SetConsoleCtrlHandler(&DemandeFin, TRUE); }
    TArretParSignal(const TArretParSignal&) = delete;
    TArretParSignal& operator=(const TArretParSignal&) = delete;
    ~TArretParSignal() { SetConsoleCtrlHandler(&DemandeFin, FALSE); }
};
#else
// Ctrl+C and a polite kill end the serving through the event loop: the handler only writes a
// byte, which the loop reads.
int finServeur[2] = {-1, -1};

void DemandeFin(int)
{
    // A signal handler may call very few functions; write is one of them, Qt's are not.
    const char octet = 1;
    [[maybe_unused]] const ssize_t ecrit = write(finServeur[1], &octet, 1);
}

class TArretParSignal
{
public:
    TArretParSignal()
    {
        if (pipe(finServeur) != 0)
            throw ECli(u"cannot set up the stop signal"_s);
        // The pipe and its reader are ready before the handlers are installed, so an early signal
        // already has somewhere to go.
        fin_ = std::make_unique<QSocketNotifier>(finServeur[0], QSocketNotifier::Read);
        QObject::connect(fin_.get(), &QSocketNotifier::activated, &QCoreApplication::quit);
        std::signal(SIGINT, &DemandeFin);
        std::signal(SIGTERM, &DemandeFin);
    }
    TArretParSignal(const TArretParSignal&) = delete;
    TArretParSignal& operator=(const TArretParSignal&) = delete;
    ~TArretParSignal()
    {
        // The handlers go first: once they are reset, no signal can write to a descriptor closed
        // below.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        fin_.reset();
        close(finServeur[0]);
        close(finServeur[1]);
    }

private:
    std::unique_ptr<QSocketNotifier> fin_;
};
#endif

quint16 Port(const TCliOptions& options)
{
    // Without --port the settings' port is used. The upper bound is checked before the cast, which
    // would turn 65536 into 0.
    const int port = options.Integer(u"port"_s, Settings().Live.Port, 0);
    if (port > 65535)
        throw ECliUsage(u"--port expects a port from 0 to 65535, not %1"_s.arg(port));
    return static_cast<quint16>(port);
}

} // namespace

int RunServe(const QStringList& arguments, QIODevice& out)
{
    const TCliOptions options(arguments, {u"port"_s, u"address"_s});
    if (options.Positional().size() != 1)
        throw ECliUsage(u"expected one race file"_s);
    TLiveParam param = Settings().Live;
    param.Adresse = options.Text(u"address"_s);
    const std::optional<QHostAddress> adresse = AdresseEcoute(param);
    if (!adresse)
        throw ECliUsage(u"--address expects an IP address, not \"%1\""_s.arg(param.Adresse));
    const quint16 port = Port(options);

    TCourse course;
    const QString fichier = options.Positional().first();
    LoadWholeFile(fichier, [&course](QIODevice& stream) { course.LoadFromStream(stream); });

    TLiveDiffusion diffusion(course, fichier, &MesurePisteCli);
    TLiveServeur serveur(diffusion, Join(Chemin().DossierFournis(), u"language\\"_s));
    TLiveConfig config;
    config.adresse = *adresse;
    config.port = port;
    if (!serveur.Demarre(config))
        throw ECli(u"cannot listen on %1 port %2: %3"_s.arg(adresse->toString())
                       .arg(port)
                       .arg(serveur.Erreur()));
    // The current state is pushed by hand, since the connection below only carries later changes.
    serveur.Diffuse(diffusion.Etat());
    QObject::connect(&diffusion, &TLiveDiffusion::EtatChange, &serveur, &TLiveServeur::Diffuse);
    // The race file rewritten meanwhile (by Korv's automatic saving, say) reaches the pages.
    TSuiviCourse suivi(course, fichier);
    QObject::connect(&suivi, &TSuiviCourse::Relue, &diffusion, &TLiveDiffusion::MarqueCourse);

    // Declared last, so it is destroyed first, while the server and the race still exist.
    const TArretParSignal arret;

    // The port is asked from the server, because with port 0 the system picks one.
    out.write(u"serving %1 on %2 (Ctrl+C stops)\n"_s
                  .arg(QFileInfo(fichier).fileName(), AdressePage(param, serveur.Port()))
                  .toUtf8());
    // exec blocks until the stop, and an unflushed line could stay in the buffer until then.
    if (auto* sortie = qobject_cast<QFileDevice*>(&out))
        sortie->flush();
    const int resultat = QCoreApplication::exec();
    serveur.Arrete();
    return resultat;
}
