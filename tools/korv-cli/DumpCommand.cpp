#include "Cli.h"
#include "CourseJson.h"

#include "model/UFichier.h"
#include "support/Stream_.h"

#include <QBuffer>
#include <QJsonDocument>

namespace {

// A race file starts with the name field (tag 0) of the race; a pilot bank starts with a field
// of its pilot list.
bool IsRaceFile(QIODevice& stream)
{
    char first[4] = {};
    return stream.peek(first, 4) == 4 && first[0] == 0 && first[1] == 0 && first[2] == 0 &&
           first[3] == 0;
}

} // namespace

void RunDump(const QStringList& arguments, QIODevice& out)
{
    const QString& path = arguments.at(0);
    QByteArray bytes = ReadWholeFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QJsonObject json;
    try {
        if (IsRaceFile(buffer)) {
            TCourse course;
            course.LoadFromStream(buffer);
            json = CourseToJson(course);
        } else {
            TLstPilotes bank;
            bank.LoadFromStream(buffer);
            json = BankToJson(bank);
        }
    } catch (const EStreamError& error) {
        throw EFichier(path, QString::fromStdString(error.what()));
    }
    out.write(QJsonDocument(json).toJson(QJsonDocument::Indented));
}
