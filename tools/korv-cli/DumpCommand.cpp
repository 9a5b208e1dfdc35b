#include "Cli.h"
#include "CourseJson.h"

#include "model/UFichier.h"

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
    QJsonObject json;
    LoadWholeFile(arguments.at(0), [&json](QIODevice& stream) {
        if (IsRaceFile(stream)) {
            TCourse course;
            course.LoadFromStream(stream);
            json = CourseToJson(course);
        } else {
            TLstPilotes bank;
            bank.LoadFromStream(stream);
            json = BankToJson(bank);
        }
    });
    out.write(QJsonDocument(json).toJson(QJsonDocument::Indented));
}
