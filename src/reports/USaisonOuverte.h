#pragma once

#include "reports/UCalculSaison.h"
#include "reports/UTableSaison.h"

#include <QString>
#include <QStringList>

#include <vector>

// The season open in the season window: its file, its race nights as read and its standings.
// Every change is written to the season file at once, then the standings are computed again.
// ESaison when the file cannot be read or written; a change that could not be written stays
// in effect, so that the next one writes it.
class TSaisonOuverte
{
public:
    bool EstOuverte() const { return !fichier_.isEmpty(); }
    const QString& Fichier() const { return fichier_; }
    const TSaison& Saison() const { return saison_; }
    const std::vector<TCourseSaison>& Courses() const { return courses_; }
    const std::vector<TClassementSaison>& Classements() const { return classements_; }
    // The race files that are missing, damaged or of another category, one text each.
    QStringList Problemes() const { return ProblemesCourses(courses_); }
    QString Titre() const { return TitreSaison(saison_, fichier_); }

    void Ouvre(const QString& fichier);
    // A new season of no race yet, titled after its file.
    void Cree(const QString& fichier);
    // The race files read again (one of them may have been saved since).
    void Recalcule();

    // Race files given by their paths, kept relative to the season's folder. A race already in
    // the season is not added twice.
    void AjouteCourses(const QStringList& chemins);
    void RetireCourse(int index);
    void SetTitre(const QString& titre);
    void SetBareme(const std::vector<int>& bareme);
    void SetResultatsRetires(int nombre);
    void SetClassement(TClassementRetenu classement);
    // The lines (indexes in the category's standings) are one pilot from now on.
    void Fusionne(int categorie, const std::vector<int>& lignes);
    // False when the line has nothing to take apart.
    bool Separe(int categorie, int ligne);

private:
    void Enregistre();

    QString fichier_;
    TSaison saison_;
    std::vector<TCourseSaison> courses_;
    std::vector<TClassementSaison> classements_;
};
