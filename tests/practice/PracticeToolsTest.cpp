/*
 * Opens the practice tools through the actions of the main window and checks what they receive
 * from it: pilot names, the LapZ link, the camera and the language. The fixture builds a race with
 * one pilot and connects the tools to fakes. Each tool is modal and holds up the caller until it
 * closes, so Ouvre queues its check beforehand and the check runs inside the open window. Other
 * tests build the windows directly, to change the language while they exist, or run a heat to see
 * the actions disabled.
 */
#include "app/FOutilsPratique.h"
#include "document/UDocument.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeNotifier.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSource.h"
#include "fakes/QtPrinters.h"
#include "fakes/RecordingRegBackend.h"
#include "fakes/ScriptedFileDialogs.h"
#include "fakes/SyntheticFrameSource.h"
#include "fakes/TestGlobals.h"
#include "heat/UHeatSession.h"
#include "model/UCourse.h"
#include "model/UPilote.h"
#include "practice/FEntrainement.h"
#include "practice/FLapRecord.h"
#include "practice/FLapRecordLapZ.h"
#include "support/FLangue.h"
#include "support/Reg_.h"
#include "support/ULang.h"
#include "support/USettings.h"
#include "windows/Main.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Plays nothing and never reports the end of a word, which is enough here because no test in this
// group listens to an announcement.
class NoWords : public TWordOut
{
public:
    void Play(const QString&) override {}
};

class PracticeTools : public testing::Test
{
protected:
    PracticeTools()
    {
        ResetGlobals();
        reg = std::make_unique<TRegKey>(u"Software\\Korv\\"_s,
                                        std::make_unique<TRecordingRegBackend>());
        document = std::make_unique<TDocument>(notifier);
        TCategorie* categorie = document->Course().Categories.NouvelleCategorie();
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = u"Zoé"_s;
        // Ties transponder 11 to this pilot; the training test relies on it to find the name.
        pilote->LapZIds = {u"11"_s};
        categorie->Pilotes.Add(std::move(pilote));
        main = std::make_unique<TFMain>(*document, *reg, notifier, dialogs);
        // Connects the tools to the fakes. The link and the camera source are passed by address,
        // so they have to outlive the main window.
        BranchePratique(*main, {clock, sound, words, QString(), &link, &source});
        main->show();
    }
    ~PracticeTools() override
    {
        // The main window goes first, because it was built on the document, the registry key and
        // the fakes held by the other members.
        main.reset();
        ResetGlobals();
    }

    // Triggers the tool and runs inspect on the modal window it opens, then closes it.
    template <typename TWindow>
    void Ouvre(TActionId id, const std::function<void(TWindow&)>& inspect)
    {
        bool vu = false;
        // trigger() doesn't return while the modal window is open, so the check is queued first
        // and fires from that window's event loop. The references it captures stay valid because
        // this function is still waiting in trigger().
        QTimer::singleShot(0, [&] {
            auto* fenetre = dynamic_cast<TWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(fenetre, nullptr);
            vu = true;
            inspect(*fenetre);
            // Closing the window ends its event loop and lets trigger() return.
            fenetre->close();
        });
        main->Action(id).trigger();
        // Without this, a tool that opened nothing would pass, since its checks would never have
        // run.
        EXPECT_TRUE(vu);
    }

    TFakeNotifier notifier;
    TScriptedFileDialogs dialogs;
    std::unique_ptr<TRegKey> reg;
    std::unique_ptr<TDocument> document;
    TFakeClock clock;
    TFakeSoundPlayer sound;
    NoWords words;
    TFakeSource link{TOriginePassage::LapZ, QStringLiteral("LapZ")};
    TSyntheticFrameSource source;
    // Declared last, so it is also the first member destroyed, ahead of everything it was given.
    std::unique_ptr<TFMain> main;
};

TEST_F(PracticeTools, TrainingOpensModallyWithThePilotNamesOfTheRace)
{
    // The link is taken only when this setting is on; the next test shows the opposite.
    Settings().LapZ = true;
    Ouvre<TFrmEntrainement>(TActionId::Training, [&](TFrmEntrainement& fenetre) {
        EXPECT_EQ(fenetre.parentWidget(), main.get());
        ASSERT_FALSE(link.Libre());
        link.Envoie(u"11"_s, 0);
        link.Envoie(u"12"_s, 0);
        // Transponder 11 gets the name of its pilot in the race. No pilot has 12, so its number
        // serves as the name.
        EXPECT_EQ(fenetre.Training().Cherche(11)->Nom, u"Zoé"_s);
        EXPECT_EQ(fenetre.Training().Cherche(12)->Nom, u"12"_s);
    });
    EXPECT_EQ(link.calls, (QStringList{u"Start"_s, u"Stop"_s}));
    EXPECT_TRUE(link.Libre()) << "freed at closing";
}

TEST_F(PracticeTools, WithoutTheLapZSettingTheLinkIsLeftAlone)
{
    Ouvre<TFrmLapRecordLapZ>(TActionId::LapRecordLapZ, [&](TFrmLapRecordLapZ& fenetre) {
        EXPECT_EQ(fenetre.windowTitle(), u"Record du tour LapZ"_s);
        EXPECT_TRUE(link.Libre());
    });
    EXPECT_TRUE(link.calls.isEmpty());
    Ouvre<TFrmLapRecord>(TActionId::LapRecord, [&](TFrmLapRecord& fenetre) {
        // The camera is open only while the window is: it is checked here from inside, and again
        // after closing.
        EXPECT_TRUE(source.DriverOpen()) << "the webcam window opens the camera";
        EXPECT_EQ(fenetre.LblBestLap().text(), u"99:999"_s);
    });
    EXPECT_FALSE(source.DriverOpen());
}

