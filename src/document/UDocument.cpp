#include "document/UDocument.h"

#include "document/UMainTree.h"
#include "reports/UClassement.h"
#include "support/Notifier_.h"
#include "support/ULang.h"
#include "support/USettings.h"

#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString TexteErreur(const std::exception& erreur)
{
    return QString::fromUtf8(erreur.what());
}

// Gives the field its new value; true when that is a change.
template <typename T> bool Change(T& champ, const T& valeur)
{
    if (champ == valeur)
        return false;
    champ = valeur;
    return true;
}

} // namespace

TDocument::TDocument(TNotifier& notifier, TFileOps& fileOps)
    : notifier_(notifier)
    , fileOps_(fileOps)
    , course_(std::make_unique<TCourse>(fileOps))
{
    connect(&SettingsEvents(), &TSettingsEvents::Changed, this,
            [this] { course_->AutoSave = Settings().AutoSave; });
}

TDocument::~TDocument() = default;

void TDocument::SetMancheTenue(TCategorie* categorie, TSerie* serie, TManche* manche)
{
    categorieTenue_ = categorie;
    serieTenue_ = serie;
    mancheTenue_ = manche;
}

void TDocument::SetHeatRunning(bool running)
{
    if (heatRunning_ == running)
        return;
    heatRunning_ = running;
    emit HeatRunningChange(running);
}

bool TDocument::RefuseAutreManche(const TManche& manche)
{
    return Refuse(mancheTenue_ != &manche);
}

void TDocument::SignaleModifie()
{
    if (course_->Modifie() == modifieSignale_)
        return;
    modifieSignale_ = course_->Modifie();
    emit ModifieChange(modifieSignale_);
}

void TDocument::Modifier()
{
    try {
        course_->SetModified(true);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
    }
    SignaleModifie();
}

bool TDocument::HeatDans(const TCategorie* categorie, const TSerie* serie,
                         const TManche* manche) const
{
    return mancheTenue_ != nullptr && (categorie == nullptr || categorieTenue_ == categorie) &&
           (serie == nullptr || serieTenue_ == serie) &&
           (manche == nullptr || mancheTenue_ == manche);
}

bool TDocument::HeatCourtAvec(const TCategorie& categorie, std::int32_t id) const
{
    return HeatDans(&categorie) && mancheTenue_->IndexOfPilote(id) >= 0;
}

bool TDocument::Refuse(bool concerne)
{
    if (!concerne || !HeatRunning())
        return false;
    notifier_.Message(Lang().Texte(1028, u"Une manche est en cours : arrêtez-la d'abord."_s));
    return true;
}

void TDocument::LibereHeatSi(bool concerne)
{
    if (concerne)
        emit MancheTenueRetiree();
}

// The race file ---------------------------------------------------------------------------

void TDocument::Remplace(std::unique_ptr<TCourse> course)
{
    LibereHeatSi(HeatDans(nullptr));
    pisteCourante_.clear();
    // The old race lives until every view has let go of it.
    const std::unique_ptr<TCourse> ancienne = std::exchange(course_, std::move(course));
    corrections_.clear();
    emit CourseRemplacee();
    SignaleModifie();
}

bool TDocument::NouvelleCourse()
{
    if (Refuse(HeatDans(nullptr)))
        return false;
    Remplace(std::make_unique<TCourse>(fileOps_));
    return true;
}

bool TDocument::Charger(const QString& path)
{
    return Lit([&path](TCourse& course) { course.LoadFromFile(path); });
}

bool TDocument::ChargerCopie(const QString& copie, const QString& path)
{
    if (!Lit([&](TCourse& course) { course.LoadFromCopy(copie, path); }))
        return false;
    // With automatic saving the file is written again at once.
    Modifier();
    return true;
}

bool TDocument::Lit(const std::function<void(TCourse&)>& lecture)
{
    if (Refuse(HeatDans(nullptr)))
        return false;
    auto course = std::make_unique<TCourse>(fileOps_);
    try {
        lecture(*course);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
        return false;
    }
    for (const auto& categorie : course->Categories) {
        // Shown sorted by name; a title saved with its count shows it once.
        categorie->Pilotes.SortByName();
        for (const auto& serie : categorie->Series)
            serie->CoupeLibelleAvantParenthese();
    }
    Remplace(std::move(course));
    return true;
}

