#include "core/access/SecretDigest.h"

#include "core/access/BuildSecrets.h"

#include <QCryptographicHash>

namespace core
{

SecretDigest::SecretDigest(QByteArray salt, QByteArray digestHex, int rounds)
    : m_salt(std::move(salt))
    , m_digestHex(std::move(digestHex))
    , m_rounds(rounds)
{
}

bool SecretDigest::matches(const QString& typed) const
{
    return digestOf(m_salt, typed.toUtf8(), m_rounds) == m_digestHex;
}

QByteArray SecretDigest::digestOf(const QByteArray& salt, const QByteArray& secret, int rounds)
{
    QByteArray digest = QCryptographicHash::hash(salt + secret, QCryptographicHash::Sha256).toHex();
    for (int round = 2; round <= rounds; ++round)
        digest = QCryptographicHash::hash(salt + digest, QCryptographicHash::Sha256).toHex();
    return digest;
}

SecretDigest AccessPassword()
{
    return SecretDigest(SecretSalt, AccessPasswordDigest, SecretDigestRounds);
}

SecretDigest ServiceCode()
{
    return SecretDigest(SecretSalt, ServiceCodeDigest, SecretDigestRounds);
}

} // namespace core
