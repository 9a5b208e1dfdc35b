/*
 * Turns the address setting into an address to listen on and into a URL to open, and draws a text
 * as a QR image. AdressePage reads the setting through AdresseEcoute, so the server and the URL
 * agree on its meaning.
 */
#include "live/ULiveReseau.h"

#include "support/USettings.h"

#include <QNetworkInterface>
#include <QPainter>

#include <qrencode.h>

#include <memory>

using namespace Qt::StringLiterals;

std::optional<QHostAddress> AdresseEcoute(const TLiveParam& param)
{
    const QString texte = param.Adresse.trimmed();
    if (texte.isEmpty())
        return QHostAddress(QHostAddress::Any);
    QHostAddress adresse;
    if (!adresse.setAddress(texte))
        return std::nullopt;
    return adresse;
}

namespace {

QString PremiereAdresseDuReseau()
{
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto drapeaux = interface.flags();
        // An interface can be enabled without a working link, so both flags are required.
        if (!drapeaux.testFlag(QNetworkInterface::IsUp) ||
            !drapeaux.testFlag(QNetworkInterface::IsRunning) ||
            drapeaux.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entree : interface.addressEntries())
            if (entree.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entree.ip().toString();
    }
    return u"127.0.0.1"_s;
}

} // namespace

QString AdressePage(const TLiveParam& param, quint16 port)
{
    const std::optional<QHostAddress> ecoute = AdresseEcoute(param);
    QString hote;
    if (!ecoute || *ecoute == QHostAddress(QHostAddress::Any))
        hote = PremiereAdresseDuReseau();
    else if (ecoute->protocol() == QAbstractSocket::IPv6Protocol)
        hote = u'[' + ecoute->toString() + u']';
    else
        hote = ecoute->toString();
    return u"http://%1:%2/"_s.arg(hote).arg(port);
}

QImage QrCode(const QString& texte, int module)
{
    const QByteArray octets = texte.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits. The library allocates the
    // code, so its own function must free it.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(octets.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || module < 1)
        return {};
    constexpr int Marge = 4;
    // A symbol 21 modules wide at 4 pixels each gives (21 + 8) * 4 = 116 pixels a side.
    const int cote = (code->width + 2 * Marge) * module;
    QImage image(cote, cote, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter peintre(&image);
    // There is one byte per module, row after row; only its lowest bit is the colour.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                peintre.fillRect((x + Marge) * module, (y + Marge) * module, module, module,
                                 Qt::black);
    return image;
}