bool TDocument::Enregistrer(const QString& path)
{
    course_->TempsMiniParTour = Settings().TempsMiniParTour;
    bool ecrit = true;
    try {
        course_->SaveToFile(path);
    } catch (const std::exception& erreur) {
        notifier_.Erreur(TexteErreur(erreur));
        ecrit = false;
    }
    SignaleModifie();
    return ecrit;
}

// Categories ------------------------------------------------------------------------------

TCategorie* TDocument::NouvelleCategorie()
{
    TCategorie* categorie = course_->NouvelleCategorie();
    categorie->Piste = pisteCourante_;
    emit CategorieAjoutee(categorie);
    Modifier();
    return categorie;
}

bool TDocument::RenommerCategorie(TCategorie& categorie, const QString& texte)
{
    if (!Change(categorie.Libelle, CoupeAvantParenthese(texte)))
        return false;
    emit CategorieChangee(&categorie);
    Modifier();
    return true;
}

bool TDocument::SupprimerCategorie(TCategorie& categorie)
{
    const int index = course_->Categories.IndexOf(&categorie);
    if (index < 0 || Refuse(HeatDans(&categorie)))
        return false;
    LibereHeatSi(HeatDans(&categorie));
    emit CategorieSupprimee(&categorie);
    for (int i = 0; i < categorie.Series.Count(); ++i)
        OublieCorrections(*categorie.Series[i]);
    course_->Categories.DeleteObject(index);
    Modifier();
    return true;
}

bool TDocument::SetMethodeCalcul(TCategorie& categorie, std::int32_t methode)
{
    if (!Change(categorie.MethodeCalcul, methode))
        return false;
    emit CategorieChangee(&categorie);
    Modifier();
    return true;
}

bool TDocument::SetNbMeilleuresManches(TCategorie& categorie, std::int32_t nombre)
{
    if (!Change(categorie.NbMeilleuresManches, nombre))
        return false;
    emit CategorieChangee(&categorie);
    Modifier();
    return true;
}

bool TDocument::SetPiste(TCategorie& categorie, const QString& fichier, int longueurCm)
{
    pisteCourante_ = fichier;
    const std::int32_t longueur = longueurCm / 100;
    if (categorie.Piste == fichier && course_->LongueurPiste == longueur)
        return false;
    categorie.Piste = fichier;
    course_->LongueurPiste = longueur;
    emit CategorieChangee(&categorie);
    Modifier();
    return true;
}

TCategorie* TDocument::GenererFinale(const TCategorie& source, const TPtLstPilote& classement,
                                     int maxParSerie)
{
    if (course_->Categories.IndexOf(&source) < 0)
        return nullptr;
    TCategorie* finale = ::GenererFinale(*course_, source, classement, maxParSerie);
    emit CategorieAjoutee(finale);
    Modifier();
    return finale;
}

// Pilots ----------------------------------------------------------------------------------

bool TDocument::RenommerPilote(TCategorie& categorie, TPilote& pilote, const QString& texte)
{
    if (!Change(pilote.NomPilote, CoupeAvantParenthese(texte)))
        return false;
    emit PiloteChange(&categorie, &pilote);
    Modifier();
    return true;
}

TPilote* TDocument::AjoutePilote(TCategorie& categorie, const TEditionPilote& edition)
{
    if (Verifie(edition) != TRefusEdition::Aucun || course_->Categories.IndexOf(&categorie) < 0)
        return nullptr;
    auto nouveau = std::make_unique<TPilote>();
    AppliqueEdition(edition, *nouveau);
    TPilote& pilote = *categorie.Pilotes.Get(categorie.Pilotes.Add(std::move(nouveau)));
    AjouteClub(edition.Club);
    emit PiloteAjoute(&categorie, &pilote);
    emit CategorieChangee(&categorie);
    Modifier();
    return &pilote;
}

bool TDocument::ModifiePilote(TCategorie& categorie, TPilote& pilote, const TEditionPilote& edition)
{
    if (Verifie(edition) != TRefusEdition::Aucun || categorie.Pilotes.IndexOf(&pilote) < 0)
        return false;
    AjouteClub(edition.Club);
    if (!AppliqueEdition(edition, pilote))
        return false;
    emit PiloteChange(&categorie, &pilote);
    Modifier();
    return true;
}

bool TDocument::AjouteLapZId(TCategorie& categorie, TPilote& pilote, int id)
{
    const QString texte = QString::number(id);
    if (!IdLapZValide(id) || categorie.Pilotes.IndexOf(&pilote) < 0 ||
        pilote.LapZIds.contains(texte))
        return false;
    pilote.LapZIds.append(texte);
    emit PiloteChange(&categorie, &pilote);
    Modifier();
    return true;
}

