#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The page the phones load and the texts it shows, in the phone's language.

// "fr", "en" or "es": the language of the Accept-Language header that the page speaks with the
// highest weight; English when it names none of them.
QString LanguePage(const QByteArray& acceptLanguage);

// The page's captions in that language ("fr" is built in; "en" and "es" come from the language
// files in dossierLangues, French where a file lacks a text), by the names the page's script
// asks for.
QJsonObject TextesPage(const QString& langue, const QString& dossierLangues);

// A file of the page: its content type and the resource compiled into the program.
struct TFichierPage
{
    QByteArray type;
    QString ressource;
};
// The file a request path names: "/" the page, "/overlay" the running order for a video
// stream, "/live.js" and "/live.css"; nothing for any other path, however it is spelled.
std::optional<TFichierPage> FichierPage(const QString& chemin);
