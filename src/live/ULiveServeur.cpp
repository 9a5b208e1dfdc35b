#include "live/ULiveServeur.h"

#include "live/ULivePage.h"

#include <QAbstractHttpServer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

using TStatut = QHttpServerResponder::StatusCode;

// The listening socket: connections beyond the maximum are closed as they arrive; each one kept
// has a bounded read buffer and is closed after a silence.
class TTcpBorne : public QTcpServer
{
public:
    explicit TTcpBorne(const TLiveConfig& config)
        : config_(config)
    {
    }

    // The connections still open. A connection that became a live client is no longer the
    // HTTP layer's: it may outlive its closing without being destroyed, so it is counted by its
    // state, not by its lifetime.
    int Ouvertes() const
    {
        return static_cast<int>(
            std::count_if(sockets_.begin(), sockets_.end(), [](const QPointer<QTcpSocket>& socket) {
                return socket && socket->state() != QAbstractSocket::UnconnectedState;
            }));
    }

    // The connection of a live client: its silence is watched by the pings, not by the timer.
    void GardeOuverte(quint16 portClient)
    {
        for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
            if (socket->peerPort() == portClient)
                if (auto* silence = socket->findChild<QTimer*>())
                    silence->stop();
    }

protected:
    void incomingConnection(qintptr descripteur) override
    {
        std::erase_if(sockets_, [](const QPointer<QTcpSocket>& socket) {
            return !socket || socket->state() == QAbstractSocket::UnconnectedState;
        });
        if (static_cast<int>(sockets_.size()) >= config_.maxConnexions) {
            QTcpSocket refus;
            if (refus.setSocketDescriptor(descripteur))
                refus.abort();
            return;
        }
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descripteur)) {
            delete socket;
            return;
        }
        // A request that does not fit stays unread and unanswered until the silence closes it.
        socket->setReadBufferSize(config_.tailleRequeteMax);
        sockets_.emplace_back(socket);
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        auto* silence = new QTimer(socket);
        silence->setSingleShot(true);
        silence->setInterval(config_.inactiviteMs);
        connect(silence, &QTimer::timeout, socket, &QAbstractSocket::abort);
        connect(socket, &QIODevice::readyRead, silence, qOverload<>(&QTimer::start));
        connect(socket, &QIODevice::bytesWritten, silence, qOverload<>(&QTimer::start));
        silence->start();
        addPendingConnection(socket);
    }

private:
    TLiveConfig config_;
    std::vector<QPointer<QTcpSocket>> sockets_;
};

// The HTTP layer; every request goes to one handler.
class THttpLive : public QAbstractHttpServer
{
public:
    using TGestion = std::function<void(const QHttpServerRequest&, QHttpServerResponder&)>;

    explicit THttpLive(TGestion gestion)
        : gestion_(std::move(gestion))
    {
    }

protected:
    bool handleRequest(const QHttpServerRequest& requete, QTcpSocket* socket) override
    {
        QHttpServerResponder reponse = makeResponder(requete, socket);
        gestion_(requete, reponse);
        return true;
    }
    void missingHandler(const QHttpServerRequest& requete, QTcpSocket* socket) override
    {
        makeResponder(requete, socket).write(TStatut::NotFound);
    }

private:
    TGestion gestion_;
};

namespace {

const QByteArray TypeJson = "application/json";
const QByteArray TypeTexte = "text/plain; charset=utf-8";

// HEAD gets the headers GET would get, the length of the body included, and no body.
void Ecrit(QHttpServerResponder& reponse, bool tete, TStatut statut, const QByteArray& type,
           const QByteArray& corps)
{
    const QHttpServerResponder::HeaderList entetes{
        {"Content-Type", type},
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
         "connect-src 'self' ws: wss:; base-uri 'none'; form-action 'none'"}};
    if (!tete) {
        reponse.write(corps, entetes, statut);
        return;
    }
    reponse.writeStatusLine(statut);
    reponse.writeHeader("Content-Length", QByteArray::number(corps.size()));
    reponse.writeHeaders(entetes);
    reponse.writeBody("", 0);
}

QByteArray Ressource(const QString& nom)
{
    QFile fichier(nom);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

} // namespace

TLiveServeur::TLiveServeur(TLiveContenu& contenu, const QString& dossierLangues, QObject* parent)
    : QObject(parent)
    , contenu_(contenu)
    , dossierLangues_(dossierLangues)
{
    for (const QString& langue : {u"fr"_s, u"en"_s, u"es"_s})
        textes_.insert(
            langue,
            QJsonDocument(TextesPage(langue, dossierLangues_)).toJson(QJsonDocument::Compact));
    connect(&sonde_, &QTimer::timeout, this, &TLiveServeur::Sonde);
    horloge_.start();
}

TLiveServeur::~TLiveServeur()
{
    Arrete();
}

