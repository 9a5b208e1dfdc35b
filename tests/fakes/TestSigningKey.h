/*
 * Generates an Ed25519 key pair through OpenSSL and gives out its public half as text and
 * signatures over messages, while the private half stays inside the object.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

// An Ed25519 key pair made for one test: signs like the publisher, its public key as the
// program's setting expects it (base64 of the 32 raw bytes).
class TTestSigningKey
{
public:
    TTestSigningKey()
        : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free)
    {
        // Key generation reports failure with a null pointer; throwing here lets the other methods
        // use key_ unchecked.
        if (!key_)
            throw std::runtime_error("no Ed25519 key");
    }

    QString PublicKey() const
    {
        QByteArray raw(32, '\0');
        // In and out: the buffer's capacity before the call, the length written after it.
        std::size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &size);
        return QString::fromLatin1(raw.toBase64());
    }

    QByteArray Sign(const QByteArray& message) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                              &EVP_MD_CTX_free);
        // Ed25519 hashes the message itself, so no digest is named and the one-shot EVP_DigestSign
        // does the work.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
        QByteArray signature(64, '\0');
        std::size_t size = signature.size();
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.data()),
                       static_cast<std::size_t>(message.size()));
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};
