/*
 * Tests the live server over real loopback connections, with a stub in place of the race data. Raw
 * sockets send the HTTP requests so that odd paths and methods arrive unchanged, and WebSocket
 * clients follow the live feed. Demarre starts the server on a free port and stores it in port,
 * which the requests and URLs of the tests then use. Server and clients run on the same event
 * loop, so the tests wait with WaitFor, which keeps both sides moving, and check the server's
 * connection counters for places that were not given back.
 */
#include "LiveHttp.h"
#include "fakes/TestGlobals.h"
#include "fakes/WaitFor.h"
#include "live/ULiveServeur.h"
#include "support/UChemin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Answers two documents and counts what it was asked.
class TContenuFixe : public TLiveContenu
{
public:
    std::optional<QByteArray> Api(const QString& chemin) override
    {
        // Recorded before the path is judged, so an empty list proves that the server asked for
        // nothing, not even an unknown path.
        demandes.append(chemin);
        if (chemin == u"/api/state"_s)
            return QByteArray(R"({"state":1})");
        if (chemin == u"/api/standings/1"_s)
            return QByteArray(R"({"number":1})");
        // No value is how the content says it does not know the path; the server turns it into a
        // 404, as for "/api/standings/2".
        return std::nullopt;
    }
    QStringList demandes;
};

class LiveServeur : public testing::Test
{
protected:
    LiveServeur() { ResetGlobals(); }
    ~LiveServeur() override { ResetGlobals(); }

    void Demarre(TLiveConfig config = {})
    {
        // The address and port are set over whatever the caller gave, so a test fills in only the
        // limits it is about.
        config.adresse = QHostAddress::LocalHost;
        config.port = 0;
        // A failure here leaves this function only, and the test body goes on with port still 0.
        ASSERT_TRUE(serveur.Demarre(config)) << serveur.Erreur().toStdString();
        port = serveur.Port();
        ASSERT_NE(port, 0);
    }

    // Declared before the server, which is built on a reference to it, and so destroyed after it.
    TContenuFixe contenu;
    TLiveServeur serveur{contenu, Join(Chemin().DossierProgramme(), u"Language\\"_s)};
    quint16 port = 0;
};

struct TCasChemin
{
    QByteArray chemin;
    int statut;
    QByteArray type; // start of the content type
};

TEST_F(LiveServeur, ServesThePageAndTheApiAndNothingElse)
{
    Demarre();
    // A query string is ignored, while encoded slashes and dots stay as they are and match
    // nothing. The stub does not know "/api/texts", so its 200 shows that the server answers that
    // path itself.
    const TCasChemin cas[] = {
        {"/", 200, "text/html"},
        {"/overlay", 200, "text/html"},
        {"/live.js", 200, "text/javascript"},
        {"/live.css", 200, "text/css"},
        {"/live.js?v=2", 200, "text/javascript"},
        {"/api/state", 200, "application/json"},
        {"/api/standings/1", 200, "application/json"},
        {"/api/texts", 200, "application/json"},
        {"/api/standings/2", 404, "text/plain"},
        {"/api/nothing", 404, "text/plain"},
        {"/index.html", 404, "text/plain"},
        {"/../../etc/passwd", 404, "text/plain"},
        {"/%2e%2e/%2e%2e/etc/passwd", 404, "text/plain"},
        {"/api%2Fstate", 404, "text/plain"},
        {"/api/state%2F..%2F..%2Fetc%2Fpasswd", 404, "text/plain"},
        {"//etc/passwd", 404, "text/plain"},
        {"/live.js%00.html", 404, "text/plain"},
        {"/:/live/live.js", 404, "text/plain"},
        {"/etc/passwd", 404, "text/plain"},
        {"/CMakeLists.txt", 404, "text/plain"},
    };
    for (const TCasChemin& c : cas) {
        const TReponseHttp reponse = GetHttp(port, c.chemin);
        EXPECT_EQ(reponse.statut, c.statut) << c.chemin.constData();
        // Only the start is compared, which leaves room for a charset after the type.
        EXPECT_TRUE(reponse.Entete("content-type").startsWith(c.type))
            << c.chemin.constData() << ": " << reponse.Entete("content-type").constData();
        EXPECT_TRUE(reponse.Entete("set-cookie").isEmpty());
        EXPECT_EQ(reponse.Entete("cache-control"), "no-store") << c.chemin.constData();
        EXPECT_EQ(reponse.Entete("x-content-type-options"), "nosniff");
    }
    // The content's bytes are passed on unchanged.
    EXPECT_EQ(GetHttp(port, "/api/state").corps, R"({"state":1})");
    EXPECT_FALSE(contenu.demandes.contains(u"/api%2Fstate"_s)) << "never decoded into a path";
}