bool TDocument::RetireLapZId(TCategorie& categorie, TPilote& pilote, const QString& id)
{
    if (categorie.Pilotes.IndexOf(&pilote) < 0 || !pilote.LapZIds.removeOne(id))
        return false;
    emit PiloteChange(&categorie, &pilote);
    Modifier();
    return true;
}

void TDocument::RetirePilotes(TCategorie& categorie, std::int32_t id)
{
    for (const auto& pilote : categorie.Pilotes)
        if (pilote->Id == id)
            emit PiloteSupprime(&categorie, pilote.get());
    categorie.Pilotes.DeleteById(id);
    emit CategorieChangee(&categorie);
}

bool TDocument::SupprimerPilote(TCategorie& categorie, std::int32_t id)
{
    if (categorie.Pilotes.FindById(id) == nullptr || Refuse(HeatCourtAvec(categorie, id)))
        return false;
    LibereHeatSi(HeatCourtAvec(categorie, id));
    RetirePilotes(categorie, id);
    Modifier();
    return true;
}

TPilote* TDocument::PiloteGlisse(const TPiloteGlisse& glisse, TCategorie** categorie) const
{
    if (glisse.categorie < 0 || glisse.categorie >= course_->Categories.Count())
        return nullptr;
    *categorie = course_->Categories[glisse.categorie];
    return (*categorie)->Pilotes.FindById(glisse.id);
}

bool TDocument::DeposePilotes(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible,
                              TSerie* serie, bool copie)
{
    return serie != nullptr ? DeposeSurSerie(glisses, cible, *serie)
                            : DeposeSurPilotes(glisses, cible, copie);
}

bool TDocument::DeposeSurSerie(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible,
                               TSerie& serie)
{
    bool change = false;
    for (const TPiloteGlisse& glisse : glisses) {
        TCategorie* source = nullptr;
        const TPilote* pilote = PiloteGlisse(glisse, &source);
        if (pilote == nullptr)
            continue;
        if (source == &cible) {
            change |= serie.IndexOfPilote(pilote->Id) < 0;
            serie.AjoutePilote(pilote->Id, 0);
            continue;
        }
        // A pilot of another category joins this one first, under a new Id.
        TPilote& ajoute = *cible.Pilotes.Get(cible.Pilotes.Add(CopiePilote(*pilote, true)));
        emit PiloteAjoute(&cible, &ajoute);
        serie.AjoutePilote(ajoute.Id, 0);
        change = true;
    }
    if (!change)
        return false;
    emit CategorieChangee(&cible);
    emit SerieChangee(&cible, &serie);
    Modifier();
    return true;
}

bool TDocument::DeposeSurPilotes(const std::vector<TPiloteGlisse>& glisses, TCategorie& cible,
                                 bool copie)
{
    // A move takes the pilot out of its category: never out of the running heat.
    if (!copie)
        for (const TPiloteGlisse& glisse : glisses) {
            TCategorie* source = nullptr;
            if (PiloteGlisse(glisse, &source) != nullptr && source != &cible &&
                Refuse(HeatCourtAvec(*source, glisse.id)))
                return false;
        }
    bool change = false;
    // From the last dragged to the first.
    for (auto it = glisses.rbegin(); it != glisses.rend(); ++it) {
        TCategorie* source = nullptr;
        const TPilote* pilote = PiloteGlisse(*it, &source);
        if (pilote == nullptr)
            continue;
        // A move onto its own list, or onto a list that holds that pilot already (a final
        // category), changes nothing.
        if (!copie && (source == &cible || cible.Pilotes.FindById(pilote->Id) != nullptr))
            continue;
        TPilote& ajoute = *cible.Pilotes.Get(cible.Pilotes.Add(CopiePilote(*pilote, copie)));
        if (!copie) {
            LibereHeatSi(HeatCourtAvec(*source, ajoute.Id));
            RetirePilotes(*source, ajoute.Id);
        }
        emit PiloteAjoute(&cible, &ajoute);
        change = true;
    }
    if (!change)
        return false;
    emit CategorieChangee(&cible);
    Modifier();
    return true;
}

// Series ----------------------------------------------------------------------------------

