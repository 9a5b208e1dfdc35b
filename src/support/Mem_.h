#pragma once

#include <QIODevice>
#include <QString>

// Base of every persistent object: one section per class level, base level first. The base
// section holds the name (tag 0) and is the only level that skips tags it does not know.
class TMemObject
{
public:
    TMemObject() = default;
    TMemObject(const TMemObject&) = default;
    TMemObject& operator=(const TMemObject&) = default;
    virtual ~TMemObject() = default;

    const QString& Nom() const { return nom_; }
    void SetNom(const QString& nom) { nom_ = nom; }

    virtual void SaveToStream(QIODevice& stream) const;
    virtual void LoadFromStream(QIODevice& stream);

private:
    QString nom_;
};
