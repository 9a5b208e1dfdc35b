/*
 * Keeps the open season, its file and the standings computed from them in step. Each edit changes
 * saison_ and then goes through Enregistre, which recomputes and writes; a value equal to the
 * present one returns earlier, without touching the disk. Ouvre or Cree must come first, because
 * race paths are resolved against fichier_. Category and line indexes refer to classements_ as
 * last computed, so a caller must take them anew after each change.
 */
#include "reports/USaisonOuverte.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

void TSaisonOuverte::Ouvre(const QString& fichier)
{
    // Loaded into a local first: if this throws, the season already open stays as it was.
    TSaison saison = TSaison::Charge(fichier);
    fichier_ = fichier;
    saison_ = std::move(saison);
    Recalcule();
}

void TSaisonOuverte::Cree(const QString& fichier)
{
    TSaison saison;
    saison.Titre = QFileInfo(fichier).completeBaseName();
    // Written before any member changes, so a failed creation keeps the previous season open.
    saison.Enregistre(fichier);
    fichier_ = fichier;
    saison_ = std::move(saison);
    Recalcule();
}

void TSaisonOuverte::Recalcule()
{
    // The standings are computed from the races just read, so this order matters. Both calls use
    // the present season, which callers must set beforehand.
    courses_ = ChargeCourses(saison_, fichier_);
    classements_ = CalculeSaison(saison_, courses_);
}

// Recomputes before writing: when the write throws, the standings already match the changed season
// in memory.
void TSaisonOuverte::Enregistre()
{
    Recalcule();
    saison_.Enregistre(fichier_);
}

void TSaisonOuverte::AjouteCourses(const QStringList& chemins)
{
    const QDir dossier = QFileInfo(fichier_).absoluteDir();
    for (const QString& chemin : chemins) {
        const QString relatif = dossier.relativeFilePath(QFileInfo(chemin).absoluteFilePath());
        const bool deja =
            std::any_of(saison_.Courses.begin(), saison_.Courses.end(), [&](const QString& course) {
                // Full paths are compared, since a listed race may be absolute or written with
                // "\". Races added earlier in this loop are seen too, so a path given twice enters
                // once.
                return TSaison::CheminCourse(fichier_, course) ==
                       TSaison::CheminCourse(fichier_, relatif);
            });
        if (!deja)
            saison_.Courses.append(relatif);
    }
    Enregistre();
}

void TSaisonOuverte::RetireCourse(int index)
{
    if (index < 0 || index >= saison_.Courses.size())
        return;
    saison_.Courses.removeAt(index);
    Enregistre();
}

void TSaisonOuverte::SetTitre(const QString& titre)
{
    if (titre == saison_.Titre)
        return;
    saison_.Titre = titre;
    Enregistre();
}

void TSaisonOuverte::SetBareme(const std::vector<int>& bareme)
{
    if (bareme == saison_.Bareme)
        return;
    saison_.Bareme = bareme;
    Enregistre();
}

void TSaisonOuverte::SetResultatsRetires(int nombre)
{
    if (nombre == saison_.ResultatsRetires || nombre < 0)
        return;
    saison_.ResultatsRetires = nombre;
    Enregistre();
}

void TSaisonOuverte::SetClassement(TClassementRetenu classement)
{
    if (classement == saison_.Classement)
        return;
    saison_.Classement = classement;
    Enregistre();
}

void TSaisonOuverte::Fusionne(int categorie, const std::vector<int>& lignes)
{
    if (categorie < 0 || categorie >= static_cast<int>(classements_.size()))
        return;
    const std::vector<TLigneSaison>& classees =
        classements_[static_cast<std::size_t>(categorie)].lignes;
    // These pointers lead into classements_, so the merge must be done before Enregistre replaces
    // the standings.
    std::vector<const TLigneSaison*> choisies;
    for (const int ligne : lignes)
        if (ligne >= 0 && ligne < static_cast<int>(classees.size()))
            choisies.push_back(&classees[static_cast<std::size_t>(ligne)]);
    if (choisies.size() < 2)
        return;
    ::Fusionne(saison_, choisies);
    Enregistre();
}

bool TSaisonOuverte::Separe(int categorie, int ligne)
{
    if (categorie < 0 || categorie >= static_cast<int>(classements_.size()))
        return false;
    const std::vector<TLigneSaison>& classees =
        classements_[static_cast<std::size_t>(categorie)].lignes;
    // The line is checked before it is used as an index, and nothing is written when the season
    // has nothing to separate.
    if (ligne < 0 || ligne >= static_cast<int>(classees.size()) ||
        !::Separe(saison_, classees[static_cast<std::size_t>(ligne)]))
        return false;
    Enregistre();
    return true;
}
