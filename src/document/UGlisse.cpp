/*
 * Turns dragged pilots and series rows into plain text for the drag data and back again. Numbers
 * are written in decimal with a space between them, one line for each pilot; the decoders accept
 * extra spaces and turn down a wrong field count or a field that is no number.
 */
#include "document/UGlisse.h"

#include <QList>

#include <cstdlib>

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
    for (const QByteArray& ligne : donnees.split('\n')) {
        const QList<QByteArray> champs = ligne.simplified().split(' ');
        // The newline that ends the last pilot leaves an empty piece after the split, which has
        // one field and is dropped here.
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

QString FormatLigneSerie()
{
    return u"application/x-korv-series-row"_s;
}

QByteArray EncodeLigneSerie(const TLigneGlissee& ligne)
{
    return QByteArray::number(ligne.categorie) + ' ' + QByteArray::number(ligne.serie) + ' ' +
           QByteArray::number(ligne.ligne);
}

std::optional<TLigneGlissee> DecodeLigneSerie(const QByteArray& donnees)
{
    const QList<QByteArray> champs = donnees.simplified().split(' ');
    if (champs.size() != 3)
        return std::nullopt;
    TLigneGlissee ligne;
    bool ok[3] = {};
    ligne.categorie = champs[0].toInt(&ok[0]);
    ligne.serie = champs[1].toInt(&ok[1]);
    ligne.ligne = champs[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return std::nullopt;
    return ligne;
}

bool GlisseCommence(int dx, int dy)
{
    // The axes are tested apart: (5, 5) is still a click, (6, 0) and (0, -6) start a drag.
    return std::abs(dx) > 5 || std::abs(dy) > 5;
}
