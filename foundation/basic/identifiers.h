#pragma once

#include <QCryptographicHash>
#include <QString>
#include <QUuid>

#include <array>
#include <string>

namespace basic {

// GUID texts are 36 characters, 8-4-4-4-12 hexadecimal digits with dashes and without braces.
// IFC GlobalIds are the 22-character compressed form of the same 128 bits.

// A new random UUID as lower-case GUID text.
QString createGuid();
// The identifier every new object, view, material or model gets.
QString createId();
// GUID text with optional braces and optional dashes, in either case.
bool isGuid(const QString& text);
// 22 characters of the IFC GlobalId alphabet.
bool isIfcGuid(const QString& text);

// The GlobalId of a GUID text. A text that is no GUID (or the all-zero GUID) comes back
// unchanged when it is 22 characters long, as it is then taken to be a GlobalId already;
// any other such text gives an empty text.
QString toIfcGuid(const QString& guid);
QString toIfcGuid(const QUuid& uuid);
QString createIfcGuid();

// New GlobalIds for a writer that needs many (an IFC export): the 22 characters of random
// UUIDs (version 4, as createIfcGuid makes them) from a fast generator that each source seeds
// once, at its first id, from the system's random source. Two of its ids are as unlikely to
// be equal as two UUIDs; a writer that must never repeat one still checks them.
class IfcGuidSource
{
public:
    std::string next();

private:
    std::array<quint64, 4> m_state {};
    bool m_seeded = false;
};
// The upper-case GUID text of a GlobalId, or an empty text when it is not one.
QString fromIfcGuid(const QString& ifcGuid);
// "ID" followed by the GUID text: a valid XML identifier made from a GlobalId.
QString ifcGuidToXmlId(const QString& ifcGuid);

// n random lower-case hexadecimal characters; empty for n <= 0.
QString randomId(int n);
// A stable GUID-shaped text derived from the SHA-1 digest of the text.
QString hashToGuid(const QString& text);
// A SHA-1 or SHA-256 digest in hexadecimal.
bool isHashHex(const QString& text);
// 64 hexadecimal characters.
bool isSha256Hex(const QString& text);
// Folds the Latin-1 bytes of a text into 32 bits (multiplier 37).
quint32 stringHash37(const QString& text);
// Folds the MD5 digest of a text's Latin-1 bytes into 16 bits, for short generated names.
quint16 shortHash(const QString& text);

// The stored form of a password: lower-case hexadecimal digest and the salt it was made with.
struct PasswordDigest
{
    QString digest;
    QString salt;
};

// Digest of the salt followed by the hexadecimal digest of the password. An empty salt is
// replaced by a new random one of 64 characters; an empty password gives two empty texts.
PasswordDigest hashPassword(
    const QString& password, const QString& salt, QCryptographicHash::Algorithm algorithm);
// Raw digest of (previous digest, password, salt), repeated `iterations` times.
PasswordDigest hashPasswordIterated(const QString& password, const QString& salt,
    QCryptographicHash::Algorithm algorithm, int iterations);
// Verifies a password against a stored 40-character SHA-1 digest of either form above.
bool checkPassword(const QString& password, const QString& storedDigest, const QString& salt);

} // namespace basic
