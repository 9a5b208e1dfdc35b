#pragma once

#include "support/Shortcut_.h"
#include "windows/UOptions.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TDeviceHub;
class TDocument;
class TNotifier;
class TRegKey;
class TWiimote;

// What the options window reaches beyond the settings; every member may be left out.
struct TOptionsServices
{
    // Opens and closes the device links as the confirmed settings ask.
    TDeviceHub* Hub = nullptr;
    TWiimote* Wiimote = nullptr;
    TListeFrequences* Frequences = nullptr;
    // The user's native language name, for the default language.
    QString NativeLanguageName;
    // The shortcuts of the first start; nothing is said about them.
    std::function<void()> PremiersRaccourcis;
    // The shortcuts asked for by the button.
    std::function<TRaccourcisCrees()> Raccourcis;
    // The names of the capture devices, in the order of their indexes.
    std::function<QStringList()> Webcams;
    // Whether the system has an audio output for the sounds.
    std::function<bool()> SortieSon;
    // What the live results server does now: the page's address, or why it does not listen.
    std::function<QString()> EtatLive;
};

// The options window. Creating it establishes the settings (defaults, then the store, then the
// language table and the first start's shortcuts); destroying it writes them back. Each showing
// refills the controls from the settings. Ok checks every field first: a wrong one is named and
// focused and the window stays open with nothing changed; otherwise the settings are taken, the
// device links follow them, the language is loaded, the settings stored and the frequency list
// saved when its memo changed.
class TFrmOptions : public QDialog
{
public:
    // Pages, in order.
    enum TPage { Divers, Interface, Manches, Frequences, DoubleEcran, Sons, Webcam, Direct };

    TFrmOptions(TDocument& document, TRegKey& reg, TNotifier& notifier, TOptionsServices services,
                QWidget* parent = nullptr);
    ~TFrmOptions() override;