// The notice a LapZ window shows in itself, null when there is none.
QLabel* AvisLapZ(const QWidget& fenetre)
{
    // The search by object name covers all descendants, so the notice is found wherever the layout
    // puts it.
    return fenetre.findChild<QLabel*>(u"AvisLapZ"_s);
}

TEST_F(PracticeTools, LapZWindowsOpenedWithLapZOffSaySoAndPointToTheOptions)
{
    const struct
    {
        bool lapZ;
        const char* quoi;
    } cas[] = {{false, "off: told"}, {true, "on: nothing to tell"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        Settings().LapZ = c.lapZ;
        // Takes a plain QWidget, so the same check serves both kinds of window.
        const auto verifie = [&](const QWidget& fenetre) {
            QLabel* avis = AvisLapZ(fenetre);
            if (!c.lapZ) {
                ASSERT_NE(avis, nullptr);
                EXPECT_TRUE(avis->isVisible());
                EXPECT_TRUE(avis->text().startsWith(u"LapZ est désactivé"_s))
                    << avis->text().toStdString();
                EXPECT_TRUE(avis->text().endsWith(u"Activez LapZ dans Outils > Options."_s));
            } else {
                EXPECT_EQ(avis, nullptr);
            }
        };
        Ouvre<TFrmEntrainement>(TActionId::Training, verifie);
        Ouvre<TFrmLapRecordLapZ>(TActionId::LapRecordLapZ, [&](TFrmLapRecordLapZ& fenetre) {
            verifie(fenetre);
            // There is a copy only with a second monitor, so on a single screen this part is
            // skipped.
            if (fenetre.Copie() != nullptr) {
                EXPECT_EQ(AvisLapZ(*fenetre.Copie()), nullptr) << "the public's copy";
            }
        });
    }

    // In the language of the program.
    Settings().LapZ = false;
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    TPassageSource* sansLapZ = nullptr;
    TFrmLapRecordLapZ record(sound, sansLapZ, {});
    // The window already exists when English is loaded, so the text checked below shows that the
    // notice is rewritten in place.
    ASSERT_TRUE(Lang().Charge(u"english"_s));
    AnnonceChangementLangue();
    ASSERT_NE(AvisLapZ(record), nullptr);
    EXPECT_EQ(AvisLapZ(record)->text(),
              u"LapZ is off: no transponder is received. Switch LapZ on in Tools > Options."_s);
}

TEST_F(PracticeTools, DisabledWhileAHeatRuns)
{
    THeatSession session(*document, clock, sound, notifier);
    TCategorie& categorie = *document->Course().Categories[0];
    TSerie* serie = document->NouvelleSerie(categorie);
    ASSERT_NE(serie, nullptr);
    // A heat can be opened only once the series has its pilot and its manche, hence the order of
    // these steps.
    ASSERT_TRUE(document->AjoutePiloteASerie(categorie, *serie, categorie.Pilotes[0]->Id, 0));
    TManche* manche = document->NouvelleManche(categorie, *serie);
    ASSERT_NE(manche, nullptr);
    ASSERT_TRUE(session.Ouvre(categorie, *serie, *manche));
    const TActionId outils[] = {TActionId::Training, TActionId::LapRecord,
                                TActionId::LapRecordLapZ};
    // An open heat leaves the tools enabled. They are disabled only between Demarre and Arrete.
    for (TActionId id : outils)
        EXPECT_TRUE(main->Action(id).isEnabled());
    ASSERT_TRUE(session.Demarre());
    ASSERT_TRUE(document->HeatRunning());
    for (TActionId id : outils)
        EXPECT_FALSE(main->Action(id).isEnabled()) << "they take the LapZ link";
    session.Arrete();
    for (TActionId id : outils)
        EXPECT_TRUE(main->Action(id).isEnabled());
}

TEST_F(PracticeTools, CaptionsFollowTheLanguage)
{
    Lang().SetDossier(QString::fromUtf8(KORV_LANGUAGE_DIR));
    struct Cas
    {
        QString langue;
        QString entrainement;
        QString chrono;
        QString record;
        QString annonce;
        QString dernierTemps;
    };
    const Cas cas[] = {
        {u"english"_s, u"Training"_s, u"Chronological mode"_s, u"Lap record"_s,
         u"Announce the time"_s, u"Last time"_s},
        {u"espanol"_s, u"Entrenamiento"_s, u"Modo cronológico"_s, u"Récord de vuelta"_s,
         u"Anunciar el tiempo"_s, u"Último tiempo"_s},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.langue.toStdString());
        // Both windows are built before the language is loaded, so their captions must change
        // while they exist. The second round starts with English still loaded and moves on to
        // Spanish.
        TFrmEntrainement entrainement(clock, sound, nullptr, {});
        TFrmLapRecord record(source, clock, words, QString());
        ASSERT_TRUE(Lang().Charge(c.langue));
        AnnonceChangementLangue();
        EXPECT_EQ(entrainement.windowTitle(), c.entrainement);
        EXPECT_EQ(entrainement.RbModeChrono().text(), c.chrono);
        EXPECT_EQ(record.windowTitle(), c.record);
        EXPECT_EQ(record.CbAnnonce().text(), c.annonce);
        // This caption is the text of a grid cell rather than a label, and it has to follow the
        // language too.
        EXPECT_EQ(entrainement.GridTrain().item(0, 1)->text(), c.dernierTemps);
    }
}

} // namespace
