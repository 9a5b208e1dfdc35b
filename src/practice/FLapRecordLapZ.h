#pragma once

#include "practice/ULapRecord.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class TSoundPlayer;
class TPassageSource;
class TPriseSource;

// The list of a LapZ lap record: one line per transponder, its best lap (red when it is the
// record) and its last lap, the lines as high as the list allows.
class TListeLapZ : public QWidget
{
public:
    TListeLapZ(const TLapZRecord& table, std::function<QString(int id)> nomDe, QWidget* parent);

    // Shrinks the font until every line fits, then repaints.
    void Ajuste();
    int HauteurLigne() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const TLapZRecord& table_;
    std::function<QString(int)> nomDe_;
};

// The lap record with LapZ: every transponder seen since the window opened with its best and
// last lap, the overall record in red. With two monitors a copy of the list covers the second
// one, facing the public; the copy takes no passages and only shows what this window hands it.
class TFrmLapRecordLapZ : public QDialog
{
public:
    static constexpr int PoliceDepart = 28;

    // The sound player and the link (null without a LapZ receiver in use) outlive the window.
    TFrmLapRecordLapZ(TSoundPlayer& sound, TPassageSource* lapZ,
                      std::function<QString(int id)> nomDe, QWidget* parent = nullptr);
    ~TFrmLapRecordLapZ() override;

    const TLapZRecord& Table() const { return table_; }
    TListeLapZ& LbLapZId() const { return *liste_; }
    // The second-screen copy; null with one monitor or before the window is shown.
    TFrmLapRecordLapZ* Copie() const { return copie_; }

    // A passage: transponder id at the receiver's time in milliseconds since its start.
    void Passage(int id, int temps);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The copy for the second screen.
    TFrmLapRecordLapZ(TSoundPlayer& sound, std::function<QString(int id)> nomDe,
                      TFrmLapRecordLapZ* principale);
    void Construit();
    void ApplyLanguage();
    void RecoitCopie(const TLapZRecord& table);

    TSoundPlayer& sound_;
    std::unique_ptr<TPriseSource> lapZ_;
    std::function<QString(int)> nomDe_;
    bool principale_ = true;
    TLapZRecord table_;
    TListeLapZ* liste_ = nullptr;
    QLabel* titreId_ = nullptr;
    QLabel* titreMeilleur_ = nullptr;
    QLabel* titreDernier_ = nullptr;
    TFrmLapRecordLapZ* copie_ = nullptr;
};
