#pragma once

#include "document/UEditionPilote.h"
#include "widgets/FDockPanel.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QComboBox;
class QListWidget;
class QPushButton;
class QTimer;
class TDocument;
class TFrmChoixKesto;
class TLapZSource;
class TListeFrequences;
class TLstPhotoKesto;
class TNotifier;
class TSoundPlayer;

// The pilot editor: one pilot of a category (or a new one), its contact data, club,
// frequencies, LapZ transponders and car photo. It keeps the category and pilot it was shown
// for; every store goes through the race document. Transponders are read and written through
// the LapZ link; an id written joins the pilot only once the receiver confirms it.
class TFrmPilote : public TDockPage
{
public:
    // The LapZ link may be null (no receiver in this run).
    TFrmPilote(TDocument& document, TListeFrequences& frequences, TLstPhotoKesto& photos,
               TNotifier& notifier, TSoundPlayer& sons, TLapZSource* lapZ,
               QWidget* parent = nullptr);
    ~TFrmPilote() override;

    // A pilot entry: that pilot; a category's pilots entry (no pilot): a new pilot.
    void MontrePour(const TCibleDock& cible) override;
    // Stores what was typed, unless the edit was already stored or cancelled.
    void StockeEdition() override;
    // Validates and stores; false (with a message) when the fields are refused.
    bool StorePilot();

    // The fields as they are on screen.
    TEditionPilote Edition() const;
    // Re-reads the available frequencies (after the options window changed them).
    void RemplitFrequencesDispo();

    // Called after OK or Cancel: the main window puts its title page back.
    std::function<void()> Termine;
    // Runs the photo chooser; true when it closed with OK.
    std::function<bool(TFrmChoixKesto& choix)> ExecuteChoix;
    // How long a transponder answer is awaited.
    static constexpr int AttenteReponseMs = 3000;

    QLineEdit& EdNom() const { return *edNom_; }
    QLineEdit& EdAddr() const { return *edAddr_; }
    QLineEdit& EdCp() const { return *edCp_; }
    QLineEdit& EdVille() const { return *edVille_; }
    QLineEdit& EdTel() const { return *edTel_; }
    QLineEdit& EdEmail() const { return *edEmail_; }
    QComboBox& EdClub() const { return *edClub_; }
    // Shown while a field holds letters the race file lacks: what will be stored instead.
    QLabel& LblAnsi() const { return *lblAnsi_; }
    QListWidget& LbBankNom() const { return *lbBankNom_; }
    QListWidget& LbFreq() const { return *lbFreq_; }
    QListWidget& LbFreqDispo() const { return *lbFreqDispo_; }
    QPushButton& BtAddfreq() const { return *btAddFreq_; }
    QPushButton& BtDelFreq() const { return *btDelFreq_; }
    QListWidget& ListeLapZIds() const { return *listeLapZIds_; }
    QPushButton& BtLireId() const { return *btLireId_; }
    QPushButton& BtWriteId() const { return *btWriteId_; }
    QPushButton& BtIdAuto() const { return *btIdAuto_; }
    QPushButton& BtDeleteId() const { return *btDeleteId_; }
    QLineEdit& EdId() const { return *edId_; }
    QLabel& ImgKesto() const { return *imgKesto_; }
    QPushButton& BtSansPhoto() const { return *btSansPhoto_; }
    QPushButton& BtOk() const { return *btOk_; }
    QPushButton& BtCancel() const { return *btCancel_; }
    QTimer& TimerReponse() const { return *timerReponse_; }
    std::int32_t Photo() const { return photo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the transponder link is waiting for.
    enum class TAttente { Rien, Lecture, Ecriture };

    void Construit();
    void ApplyLanguage();
    void Remplit(const TEditionPilote& edition);
    void RemplitClubs();
    void SetFrequencesPilote(const QStringList& frequences);
    QStringList FrequencesPilote() const;
    QStringList IdsEdites() const;
    void AjouteIdEdite(const QString& id);
    void ShowPhoto();
    void Oublie();

    void BtOkClick();
    void BtCancelClick();
    void BtAddFreqClick();
    void BtDelFreqClick();
    void BtLireIdClick();
    void BtWriteIdClick();
    void BtIdAutoClick();
    void BtDeleteIdClick();
    void ImgKestoClick();
    void MajBoutonsId();
    void MajAnsi();

    void EdNomKeyUp();
    void MontreSuggestions();
    void ChoisitSuggestion();
    void CacheSuggestions();

    // The transponder flow: a request sent, its answer or the wait running out.
    void Ecrit(int id);
    void IdLu(int id);
    void IdEcrit(int id);
    void SansReponse();
    // Clears the link's handlers and the wait, so that a late answer lands nowhere.
    void LacheLapZ();

    TDocument& document_;
    TListeFrequences& frequences_;
    TLstPhotoKesto& photos_;
    TNotifier& notifier_;
    TSoundPlayer& sons_;
    TLapZSource* lapZ_;

    TCategorie* categorie_ = nullptr;
    TPilote* pilote_ = nullptr; // null while a new pilot is entered
    bool actif_ = false;        // shown and neither stored by OK nor cancelled
    std::int32_t photo_ = 0;
    TAttente attente_ = TAttente::Rien;
    int idEnAttente_ = 0;

    QLabel* lblNom_;
    QLabel* lblAdresse_;
    QLabel* lblCp_;
    QLabel* lblVille_;
    QLabel* lblClub_;
    QLabel* lblEmail_;
    QLabel* lblTel_;
    QLineEdit* edNom_;
    QLineEdit* edAddr_;
    QLineEdit* edCp_;
    QLineEdit* edVille_;
    QLineEdit* edTel_;
    QLineEdit* edEmail_;
    QLabel* lblAnsi_;
    QComboBox* edClub_;
    QListWidget* lbBankNom_;
    QGroupBox* groupFreq_;
    QLabel* lblFreqPilote_;
    QLabel* lblFreqDispo_;
    QListWidget* lbFreq_;
    QListWidget* lbFreqDispo_;
    QPushButton* btAddFreq_;
    QPushButton* btDelFreq_;
    QGroupBox* groupLapZ_;
    QLabel* lblListeIds_;
    QListWidget* listeLapZIds_;
    QPushButton* btLireId_;
    QPushButton* btWriteId_;
    QPushButton* btIdAuto_;
    QPushButton* btDeleteId_;
    QLineEdit* edId_;
    QLabel* imgKesto_;
    QPushButton* btSansPhoto_;
    QPushButton* btOk_;
    QPushButton* btCancel_;
    QTimer* timerReponse_;
};
