/*
 * Holds what is known of a project file and converts it to and from a map. The setters and
 * setFromDatabaseProject fill the fields, and toVariantMap writes them out as plain values. The
 * way back is narrower: fromVariantMap takes only the descriptive texts and the saved timestamp,
 * so file name, identifiers and cloud account have to be set by their own methods. The cloud
 * password is stored masked by setCloudAccount, and only getCloudPassword turns it back.
 */
#include "navigatorprojectinfo.h"

#include "maptext.h"

#include <domainRdbms/datardbms.h>

#include <QByteArray>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>

namespace domainBim {

namespace {

// Both map methods share these texts, so a changed text would make fromVariantMap miss the value
// in maps written before the change.
const QString KeyFileName = QStringLiteral("FileName");
const QString KeyId = QStringLiteral("ID");
const QString KeyProjectRecId = QStringLiteral("ProjectRecID");
const QString KeyVariantRecId = QStringLiteral("VariantRecID");
const QString KeyVersionNumber = QStringLiteral("VersionNumber");
const QString KeyNumberCode = QStringLiteral("NumberCode");
const QString KeyShortDescription = QStringLiteral("ShortDescription");
const QString KeyLongDescription = QStringLiteral("LongDescription");
const QString KeySavedWithVersion = QStringLiteral("SavedWithVersion");
const QString KeySavedBy = QStringLiteral("SavedBy");
const QString KeySavedTimestamp = QStringLiteral("SavedTimestamp");
const QString KeyThumbData = QStringLiteral("ThumbData");
const QString KeyErrorMessage = QStringLiteral("ErrorMessage");
const QString KeyCloudUrl = QStringLiteral("CloudUrl");
const QString KeyCloudUser = QStringLiteral("CloudUser");
const QString KeyCloudPassword = QStringLiteral("CloudPassword");

// The cloud password is kept masked with a key drawn once per process, so that neither memory
// dumps of the record nor its map form show the clear text.
const QByteArray& passwordKey()
{
    // The lambda runs once, at the first call, and fills 16 words of 4 bytes, a key of 64 bytes.
    // Later calls must return the same bytes or unmasking would fail; for the same reason a masked
    // password cannot be read back in another process.
    static const QByteArray key = [] {
        std::array<quint32, 16> words;
        QRandomGenerator::system()->fillRange(words.data(), int(words.size()));
        return QByteArray(reinterpret_cast<const char*>(words.data()), int(sizeof(words)));
    }();
    return key;
}

// XOR with the same key undoes itself, so this one function both masks and unmasks. The key
// repeats for longer input: byte 64 meets key byte 0 again. The array is taken by value, so the
// caller's bytes stay unchanged.
QByteArray masked(QByteArray bytes)
{
    const QByteArray& key = passwordKey();
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes.at(i) ^ key.at(i % key.size()));
    return bytes;
}

// QString treats null and empty text as equal, so setting an empty text leaves a null field null.
void assignChanged(QString& field, const QString& text)
{
    if (field != text)
        field = text;
}

} // namespace

