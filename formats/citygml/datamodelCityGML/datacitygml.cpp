/*
 * Drives the import of one CityGML file: it checks the file, starts a model in the factory,
 * settles the reference system and then walks the city model element by element. Appearances reach
 * the object through a callback of the XML reader, not through the walk. When a polygon turns out
 * to have been read before the material that targets it, the model tree is thrown away and the
 * same content is walked once more with the materials known. Implicit geometry is resolved only
 * after the last walk, when its prototypes have been read.
 */
#include "datacitygml.h"

#include "cityxmlreader.h"
#include "factory.h"
#include "readbounds.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <model/element.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/repository.h>

#include <basicGui/promptservice.h>

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/serializable.h>

#include <QDateTime>
#include <QFileInfo>

#include <string_view>
#include <unordered_map>

namespace datamodelCityGML {

namespace {

// Serves both as the error raised in the reader and as the mark by which importFile tells a cancel
// from a parse error, so both places must use this one constant.
const QString abortedText = QStringLiteral("Aborted");

// The prefix keeps "gml:name" apart from elements of the same local name in other vocabularies,
// whose text must not rename the root container.
bool isGmlElement(const CityXmlReader& xml, const char* localName)
{
    return xml.name() == QLatin1String(localName) && xml.prefix() == QLatin1String("gml");
}

// The CityGML version of the root's schema location: the last path segment of its first part.
QString schemaVersion(const CityXmlReader& xml)
{
    // The attribute often runs over several lines; simplified() turns such breaks into single
    // spaces, so the split below sees clean parts.
    const QString location
        = xml.attributes().value(QLatin1String("xsi:schemaLocation")).toString().simplified();
    const QStringList parts = location.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    const QString& first = parts.first();
    // A first part ending in "/citygml/2.0" gives "2.0". Without a slash lastIndexOf returns -1
    // and the whole part is taken.
    return first.mid(first.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// Hashes the UTF-16 units of the string without copying them. The value is meant for comparison
// within one run only, as std::hash promises nothing beyond that, and both the noted polygons and
// the material targets must go through it to be comparable.
quint64 DataCityGML::identifierHash(const QString& id)
{
    return std::hash<std::u16string_view>()(
        std::u16string_view(reinterpret_cast<const char16_t*>(id.utf16()), size_t(id.size())));
}

DataCityGML::DataCityGML(domainGeometry3D::Project*)
{
}

DataCityGML::~DataCityGML()
{
    // Deletes the reference records alone, not the containers they point to. The surfaces of a
    // template belong to the template and go with it.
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
    // The raised error is what carries the cancel out of nested readers: importFile finds it on
    // the reader after the walk and reports code 0.
    xml.raiseError(abortedText);
    return true;
}

// Every return after setProgress is preceded by popProgress, and a new exit must keep that
// pairing. The reference system has to be settled before the walk, because the vertex tolerance
// and the carrying of points depend on it.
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
    // Both must be set before the first walk: with the flag still true, the callback that
    // rootReader installs would skip the appearances instead of reading them.
    m_polygonMaterials.clear();
    m_appearancesKnown = false;
    std::unique_ptr<CityXmlReader> xml = rootReader(content);
    // Content without any element leaves the reader at its end rather than on a start element, and
    // takes this exit too.
    if (!xml->isStartElement() || xml->name() != QLatin1String("CityModel")) {
        basicGui::warning(nullptr, tr("Import CityGML"),
            tr("This is not a CityGML file") + QStringLiteral(":\n") + fileName);
        status = basic::ErrorCode(-2, tr("This is not a CityGML file"));
        popProgress();
        return;
    }
    const QString version = schemaVersion(*xml);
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
    // Must follow readReferenceSystem: when the carrier opens, degrees become metres there and the
    // tolerance changes from an angle to a length.
    factory->vertexTolerance = m_reference.vertexTolerance();
    reportGeographicCoordinates();
    // Copies from before the walk. While the system is unknown the first geometry may decide it,
    // and a second walk has to start from the same undecided state as the first.
    const CoordinateReference reference = m_reference;
    const double vertexTolerance = factory->vertexTolerance;

    progressMessage(tr("Reading geometry data from file [%1] ...").arg(fileName));
    walkCityModel(*xml);
    // A material applies to the surfaces it targets wherever it stands in the file. Where an
    // appearance follows a polygon it colours (a global appearance after the city objects),
    // the walk is made again with every appearance known; most city models colour nothing so
    // and are read once.
    if (!xml->hasError() && appearancesFollowTheirTargets()) {
        // This happens at most once, since the check is not repeated after the second walk. The
        // content stays open and gives the new reader a fresh start.
        restartWalk(reference, vertexTolerance);
        xml = rootReader(content);
        walkCityModel(*xml);
    }
    progressValue(1.0);
    // Tested ahead of hasError, whose branch would leave the partly filled model in the factory.
    if (xml->stoppedTooDeep()) {
        // Nothing of a file nested past the limit is kept, as of a file refused unread.
        progressError(basic::xmlDepthError());
        status = basic::ErrorCode(-3, basic::xmlDepthError());
        factory->deleteModel();
        popProgress();
        return;
    }
    // After a cancel or a parse error the model keeps what was read so far, but implicit geometry
    // stays unresolved and updateGeometricElements is not run.
    if (xml->hasError()) {
        // The text is compared as well, because an error raised by a caller need not be a cancel.
        if (xml->stoppedByCaller() && xml->errorString() == abortedText) {
            progressMessage(tr("Import aborted!"));
            status = basic::ErrorCode(0, abortedText);
        } else {
            qDebug("<%s> ERROR: XML parse error in file [%s], %s, line %lld, column %lld, char "
                   "offset %lld!",
                Q_FUNC_INFO, qPrintable(fileName), qPrintable(xml->errorString()),
                xml->lineNumber(), xml->columnNumber(), xml->characterOffset());
            progressMessage(tr("ERROR: File could not be parsed correctly!"));
            status = basic::ErrorCode(-3, xml->errorString());
        }
        popProgress();
        return;
    }
    if (m_textures > 0)
        progressError(tr("Warning: %n parameterized texture(s) of the file are not applied: "
                         "surfaces take the colours of their X3D materials or of their CityGML "
                         "class.",
            nullptr, m_textures));
    // Waiting until the walk is over lets a reference name a prototype that stands later in the
    // file.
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

std::unique_ptr<CityXmlReader> DataCityGML::rootReader(const CityXmlContent& content)
{
    auto xml = std::make_unique<CityXmlReader>(content);
    // The flag is looked at for each appearance, not when the reader is made. The callback holds
    // this object, so the reader must not outlive it.
    xml->setAppearanceReader([this](CityXmlReader& reader) {
        if (m_appearancesKnown)
            reader.skipCurrentElement();
        else
            readAppearance(reader);
    });
    // Passes over the XML declaration and comments ahead of the root; stops at the end if no
    // element comes.
    while (!xml->atEnd() && !xml->isStartElement())
        xml->readNext();
    return xml;
}

void DataCityGML::walkCityModel(CityXmlReader& xml)
{
    // There is no branch for appearances, as the reader hands them to the callback set in
    // rootReader. Cancelling is checked at every step of this loop, but progress moves only with
    // each city object member.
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
        } else if (xml.name() == QLatin1String("cityObjectMember")) {
            progressValue(xml.progress());
            readCityObjectMember(xml);
        } else if (xml.name() == QLatin1String("boundedBy")) {
            skipBoundedBy(xml);
        }
    }
}

bool DataCityGML::appearancesFollowTheirTargets() const
{
    // Without targets no polygon can have missed a material, so the hashing below is spared.
    if (materialTargets.isEmpty())
        return false;
    // The polygons were noted by hash alone, so the targets are indexed anew by the same hash.
    std::unordered_map<quint64, domainGeometry3D::Material*> targets;
    targets.reserve(size_t(materialTargets.size()));
    for (auto target = materialTargets.cbegin(); target != materialTargets.cend(); ++target)
        targets.emplace(identifierHash(target.key()), target.value());
    for (const auto& [hash, material] : m_polygonMaterials) {
        const auto target = targets.find(hash);
        // A polygon that nothing targets counts as null and so matches one read without a
        // material. If "p1" was read with null and a later appearance gives it material M, null
        // differs from M and the file needs a second walk.
        if ((target == targets.end() ? nullptr : target->second) != material)
            return true;
    }
    return false;
}

void DataCityGML::restartWalk(const CoordinateReference& reference, double vertexTolerance)
{
    // Properties are removed by element identifier, so this has to happen while the elements still
    // exist, before deleteModelTree. The root is added to the set by hand to have its own
    // properties removed too.
    model::Repository& repository = *factory->model->getRepository();
    QSet<model::Element*> tree;
    model::collectChildElements(factory->rootContainer(), tree);
    tree.insert(factory->rootContainer());
    for (model::Element* element : qAsConst(tree))
        repository.removeProperties(element->getID());
    model::deleteModelTree(*factory->model, factory->rootContainer());
    // The same file is about to bring the same identifiers again, so those noted in the first walk
    // must go.
    factory->objectIds() = model::FileObjectIds();
    currentContainer = factory->createRootContainer(basic::createGuid(), QStringLiteral("Root"));
    attributeContainer = nullptr;
    currentId.clear();
    currentType.clear();
    currentName.clear();
    currentLod = -1;
    // These records point to containers of the tree just deleted and must not survive it.
    qDeleteAll(implicitReferences);
    implicitReferences.clear();
    for (ImplicitTemplate* geometry : qAsConst(implicitGeometries)) {
        qDeleteAll(geometry->surfaces);
        delete geometry;
    }
    implicitGeometries.clear();
    // Back to the initial value, in case the first walk met another dimension.
    m_dimension = 3;
    // The carrier is left open: it belongs to this restored reference, which already counts as
    // metres if the points are being carried.
    m_reference = reference;
    factory->vertexTolerance = vertexTolerance;
    m_readingPrototype = false;
    m_uncarried = 0;
    // The second walk meets every polygon again and would otherwise add to the old list.
    m_polygonMaterials.clear();
    // From here on the callback skips appearances, and materialTargets, left untouched above,
    // supplies the materials. m_textures is also left alone, since skipped appearances would not
    // be counted anew.
    m_appearancesKnown = true;
}

// Leaves the reader on the closing tag, so the walk goes on with the next sibling. The envelope is
// not needed here, as the reference system was settled before the walk.
void DataCityGML::skipBoundedBy(CityXmlReader& xml)
{
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("boundedBy"))
            return;
    }
}