TEST_F(LiveServeur, AnswersGetOnly)
{
    Demarre();
    for (const QByteArray methode : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"})
        for (const QByteArray chemin : {"/", "/api/state", "/nothing"}) {
            // The two-byte body agrees with its Content-Length, so the request is well formed and
            // only its method can be the reason for refusal.
            const TReponseHttp reponse = EchangeHttp(
                port, methode + ' ' + chemin +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}");
            // The unknown path gets 405 and not 404, so the method is judged before the path.
            EXPECT_EQ(reponse.statut, 405) << methode.constData() << ' ' << chemin.constData();
            EXPECT_EQ(reponse.Entete("allow"), "GET, HEAD");
        }
    EXPECT_TRUE(contenu.demandes.isEmpty()) << "nothing was asked of the race";
}

// A HEAD request reads on the same connection as the next request: a body sent after its
// headers would be taken for the next answer.
TEST_F(LiveServeur, LiveHeadAnswersAsGetWithoutTheBody)
{
    Demarre();
    for (const QByteArray chemin :
         {"/", "/live.js", "/favicon.ico", "/api/state", "/api/texts", "/nothing"}) {
        // The GET answer is the reference for both the status and the length that HEAD must
        // announce.
        const TReponseHttp get = GetHttp(port, chemin);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        // Both requests go out in one write, so the second is already waiting when the first is
        // answered.
        socket.write("HEAD " + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" +
                     "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray recu;
        ASSERT_TRUE(WaitFor([&] {
            // Ends on the body of the second request. For "/api/state" a body wrongly sent after
            // the HEAD could end the wait early, but the check on what follows the headers would
            // then fail.
            recu += socket.readAll();
            return recu.endsWith(R"({"state":1})");
        })) << chemin.constData()
            << ": " << recu.left(300).constData();
        const qsizetype finTete = recu.indexOf("\r\n\r\n");
        const QByteArray tete = recu.left(finTete);
        EXPECT_TRUE(tete.startsWith("HTTP/1.1 " + QByteArray::number(get.statut)))
            << chemin.constData();
        // The length is that of the GET body, although no body is sent.
        EXPECT_TRUE(tete.contains("Content-Length: " + QByteArray::number(get.corps.size())))
            << chemin.constData() << tete.constData();
        // The 4 skips the blank line that ends the headers.
        EXPECT_TRUE(recu.mid(finTete + 4).startsWith("HTTP/1.1 200"))
            << chemin.constData() << ": the next answer follows the headers at once";
    }
    const TReponseHttp icone = GetHttp(port, "/favicon.ico");
    EXPECT_EQ(icone.statut, 200);
    EXPECT_EQ(icone.Entete("content-type"), "image/vnd.microsoft.icon");
    // The length is given because the text starts with zero bytes; read as a C string it would be
    // empty, and an empty prefix matches anything.
    EXPECT_TRUE(icone.corps.startsWith(QByteArray("\0\0\1\0", 4))) << "an icon file";
}

TEST_F(LiveServeur, PageTextsFollowTheAcceptLanguageHeader)
{
    Demarre();
    // The header has to bring its own line end, since GetHttp puts only the closing blank line
    // after it.
    const auto langue = [&](const QByteArray& entete) {
        const TReponseHttp reponse =
            GetHttp(port, "/api/texts", "Accept-Language: " + entete + "\r\n");
        return QJsonDocument::fromJson(reponse.corps).object()[u"lang"_s].toString();
    };
    EXPECT_EQ(langue("es-ES,es;q=0.9"), u"es"_s);
    // A region the page has no texts for falls back on its language, and a language it does not
    // have gives English.
    EXPECT_EQ(langue("fr-CH, fr;q=0.9"), u"fr"_s);
    EXPECT_EQ(langue("nl-BE"), u"en"_s);
}

// Waits until every socket is connected, then until the server took them all in.
bool Connectes(const std::vector<std::unique_ptr<QTcpSocket>>& sockets, const TLiveServeur& serveur)
{
    // The system can complete a connection before the server accepts it, so a connected socket
    // alone does not prove it is counted. The equality also needs these sockets to be the server's
    // only connections.
    return WaitFor([&] {
        for (const auto& socket : sockets)
            if (socket->state() != QAbstractSocket::ConnectedState)
                return false;
        return serveur.Connexions() == static_cast<int>(sockets.size());
    });
}

TEST_F(LiveServeur, ConnectionBeyondTheMaximumIsRefused)
{
    Demarre();
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 200; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, port);
        // Pausing after each 20 lets the server accept them, so the queue of connections waiting
        // to be accepted stays short.
        if (i % 20 == 19) {
            ASSERT_TRUE(Connectes(sockets, serveur)) << serveur.Connexions();
        }
    }
    ASSERT_TRUE(Connectes(sockets, serveur)) << serveur.Connexions();

    QTcpSocket deTrop;
    deTrop.connectToHost(QHostAddress::LocalHost, port);
    deTrop.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // After connectToHost the socket is looking up or connecting, so this state is reached only
    // once the connection has ended.
    EXPECT_TRUE(WaitFor([&] { return deTrop.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(deTrop.readAll().isEmpty()) << "the 201st gets no answer";
    EXPECT_EQ(serveur.Connexions(), 200);

    // One goes, another may come.
    sockets.front()->abort();
    // The server learns of the abort through its event loop; the next request has to wait until
    // the place is counted as free.
    ASSERT_TRUE(WaitFor([&] { return serveur.Connexions() == 199; }));
    EXPECT_EQ(GetHttp(port, "/api/state").statut, 200);
}

// Pages that come and go all night: each visit loads the page and opens the live feed, which
// ends closed, dropped or silent; none keeps its place.
TEST_F(LiveServeur, LiveSlotsComeBackWhenClientsGo)
{
    TLiveConfig config;
    // Short enough for the silent client at the end to be dropped within the test's wait.
    config.inactiviteMs = 600;
    Demarre(config);
    // Gives new clients a message at once, which is how each visit knows that its feed works.
    serveur.Diffuse(R"({"n":1})");
    const QUrl ws(u"ws://127.0.0.1:%1/ws"_s.arg(port));
    // A visit uses two connections, one for the page and one for the feed. If places were kept,
    // the 200 available would run out after about 100 visits, far below 2000.
    for (int visite = 0; visite < 2000; ++visite) {
        ASSERT_EQ(GetHttp(port, "/").statut, 200) << "visit " << visite;
        QWebSocket client;
        bool recu = false;
        QObject::connect(&client, &QWebSocket::textMessageReceived, [&] { recu = true; });
        client.open(ws);
        ASSERT_TRUE(WaitFor([&] { return recu; })) << "visit " << visite;
        // Even visits end with the WebSocket closing handshake, odd ones drop the connection
        // without it.
        if (visite % 2 == 0)
            client.close();
        else
            client.abort();
        // Waiting for zero here keeps visits from overlapping, so a place that is kept shows at
        // the visit that kept it.
        ASSERT_TRUE(WaitFor([&] { return serveur.ClientsDirect() == 0; })) << "visit " << visite;
    }
    EXPECT_TRUE(WaitFor([&] { return serveur.Connexions() == 0; })) << serveur.Connexions();

    // A client that stops answering the pings is closed after the silence, and its place goes.
    QTcpSocket muet;
    // A plain socket that makes the upgrade request by hand: unlike QWebSocket, it does not answer
    // pings.
    muet.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(WaitFor([&] { return muet.state() == QAbstractSocket::ConnectedState; }));
    muet.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
               "Sec-WebSocket-Version: 13\r\n\r\n");
    // The client must be counted as live first; otherwise its end could be that of a plain silent
    // connection.
    ASSERT_TRUE(WaitFor([&] { return serveur.ClientsDirect() == 1; }));
    EXPECT_TRUE(WaitFor([&] { return muet.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(WaitFor([&] { return serveur.Connexions() == 0; })) << serveur.Connexions();
    EXPECT_EQ(serveur.ClientsDirect(), 0);
}

// More live clients at once than places: the server takes what it can, and once they are gone
// it answers again as on the first night.
TEST_F(LiveServeur, LiveServerOutlivesACrowdOfClients)
{
    Demarre();
    serveur.Diffuse(R"({"n":1})");
    // The second wave shows that the places of the first came back.
    for (int vague = 0; vague < 2; ++vague) {
        std::vector<std::unique_ptr<QWebSocket>> clients;
        for (int i = 0; i < 300; ++i) {
            clients.push_back(std::make_unique<QWebSocket>());
            clients.back()->open(QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(port)));
        }
        // Settled means connected or turned away; a client still connecting would make the counts
        // below unreliable.
        const auto fini = [&] {
            return std::all_of(clients.begin(), clients.end(), [](const auto& client) {
                const QAbstractSocket::SocketState etat = client->state();
                return etat == QAbstractSocket::ConnectedState ||
                       etat == QAbstractSocket::UnconnectedState;
            });
        };
        ASSERT_TRUE(WaitFor(fini, 20000));
        const auto connectes =
            std::count_if(clients.begin(), clients.end(), [](const auto& client) {
                return client->state() == QAbstractSocket::ConnectedState;
            });
        // The lower bound sits well under the 200 places, since how many of the 300 get in at once
        // depends on timing. The server's own count must still agree with the clients' exactly.
        EXPECT_GE(connectes, 150) << "vague " << vague;
        EXPECT_LE(serveur.Connexions(), 200);
        EXPECT_EQ(serveur.ClientsDirect(), connectes);
        for (const auto& client : clients)
            client->close();
        // The next wave starts only from an empty server, or leftovers would take places from it.
        ASSERT_TRUE(WaitFor([&] { return serveur.Connexions() == 0; }, 20000))
            << serveur.Connexions();
        EXPECT_EQ(serveur.ClientsDirect(), 0);
        EXPECT_EQ(GetHttp(port, "/api/state").statut, 200);
    }
}

TEST_F(LiveServeur, SilentAndOversizedRequestsAreClosed)
{
    TLiveConfig config;
    // Two limits are tested in turn: 300 ms of silence for the first socket, and 4096 bytes of
    // request for the second.
    config.inactiviteMs = 300;
    config.tailleRequeteMax = 4096;
    Demarre(config);

    QTcpSocket muet;
    muet.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(WaitFor([&] { return muet.state() == QAbstractSocket::ConnectedState; }));
    EXPECT_TRUE(WaitFor([&] { return muet.state() == QAbstractSocket::UnconnectedState; }, 5000))
        << "a connection that says nothing is closed";

    QTcpSocket bavard;
    bavard.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(WaitFor([&] { return bavard.state() == QAbstractSocket::ConnectedState; }));
    // A whole request, larger than the bound: never answered.
    bavard.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + QByteArray(64 * 1024, 'a') +
                 "\r\n\r\n");
    // Kept across passes of the wait, because readAll takes the bytes away and an answer seen once
    // would otherwise be forgotten. The 64 KiB header is 16 times the bound.
    bool repondu = false;
    EXPECT_TRUE(WaitFor(
        [&] {
            repondu = repondu || bavard.readAll().contains("200 OK");
            return bavard.state() == QAbstractSocket::UnconnectedState;
        },
        5000));
    EXPECT_FALSE(repondu);
    EXPECT_TRUE(WaitFor([&] { return serveur.Connexions() == 0; }));
}

TEST_F(LiveServeur, LiveClientGetsTheStateAtOnceAndEveryChange)
{
    Demarre();
    serveur.Diffuse(R"({"n":1})");
    QWebSocket client;
    QStringList recus;
    QObject::connect(&client, &QWebSocket::textMessageReceived,
                     [&](const QString& message) { recus.append(message); });
    client.open(QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(port)));
    // The state was given to the server before the client existed, so this message is the one sent
    // on connection.
    ASSERT_TRUE(WaitFor([&] { return recus.size() == 1; }));
    EXPECT_EQ(recus.front(), uR"({"n":1})"_s);
    EXPECT_EQ(serveur.ClientsDirect(), 1);

    serveur.Diffuse(R"({"n":1})"); // nothing new: nothing sent
    serveur.Diffuse(R"({"n":2})");
    ASSERT_TRUE(WaitFor([&] { return recus.size() >= 2; }));
    // Had the repeated state been sent, it would stand between these two, so the exact list also
    // proves that it was not.
    EXPECT_EQ(recus, (QStringList{uR"({"n":1})"_s, uR"({"n":2})"_s}));

    // Only /ws is a live feed.
    QWebSocket ailleurs;
    bool ouvert = false;
    QObject::connect(&ailleurs, &QWebSocket::connected, [&] { ouvert = true; });
    ailleurs.open(QUrl(u"ws://127.0.0.1:%1/api/state"_s.arg(port)));
    // An upgrade request on a path the API does answer is turned down, and the first client keeps
    // its place.
    EXPECT_TRUE(WaitFor([&] { return ailleurs.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(serveur.ClientsDirect(), 1);

    client.close();
    EXPECT_TRUE(WaitFor([&] { return serveur.ClientsDirect() == 0; }));
}

// A live client says nothing but answers the pings: it stays while silent connections go.
TEST_F(LiveServeur, LiveClientsOutlastTheSilenceOfPlainConnections)
{
    TLiveConfig config;
    // The same limit applies to both connections, so what sets them apart is that QWebSocket
    // answers the server's pings by itself.
    config.inactiviteMs = 300;
    Demarre(config);
    QWebSocket client;
    client.open(QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(port)));
    ASSERT_TRUE(WaitFor([&] { return serveur.ClientsDirect() == 1; }));
    QTcpSocket muet;
    muet.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(WaitFor([&] { return muet.state() == QAbstractSocket::UnconnectedState; }));
    // The wait is meant to run out: it watches for the client to leave the connected state during
    // 1500 ms, five times the limit.
    EXPECT_FALSE(WaitFor([&] { return client.state() != QAbstractSocket::ConnectedState; }, 1500))
        << "five silences long";
    EXPECT_EQ(serveur.ClientsDirect(), 1);
}

TEST_F(LiveServeur, StoppingClosesEveryConnection)
{
    Demarre();
    QWebSocket client;
    client.open(QUrl(u"ws://127.0.0.1:%1/ws"_s.arg(port)));
    ASSERT_TRUE(WaitFor([&] { return serveur.ClientsDirect() == 1; }));
    QTcpSocket page;
    page.connectToHost(QHostAddress::LocalHost, port);
    // A live client counts among the connections too, so it and the plain socket make two.
    ASSERT_TRUE(WaitFor([&] { return serveur.Connexions() == 2; }));

    serveur.Arrete();
    EXPECT_FALSE(serveur.Actif());
    // Both ends must be told, the live client as well as the connection that has sent nothing.
    EXPECT_TRUE(WaitFor([&] {
        return client.state() == QAbstractSocket::UnconnectedState &&
               page.state() == QAbstractSocket::UnconnectedState;
    }));
    QTcpSocket apres;
    apres.connectToHost(QHostAddress::LocalHost, port);
    // This blocks without running the event loop, which is enough here because the system itself
    // refuses a port where nothing listens.
    EXPECT_FALSE(apres.waitForConnected(1000)) << "nothing listens any more";
}

TEST_F(LiveServeur, PortHeldByAnotherProgramIsAFailureWithItsReason)
{
    QTcpServer autre;
    // Another listener takes a free port and holds it, which makes the conflict certain.
    ASSERT_TRUE(autre.listen(QHostAddress::LocalHost, 0));
    TLiveConfig config;
    config.adresse = QHostAddress::LocalHost;
    config.port = autre.serverPort();
    // Calls the server directly, since the fixture's Demarre would replace the port with 0 and
    // avoid the conflict.
    EXPECT_FALSE(serveur.Demarre(config));
    EXPECT_FALSE(serveur.Actif());
    EXPECT_FALSE(serveur.Erreur().isEmpty());

    autre.close();
    // The same server object can be started again after a failure, and a successful start clears
    // the earlier reason.
    EXPECT_TRUE(serveur.Demarre(config)) << "free again: it listens";
    EXPECT_TRUE(serveur.Erreur().isEmpty());
}

} // namespace