    QTabWidget& PageControl() const { return *pages_; }
    QComboBox& CBLangage() const { return *cbLangage_; }
    QCheckBox& CkAutoSave() const { return *ckAutoSave_; }
    QLineEdit& EdTEmpsMini() const { return *edTempsMini_; }
    QLineEdit& EdNbPiloteMax() const { return *edNbPiloteMax_; }
    QCheckBox& CbPrintCol() const { return *cbPrintCol_; }
    QCheckBox& CbUseLapZ() const { return *cbUseLapZ_; }
    QComboBox& CBLstPort() const { return *cbLstPort_; }
    QCheckBox& CbUseGiroZ() const { return *cbUseGiroZ_; }
    QComboBox& CbLstPortGz() const { return *cbLstPortGz_; }
    QCheckBox& CbUseWiimote() const { return *cbUseWiimote_; }
    QPushButton& BtConfigWiimote() const { return *btConfigWiimote_; }
    // The start buttons 1..3, the "Temps" and "Tours" buttons, the two ranking buttons.
    QRadioButton& RbDepart(bool finale, int type) const;
    QRadioButton& RbTemps(bool finale) const;
    QRadioButton& RbTour(bool finale) const;
    QRadioButton& RbCalcul(bool finale, int methode) const;
    QLineEdit& EdTemps(bool finale) const;
    QLineEdit& EdTour(bool finale) const;
    QSpinBox& SeCptARebours() const { return *seCptARebours_; }
    QCheckBox& CkTourEnCoursDrapeau() const { return *ckTourEnCoursDrapeau_; }
    QCheckBox& CkEnchainer() const { return *ckEnchainer_; }
    QSpinBox& SePauseEnchainement() const { return *sePauseEnchainement_; }
    QPlainTextEdit& MemoFreq() const { return *memoFreq_; }
    QComboBox& EdTempsDb() const { return *edTempsDb_; }
    QCheckBox& CkBw() const { return *ckBw_; }
    QCheckBox& CkSon(int index) const { return *ckSons_.at(static_cast<std::size_t>(index)); }
    QListWidget& LbLstWebcam() const { return *lbLstWebcam_; }
    QLabel& LblAucuneWebcam() const { return *lblAucuneWebcam_; }
    QLabel& LblAucuneSortieSon() const { return *lblAucuneSortieSon_; }
    QSpinBox& SeToleranceMultiple() const { return *seToleranceMultiple_; }
    QSpinBox& SeDouble() const { return *seDouble_; }
    QSpinBox& SeEcartSources() const { return *seEcartSources_; }
    QCheckBox& CkLive() const { return *ckLive_; }
    QSpinBox& SeLivePort() const { return *seLivePort_; }
    // Entry 0 is every interface.
    QComboBox& CbLiveAdresse() const { return *cbLiveAdresse_; }
    QCheckBox& CkLiveQr() const { return *ckLiveQr_; }
    QLabel& LblLiveEtat() const { return *lblLiveEtat_; }
    QPushButton& BtShortcut() const { return *btShortcut_; }
    QPushButton& BtOk() const { return *btOk_; }
    QPushButton& BtAnnuler() const { return *btAnnuler_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TManchesWidgets
    {
        std::array<QRadioButton*, 3> depart{};
        QRadioButton* temps = nullptr;
        QRadioButton* tour = nullptr;
        std::array<QRadioButton*, 2> calcul{};
        QLineEdit* edTemps = nullptr;
        QLineEdit* edTour = nullptr;
        QLabel* lblTemps = nullptr;
        QLabel* lblTour = nullptr;
        QLabel* lblCalcul = nullptr;
        QWidget* groupeDepart = nullptr;
        QWidget* groupeDuree = nullptr;
        QWidget* groupeClassement = nullptr;
    };

    QWidget* CreePageDivers();
    QGroupBox* CreeControleTours(QWidget* page);
    QWidget* CreePageInterface();
    QWidget* CreePageManches();
    QWidget* CreeManches(bool finale);
    QWidget* CreePageFrequences();
    QWidget* CreePageDoubleEcran();
    QWidget* CreePageSons();
    QWidget* CreePageWebcam();
    QWidget* CreePageDirect();

    // Every control from the settings; never says anything.
    void MontreEtatsLiens();
    void Remplit();
    TOptionsControles Controles() const;
    void Montre(const TOptionsControles& controles, const QStringList& langues);
    void RemplitWebcams();
    void MontreLesWebcams();
    void MontreLaSortieSon();
    void RemplitAdressesLive(const QString& courante);
    void ApplyLanguage();
    void BtOkClick();
    void BtShortcutClick();
    void BtConfigWiimoteClick();
    void LangageChange();
    // The page and the control of a field the user must correct.
    void Focalise(TChampOption champ);

    TDocument& document_;
    TRegKey& reg_;
    TNotifier& notifier_;
    TOptionsServices services_;
    bool remplissage_ = false;
    QString langageMontre_;

    QTabWidget* pages_ = nullptr;
    QTabWidget* pagesManches_ = nullptr;
    QLabel* lblLangage_ = nullptr;
    QComboBox* cbLangage_ = nullptr;
    QCheckBox* ckAutoSave_ = nullptr;
    QLabel* lblTempsMini_ = nullptr;
    QLineEdit* edTempsMini_ = nullptr;
    QLabel* lblNbPiloteMax_ = nullptr;
    QLineEdit* edNbPiloteMax_ = nullptr;
    QCheckBox* cbPrintCol_ = nullptr;
    QGroupBox* groupeAudit_ = nullptr;
    QLabel* lblToleranceMultiple_ = nullptr;
    QSpinBox* seToleranceMultiple_ = nullptr;
    QLabel* lblDouble_ = nullptr;
    QSpinBox* seDouble_ = nullptr;
    QLabel* lblEcartSources_ = nullptr;
    QSpinBox* seEcartSources_ = nullptr;
    QCheckBox* cbUseLapZ_ = nullptr;
    QLabel* lblPort_ = nullptr;
    QLabel* lblPortGz_ = nullptr;
    std::array<QLabel*, 3> etatsLiens_{}; // LapZ, GiroZ, Wiimote
    QGroupBox* groupePrincipe_ = nullptr;
    QLabel* lblPrincipe_ = nullptr;
    QComboBox* cbLstPort_ = nullptr;
    QCheckBox* cbUseLapZTiming_ = nullptr;
    QCheckBox* cbUseGiroZ_ = nullptr;
    QComboBox* cbLstPortGz_ = nullptr;
    QCheckBox* cbUseWiimote_ = nullptr;
    QPushButton* btConfigWiimote_ = nullptr;
    std::array<TManchesWidgets, 2> manches_{};
    QLabel* lblCptARebours_ = nullptr;
    QSpinBox* seCptARebours_ = nullptr;
    QCheckBox* ckTourEnCoursDrapeau_ = nullptr;
    QCheckBox* ckEnchainer_ = nullptr;
    QLabel* lblPauseEnchainement_ = nullptr;
    QSpinBox* sePauseEnchainement_ = nullptr;
    QLabel* lblMemo_ = nullptr;
    QPlainTextEdit* memoFreq_ = nullptr;
    QLabel* lblDoubleEcran1_ = nullptr;
    QLabel* lblDoubleEcran2_ = nullptr;
    QLabel* lblTempsDb_ = nullptr;
    QComboBox* edTempsDb_ = nullptr;
    QCheckBox* ckBw_ = nullptr;
    std::array<QCheckBox*, 4> ckSons_{};
    QListWidget* lbLstWebcam_ = nullptr;
    QLabel* lblAucuneWebcam_ = nullptr;
    QLabel* lblAucuneSortieSon_ = nullptr;
    QCheckBox* ckLive_ = nullptr;
    QLabel* lblLivePort_ = nullptr;
    QSpinBox* seLivePort_ = nullptr;
    QLabel* lblLiveAdresse_ = nullptr;
    QComboBox* cbLiveAdresse_ = nullptr;
    QCheckBox* ckLiveQr_ = nullptr;
    QLabel* lblLiveEtat_ = nullptr;
    QPushButton* btShortcut_ = nullptr;
    QPushButton* btOk_ = nullptr;
    QPushButton* btAnnuler_ = nullptr;
};