bool TLiveServeur::Demarre(const TLiveConfig& config)
{
    Arrete();
    erreur_.clear();
    config_ = config;
    auto tcp = std::make_unique<TTcpBorne>(config);
    // A hall of phones reconnecting at once after the Wi-Fi came back.
    tcp->setListenBacklogSize(config.maxConnexions);
    if (!tcp->listen(config.adresse, config.port)) {
        erreur_ = tcp->errorString();
        return false;
    }
    port_ = tcp->serverPort();
    http_ = std::make_unique<THttpLive>(
        [this](const QHttpServerRequest& requete, QHttpServerResponder& reponse) {
            Repond(requete, reponse);
        });
    tcp_ = tcp.release();
    http_->bind(tcp_);
    tcp_->setParent(http_.get());
    connect(http_.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            &TLiveServeur::AccepteClients);
    sonde_.start(std::max(1, config.inactiviteMs / 3));
    return true;
}

void TLiveServeur::Arrete()
{
    sonde_.stop();
    const bool avaitClients = !clients_.empty();
    // Their closing must not come back here while they go.
    std::vector<TClient> partants = std::move(clients_);
    clients_.clear();
    for (const TClient& client : partants)
        disconnect(client.socket.get(), nullptr, this, nullptr);
    partants.clear();
    http_.reset();
    tcp_ = nullptr;
    port_ = 0;
    if (avaitClients)
        emit ClientsDirectChange(0);
}

int TLiveServeur::Connexions() const
{
    return tcp_ != nullptr ? tcp_->Ouvertes() : 0;
}

void TLiveServeur::Diffuse(const QByteArray& etat, const QByteArray& changement)
{
    if (etat == etat_)
        return;
    etat_ = etat;
    const QString texte = QString::fromUtf8(changement.isEmpty() ? etat_ : changement);
    for (const TClient& client : clients_)
        client.socket->sendTextMessage(texte);
}

void TLiveServeur::Repond(const QHttpServerRequest& requete, QHttpServerResponder& reponse)
{
    const bool tete = requete.method() == QHttpServerRequest::Method::Head;
    if (requete.method() != QHttpServerRequest::Method::Get && !tete) {
        reponse.write(
            "Only GET and HEAD are answered here.\n",
            {{"Content-Type", TypeTexte}, {"Allow", "GET, HEAD"}, {"Cache-Control", "no-store"}},
            TStatut::MethodNotAllowed);
        return;
    }
    // Encoded as it came: "%2F" or "%2E%2E" never turns into a separator or a parent.
    const QString chemin = requete.url().path(QUrl::FullyEncoded);
    // Left unanswered, the request becomes a live client (AccepteClients).
    if (!tete && chemin == u"/ws"_s &&
        requete.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return;
    if (const std::optional<TFichierPage> fichier = FichierPage(chemin)) {
        Ecrit(reponse, tete, TStatut::Ok, fichier->type, Ressource(fichier->ressource));
        return;
    }
    if (chemin == u"/api/texts"_s) {
        Ecrit(reponse, tete, TStatut::Ok, TypeJson,
              textes_.value(LanguePage(requete.value("accept-language"))));
        return;
    }
    if (chemin.startsWith(u"/api/"_s))
        if (const std::optional<QByteArray> document = contenu_.Api(chemin)) {
            Ecrit(reponse, tete, TStatut::Ok, TypeJson, *document);
            return;
        }
    Ecrit(reponse, tete, TStatut::NotFound, TypeTexte, "Not found.\n");
}

void TLiveServeur::AccepteClients()
{
    while (http_ && http_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = http_->nextPendingWebSocketConnection();
        tcp_->GardeOuverte(socket->peerPort());
        if (socket->requestUrl().path() != u"/ws"_s) {
            socket->abort();
            continue;
        }
        // A client has nothing to say beyond the closing and the answers to pings.
        socket->setMaxAllowedIncomingFrameSize(1024);
        socket->setMaxAllowedIncomingMessageSize(1024);
        QWebSocket* brut = socket.get();
        connect(brut, &QWebSocket::disconnected, this, [this, brut] { RetireClient(brut); });
        connect(brut, &QWebSocket::pong, this, [this, brut] {
            for (TClient& client : clients_)
                if (client.socket.get() == brut)
                    client.dernierSigne = horloge_.elapsed();
        });
        if (!etat_.isEmpty())
            brut->sendTextMessage(QString::fromUtf8(etat_));
        clients_.push_back({std::move(socket), horloge_.elapsed()});
        emit ClientsDirectChange(ClientsDirect());
    }
}

void TLiveServeur::RetireClient(QWebSocket* client)
{
    const auto trouve = std::find_if(clients_.begin(), clients_.end(), [client](const TClient& c) {
        return c.socket.get() == client;
    });
    if (trouve == clients_.end())
        return;
    // It is the sender of the signal being handled.
    trouve->socket.release()->deleteLater();
    clients_.erase(trouve);
    emit ClientsDirectChange(ClientsDirect());
}

void TLiveServeur::Sonde()
{
    const qint64 maintenant = horloge_.elapsed();
    std::vector<QWebSocket*> muets;
    for (const TClient& client : clients_) {
        if (maintenant - client.dernierSigne > config_.inactiviteMs)
            muets.push_back(client.socket.get());
        else
            client.socket->ping();
    }
    // Closing one takes it out of the list.
    for (QWebSocket* muet : muets)
        muet->abort();
}
