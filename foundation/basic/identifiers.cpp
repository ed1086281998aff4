/*
 * Makes and converts identifiers and computes digests. GUID text and the 22-character GlobalId are
 * two spellings of the same 16 bytes: writeIfcGuid() packs the bytes for toIfcGuid(),
 * createIfcGuid() and IfcGuidSource::next(), and fromIfcGuid() unpacks them. The hash functions
 * turn text into ids or small numbers. checkPassword() recomputes a digest with the stored salt
 * through the same two functions that make one, so a change to either of them invalidates the
 * digests already stored.
 */
#include "identifiers.h"

#include "filenumbers.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstring>

namespace basic {

namespace {

// A character's position is its digit value in base 64: '0' is 0, 'A' 10, 'a' 36, '_' 62 and '$'
// 63. Both directions of the conversion rely on this order.
const char ifcAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

// Characters of each group of a GlobalId: one byte as 2 characters, then five 24-bit groups.
constexpr int ifcGroupLengths[6] = {2, 4, 4, 4, 4, 4};
constexpr int ifcGroupBytes[6] = {1, 3, 3, 3, 3, 3};

// Only called for characters that passed isIfcGuid().
quint32 ifcDigitValue(QChar c)
{
    // strchr() also finds the terminating zero, so a character outside Latin-1, which toLatin1()
    // turns into 0, would give 64 and spill into the next digit.
    const char* found = std::strchr(ifcAlphabet, c.toLatin1());
    return found ? quint32(found - ifcAlphabet) : 0;
}

bool equalInConstantTime(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all characters instead of stopping at the first mismatch, so
    // the time taken does not tell how much of the text matched.
    ushort difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= a.at(i).unicode() ^ b.at(i).unicode();
    return difference == 0;
}

} // namespace

QString createGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString createId()
{
    return createGuid();
}

bool isGuid(const QString& text)
{
    // The pattern treats the two braces as independent, so an opening one without its partner is
    // turned away first.
    if (text.startsWith(QLatin1Char('{')) && !text.endsWith(QLatin1Char('}')))
        return false;
    static const QRegularExpression pattern(
        QStringLiteral("\\A[{]?[0-9A-F]{8}[-]?([0-9A-F]{4}[-]?){3}[0-9A-F]{12}[}]?\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(text).hasMatch();
}

bool isIfcGuid(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A[0-9a-zA-Z_$]{22}\\z"));
    return pattern.match(text).hasMatch();
}

namespace {

// The 22 characters of the 16 bytes of a UUID in RFC 4122 order (the 32-bit and two 16-bit
// fields big-endian, then the 8 final bytes).
void writeIfcGuid(const quint8* bytes, char* out)
{
    int byteIndex = 0;
    for (int group = 0; group < 6; ++group) {
        quint32 value = 0;
        for (int i = 0; i < ifcGroupBytes[group]; ++i)
            value = (value << 8) | bytes[byteIndex++];
        // Most significant digit first. Three bytes fill four digits exactly; the single first
        // byte leaves its leading digit at 0 to 3, as 0xFF is 3 * 64 + 63 and becomes "3$".
        for (int digit = ifcGroupLengths[group] - 1; digit >= 0; --digit)
            *out++ = ifcAlphabet[(value >> (6 * digit)) & 63];
    }
}

// The 22 characters of a UUID that is not null.
QString ifcGuidOf(const QUuid& uuid)
{
    const QByteArray bytes = uuid.toRfc4122();
    char text[22];
    writeIfcGuid(reinterpret_cast<const quint8*>(bytes.constData()), text);
    return QString::fromLatin1(text, 22);
}

quint64 rotateLeft(quint64 value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

} // namespace

QString toIfcGuid(const QString& guid)
{
    // QUuid is null for a text it cannot parse as well as for the all-zero GUID, so both take the
    // branch below.
    const QUuid uuid(guid);
    if (uuid.isNull())
        return guid.size() == 22 ? guid : QString();
    return ifcGuidOf(uuid);
}

QString toIfcGuid(const QUuid& uuid)
{
    // A null UUID becomes a text of 38 characters with its braces, so the result is empty.
    return toIfcGuid(uuid.toString());
}

QString createIfcGuid()
{
    // A new UUID is never null (its version bits are set).
    return ifcGuidOf(QUuid::createUuid());
}

std::string IfcGuidSource::next()
{
    // xoshiro256**, whose state must not be all zero.
    while (!m_seeded) {
        QRandomGenerator::system()->fillRange(m_state.data(), m_state.size());
        m_seeded = (m_state[0] | m_state[1] | m_state[2] | m_state[3]) != 0;
    }
    quint8 bytes[16];
    for (int half = 0; half < 2; ++half) {
        const quint64 value = rotateLeft(m_state[1] * 5, 7) * 9;
        // Taken before the XOR steps change m_state[1]. Those steps work on values already updated
        // by the ones before them, so their order is part of the generator.
        const quint64 shifted = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= shifted;
        m_state[3] = rotateLeft(m_state[3], 45);
        // Bytes are taken by shifting, lowest first, so they do not depend on the byte order of
        // the machine.
        for (int i = 0; i < 8; ++i)
            bytes[half * 8 + i] = quint8(value >> (8 * i));
    }
    // The version (4, random) and the variant (RFC 4122) of a random UUID.
    bytes[6] = quint8((bytes[6] & 0x0F) | 0x40);
    // Forces the top two bits to 10, so 0xFF becomes 0xBF.
    bytes[8] = quint8((bytes[8] & 0x3F) | 0x80);
    std::string text(22, '0');
    writeIfcGuid(bytes, &text[0]);
    return text;
}

QString fromIfcGuid(const QString& ifcGuid)
{
    if (!isIfcGuid(ifcGuid))
        return QString();

    quint8 bytes[16];
    int position = 0;
    int byteIndex = 0;
    for (int group = 0; group < 6; ++group) {
        // Reverses writeIfcGuid(): "3$" gives 255 and the byte FF. A first group above that loses
        // its high bits, so "40" (256) gives 00, just as "00" does.
        quint32 value = 0;
        for (int i = 0; i < ifcGroupLengths[group]; ++i)
            value = value * 64 + ifcDigitValue(ifcGuid.at(position++));
        // The first group can hold up to 12 bits; only its low byte is kept.
        for (int i = ifcGroupBytes[group] - 1; i >= 0; --i)
            bytes[byteIndex++] = quint8(value >> (8 * i));
    }

    // The first three fields are big-endian in the bytes, matching the order that toRfc4122()
    // delivers.
    const uint data1 = plainFromBigEndian<quint32>(bytes);
    const uint data2 = plainFromBigEndian<quint16>(bytes + 4);
    const uint data3 = plainFromBigEndian<quint16>(bytes + 6);
    return QString::asprintf("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", data1, data2,
        data3, bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14],
        bytes[15]);
}

QString ifcGuidToXmlId(const QString& ifcGuid)
{
    // An XML identifier must not start with a digit, which GUID text may do. A text that is no
    // GlobalId gives just "ID".
    return QStringLiteral("ID") + fromIfcGuid(ifcGuid);
}

QString randomId(int n)
{
    if (n <= 0)
        return QString();
    QString result;
    // Each UUID adds 32 characters, so n = 40 takes two of them and cuts the rest off.
    while (result.size() < n)
        result += QUuid::createUuid().toString(QUuid::Id128);
    return result.left(n);
}

QString hashToGuid(const QString& text)
{
    QString hex = QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(32));
    // Inserted from the back, so that a dash does not shift the positions still to come.
    for (int position : {20, 16, 12, 8})
        hex.insert(position, QLatin1Char('-'));
    return hex;
}

bool isHashHex(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A([0-9A-Fa-f]{2}){20,}\\z"));
    // The pattern accepts 20 or more pairs; the length test narrows that to the two digest sizes.
    return (text.size() == 40 || text.size() == 64) && pattern.match(text).hasMatch();
}

bool isSha256Hex(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A([0-9A-Fa-f]{2}){32}\\z"));
    return text.size() == 64 && pattern.match(text).hasMatch();
}

quint32 stringHash37(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    quint32 h = 0;
    for (const char c : bytes) {
        if (c == '\0')
            break;
        // "AB" gives 65 * 37 + 66 = 2471. The product wraps at 32 bits first, so the modulo only
        // turns 4294967295 into 0.
        h = (h * 37u + quint8(c)) % 4294967295u;
    }
    return h;
}

quint16 shortHash(const QString& text)
{
    const QByteArray hex
        = QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex();
    quint32 h = 0;
    // Folds the character codes of the hexadecimal digits, not their values; the modulo keeps h
    // small enough that the product cannot overflow.
    for (const char c : hex)
        h = (h * 5u + quint8(c)) % 65536u;
    return quint16(h);
}

PasswordDigest hashPassword(
    const QString& password, const QString& salt, QCryptographicHash::Algorithm algorithm)
{
    if (password.isEmpty())
        return {};
    // The caller has to store the returned salt with the digest, as a random one cannot be derived
    // again.
    const QString usedSalt = salt.isEmpty() ? randomId(64) : salt;
    // The password's digest enters the second hash as lower-case hexadecimal text, not as raw
    // bytes.
    const QByteArray passwordHex = QCryptographicHash::hash(password.toUtf8(), algorithm).toHex();
    const QByteArray digest
        = QCryptographicHash::hash(usedSalt.toUtf8() + passwordHex, algorithm).toHex();
    return {QString::fromLatin1(digest), usedSalt};
}

PasswordDigest hashPasswordIterated(const QString& password, const QString& salt,
    QCryptographicHash::Algorithm algorithm, int iterations)
{
    if (password.isEmpty())
        return {};
    const QString usedSalt = salt.isEmpty() ? randomId(64) : salt;
    const QByteArray tail = password.toUtf8() + usedSalt.toUtf8();
    QByteArray digest;
    // The first round hashes only password and salt, as digest is still empty; later rounds put
    // the previous raw digest in front. With no iterations the digest stays empty.
    for (int i = 0; i < iterations; ++i)
        digest = QCryptographicHash::hash(digest + tail, algorithm);
    return {QString::fromLatin1(digest.toHex()), usedSalt};
}

bool checkPassword(const QString& password, const QString& storedDigest, const QString& salt)
{
    // An empty salt must stop here: the hash functions would replace it with a random one.
    if (password.isEmpty() || storedDigest.isEmpty() || salt.isEmpty())
        return false;
    // Only SHA-1 digests are verified; a 64-character SHA-256 digest is recognised elsewhere
    // but always rejected here.
    if (storedDigest.size() != 40)
        return false;
    // The single-pass form is tried first, being far cheaper than the 8192 rounds. That count has
    // to equal the one used when the digest was made.
    if (equalInConstantTime(
            hashPassword(password, salt, QCryptographicHash::Sha1).digest, storedDigest))
        return true;
    return equalInConstantTime(
        hashPasswordIterated(password, salt, QCryptographicHash::Sha1, 8192).digest, storedDigest);
}

} // namespace basic
