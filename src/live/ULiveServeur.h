#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class QHttpServerRequest;
class QHttpServerResponder;
class QWebSocket;
class THttpLive;
class TTcpBorne;

// The API documents of the moment, as the server hands them out.
class TLiveContenu
{
public:
    virtual ~TLiveContenu() = default;
    // The document an API path ("/api/state" ...) names; nothing for a path that names none.
    virtual std::optional<QByteArray> Api(const QString& chemin) = 0;
};

struct TLiveConfig
{
    QHostAddress adresse = QHostAddress::Any;
    quint16 port = 8080;
    int maxConnexions = 200;
    // What a connection may have sent and not yet had answered.
    qint64 tailleRequeteMax = 16 * 1024;
    // A connection that says nothing for this long is closed; a live client is asked for a
    // sign of life (ping) at a third of it.
    int inactiviteMs = 30000;
};

// The read-only results server: the page and its files compiled into the program, the JSON API
// of its content, and a WebSocket at "/ws" that receives the whole state at once when it
// connects and again at every change. GET is answered, HEAD as GET without the body (anything
// else 405); a path that is not one of the page's files or of the API is 404. Connections
// beyond the maximum are closed as they arrive (a closed one, live client or not, frees its
// place at once); requests are bounded in size and connections in silence. Nothing is written,
// no cookie is set, no file of the disk is ever read for a request.
class TLiveServeur : public QObject
{
    Q_OBJECT

public:
    // The page's texts come from the language files of dossierLangues.
    TLiveServeur(TLiveContenu& contenu, const QString& dossierLangues, QObject* parent = nullptr);
    ~TLiveServeur() override;
    TLiveServeur(const TLiveServeur&) = delete;
    TLiveServeur& operator=(const TLiveServeur&) = delete;

    // Listens (stopping first when it listened); false, with the reason in Erreur(), when the
    // address cannot be listened on (a port another program holds).
    bool Demarre(const TLiveConfig& config);
    // Closes every connection and stops listening.
    void Arrete();
    bool Actif() const { return http_ != nullptr; }
    // The port listened on (the one the system chose for port 0).
    quint16 Port() const { return port_; }
    const QString& Erreur() const { return erreur_; }
    // Open connections, live clients among them.
    int Connexions() const;
    int ClientsDirect() const { return static_cast<int>(clients_.size()); }

    // The whole state, kept for each live client that connects later; changement (the whole
    // state when empty) goes to every live client there now.
    void Diffuse(const QByteArray& etat, const QByteArray& changement = {});

signals:
    void ClientsDirectChange(int clients);

private:
    void Repond(const QHttpServerRequest& requete, QHttpServerResponder& reponse);
    void AccepteClients();
    void RetireClient(QWebSocket* client);
    void Sonde();

    TLiveContenu& contenu_;
    QString dossierLangues_;
    QMap<QString, QByteArray> textes_; // by language
    TLiveConfig config_;
    struct TClient
    {
        std::unique_ptr<QWebSocket> socket;
        qint64 dernierSigne; // ms on horloge_
    };

    TTcpBorne* tcp_ = nullptr; // owned by http_
    std::unique_ptr<THttpLive> http_;
    std::vector<TClient> clients_;
    QByteArray etat_;
    quint16 port_ = 0;
    QString erreur_;
    QTimer sonde_;
    QElapsedTimer horloge_;
};
