#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures of published files.
constexpr int SignatureBytes = 64;
constexpr int PublicKeyBytes = 32;

// True only when the detached signature is valid for the data under the public key (base64 of
// its 32 raw bytes). A malformed key or signature is simply not valid.
bool SignatureValid(const QByteArray& data, const QByteArray& signature,
                    const QString& publicKeyBase64);
