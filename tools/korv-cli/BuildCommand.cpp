#include "Cli.h"
#include "CourseJson.h"

#include "model/UFichier.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

void RunBuild(const QStringList& arguments, QIODevice&)
{
    const QString& jsonPath = arguments.at(0);
    const QString& outPath = arguments.at(1);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(ReadWholeFile(jsonPath), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw ECli(u"%1: not valid JSON at byte %2 (%3)"_s.arg(jsonPath)
                       .arg(parseError.offset)
                       .arg(parseError.errorString()));
    if (!document.isObject())
        throw ECli(u"%1: expected a JSON object"_s.arg(jsonPath));

    const QJsonObject json = document.object();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        if (json.value(u"Format"_s).toString() == QString::fromUtf16(FormatBank)) {
            TLstPilotes bank;
            BankFromJson(json, bank);
            bank.SaveToStream(buffer);
        } else {
            CourseFromJson(json)->SaveToStream(buffer);
        }
    } catch (const ECli& error) {
        throw ECli(u"%1: %2"_s.arg(jsonPath, QString::fromStdString(error.what())));
    }
    SaveReplacing(outPath, buffer.data());
}
