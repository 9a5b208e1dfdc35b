#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QSaveFile;

// Why path cannot take an output: only a regular file (or a name not taken yet) is replaced,
// never a pipe, a device or a folder, whatever a link to it is called. Empty when it can.
QString SortieRefusee(const QString& path);

// Ends a QSaveFile whose content is written: its buffer flushed, then committed (synced and
// renamed over the old file). False with the reason in erreur when any step failed, in which
// case nothing replaced the old file.
bool ValideSauvegarde(QSaveFile& file, QString* erreur = nullptr);

// Replaces path with bytes through a temporary file of its folder: the whole write, its flush
// and the rename are checked. False with the reason in erreur; the old file stays.
bool RemplaceFichier(const QString& path, const QByteArray& bytes, QString* erreur = nullptr);

// The whole content of a regular file (a link is followed) of at most maxOctets bytes. A pipe,
// a device or a folder, or a file beyond the bound, is refused without reading it: nothing with
// the reason in erreur.
std::optional<QByteArray> LitFichierBorne(const QString& path, qint64 maxOctets,
                                          QString* erreur = nullptr);