// A null identifier becomes empty text instead of a row of zeros; others are written in upper case
// without braces, 36 characters long.
QString uuidToString(const QUuid& uuid)
{
    if (uuid.isNull())
        return QString();
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

NavigatorProjectInfo::~NavigatorProjectInfo() = default;

bool NavigatorProjectInfo::operator==(const NavigatorProjectInfo& other) const
{
    if (this == &other)
        return true;
    // The passwords are compared in masked form, which works because the key is fixed for the
    // process: equal passwords give equal masked texts.
    return m_fileName == other.m_fileName && m_id == other.m_id
        && m_projectRecId == other.m_projectRecId && m_variantRecId == other.m_variantRecId
        && m_variantNumber == other.m_variantNumber && m_numberCode == other.m_numberCode
        && m_shortDescription == other.m_shortDescription
        && m_longDescription == other.m_longDescription
        && m_savedWithVersion == other.m_savedWithVersion && m_savedBy == other.m_savedBy
        && m_savedTimestamp == other.m_savedTimestamp && m_thumbData == other.m_thumbData
        && m_errorMessage == other.m_errorMessage && m_cloudUrl == other.m_cloudUrl
        && m_cloudUser == other.m_cloudUser && m_cloudPassword == other.m_cloudPassword;
}

void NavigatorProjectInfo::setFileName(const QString& fileName)
{
    assignChanged(m_fileName, fileName);
}

void NavigatorProjectInfo::setProjectID(const QString& id)
{
    assignChanged(m_id, id);
}

void NavigatorProjectInfo::setNumberCode(const QString& numberCode)
{
    assignChanged(m_numberCode, numberCode);
}

void NavigatorProjectInfo::setShortDescription(const QString& shortDescription)
{
    assignChanged(m_shortDescription, shortDescription);
}

void NavigatorProjectInfo::setLongDescription(const QString& longDescription)
{
    assignChanged(m_longDescription, longDescription);
}

void NavigatorProjectInfo::setThumbData(const QString& thumbData)
{
    assignChanged(m_thumbData, thumbData);
}

void NavigatorProjectInfo::setErrorMessage(const QString& errorMessage)
{
    assignChanged(m_errorMessage, errorMessage);
}

void NavigatorProjectInfo::setRecordIDs(
    const QUuid& projectRecId, const QUuid& variantRecId, int variantNumber, int versionNumber)
{
    m_projectRecId = projectRecId;
    m_variantRecId = variantRecId;
    m_variantNumber = variantNumber;
    m_versionNumber = versionNumber;
}

// With no database, a closed one or no active project, the identifiers already held stay as they
// are. Otherwise they are replaced together, with 1 as the version number.
void NavigatorProjectInfo::setFromDatabaseProject(const domainRdbms::DataRDBMS* database)
{
    if (!database || !database->isOpen())
        return;
    const domainRdbms::ActiveProject* active = database->getActiveProject();
    if (!active)
        return;
    setRecordIDs(active->project.RecID, active->variant.RecID, active->variant.VariantNumber, 1);
}

void NavigatorProjectInfo::setCloudAccount(
    const QUrl& url, const QString& user, const QString& password)
{
    m_cloudUrl = url;
    m_cloudUser = user;
    // Masked bytes can take any value, so Base64 turns them into plain ASCII that fits a QString.
    // A password of six ASCII letters gives 6 masked bytes and 8 stored characters. An empty
    // password stays empty, which getCloudPassword tests for.
    m_cloudPassword = password.isEmpty()
        ? QString()
        : QString::fromLatin1(masked(password.toUtf8()).toBase64());
}

QString NavigatorProjectInfo::getProjectDirectory() const
{
    if (m_fileName.isEmpty())
        return QString();
    // A relative file name is resolved against the current directory of the process.
    return QFileInfo(m_fileName).absolutePath();
}

QString NavigatorProjectInfo::getProjectName() const
{
    if (m_fileName.isEmpty())
        return QString();
    // Cuts only the last suffix: "house.v2.xml" gives "house.v2".
    return QFileInfo(m_fileName).completeBaseName();
}

// Undoes the steps of setCloudAccount in reverse order: Base64, then the mask, then UTF-8.
QString NavigatorProjectInfo::getCloudPassword() const
{
    if (m_cloudPassword.isEmpty())
        return QString();
    return QString::fromUtf8(masked(QByteArray::fromBase64(m_cloudPassword.toLatin1())));
}

QVariantMap NavigatorProjectInfo::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(KeyShortDescription, m_shortDescription);
    map.insert(KeyLongDescription, m_longDescription);
    map.insert(KeyErrorMessage, m_errorMessage);
    map.insert(KeyNumberCode, m_numberCode);
    map.insert(KeySavedWithVersion, m_savedWithVersion);
    map.insert(KeySavedBy, m_savedBy);
    // Written as ISO text in whole seconds, the form that fromVariantMap parses; a fraction of a
    // second is not kept.
    map.insert(KeySavedTimestamp,
        m_savedTimestamp.isNull() ? QString() : m_savedTimestamp.toString(Qt::ISODate));
    map.insert(KeyThumbData, m_thumbData);
    map.insert(KeyFileName, m_fileName);
    map.insert(KeyId, m_id);
    map.insert(KeyProjectRecId, uuidToString(m_projectRecId));
    map.insert(KeyVariantRecId, uuidToString(m_variantRecId));
    map.insert(KeyVersionNumber, m_versionNumber);
    map.insert(KeyCloudUrl, m_cloudUrl);
    map.insert(KeyCloudUser, m_cloudUser);
    // Goes out masked, as it is stored.
    map.insert(KeyCloudPassword, m_cloudPassword);
    basic::removeKeys(map, excludeKeys);
    return map;
}

// Works in two passes, first checking every value it would read and then assigning, so that a
// refusal leaves the record untouched. A map with a good ShortDescription but a list under SavedBy
// gives false, and the description is not taken over either.
bool NavigatorProjectInfo::fromVariantMap(const QVariantMap& map)
{
    struct Readable
    {
        const QString& key;
        QString NavigatorProjectInfo::*field;
    };
    // Pairs each key with the member it fills, and both passes run over this table, so a further
    // text field needs just one more row to be checked and assigned.
    static const Readable texts[] = {
        {KeyShortDescription, &NavigatorProjectInfo::m_shortDescription},
        {KeyLongDescription, &NavigatorProjectInfo::m_longDescription},
        {KeyErrorMessage, &NavigatorProjectInfo::m_errorMessage},
        {KeyNumberCode, &NavigatorProjectInfo::m_numberCode},
        {KeySavedWithVersion, &NavigatorProjectInfo::m_savedWithVersion},
        {KeySavedBy, &NavigatorProjectInfo::m_savedBy},
        {KeyThumbData, &NavigatorProjectInfo::m_thumbData},
    };

    bool found = false;
    for (const Readable& readable : texts) {
        const auto it = map.constFind(readable.key);
        if (it == map.constEnd())
            continue;
        if (!isTextValue(it.value()))
            return false;
        found = true;
    }
    // Handled apart from the table because its field is a QDateTime, not a QString.
    const auto timestamp = map.constFind(KeySavedTimestamp);
    if (timestamp != map.constEnd()) {
        if (!isTextValue(timestamp.value()))
            return false;
        found = true;
    }
    // A map with none of the readable keys counts as no record, even when it holds others such as
    // FileName or ID.
    if (!found)
        return false;

    for (const Readable& readable : texts) {
        const auto it = map.constFind(readable.key);
        // Keys that are absent leave their fields at the present value, so a partial map updates
        // only what it names.
        if (it != map.constEnd())
            this->*readable.field = it.value().toString();
    }
    // Text that is not an ISO date gives an invalid timestamp, not a refusal; the empty text
    // written for a null timestamp thus comes back as null.
    if (timestamp != map.constEnd())
        m_savedTimestamp = QDateTime::fromString(timestamp.value().toString(), Qt::ISODate);
    return true;
}

} // namespace domainBim