TSerie* TDocument::NouvelleSerie(TCategorie& categorie)
{
    TSerie* serie = categorie.NouvelleSerie();
    emit SerieAjoutee(&categorie, serie);
    Modifier();
    return serie;
}

bool TDocument::RenommerSerie(TCategorie& categorie, TSerie& serie, const QString& texte)
{
    if (!Change(serie.Libelle, CoupeAvantParenthese(texte)))
        return false;
    emit SerieChangee(&categorie, &serie);
    Modifier();
    return true;
}

bool TDocument::SupprimerSerie(TCategorie& categorie, TSerie& serie)
{
    if (categorie.Series.IndexOf(&serie) < 0 || Refuse(HeatDans(&categorie, &serie)))
        return false;
    LibereHeatSi(HeatDans(&categorie, &serie));
    emit SerieSupprimee(&categorie, &serie);
    OublieCorrections(serie);
    categorie.Series.RemoveObject(&serie);
    Modifier();
    return true;
}

bool TDocument::CreerSeries(TCategorie& categorie, int maxParSerie)
{
    if (categorie.Series.Count() > 0 || categorie.Pilotes.Count() == 0)
        return false;
    ::CreerSeries(categorie, maxParSerie);
    categorie.Pilotes.SortByName();
    emit PilotesTries(&categorie);
    emit CategorieChangee(&categorie);
    for (const auto& serie : categorie.Series)
        emit SerieAjoutee(&categorie, serie.get());
    Modifier();
    return true;
}

bool TDocument::AjoutePiloteASerie(TCategorie& categorie, TSerie& serie, std::int32_t id,
                                   std::int32_t freqIdx)
{
    if (serie.IndexOfPilote(id) >= 0)
        return false;
    serie.AjoutePilote(id, freqIdx);
    emit SerieChangee(&categorie, &serie);
    Modifier();
    return true;
}

bool TDocument::EchangePilotesSerie(TCategorie& categorie, TSerie& serie, int i, int j)
{
    const int lignes = static_cast<int>(serie.Pilotes.size());
    if (i == j || i < 0 || j < 0 || i >= lignes || j >= lignes)
        return false;
    serie.Pilotes.swapItemsAt(i, j);
    // A list read short of indexes gets its missing entries first.
    while (serie.FreqIndex.size() < lignes)
        serie.FreqIndex.append(u"0"_s);
    serie.FreqIndex.swapItemsAt(i, j);
    emit SerieChangee(&categorie, &serie);
    Modifier();
    return true;
}

bool TDocument::RetirePiloteDeSerie(TCategorie& categorie, TSerie& serie, int ligne)
{
    if (ligne < 0 || ligne >= serie.Pilotes.size())
        return false;
    serie.Pilotes.removeAt(ligne);
    if (ligne < serie.FreqIndex.size())
        serie.FreqIndex.removeAt(ligne);
    emit SerieChangee(&categorie, &serie);
    Modifier();
    return true;
}

bool TDocument::SetFreqIndexSerie(TCategorie& categorie, TSerie& serie, int ligne, int freqIdx)
{
    if (ligne < 0 || ligne >= serie.Pilotes.size() || freqIdx < 0)
        return false;
    while (serie.FreqIndex.size() <= ligne)
        serie.FreqIndex.append(u"0"_s);
    if (!Change(serie.FreqIndex[ligne], QString::number(freqIdx)))
        return false;
    emit SerieChangee(&categorie, &serie);
    Modifier();
    return true;
}

bool TDocument::DeplaceLigneSerie(TCategorie& source, TSerie& serie, int ligne, TCategorie& cible,
                                  TSerie& serieCible)
{
    if (&serie == &serieCible || ligne < 0 || ligne >= serie.Pilotes.size())
        return false;
    const std::int32_t id = serie.PiloteId(ligne);
    const std::int32_t freqIdx = serie.FreqIdx(ligne);
    std::int32_t idCible = id;
    if (&source == &cible) {
        if (serieCible.IndexOfPilote(id) >= 0)
            return false;
    } else {
        // Never an Id the target category does not know: the pilot is copied there first.
        const TPilote* pilote = source.Pilotes.FindById(id);
        if (pilote == nullptr)
            return false;
        TPilote& ajoute = *cible.Pilotes.Get(cible.Pilotes.Add(CopiePilote(*pilote, true)));
        idCible = ajoute.Id;
        emit PiloteAjoute(&cible, &ajoute);
        emit CategorieChangee(&cible);
    }
    serie.Pilotes.removeAt(ligne);
    if (ligne < serie.FreqIndex.size())
        serie.FreqIndex.removeAt(ligne);
    emit SerieChangee(&source, &serie);
    serieCible.AjoutePilote(idCible, freqIdx);
    emit SerieChangee(&cible, &serieCible);
    Modifier();
    return true;
}

