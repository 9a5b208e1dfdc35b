#pragma once

#include "support/Mem_.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The table of the current language. Every caption is asked by number with its French text as
// fallback; language files hold lines "number;translation".
class TLang : public TMemObject
{
public:
    const QString& Dossier() const { return dossier_; }
    void SetDossier(const QString& dossier) { dossier_ = dossier; }
    const QString& Langue() const { return langue_; }
    const QStringList& Lignes() const { return lignes_; }
    void SetLignes(const QStringList& lignes);

    // Loads Dossier + name + ".txt"; a missing or unreadable file keeps the current table.
    bool Charge(const QString& name);
    QString Texte(int number, const QString& fallback) const;

    // Built-in language: has no file.
    static QString Francais();

private:
    QString dossier_;
    QString langue_;
    QStringList lignes_;
    QHash<int, QString> firstTextByNumber_;
};

// The one table of the run.
TLang& Lang();
