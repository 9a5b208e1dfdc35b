#pragma once

#include "fakes/WaitFor.h"

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

// One HTTP exchange with a server of this process, as raw bytes so that odd request lines reach
// it as written: the status, the headers and the body of the answer (status 0: no answer).
struct TReponseHttp
{
    int statut = 0;
    QByteArray entetes; // one "name: value" per line, names in lower case
    QByteArray corps;

    QByteArray Entete(const QByteArray& nom) const
    {
        for (const QByteArray& ligne : entetes.split('\n'))
            if (ligne.startsWith(nom.toLower() + ':'))
                return ligne.mid(nom.size() + 1).trimmed();
        return {};
    }
};

inline TReponseHttp EchangeHttp(quint16 port, const QByteArray& requete, int delaiMs = 5000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, delaiMs))
        return {};
    socket.write(requete);
    QByteArray recu;
    TReponseHttp reponse;
    const auto complet = [&] {
        recu += socket.readAll();
        const qsizetype fin = recu.indexOf("\r\n\r\n");
        if (fin < 0)
            return socket.state() != QAbstractSocket::ConnectedState;
        const QList<QByteArray> lignes = recu.left(fin).split('\n');
        reponse.statut = lignes.value(0).split(' ').value(1).toInt();
        reponse.entetes.clear();
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const QByteArray ligne = lignes[i].trimmed();
            const qsizetype deuxPoints = ligne.indexOf(':');
            reponse.entetes += ligne.left(deuxPoints).toLower() + ligne.mid(deuxPoints) + '\n';
        }
        const qsizetype longueur = reponse.Entete("content-length").toLongLong();
        reponse.corps = recu.mid(fin + 4);
        return reponse.corps.size() >= longueur ||
               socket.state() != QAbstractSocket::ConnectedState;
    };
    if (!WaitFor(complet, delaiMs))
        return {};
    return reponse;
}

inline TReponseHttp GetHttp(quint16 port, const QByteArray& chemin, const QByteArray& entetes = {})
{
    return EchangeHttp(port,
                       "GET " + chemin + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + entetes + "\r\n");
}
