#include "datacitygml.h"

#include "cityxmlreader.h"
#include "factory.h"
#include "readbounds.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <model/metadata.h>

#include <basicGui/promptservice.h>

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/serializable.h>

#include <QDateTime>
#include <QFileInfo>

#include <cstring>

namespace datamodelCityGML {

namespace {

const QString abortedText = QStringLiteral("Aborted");

bool isGmlElement(const CityXmlReader& xml, const char* localName)
{
    return xml.name() == QLatin1String(localName) && xml.prefix() == QLatin1String("gml");
}

// The CityGML version of the root's schema location: the last path segment of its first part.
QString schemaVersion(const CityXmlReader& xml)
{
    const QString location
        = xml.attributes().value(QLatin1String("xsi:schemaLocation")).toString().simplified();
    const QStringList parts = location.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    const QString& first = parts.first();
    return first.mid(first.lastIndexOf(QLatin1Char('/')) + 1);
}

// Whether the content may hold an appearance: its bytes name one. Most city models have none,
// and are then not read twice.
bool mayHoldAppearances(const CityXmlContent& content)
{
    const char name[] = "appearance";
    const size_t length = sizeof name - 1;
    const char* const end = content.end();
    for (const char* at = content.begin(); size_t(end - at) >= length; ++at) {
        at = static_cast<const char*>(std::memchr(at, 'a', size_t(end - at)));
        if (!at || size_t(end - at) < length)
            return false;
        if (std::memcmp(at, name, length) == 0)
            return true;
    }
    return false;
}

} // namespace

DataCityGML::DataCityGML(domainGeometry3D::Project*)
{
}

DataCityGML::~DataCityGML()
{
    qDeleteAll(implicitReferences);
    for (ImplicitTemplate* geometry : qAsConst(implicitGeometries)) {
        qDeleteAll(geometry->surfaces);
        delete geometry;
    }
}

bool DataCityGML::checkCanceled(CityXmlReader& xml) const
{
    if (!progressCanceled())
        return false;
    xml.raiseError(abortedText);
    return true;
}

void DataCityGML::importFile(Factory* givenFactory, const QString& fileName,
    basic::ErrorCode& status, basic::IProgress* progress)
{
    currentContainer = nullptr;
    attributeContainer = nullptr;
    currentId.clear();
    currentType.clear();
    currentName.clear();
    qDeleteAll(implicitReferences);
    implicitReferences.clear();
    currentLod = -1;
    m_reference.reset();
    m_carrier.close();
    m_readingPrototype = false;
    m_uncarried = 0;
    m_textures = 0;
    factory = givenFactory;
    // A level of detail that was never chosen (a batch import) reads every level, as the
    // dialog's default does; otherwise every level section would be left out.
    if (factory->options.levelOfDetail < 0)
        factory->options.levelOfDetail = 4;
    status.reset();
    setProgress(progress);

    const QFileInfo info(fileName);
    if (!info.exists()) {
        progressError(tr("File [%1] does not exist.").arg(fileName));
        status = basic::ErrorCode(-1, tr("File does not exist."));
        popProgress();
        return;
    }
    CityXmlContent content;
    if (!content.open(fileName)) {
        progressError(tr("Could not open file [%1] for reading.").arg(fileName));
        status = basic::ErrorCode(-1, tr("Could not open file for reading."));
        popProgress();
        return;
    }
    if (!content.isNestingWithinLimit()) {
        progressError(basic::xmlDepthError());
        status = basic::ErrorCode(-3, basic::xmlDepthError());
        popProgress();
        return;
    }
    CityXmlReader xml(content);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("CityModel")) {
        basicGui::warning(nullptr, tr("Import CityGML"),
            tr("This is not a CityGML file") + QStringLiteral(":\n") + fileName);
        status = basic::ErrorCode(-2, tr("This is not a CityGML file"));
        popProgress();
        return;
    }
    const QString version = schemaVersion(xml);
    const QString baseName = info.fileName();
    progressMessage(tr("Starting import of file [%1] ...").arg(baseName));
    factory->startModel(tr("CityGML Model") + QStringLiteral(" [") + baseName + QLatin1Char(']'));
    model::MetaData& metaData = factory->model->getMetaData();
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
    metaData.setExportFileName(fileName);
    metaData.setExportFormatName(info.suffix());
    metaData.setExportFormatVersion(QStringLiteral("CityGML %1").arg(version));
    metaData.setExportCreated(info.lastModified());
    metaData.setExportCreatedBy(QString());
    currentContainer = factory->createRootContainer(basic::createGuid(), QStringLiteral("Root"));

