#pragma once

#include "support/Lst_.h"
#include "support/Mem_.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A driver: contact data, the radio frequencies the car can use and the LapZ transponders
// fitted to it. Series and rounds refer to a pilot by its Id only.
class TPilote : public TMemObject
{
public:
    // Takes the next Id of the pilot counter.
    TPilote();

    std::int32_t Id;
    QString NomPilote;
    QString Adresse;
    QString CodePostal;
    QString Ville;
    QString Club;
    QString Email;
    QString Tel;
    QStringList Frequences; // texts such as "27.145"
    QStringList LapZIds;    // decimal texts 1..255
    std::int32_t Photo = 0; // car photo id, 0 for none

    void AssignPilote(const TPilote& source);

    void SaveToStream(QIODevice& stream) const override;
    // Keeps the pilot counter above the Id read.
    void LoadFromStream(QIODevice& stream) override;
};

// 256 flags, one per LapZ transponder number.
using TLapZTable = std::array<std::uint8_t, 256>;

class TLstPilotes : public TLstObject<TPilote>
{
public:
    bool Deplie = true;

    // Replaces the file through a temporary file. EFichier on failure.
    void SaveToFile(const QString& path) const;
    // Does nothing when the file does not exist. A file that cannot be read raises EFichier
    // and leaves the list unchanged. Once loaded, the pilots' clubs join the club list and,
    // unless this list is the bank, the pilots are offered to the bank.
    void LoadFromFile(const QString& path);
    void SaveToStream(QIODevice& stream) const;
    // The list as its file holds it.
    QByteArray ToBytes() const;
    // Reads the list section alone, without touching the club list or the bank.
    void LoadFromStream(QIODevice& stream);

    // The last pilot with that Id, or null.
    TPilote* FindById(std::int32_t id) const;
    void DeleteById(std::int32_t id);
    // By the bytes of the name: letter case matters.
    void SortByName();
    // Names compared trimmed and with a..z upper-cased.
    bool ExistsName(const QString& name) const;
    // The first pilot whose name equals name with a..z upper-cased (no trimming), or null.
    TPilote* FindByName(const QString& name) const;
    // The named pilots whose name starts with prefix, letter case of a..z ignored.
    void MatchingNames(const QString& prefix, QStringList& target) const;
    void MarkLapZIds(TLapZTable& table) const;
    QString NameOfLapZId(int number) const;
    // "Pilotes (count)".
    QString TreeText() const;
};

// A copy of every field of source, made as every new pilot is (the pilot counter moves on); it
// keeps the source's Id unless nouvelId.
std::unique_ptr<TPilote> CopiePilote(const TPilote& source, bool nouvelId);

// The pilot counter: every new pilot takes its value as Id, then it grows by one.
std::int32_t& CompteurPilotes();
// The bank of known pilots, kept between races in "bank-pilotes.dat" in the user's
// data folder.
TLstPilotes& BankPilotes();
// The distinct club names met while loading pilots, in order of discovery.
QStringList& ListeClubs();

QString BankPilotesFichier();
// Program start: reads the bank from its file when the file exists. A damaged file raises
// EFichier and leaves the bank empty.
void ChargeBankPilotes(const QString& path = BankPilotesFichier());
// Program end: writes the bank to its file. A file that could not be read at start is kept
// beside it with the extension ".bak" rather than lost.
void EnregistreBankPilotes(const QString& path = BankPilotesFichier());
// The counter, the bank and the club list as at program start.
void ResetPilotesGlobals();
// Adds a club name unless it is blank or already listed (letter case ignored).
void AjouteClub(const QString& club);
// Copies the pilot into the bank (with Id -1) unless its name is blank, holds ".....", or is
// already banked.
void OffreALaBank(const TPilote& pilote);
// What loading a race's pilot lists leaves behind once the load has succeeded: their clubs in
// the club list and their pilots offered to the bank.
void NotePilotesCharges(const std::vector<const TLstPilotes*>& listes);