// The source is the name that decided, if there is one. A file without any name falls back on the
// system given in the options; a file whose name was not recognised gets an empty source, so the
// fallback never overrides what the file says.
void DataCityGML::readReferenceSystem(const QString& fileName)
{
    m_reference = readCoordinateReference(fileName);
    const QString& target = factory->options.referenceSystem;
    // A file that names no system is taken in the one its import was told.
    const QString source = m_reference.source() == CoordinateReference::Source::Name
        ? m_reference.srsName()
        : (m_reference.srsName().isEmpty() ? factory->options.fileReferenceSystem : QString());
    // The target is compared as it stands, so the options must hold it in the form projName
    // returns, such as "EPSG:31468". Equal systems need no carrying and leave the carrier closed.
    if (target.isEmpty() || source.isEmpty() || CoordinateReference::projName(source) == target)
        return;
    // On failure m_reference is unchanged, so degrees keep their angular tolerance and
    // reportGeographicCoordinates still warns about them.
    if (!m_carrier.open(source, target)) {
        progressError(tr("Warning: the coordinates of the file (%1) have no way into the "
                         "project's reference system %2; they are taken as they stand.")
                          .arg(source, target));
        return;
    }
    // Only after a successful open: from now on the tolerance and mesh scale are those of metres,
    // and the warning about geographic coordinates is not given.
    m_reference.carriedIntoMetres();
    progressMessage(tr("The coordinates of the file (%1) are carried into the reference system "
                       "%2.")
                        .arg(source, target));
}

void DataCityGML::reportGeographicCoordinates()
{
    if (!m_reference.isGeographic())
        return;
    // A name that was met but did not decide is not quoted as the basis; the range is given
    // instead.
    const QString basis = m_reference.source() == CoordinateReference::Source::Name
        ? m_reference.srsName()
        : tr("by the range of the coordinates");
    progressError(tr("Warning: the coordinates of the file are geographic (%1): latitude and "
                     "longitude in degrees, heights in metres. They are taken as they stand, "
                     "with vertices merged within the angle of 0.01 mm on the earth.")
                      .arg(basis));
}

} // namespace datamodelCityGML
