#pragma once

#include <QHostAddress>
#include <QImage>
#include <QString>

#include <optional>

struct TLiveParam;

// Where the results server listens and how a phone reaches it.

// The address of the setting: every interface when it is empty; nothing when it is not an IP
// address.
std::optional<QHostAddress> AdresseEcoute(const TLiveParam& param);
// What a phone opens, "http://HOST:PORT/": for every interface, the first IPv4 address of an
// interface that is up and not the loopback (the loopback when there is none).
QString AdressePage(const TLiveParam& param, quint16 port);

// The text as a QR code (medium error correction), black modules on white with the quiet zone of
// four modules, each module module pixels wide; a null image when the text does not fit.
QImage QrCode(const QString& texte, int module);
