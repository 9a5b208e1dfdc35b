/*
 * Writes dragged pilots as text, one line each with category and Id, and reads them back: {2, 15}
 * travels as "2 15\n".
 */
#include "windows/UGlisse.h"

#include <QList>

using namespace Qt::StringLiterals;

QString FormatPilotesGlisses()
{
    return u"application/x-korv-pilots"_s;
}

QByteArray EncodePilotesGlisses(const std::vector<TPiloteGlisse>& pilotes)
{
    QByteArray donnees;
    for (const TPiloteGlisse& pilote : pilotes)
        donnees +=
            QByteArray::number(pilote.categorie) + ' ' + QByteArray::number(pilote.id) + '\n';
    return donnees;
}

std::vector<TPiloteGlisse> DecodePilotesGlisses(const QByteArray& donnees)
{
    std::vector<TPiloteGlisse> pilotes;
    // The final line feed leaves an empty last piece, which has one field and is dropped here.
    // toInt likewise refuses "12a" or a number too large for an int.
    for (const QByteArray& ligne : donnees.split('\n')) {
        const QList<QByteArray> champs = ligne.simplified().split(' ');
        if (champs.size() != 2)
            continue;
        bool okCategorie = false;
        bool okId = false;
        const int categorie = champs[0].toInt(&okCategorie);
        const std::int32_t id = champs[1].toInt(&okId);
        if (okCategorie && okId)
            pilotes.push_back({categorie, id});
    }
    return pilotes;
}
