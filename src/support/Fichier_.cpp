#include "support/Fichier_.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void Dit(QString* erreur, const QString& raison)
{
    if (erreur != nullptr)
        *erreur = raison;
}

} // namespace

QString SortieRefusee(const QString& path)
{
    const QFileInfo info(path);
    // A link whose target is not made yet is a new file.
    if (!info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return u"%1: a folder, not a file"_s.arg(path);
    return u"%1: not a regular file (a pipe or a device is never replaced)"_s.arg(path);
}

bool ValideSauvegarde(QSaveFile& file, QString* erreur)
{
    // commit() checks its own sync and rename but not what its close leaves unflushed.
    if (!file.flush()) {
        Dit(erreur, u"%1: %2"_s.arg(file.fileName(), file.errorString()));
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit()) {
        Dit(erreur, u"%1: %2"_s.arg(file.fileName(), file.errorString()));
        return false;
    }
    return true;
}

bool RemplaceFichier(const QString& path, const QByteArray& bytes, QString* erreur)
{
    if (const QString refus = SortieRefusee(path); !refus.isEmpty()) {
        Dit(erreur, refus);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Dit(erreur, u"%1: %2"_s.arg(path, file.errorString()));
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        Dit(erreur, u"%1: %2"_s.arg(path, file.errorString()));
        file.cancelWriting();
        file.commit();
        return false;
    }
    return ValideSauvegarde(file, erreur);
}

std::optional<QByteArray> LitFichierBorne(const QString& path, qint64 maxOctets, QString* erreur)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        Dit(erreur, u"%1: not a regular file"_s.arg(path));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Dit(erreur, u"%1: %2"_s.arg(path, file.errorString()));
        return std::nullopt;
    }
    // The size read is bounded too: the file may grow while it is read.
    if (file.size() > maxOctets) {
        Dit(erreur, u"%1: larger than %2 bytes"_s.arg(path).arg(maxOctets));
        return std::nullopt;
    }
    // Read by blocks: asking read() for the whole bound would allocate the bound at once.
    constexpr qint64 Bloc = qint64{1} << 16;
    QByteArray bytes;
    bytes.reserve(file.size());
    while (bytes.size() <= maxOctets) {
        const QByteArray bloc = file.read(std::min(Bloc, maxOctets + 1 - bytes.size()));
        if (bloc.isEmpty())
            break;
        bytes += bloc;
    }
    if (file.error() != QFileDevice::NoError) {
        Dit(erreur, u"%1: %2"_s.arg(path, file.errorString()));
        return std::nullopt;
    }
    if (bytes.size() > maxOctets) {
        Dit(erreur, u"%1: larger than %2 bytes"_s.arg(path).arg(maxOctets));
        return std::nullopt;
    }
    return bytes;
}
