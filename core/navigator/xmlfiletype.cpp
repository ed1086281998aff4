/*
 * Tells what kind of data an XML file holds from its root element, with a version where the format
 * states one. The file is streamed, and just one format is read beyond the root, up to its
 * "SaveVersion" element. The results go out through two reference parameters; a root that is not
 * in the list is reported under its own local name.
 */
#include "projectbase.h"

#include <QFile>
#include <QXmlStreamReader>

namespace velmarCore {

namespace {

// The namespace of the MS Project XML exchange format.
const QString msProjectNamespace = QStringLiteral("http://schemas.microsoft.com/project");

// The attribute is looked up with its literal "xsi:" prefix. Versions are tried from the newest
// down, so a location naming both "citygml/2.0" and "citygml/1.0" gives "2.0"; with no match the
// result is empty.
QString cityGmlVersion(const QXmlStreamAttributes& attributes)
{
    const QString location = attributes.value(QStringLiteral("xsi:schemaLocation")).toString();
    for (const char* version : {"3.0", "2.0", "1.0"}) {
        if (location.contains(QStringLiteral("citygml/") + QLatin1String(version)))
            return QString::fromLatin1(version);
    }
    return QString();
}

// Reads on from the root to the first "SaveVersion"; the version stays when there is none.
void readMsProjectVersion(QXmlStreamReader& reader, QString& version)
{
    // atEnd() is also true after a parse error, so a damaged file ends the loop as well.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("SaveVersion")) {
            version = reader.readElementText();
            return;
        }
    }
}

} // namespace

// A file that cannot be opened, or that has no root element, leaves type and version as the caller
// passed them.
void ProjectBase::detectXmlFileType(const QString& path, QString& type, QString& version)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&file);
    if (!reader.readNextStartElement())
        return;
    // Refers to the reader's own data, so it has to be compared before the reader moves on.
    const QStringRef name = reader.qualifiedName();
    const QXmlStreamAttributes attributes = reader.attributes();
    if (name == QLatin1String("LandXML")) {
        type = QStringLiteral("LandXML");
        version = attributes.value(QStringLiteral("version")).toString();
    } else if (reader.name() == QLatin1String("CityModel")) {
        // The branch tests the local name, so "core:CityModel" matches just as "CityModel" does.
        type = QStringLiteral("CityGML");
        version = cityGmlVersion(attributes);
    } else if (name == QLatin1String("Project")) {
        // "Project" is a common root name, so the namespace decides; with another one, type and
        // version stay as passed.
        if (reader.namespaceUri() == msProjectNamespace) {
            type = QStringLiteral("MSProject");
            readMsProjectVersion(reader, version);
        }
    } else if (name == QLatin1String("LPXFData")) {
        type = QStringLiteral("Tilos");
        version.clear();
    } else if (name == QLatin1String("MainManager")) {
        type = QStringLiteral("iTWOEquipment");
        version.clear();
    } else if (name == QLatin1String("AX_Bestandsdatenauszug")) {
        type = QStringLiteral("AlkisXML");
        version.clear();
    } else if (name == QLatin1String("billofquantities") || name == QLatin1String("boqExport")) {
        type = QStringLiteral("VelmarBoQ");
        version.clear();
    } else {
        type = reader.name().toString();
        version.clear();
    }
}

} // namespace velmarCore
