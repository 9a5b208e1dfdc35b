#include "windows/Main.h"
#include "app/FProgramme.h"
#include "devices/USound.h"
#include "model/UFichier.h"
#include "model/UPilote.h"
#include "practice/UWordOut.h"
#include "reports/FSortie.h"
#include "shell/FIconeProgramme.h"
#include "shell/FSplashScreen.h"
#include "shell/UCommandLine.h"
#include "shell/UInstanceUnique.h"
#include "shell/UUpdateCheck.h"
#include "support/FNotifier.h"
#include "support/Log_.h"
#include "support/Time_.h"
#include "support/UChemin.h"
#include "support/ULang.h"
#include "track/MainBuilder.h"
#include "windows/FFichiers.h"
#include "windows/UDossiersUtilisateur.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef Q_OS_WIN
// The arguments as Windows gives them, in UTF-16: a race file named with letters outside the
// system's code page ("C:\Users\Zoé\Courses\soirée.run") reaches the program whole.
QStringList RawArguments(int, char*[])
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    for (int i = 0; i < count; ++i)
        arguments.append(QString::fromWCharArray(words[i]));
    LocalFree(words);
    return arguments;
}

// A windowed program started from a console has no output of its own: --help, --version and a
// wrong option are written to the console it was started from, unless its output goes elsewhere
// already (a pipe or a file).
void WriteToTheStartingConsole()
{
    if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    // The same bytes as on every system: lines end with a line feed alone.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
#else
QStringList RawArguments(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    // Read before QApplication, which needs a display: --help and --version work without one.
    const TCommandLine commandLine = ParseCommandLine(RawArguments(argc, argv));
#ifdef Q_OS_WIN
    if (commandLine.Action != TCommandLine::EAction::Run)
        WriteToTheStartingConsole();
#endif
    switch (commandLine.Action) {
    case TCommandLine::EAction::Help:
        std::fputs(qPrintable(CommandLineHelp()), stdout);
        return 0;
    case TCommandLine::EAction::Version:
        std::printf("korv %s\n", KORV_VERSION);
        return 0;
    case TCommandLine::EAction::Wrong:
        std::fprintf(stderr, "korv: %s\n%s", qPrintable(commandLine.Error),
                     qPrintable(CommandLineHelp()));
        return 2;
    case TCommandLine::EAction::Run:
        break;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Korv"_s);
    QApplication::setApplicationVersion(QStringLiteral(KORV_VERSION));
    // The desktop matches the windows to the menu entry korv.desktop, and shows their icon.
    QGuiApplication::setDesktopFileName(u"korv"_s);
    QApplication::setWindowIcon(IconeProgramme());
    TMessageBoxNotifier notifier;
    // A second copy would offer the running heat's journal for recovery: it hands its file to
    // the copy running and ends.
    TInstanceUnique instance(TInstanceUnique::DossierParDefaut());
    const QString fichier = commandLine.RaceFile.isEmpty()
                                ? QString()
                                : QFileInfo(commandLine.RaceFile).absoluteFilePath();
    switch (instance.Prend(fichier)) {
    case TInstanceUnique::TRole::Premiere:
        break;
    case TInstanceUnique::TRole::Seconde:
        return 0;
    case TInstanceUnique::TRole::Muette:
        notifier.Erreur(Lang()
                            .Texte(13702, u"Korv est déjà ouvert (processus %1) mais ne répond "
                                          u"pas. Fermez-le avant d'en ouvrir un autre."_s)
                            .arg(instance.PidPremiere()));
        return 1;
    }
    Log(); // a new log for this run; the file stays only when something is logged
    RemoveStartedInstallerFolders(QDir::tempPath());
    PrepareDossiersUtilisateur(Chemin().Dossiers(), notifier);
    try {
        ChargeBankPilotes();
    } catch (const EFichier& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }

    {
        const TSystemClock splashClock;
        TFrmSplashScreen splash(splashClock);
        splash.exec();
    }

    int result = 0;
    std::unique_ptr<TVerifiedInstaller> installer;
    {
        TQtFileDialogs dialogs;
        TQtSortieTables sortieTables;
        TQtTrackDialogs trackDialogs;
        TQtSoundOut soundOut;
        TQtWordOut words; // the lap times spoken by the webcam lap record
        TProgramme programme({notifier, dialogs, sortieTables, trackDialogs, soundOut, words});
        QObject::connect(&instance, &TInstanceUnique::Demande, &programme.Window(),
                         [&programme](const QString& demande) { programme.Demande(demande); });
        programme.Demarre(commandLine.RaceFile);
        result = QApplication::exec();
        installer = programme.PrendInstallateur();
    }
    try {
        EnregistreBankPilotes();
    } catch (const EFichier& erreur) {
        notifier.Erreur(QString::fromUtf8(erreur.what()));
    }
    if (installer && !installer->Start())
        notifier.Erreur(Lang().Texte(12019, u"L'installateur n'a pas pu être lancé."_s));
    Log().Finish();
    return result;
}
