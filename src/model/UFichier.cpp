#include "model/UFichier.h"

#include "support/Fichier_.h"
#include "support/Stream_.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

bool FlushToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

#ifndef Q_OS_WIN
std::filesystem::path FsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// A rename is durable only once its folder is written too.
void FlushFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}
#endif

// Writes bytes to the temporary file beside path and returns its name; a write that fails
// leaves no temporary file behind.
QString WriteTemporary(const QString& path, const QByteArray& bytes, TFileOps& ops)
{
    const QString temporary = path + u".tmp"_s;
    try {
        ops.WriteNew(temporary, bytes);
    } catch (...) {
        ops.Remove(temporary);
        throw;
    }
    return temporary;
}

// The file a save replaces: a symbolic link is saved through to its target, so that the link
// stays a link and the temporary file and the backup sit beside the target.
// A pipe, a device or a folder named as the file is refused, whatever a link to it is called.
QString CibleEcrite(const QString& path)
{
    if (const QString refus = SortieRefusee(path); !refus.isEmpty())
        throw EFichier(path, refus);
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString cible = info.canonicalFilePath();
    // A link to a file not made yet.
    return cible.isEmpty() ? info.symLinkTarget() : cible;
}

} // namespace

EFichier::EFichier(const QString& path, const QString& what)
    : std::runtime_error(u"%1: %2"_s.arg(path, what).toStdString())
    , path_(path)
{
}

bool TFileOps::Exists(const QString& path) const
{
    return QFileInfo::exists(path);
}

void TFileOps::WriteNew(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFichier(path, u"cannot create the file (%1)"_s.arg(file.errorString()));
    if (file.write(bytes) != bytes.size() || !FlushToDisk(file))
        throw EFichier(path, u"cannot write the file (%1)"_s.arg(file.errorString()));
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw EFichier(path, u"cannot close the file (%1)"_s.arg(file.errorString()));
}

bool TFileOps::Remove(const QString& path)
{
    return QFile::remove(path);
}

bool TFileOps::Rename(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    // Replaces an existing file in one step, on the disk before it returns.
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    std::error_code error;
    std::filesystem::rename(FsPath(from), FsPath(to), error);
    if (error)
        return false;
    FlushFolder(to);
    return true;
#endif
}

TFileOps& DiskFileOps()
{
    static TFileOps ops;
    return ops;
}

QString WithExtension(const QString& path, const QString& extension)
{
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot >= nameStart)
        return path.left(dot) + extension;
    return path + extension;
}

void SaveWithBackup(const QString& lien, const QString& backupLien, const QByteArray& bytes,
                    TFileOps& ops)
{
    const QString path = CibleEcrite(lien);
    const QString backupPath =
        path == lien ? backupLien : WithExtension(path, u"."_s + QFileInfo(backupLien).suffix());
    const QString temporary = WriteTemporary(path, bytes, ops);
    // The new content is safe on the disk: only now does the old file become the backup.
    // Failing to rotate the backup is not worth losing the save for.
    bool rotated = false;
    if (ops.Exists(path)) {
        ops.Remove(backupPath);
        rotated = ops.Rename(path, backupPath);
    }
    if (!ops.Rename(temporary, path)) {
        if (rotated)
            ops.Rename(backupPath, path);
        throw EFichier(path,
                       u"cannot replace the file; the new content is kept in %1"_s.arg(temporary));
    }
}

void SaveReplacing(const QString& lien, const QByteArray& bytes, TFileOps& ops)
{
    const QString path = CibleEcrite(lien);
    const QString temporary = WriteTemporary(path, bytes, ops);
    if (!ops.Rename(temporary, path)) {
        ops.Remove(temporary);
        throw EFichier(path, u"cannot replace the file"_s);
    }
}

QByteArray ReadWholeFile(const QString& path)
{
    // A pipe waits for a writer and a device may never end: only a regular file is read (a link
    // is followed to its target), and only up to a size no race or bank comes near.
    constexpr qint64 TailleMax = 256LL << 20;
    QString raison;
    std::optional<QByteArray> bytes = LitFichierBorne(path, TailleMax, &raison);
    if (!bytes)
        throw EFichier(path, u"cannot read the file (%1)"_s.arg(raison));
    return std::move(*bytes);
}

void LoadWholeFile(const QString& path, const std::function<void(QIODevice&)>& load)
{
    QByteArray bytes = ReadWholeFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        load(buffer);
    } catch (const EStreamError& error) {
        throw EFichier(path, QString::fromStdString(error.what()));
    }
}
