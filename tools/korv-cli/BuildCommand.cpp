/*
 * Turns a JSON file into a race file or a pilot bank. RunBuild parses the JSON, fills a model from
 * it, streams that model into memory and only then replaces the output file. The JSON is then
 * walked a second time for texts that Windows-1252 cannot hold, and what is found ends up in one
 * warning on the error output.
 */
#include "Cli.h"
#include "CourseJson.h"

#include "model/UFichier.h"
#include "support/Ansi_.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TTexteProche
{
    QString chemin; // as in "$.Categories[0].Pilotes[2].NomPilote"
    QString texte;
};

// Every text of the JSON that Windows-1252 cannot hold as it is.
void TextesHorsAnsi(const QJsonValue& valeur, const QString& chemin,
                    std::vector<TTexteProche>& trouves)
{
    if (valeur.isString() && !TientEnAnsi(valeur.toString()))
        trouves.push_back({chemin, valeur.toString()});
    if (valeur.isArray()) {
        const QJsonArray tableau = valeur.toArray();
        // An element adds its index to the path and a member adds its name, so the second pilot of
        // the first category is reported under $.Categories[0].Pilotes[1].
        for (qsizetype i = 0; i < tableau.size(); ++i)
            TextesHorsAnsi(tableau[i], chemin + u'[' + QString::number(i) + u']', trouves);
    }
    if (valeur.isObject()) {
        const QJsonObject objet = valeur.toObject();
        for (auto it = objet.begin(); it != objet.end(); ++it)
            TextesHorsAnsi(it.value(), chemin + u'.' + it.key(), trouves);
    }
}

// One line for them all.
QString Avertissement(const QString& fichier, const std::vector<TTexteProche>& textes)
{
    // textes must not be empty, as front() needs an element; RunBuild calls this only after
    // finding one.
    const TTexteProche& premier = textes.front();
    QString ligne = u"korv-cli: warning: %1: Windows-1252 lacks letters of %2 text(s), stored as "
                    u"the closest ones: %3 \"%4\" as \"%5\""_s.arg(fichier)
                        .arg(textes.size())
                        .arg(premier.chemin, premier.texte, VersAnsi(premier.texte));
    if (textes.size() > 1)
        ligne += u" and %1 more"_s.arg(textes.size() - 1);
    return ligne + u'\n';
}

} // namespace

void RunBuild(const QStringList& arguments, QIODevice&, QIODevice& err)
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
    // The result is built in memory first, so JSON that is refused half way leaves the file at
    // outPath as it was.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        // Whatever is not a bank goes to CourseFromJson, which checks Format itself.
        if (json.value(u"Format"_s).toString() == QString::fromUtf16(FormatBank)) {
            TLstPilotes bank;
            BankFromJson(json, bank);
            bank.SaveToStream(buffer);
        } else {
            CourseFromJson(json)->SaveToStream(buffer);
        }
    } catch (const ECli& error) {
        // The reader's messages start with a JSON path, so the user gets for example "in.json:
        // $.Nom: expected a text".
        throw ECli(u"%1: %2"_s.arg(jsonPath, QString::fromStdString(error.what())));
    }
    SaveReplacing(outPath, buffer.data());
    std::vector<TTexteProche> proches;
    TextesHorsAnsi(json, u"$"_s, proches);
    if (!proches.empty())
        err.write(Avertissement(jsonPath, proches).toUtf8());
}
