#pragma once

#include "support/Lst_.h"

#include <QUndoCommand>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// One change a command of the race document made, recorded as it was made so that it can be
// taken back and made again exactly.
class TEtape
{
public:
    virtual ~TEtape() = default;
    virtual void Defait() = 0;
    virtual void Refait() = 0;
};

// A command as the undo stack keeps it: its changes in the order they were made. The command
// has run when it is pushed, so the stack's first redo does nothing.
class TCommandeCourse : public QUndoCommand
{
public:
    TCommandeCourse(const QString& nom, std::vector<std::unique_ptr<TEtape>> etapes);

    void undo() override;
    void redo() override;

private:
    std::vector<std::unique_ptr<TEtape>> etapes_;
    bool faite_ = true;
};

// A value that went from avant to apres. Applique puts a value in place and tells who listens.
template <typename V> class TEtapeValeur : public TEtape
{
public:
    TEtapeValeur(std::function<void(const V&)> applique, V avant, V apres)
        : applique_(std::move(applique))
        , avant_(std::move(avant))
        , apres_(std::move(apres))
    {
    }
    void Defait() override { applique_(avant_); }
    void Refait() override { applique_(apres_); }

private:
    std::function<void(const V&)> applique_;
    V avant_;
    V apres_;
};

// What a list tells when an object has entered it, is about to leave it, and has left it.
template <typename T> struct TSignauxListe
{
    std::function<void(T&)> entre;
    std::function<void(T&)> sort;
    std::function<void()> sorti;
};

// An object that entered the list at index (entree) or left it from there. While it is out of
// the list the step owns it, so that the same object comes back with everything it holds.
template <typename T> class TEtapeListe : public TEtape
{
public:
    TEtapeListe(TLstObject<T>& liste, int index, bool entree, TSignauxListe<T> signaux,
                std::unique_ptr<T> sorti = nullptr)
        : liste_(liste)
        , index_(index)
        , entree_(entree)
        , signaux_(std::move(signaux))
        , horsListe_(std::move(sorti))
    {
    }
    void Defait() override { entree_ ? Sort() : Entre(); }
    void Refait() override { entree_ ? Entre() : Sort(); }

private:
    void Entre()
    {
        T& objet = *horsListe_;
        liste_.Insert(index_, std::move(horsListe_));
        signaux_.entre(objet);
    }
    void Sort()
    {
        signaux_.sort(*liste_[index_]);
        horsListe_ = liste_.Extract(index_);
        if (signaux_.sorti)
            signaux_.sorti();
    }

    TLstObject<T>& liste_;
    const int index_;
    const bool entree_;
    TSignauxListe<T> signaux_;
    std::unique_ptr<T> horsListe_;
};

// The whole list put in another order.
template <typename T> class TEtapeOrdre : public TEtape
{
public:
    TEtapeOrdre(TLstObject<T>& liste, std::vector<T*> avant, std::function<void()> signal)
        : liste_(liste)
        , avant_(std::move(avant))
        , apres_(Ordre(liste))
        , signal_(std::move(signal))
    {
    }
    static std::vector<T*> Ordre(const TLstObject<T>& liste)
    {
        std::vector<T*> ordre;
        for (const auto& objet : liste)
            ordre.push_back(objet.get());
        return ordre;
    }
    void Defait() override { Range(avant_); }
    void Refait() override { Range(apres_); }

private:
    void Range(const std::vector<T*>& ordre)
    {
        std::unordered_map<T*, std::unique_ptr<T>> objets;
        for (auto& objet : liste_.TakeAll())
            objets.emplace(objet.get(), std::move(objet));
        for (T* voulu : ordre)
            liste_.Add(std::move(objets.at(voulu)));
        signal_();
    }

    TLstObject<T>& liste_;
    const std::vector<T*> avant_;
    const std::vector<T*> apres_;
    std::function<void()> signal_;
};