// Rounds ----------------------------------------------------------------------------------

TManche* TDocument::NouvelleManche(TCategorie& categorie, TSerie& serie)
{
    if (serie.Pilotes.isEmpty())
        return nullptr;
    TManche* manche = serie.NouvelleManche();
    const TRaceParam& param = Settings().RaceParam(categorie.Finale);
    manche->Duree = param.DureeCourse;
    manche->NbTours = param.NbTour;
    manche->Finale = categorie.Finale;
    emit MancheAjoutee(&serie, manche);
    Modifier();
    return manche;
}

bool TDocument::RenommerManche(TSerie& serie, TManche& manche, const QString& texte)
{
    if (!Change(manche.Libelle, CoupeAvantParenthese(texte)))
        return false;
    emit MancheChangee(&serie, &manche);
    Modifier();
    return true;
}

bool TDocument::SupprimerManche(TSerie& serie, TManche& manche)
{
    const int index = serie.Manches.IndexOf(&manche);
    if (index < 0 || Refuse(HeatDans(nullptr, &serie, &manche)))
        return false;
    LibereHeatSi(HeatDans(nullptr, &serie, &manche));
    emit MancheSupprimee(&serie, &manche);
    corrections_.erase(&manche);
    serie.Manches.DeleteObject(index);
    Modifier();
    return true;
}

bool TDocument::CorrigeTours(TSerie& serie, TManche& manche, int slot, std::int32_t tours)
{
    const auto s = static_cast<std::size_t>(slot);
    if (!manche.Terminee || slot < 0 || s >= manche.Tours.size() || tours < 0 ||
        manche.Tours[s] == tours)
        return false;
    manche.Tours[s] = tours;
    corrections_[&manche].tours.insert(slot);
    TTimeArray& temps = manche.TempsParTour[s];
    if (temps.size() < static_cast<std::size_t>(tours))
        temps.resize(static_cast<std::size_t>(tours), 0.0);
    emit MancheChangee(&serie, &manche);
    Modifier();
    return true;
}

bool TDocument::CorrigeTempsTotal(TSerie& serie, TManche& manche, int slot, TDateTime total)
{
    if (!manche.Terminee || slot < 0 ||
        static_cast<std::size_t>(slot) >= manche.TempsTotal.size() ||
        !Change(manche.TempsTotal[static_cast<std::size_t>(slot)], total))
        return false;
    corrections_[&manche].tempsTotal.insert(slot);
    emit MancheChangee(&serie, &manche);
    Modifier();
    return true;
}

// The heat --------------------------------------------------------------------------------

const TCorrectionsManche& TDocument::Corrections(const TManche& manche) const
{
    static const TCorrectionsManche aucune;
    const auto trouvee = corrections_.find(&manche);
    return trouvee == corrections_.end() ? aucune : trouvee->second;
}

void TDocument::OublieCorrections(const TSerie& serie)
{
    for (int i = 0; i < serie.Manches.Count(); ++i)
        corrections_.erase(serie.Manches[i]);
}

void TDocument::TourRetire(TManche& manche, int slot)
{
    corrections_[&manche].tours.insert(slot);
}

void TDocument::MancheAGarder(TSerie& serie, TManche& manche)
{
    emit MancheChangee(&serie, &manche);
    Modifier();
}

void TDocument::MancheProgresse(TSerie& serie, TManche& manche)
{
    emit MancheEnCours(&serie, &manche);
}

void TDocument::MancheReconstruite(TSerie& serie, TManche& manche)
{
    emit MancheChangee(&serie, &manche);
}

// Opened and closed entries ----------------------------------------------------------------

void TDocument::SetDeplie(TCategorie& categorie, bool deplie)
{
    categorie.Deplie = deplie;
}

void TDocument::SetPilotesDeplie(TCategorie& categorie, bool deplie)
{
    categorie.Pilotes.Deplie = deplie;
}

void TDocument::SetSeriesDeplie(TCategorie& categorie, bool deplie)
{
    categorie.Series.Deplie = deplie;
}

void TDocument::SetDeplie(TSerie& serie, bool deplie)
{
    serie.Deplie = deplie;
}
