/*
 * Checks a detached Ed25519 signature through OpenSSL: the key text is decoded and both sizes are
 * compared before OpenSSL sees any bytes, and a step that fails gives false.
 */
#include "shell/USignature.h"

#include <openssl/evp.h>

#include <memory>

bool SignatureValid(const QByteArray& data, const QByteArray& signature,
                    const QString& publicKeyBase64)
{
    const auto decoded = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // OpenSSL gets a raw pointer and PublicKeyBytes below, so a shorter key would be read past its
    // end.
    if (!decoded || decoded.decoded.size() != PublicKeyBytes || signature.size() != SignatureBytes)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(decoded.decoded.data()),
                                    PublicKeyBytes),
        &EVP_PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so the digest argument stays null and the whole message goes
    // into a single EVP_DigestVerify call.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Success is exactly 1; 0 and negative results both mean not valid.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            static_cast<std::size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(data.data()),
                            static_cast<std::size_t>(data.size())) == 1;
}