    readReferenceSystem(fileName);
    factory->vertexTolerance = m_reference.vertexTolerance();
    reportGeographicCoordinates();
    // Appearances apply to the surfaces they target wherever they stand in the file; a global
    // appearance usually follows all city objects, so they are read before the walk.
    readAppearancesAhead(content);
    if (m_textures > 0)
        progressError(tr("Warning: %n parameterized texture(s) of the file are not applied: "
                         "surfaces take the colours of their X3D materials or of their CityGML "
                         "class.",
            nullptr, m_textures));

    progressMessage(tr("Reading geometry data from file [%1] ...").arg(fileName));
    while (!xml.atEnd()) {
        if (checkCanceled(xml))
            break;
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (isGmlElement(xml, "name")) {
            const QString name = xml.readElementText();
            if (!name.isEmpty())
                factory->rootContainer()->setName(name);
        } else if (xml.name() == QLatin1String("appearanceMember")) {
            xml.skipCurrentElement();
        } else if (xml.name() == QLatin1String("cityObjectMember")) {
            progressValue(xml.progress());
            readCityObjectMember(xml);
        } else if (xml.name() == QLatin1String("boundedBy")) {
            skipBoundedBy(xml);
        }
    }
    progressValue(1.0);
    if (xml.hasError()) {
        if (xml.stoppedByCaller() && xml.errorString() == abortedText) {
            progressMessage(tr("Import aborted!"));
            status = basic::ErrorCode(0, abortedText);
        } else {
            qDebug("<%s> ERROR: XML parse error in file [%s], %s, line %lld, column %lld, char "
                   "offset %lld!",
                Q_FUNC_INFO, qPrintable(fileName), qPrintable(xml.errorString()), xml.lineNumber(),
                xml.columnNumber(), xml.characterOffset());
            progressMessage(tr("ERROR: File could not be parsed correctly!"));
            status = basic::ErrorCode(-3, xml.errorString());
        }
        popProgress();
        return;
    }
    if (!implicitReferences.isEmpty()) {
        progressMessage(tr("Resolve implicit representations ..."));
        const int resolved = resolveImplicitRepresentations();
        progressMessage(tr("%1/%2 resolved.").arg(resolved).arg(implicitReferences.size()));
    }
    if (m_uncarried > 0)
        progressError(tr("Warning: %n point(s) of the file have no place in the reference system "
                         "%1 and stay as the file writes them.",
            nullptr, m_uncarried)
                          .arg(factory->options.referenceSystem));
    factory->updateGeometricElements(progress);
    if (const int beyond = factory->leaveOutBeyondSite())
        progressError(factory->beyondSiteMessage(beyond));
    progressMessage(tr("File imported."));
    status = basic::ErrorCode(1, QString());
    popProgress();
}

void DataCityGML::skipBoundedBy(CityXmlReader& xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("boundedBy"))
            return;
    }
}

void DataCityGML::readReferenceSystem(const QString& fileName)
{
    m_reference = readCoordinateReference(fileName);
    const QString& target = factory->options.referenceSystem;
    // A file that names no system is taken in the one its import was told.
    const QString source = m_reference.source() == CoordinateReference::Source::Name
        ? m_reference.srsName()
        : (m_reference.srsName().isEmpty() ? factory->options.fileReferenceSystem : QString());
    if (target.isEmpty() || source.isEmpty() || CoordinateReference::projName(source) == target)
        return;
    if (!m_carrier.open(source, target)) {
        progressError(tr("Warning: the coordinates of the file (%1) have no way into the "
                         "project's reference system %2; they are taken as they stand.")
                          .arg(source, target));
        return;
    }
    m_reference.carriedIntoMetres();
    progressMessage(tr("The coordinates of the file (%1) are carried into the reference system "
                       "%2.")
                        .arg(source, target));
}

void DataCityGML::reportGeographicCoordinates()
{
    if (!m_reference.isGeographic())
        return;
    const QString basis = m_reference.source() == CoordinateReference::Source::Name
        ? m_reference.srsName()
        : tr("by the range of the coordinates");
    progressError(tr("Warning: the coordinates of the file are geographic (%1): latitude and "
                     "longitude in degrees, heights in metres. They are taken as they stand, "
                     "with vertices merged within the angle of 0.01 mm on the earth.")
                      .arg(basis));
}

void DataCityGML::readAppearancesAhead(const CityXmlContent& content)
{
    if (!mayHoldAppearances(content))
        return;
    CityXmlReader xml(content);
    while (!xml.atEnd()) {
        if (checkCanceled(xml))
            return;
        xml.readNext();
        if (xml.isStartElement()
            && (xml.name() == QLatin1String("appearanceMember")
                || xml.name() == QLatin1String("appearance")))
            readAppearance(xml);
    }
}

} // namespace datamodelCityGML
