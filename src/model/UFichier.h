#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <stdexcept>

// A file of the data model could not be read or written. The message names the file and says
// what is wrong with it.
class EFichier : public std::runtime_error
{
public:
    EFichier(const QString& path, const QString& what);
    const QString& Path() const { return path_; }

private:
    QString path_;
};

// The file operations a save is made of. Tests stand in for it to interrupt a save after any
// step; the real one works on the disk.
class TFileOps
{
public:
    virtual ~TFileOps() = default;
    virtual bool Exists(const QString& path) const;
    // Writes a complete new file (replacing one of that name) and flushes it to the disk.
    // Throws EFichier when any of it fails.
    virtual void WriteNew(const QString& path, const QByteArray& bytes);
    virtual bool Remove(const QString& path);
    // Renames, replacing a file that already has the new name.
    virtual bool Rename(const QString& from, const QString& to);
};

TFileOps& DiskFileOps();

// The path with its extension (if any) replaced by the given one, ".run" for example.
QString WithExtension(const QString& path, const QString& extension);

// Replaces the file at path with bytes, keeping the previous file as backupPath. The new
// content goes to a temporary file of the same folder first; at every instant a complete file
// exists at path or at backupPath. A symbolic link is saved through: its target is replaced,
// with the backup (the target's name with backupPath's extension) beside it.
void SaveWithBackup(const QString& path, const QString& backupPath, const QByteArray& bytes,
                    TFileOps& ops = DiskFileOps());
// Replaces the file at path (the target of a symbolic link) with bytes through a temporary
// file of the same folder.
void SaveReplacing(const QString& path, const QByteArray& bytes, TFileOps& ops = DiskFileOps());

// The whole content of a file; EFichier when it cannot be read.
QByteArray ReadWholeFile(const QString& path);
// Hands the whole content of a file to load as a stream. EFichier when the file cannot be read
// or when load meets damaged data (EStreamError), the message naming the file.
void LoadWholeFile(const QString& path, const std::function<void(QIODevice&)>& load);
