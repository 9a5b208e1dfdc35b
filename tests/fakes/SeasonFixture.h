#pragma once

#include "model/UCourse.h"
#include "reports/USaison.h"

#include <QDir>
#include <QString>

#include <memory>
#include <vector>

// Race nights for season tests: each category ranks its pilots in the order given, through one
// series with one finished round (the first pilot runs the most laps).
struct TArrivee
{
    QString nom;
    QString club;
};

namespace season_fixture {

inline void Resultats(TSerie& serie)
{
    TManche& manche = *serie.NouvelleManche();
    const auto nb = static_cast<std::size_t>(serie.Pilotes.size());
    for (std::size_t i = 0; i < nb; ++i) {
        const int tours = static_cast<int>(nb - i) + 10;
        manche.Tours[i] = tours;
        manche.TempsTotal[i] = 5.0 / 1440;
        manche.MeilleurTour[i] = 20.0 / 86400;
        manche.TempsParTour[i].assign(static_cast<std::size_t>(tours), 5.0 / 1440 / tours);
    }
    manche.Terminee = true;
}

} // namespace season_fixture

// Adds a category whose standings follow the order given.
inline TCategorie& AjouteCategorieSaison(TCourse& course, const QString& libelle,
                                         const std::vector<TArrivee>& ordre)
{
    TCategorie& categorie = *course.NouvelleCategorie();
    categorie.Libelle = libelle;
    TSerie& serie = *categorie.NouvelleSerie();
    for (const TArrivee& arrivee : ordre) {
        auto pilote = std::make_unique<TPilote>();
        pilote->NomPilote = arrivee.nom;
        pilote->Club = arrivee.club;
        serie.AjoutePilote(pilote->Id, 0);
        categorie.Pilotes.Add(std::move(pilote));
    }
    season_fixture::Resultats(serie);
    return categorie;
}

// Adds the final category of source: one series per final, its pilots (by name, among the
// source's pilots) ranked in the order given.
inline TCategorie& AjouteFinaleSaison(TCourse& course, const TCategorie& source,
                                      const std::vector<std::vector<QString>>& finales)
{
    using namespace Qt::StringLiterals;
    TCategorie& finale = *course.NouvelleCategorie();
    finale.Libelle = source.Libelle + u" - Finale"_s;
    finale.Finale = true;
    for (const auto& pilote : source.Pilotes)
        finale.Pilotes.Add(CopiePilote(*pilote, false));
    for (const auto& noms : finales) {
        TSerie& serie = *finale.NouvelleSerie();
        for (const QString& nom : noms)
            for (const auto& pilote : source.Pilotes)
                if (pilote->NomPilote == nom)
                    serie.AjoutePilote(pilote->Id, 0);
        season_fixture::Resultats(serie);
    }
    return finale;
}

inline std::unique_ptr<TCourse> SoireeSaison(const QString& categorie,
                                             const std::vector<TArrivee>& ordre)
{
    auto course = std::make_unique<TCourse>();
    AjouteCategorieSaison(*course, categorie, ordre);
    return course;
}

// Writes the race as dossier/nom and returns the name, for the season's list.
inline QString EcritSoiree(const QDir& dossier, const QString& nom, const TCourse& course)
{
    QFile fichier(dossier.filePath(nom));
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(course.ToBytes()) < 0)
        qFatal("cannot write %s", qPrintable(fichier.fileName()));
    return nom;
}
