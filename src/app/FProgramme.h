#pragma once

#include "shell/UUpdateAnchor.h"

#include <QString>

#include <memory>

class TDocument;
class TFMain;
class TFileDialogs;
class TFrmClassement;
class TFrmLstPilotes;
class TFrmManche;
class TFrmOptions;
class TFrmPilote;
class TFrmSaison;
class TFrmSerie;
class THeatSession;
class TLapZ;
class TLiveServeur;
class TNotifier;
class TSortieTables;
class TSoundOut;
struct TUpdateConfig;
class TTrackDialogs;
class TVerifiedInstaller;
class TWordOut;

// What the program talks to outside itself: the real ones in korv, recording ones in tests.
struct TProgrammeSeams
{
    TNotifier& Notifier;
    TFileDialogs& Dialogs;
    TSortieTables& SortieTables;
    TTrackDialogs& TrackDialogs;
    TSoundOut& SoundOut;
    TWordOut& Words;
};

// The whole program behind its main window: receivers, heat engine, passage journal, frequency
// list, photo catalogue, the race document and every window plugged into the main window. One
// exists while korv runs; a test makes its own to drive the program as an organiser would.
class TProgramme
{
public:
    // The update check trusts anchor: the one built in, or a test's own.
    explicit TProgramme(const TProgrammeSeams& seams,
                        const TUpdateAnchor& anchor = BuiltInUpdateAnchor());
    ~TProgramme();
    TProgramme(const TProgramme&) = delete;
    TProgramme& operator=(const TProgramme&) = delete;

    // Shows the main window, then offers a heat the last run left unfinished; without one,
    // opens FICHIER when given ("korv FILE.run": the race a file manager asked for).
    void Demarre(const QString& fichier);
    // Another copy of korv was started on FICHIER (empty: none): the window comes to the front
    // and opens it, unless a heat runs (said without a box).
    void Demande(const QString& fichier);

    TFMain& Window();
    TDocument& Document();
    THeatSession& Session();
    TLapZ& LapZ();
    TFrmManche& Manche();
    TFrmClassement& Classement();
    TFrmLstPilotes& LstPilotes();
    TFrmSerie& Serie();
    TFrmPilote& Editeur();
    TFrmOptions& Options();
    // The season window, opened from the tools menu.
    TFrmSaison& Saison();
    // The live results server, listening while its setting is on.
    TLiveServeur& Live();

    // The verified installer the user chose to start from the About window, if any: it is
    // started once the program has ended.
    std::unique_ptr<TVerifiedInstaller> PrendInstallateur();
    // What the About window's update check is opened with.
    TUpdateConfig UpdateConfig() const;

private:
    struct TParts;
    std::unique_ptr<TParts> parts_;
};
