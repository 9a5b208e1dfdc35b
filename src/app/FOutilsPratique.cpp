/*
 * Registers the practice tools with the main window, one callback per tool. Choosing a tool builds
 * its dialog on the stack, runs it until it is closed, then destroys it. The LapZ setting is read
 * at each opening, so a change applies the next time a tool is opened.
 */
#include "app/FOutilsPratique.h"

#include "document/UDocument.h"
#include "model/UCourse.h"
#include "practice/FEntrainement.h"
#include "practice/FLapRecord.h"
#include "practice/FLapRecordLapZ.h"
#include "support/USettings.h"
#include "windows/Main.h"

#include <QScreen>

namespace {

std::function<QString(int)> NomsDe(TFMain& window)
{
    // The race is looked up at each call, so names follow the document's current race.
    return [&window](int id) { return window.Document().Course().NameOfLapZId(id); };
}

// Maximised, also where no window manager does it: over the main window's whole screen.
void Maximise(QWidget& fenetre, const QWidget& window)
{
    fenetre.setGeometry(window.screen()->availableGeometry());
    fenetre.setWindowState(Qt::WindowMaximized);
}

TPassageSource* LapZEnService(const TServicesPratique& services)
{
    // With the setting off, the dialogs receive a null source.
    return Settings().LapZ ? services.LapZ : nullptr;
}

} // namespace

void BranchePratique(TFMain& window, const TServicesPratique& services)
{
    // services is captured by copy because the caller may pass a temporary. The window is held by
    // reference and must outlive the callback.
    window.SetOutil(TFMain::TOutil::Training, [&window, services] {
        TFrmEntrainement fenetre(services.Clock, services.Sound, LapZEnService(services),
                                 NomsDe(window), &window);
        fenetre.exec();
    });
    window.SetOutil(TFMain::TOutil::LapRecordLapZ, [&window, services] {
        TFrmLapRecordLapZ fenetre(services.Sound, LapZEnService(services), NomsDe(window), &window);
        Maximise(fenetre, window);
        fenetre.exec();
    });
    // The pointer is tested once, here; the callback's copy keeps it, so the dereference below
    // needs no test.
    if (services.Webcam != nullptr)
        window.SetOutil(TFMain::TOutil::LapRecord, [&window, services] {
            TFrmLapRecord fenetre(*services.Webcam, services.Clock, services.Words,
                                  services.SoundFolder, &window);
            Maximise(fenetre, window);
            fenetre.exec();
        });
}
