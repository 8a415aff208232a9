#pragma once

#include <QByteArray>
#include <QString>

namespace core
{

// A secret known only by its salted, iterated SHA-256 digest (as hex).
class SecretDigest
{
public:
    SecretDigest(QByteArray salt, QByteArray digestHex, int rounds);

    // The whole typed text against the secret: exact, letter case and spaces count.
    bool matches(const QString& typed) const;

    static QByteArray digestOf(const QByteArray& salt, const QByteArray& secret, int rounds);

private:
    QByteArray m_salt;
    QByteArray m_digestHex;
    int m_rounds;
};

SecretDigest AccessPassword();
SecretDigest ServiceCode();

} // namespace core
