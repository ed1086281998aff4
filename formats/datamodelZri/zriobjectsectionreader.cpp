/*
 * Reads one section of a model document into the driver's factory model: the object section, the
 * extended object section, or object data, which is handed to its own reader. A section walk meets
 * the tags and passes materials, property sections, sets and root containers to the method or
 * reader for each. Below a root container the methods recurse, creating each object under the
 * current parent and tying it to the current root. They are templates, since a root container may
 * come from the general XML stream or straight from the document's bytes. A method that reads an
 * element starts on its start tag and leaves the stream on its end tag, which ChildWalk relies on.
 */
#include "zriobjectsectionreader.h"

#include "datazri.h"
#include "factorybase.h"
#include "fastxmlreader.h"
#include "zriformat.h"
#include "zrinames.h"
#include "zriobjectdatasectionreader.h"
#include "zripropertysectionreader.h"
#include "zrisectionfeed.h"
#include "zrisetsectionreader.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/surface.h>

#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <geometry/sitelimits.h>

#include <basic/fileutils.h>
#include <basic/folderfile.h>
#include <basic/unitcatalog.h>

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace datamodelZri {

namespace {

const QString aborted = QStringLiteral("Aborted");
// A unit scale below this, including the 0 that stands for an unknown unit, is replaced by 1.
const double minimumUnitScale = 1e-5;
// Used both for translation components, after scaling, and for the comparison of a rotation with
// the identity.
const double transformationTolerance = 1e-6;
// The translation limits apply after the unit scale, not to the numbers as written.
const double maxPlanarTranslation = geometry3D::maxSiteCoordinate;
const double maxHeightTranslation = 1e6;
const int progressPercentStep = 5;
// Deeper nesting of containers and proxies than any real model has; a document beyond it is
// refused rather than read into a recursion that would exhaust the stack.
const int maxNesting = 512;

// Walks the descendants of the element the stream stands on, up to that element's end tag.
// A start tag the caller passes over is entered, so that the elements inside it are met too;
// one the caller reads leaves the stream on its end tag. A section walk asks the progress
// object before each token and raises "Aborted" when it was cancelled.
template <typename Reader> class ChildWalk
{
public:
    explicit ChildWalk(Reader& reader, const DataZri* cancellable = nullptr)
        : m_reader(reader)
        , m_cancellable(cancellable)
    {
    }

    // The next start tag; false at the element's end tag, or when the document ended.
    bool next()
    {
        // A stream still on a start tag means the caller passed over that element, so its end tag
        // must be counted off later. On the first call the start tag is that of the walked element
        // itself and does not count. For a holding b holding c, with b passed over and c read, the
        // depth goes to 1 on entering b, back to 0 at the end of b, and the end of a then finishes
        // the walk.
        if (m_started && m_reader.isStartElement())
            ++m_depth;
        m_started = true;
        for (;;) {
            // Raising an error puts the stream at its end, so the check below finishes this walk,
            // and the walks around it finish the same way when control returns to them.
            if (m_cancellable && m_cancellable->progressCanceled())
                m_reader.raiseError(aborted);
            if (m_reader.atEnd()) {
                m_ended = true;
                return false;
            }
            m_reader.readNext();
            if (m_reader.atEnd()) {
                m_ended = true;
                return false;
            }
            if (m_reader.isStartElement())
                return true;
            if (m_reader.isEndElement()) {
                // At depth 0 this is the end tag of the walked element itself. The stream stays on
                // it, so an outer walk goes on correctly from there.
                if (m_depth == 0)
                    return false;
                --m_depth;
            }
        }
    }

    // Whether the document ended (or failed) before the element's end tag.
    bool ended() const { return m_ended; }

private:
    Reader& m_reader;
    const DataZri* m_cancellable = nullptr;
    // Number of passed-over elements whose end tag is still to come.
    int m_depth = 0;
    bool m_started = false;
    bool m_ended = false;
};

// The attribute's text, valid while the reader stands on its tag.
QStringView attribute(const QXmlStreamReader& reader, QLatin1String name)
{
    return reader.attributes().value(name);
}

// The same call for the other reader, so that the templates below can be written once for both.
QStringView attribute(const FastXmlReader& reader, QLatin1String name)
{
    return reader.attributes().value(name);
}

// The attribute, or its lower-case spelling when it is missing or empty.
QStringView attribute(const QXmlStreamReader& reader, QLatin1String name, QLatin1String lower)
{
    // Missing and empty look alike here, so an empty attribute in the usual spelling also gives
    // way to the lower-case one.
    const QStringView value = attribute(reader, name);
    return value.isEmpty() ? attribute(reader, lower) : value;
}

template <typename Reader> bool hasAttribute(const Reader& reader, QLatin1String name)
{
    return reader.attributes().hasAttribute(name);
}

// The blank-separated numbers of an attribute; none unless there are exactly `count` and each
// is finite.
QVector<double> readNumbers(QStringView text, int count)
{
    // Only the space character separates, and runs of it count as one: "1  2 3" gives three
    // pieces, while a tab between two numbers leaves them in one piece and makes the count wrong.
    const QList<QStringView> pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != count)
        return {};
    QVector<double> numbers;
    numbers.reserve(count);
    for (const QStringView piece : pieces)
        numbers.append(readDouble(piece));
    return numbers;
}

bool readNegative(QStringView text)
{
    // Accepts the word in any letter case or "1", with blanks around it. Other text, and a missing
    // attribute, count as false.
    const QStringView trimmed = text.trimmed();
    return trimmed.compare(names::trueText, Qt::CaseInsensitive) == 0
        || trimmed == QLatin1String("1");
}

// A colour channel 0 to 255 of the file as 0 to 1; what is no number reads as 0.
float channel(const QXmlStreamReader& reader, QLatin1String name)
{
    // 255 gives 1, 51 gives 0.2 and 300 is clamped to 1. The finite check has to come first,
    // because clamping a NaN returns the NaN.
    const double value = readDouble(attribute(reader, name)) / 255.0;
    return std::isfinite(value) ? float(std::clamp(value, 0.0, 1.0)) : 0.0f;
}

basic::Color4 readColour(const QXmlStreamReader& reader, float alpha)
{
    return basic::Color4(channel(reader, names::red), channel(reader, names::green),
        channel(reader, names::blue), alpha);
}

// Unlike a colour channel the number is not clamped. A missing or unreadable one gives 0, which
// for a transparency means opaque.
float readValue(const QXmlStreamReader& reader)
{
    const double value = readDouble(attribute(reader, names::value));
    return std::isfinite(value) ? float(value) : 0.0f;
}

basic::Color4 withAlpha(const basic::Color4& colour, float alpha)
{
    return basic::Color4(colour.r, colour.g, colour.b, alpha);
}

// A unit the catalogue lists, "foot" and "inch" as "ft" and "in"; empty for any other text.
QString catalogueUnit(const QString& text)
{
    basic::UnitCatalog::instance();
    return basic::UnitCatalog::findUnit(unitCode(text));
}

// The texture file a material names, looked up in the folder of the model file and below it
// only; empty when the name leads elsewhere.
basic::FolderPath texturePath(const QString& documentPath, QString file)
{
    // With forward slashes a name such as "maps\wood.png" splits into folder and file on every
    // platform before it is checked against the folder.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return basic::pathInFolder(QFileInfo(documentPath).absolutePath(), file);
}

} // namespace

// The driver must already have a factory, as it is dereferenced here; readSectionElement checks
// this first. A model is created only when the factory has none, so that a further section adds to
// the same one. The placement is copied from the import options once and serves the points read
// later.
ZriObjectSectionReader::ZriObjectSectionReader(
    DataZri& driver, domainGeometry3D::Model* defaultModel)
    : m_driver(driver)
    , m_factory(*driver.factory())
    , m_defaultModel(defaultModel)
{
    if (!m_factory.model)
        m_factory.initModel();
    const domainBim::ImportOptions& options = m_factory.options;
    m_placement.offset = options.offset;
    m_placement.rotationSine = options.rotationSine;
    m_placement.rotationCosine = options.rotationCosine;
    m_placement.rotationPoint = options.rotationPoint;
}

// Builds a fresh reader for each section, so the nesting depth, the current root and the list of
// root containers do not carry over from one section to the next. Returns false when there is no
// factory or the stream ended up with an error.
bool ZriObjectSectionReader::readSectionElement(DataZri& driver, QXmlStreamReader& reader)
{
    if (!driver.factory()) {
        reader.raiseError(
            tr("There is no model to read the section [%1] into.").arg(reader.name().toString()));
        return false;
    }
    ZriObjectSectionReader sectionReader(driver, driver.defaultGeometryModel());
    return sectionReader.read(reader);
}

domainGeometry3D::GeometricContainer* ZriObjectSectionReader::selectionSetRoot() const
{
    auto* project = dynamic_cast<domainGeometry3D::Project*>(m_driver.project());
    // Null when the driver's project is of another kind or there is none; the set reader is then
    // called with a null root.
    return project ? project->getSelectionSets().getRoot() : nullptr;
}

bool ZriObjectSectionReader::read(QXmlStreamReader& reader)
{
    // A section of another name is skipped whole, so the stream stands on the section's end tag in
    // that case too.
    const QStringRef name = reader.name();
    if (name == names::objectSection)
        readObjectSection(reader);
    else if (name == names::extendedObjectSection)
        readExtendedObjectSection(reader);
    else if (name == names::objectDataSection)
        ZriObjectDataSectionReader(m_driver).readObjectDataSection(reader);
    else
        reader.skipCurrentElement();
    return !reader.hasError();
}

void ZriObjectSectionReader::readObjectSection(QXmlStreamReader& reader)
{
    m_driver.progressMessage(tr("[%1] Reading 'objectSection' ...").arg(m_driver.fileName()));

    const QString unit = catalogueUnit(attribute(reader, names::unit).toString());
    // An unlisted unit gives scale 0, which falls below the minimum and so becomes 1: the numbers
    // are then taken as written, and the unit in the options stays empty. This has to precede the
    // walk, because root translations are multiplied by the driver's scale as they are read.
    const double scale = unit.isEmpty() ? 0.0 : unitScale(unit);
    m_driver.setUnitScale(scale < minimumUnitScale ? 1.0 : scale);
    m_factory.options.unit = unit;

    m_currentRoot = nullptr;
    m_currentParent = nullptr;
    const qint64 fileSize = m_driver.fileSize();
    ChildWalk<QXmlStreamReader> walk(reader, &m_driver);
    while (walk.next()) {
        const QStringView name = reader.name();
        // Each branch reads its element to the end tag. A tag of another name is entered by the
        // walk, so these sections are found even inside an unknown wrapper element.
        if (name == names::propertySection)
            ZriPropertySectionReader().readPropertySection(
                m_driver, reader, attribute(reader, names::version).toString());
        else if (name == names::materialSection)
            readMaterialSection(reader);
        else if (name == names::setSection)
            ZriSetSectionReader::readSetSection(m_driver, selectionSetRoot(), reader);
        else if (name == names::rootContainer)
            readRootContainer(reader);
        // Reports only while the rounded percentage is a multiple of the step: 0.052 rounds to 5
        // and is reported, 0.07 rounds to 7 and is not. The size check keeps an unknown size from
        // being a divisor.
        if (fileSize > 0) {
            const double fraction = double(reader.characterOffset()) / double(fileSize);
            if (qRound64(fraction * 100.0) % progressPercentStep == 0)
                m_driver.progressValue(fraction);
        }
    }
    // Reached after a parse error, a cancel or a document that stops early. The closing message is
    // left out, and an error stays in the stream, from where read() reports it.
    if (walk.ended()) {
        qWarning().noquote() << "<ZriObjectSectionReader::readObjectSection> ERROR";
        return;
    }
    m_driver.progressMessage(tr("[%1] 'objectSection' read.").arg(m_driver.fileName()));
}

void ZriObjectSectionReader::readMaterialSection(QXmlStreamReader& reader)
{
    m_driver.progressMessage(tr("[%1] Reading 'materialSection' ...").arg(m_driver.fileName()));
    ChildWalk<QXmlStreamReader> walk(reader, &m_driver);
    while (walk.next()) {
        if (reader.name() == names::material)
            readMaterial(reader);
    }
    if (walk.ended()) {
        qWarning().noquote() << "<ZriObjectSectionReader::readMaterialSection> ERROR";
        return;
    }
    m_driver.progressMessage(tr("[%1] 'materialSection' read.").arg(m_driver.fileName()));
}

void ZriObjectSectionReader::readMaterial(QXmlStreamReader& reader)
{
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.materialId(attribute(reader, names::id));
    domainGeometry3D::Material* material = m_factory.createMaterial(id, name);
    // The alpha of ambient and diffuse follows the transparency, whichever comes first. The
    // specular alpha written is not read: it stays 1, since lighting takes a lit surface's alpha
    // from the diffuse colour alone and the specular one carries nothing.
    float alpha = 1.0f;
    // This walk is not given the driver, so a cancel is noticed by the section walk between two
    // materials.
    ChildWalk<QXmlStreamReader> walk(reader);
    while (walk.next()) {
        const QStringView child = reader.name();
        if (child == names::ambient) {
            material->setAmbient(readColour(reader, alpha));
        } else if (child == names::diffuse) {
            material->setDiffuse(readColour(reader, alpha));
        } else if (child == names::specular) {
            material->setSpecular(readColour(reader, 1.0f));
        } else if (child == names::transparency) {
            // A transparency of 0.25 gives alpha 0.75. Colours already read are rewritten with it
            // here, and colours still to come pick it up from the variable, so the order of the
            // child elements does not matter.
            const float transparency = readValue(reader);
            alpha = 1.0f - transparency;
            // Taken before setTransparency and set again after it, so the specular colour ends
            // with alpha 1 whatever that call does to the colours.
            const basic::Color4 specular = withAlpha(material->getSpecular(), 1.0f);
            material->setAmbient(withAlpha(material->getAmbient(), alpha));
            material->setDiffuse(withAlpha(material->getDiffuse(), alpha));
            material->setTransparency(transparency);
            material->setSpecular(specular);
        } else if (child == names::shininess) {
            material->setShininess(readValue(reader));
        } else if (child == names::texture) {
            // The file attribute has to be read before the element text, since reading the text
            // moves the stream off the start tag. Embedded hex data is set afterwards and so takes
            // the place of an image loaded from the file.
            loadTexture(*material, attribute(reader, names::file).toString());
            const QString hex = reader.readElementText(QXmlStreamReader::SkipChildElements);
            if (!hex.trimmed().isEmpty())
                material->setTextureData(QByteArray::fromHex(hex.toLatin1()), "png");
            // The text reader already stands on the end tag. Skipping from there would run on to
            // the end of the material and lose its remaining children.
            continue;
        } else if (child == names::textureFile) {
            loadTexture(
                *material, reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed());
            continue;
        } else {
            // The stream is left on the start tag, so the walk enters an unknown element and reads
            // known ones inside it as if they were direct children.
            continue;
        }
        reader.skipCurrentElement();
    }
}

void ZriObjectSectionReader::loadTexture(
    domainGeometry3D::Material& material, const QString& file) const
{
    QByteArray image;
    // A file that cannot be read, or lies outside the model's folder, leaves the material as it
    // was, without a message.
    if (basic::readFileInFolder(texturePath(m_driver.filePath(), file), image))
        material.setTextureData(image, nullptr);
}

// Fills the translation in scaled units and tells whether it moves anything. Without exactly three
// numbers the translation is left untouched and counts as absent. A bad component is reported and
// reset on its own: with scale 1, "1000 0 2000000" keeps x, resets z because it exceeds 1e6, and
// is still present because of x.
void ZriObjectSectionReader::readTranslation(
    QStringView text, geometry3D::Point& translation, bool& present) const
{
    const QVector<double> numbers = readNumbers(text, 3);
    present = false;
    if (numbers.isEmpty())
        return;
    const double scale = m_driver.unitScale();
    double* values[] = {&translation.x, &translation.y, &translation.z};
    const double limits[] = {maxPlanarTranslation, maxPlanarTranslation, maxHeightTranslation};
    const QString axes[] = {tr(" (x = %L1)"), tr(" (y = %L1)"), tr(" (z = %L1)")};
    for (int i = 0; i < 3; ++i) {
        double& value = *values[i];
        value = numbers.at(i) * scale;
        // What is no number counts as beyond every limit.
        if (!(std::fabs(value) <= limits[i])) {
            m_driver.progressError(
                tr("Reset invalid model translation value") + axes[i].arg(value, 0, 'f', 6));
            value = 0.0;
        }
        // Tested after the reset, so a translation whose only large component was refused counts
        // as absent.
        present = present || std::fabs(value) > transformationTolerance;
    }
}

void ZriObjectSectionReader::readRootContainer(QXmlStreamReader& reader)
{
    const QString name = attribute(reader, names::name).toString();
    const QString idText = attribute(reader, names::id).toString();
    QString id = m_driver.objectId(idText);

    geometry3D::STR transformation;
    transformation.reset();
    bool hasTranslation = false;
    readTranslation(attribute(reader, names::vTrans, names::vTransLower),
        transformation.translation, hasTranslation);
    const QVector<double> rotation
        = readNumbers(attribute(reader, names::mRot, names::mRotLower), 9);
    // The nine numbers are used together or not at all; a single one that is not finite leaves the
    // rotation at its reset value.
    const bool finiteRotation = std::all_of(
        rotation.begin(), rotation.end(), [](double value) { return std::isfinite(value); });
    if (!rotation.isEmpty() && finiteRotation)
        transformation.rotation = vmp::aMatrix(3, 3, rotation.constData());
    // A written identity matrix counts as no rotation, so a root with neither shift nor turn gets
    // no transformation registered.
    const bool hasRotation = !transformation.rotation.isIdentity(transformationTolerance);

    // The containers of a file exported from Revit carry the file's namespace, so that two such
    // files in one project keep their containers apart.
    QString mapped = model::mapId(m_driver.idMapping(), idText);
    const QString createdBy = m_factory.model->getMetaData().getExportCreatedBy();
    // An id that already carries a namespace is left alone, so that it does not get a second one.
    // The suffix is made from the file's path, and the driver's own namespace is then applied to
    // the extended id.
    if (!hasIdNamespace(id) && createdBy.contains(QLatin1String("Revit"))) {
        mapped += makeIdNamespace(m_driver.filePath());
        id = qualifyId(mapped, m_driver.idNamespace());
    }
    // Stores the extended id under the text written in the file, before the children are read. An
    // empty id has no text to store it under.
    if (!idText.isEmpty())
        model::replaceIdMapping(m_driver.idMapping(), idText, mapped);

    domainGeometry3D::GeometricContainer* root
        = m_factory.createContainer(nullptr, id, name, false, QString());
    m_rootContainers.append(root);
    // When only one part counts, the other is set to exactly neutral, which drops remains below
    // the tolerance. The transformation must be registered before the children are read, because
    // points are transformed as soon as they are met.
    if (hasTranslation || hasRotation) {
        if (!hasTranslation)
            transformation.translation = geometry3D::Point();
        if (!hasRotation)
            transformation.rotation.setIdentity();
        m_driver.setRootTransformation(root, transformation);
    }
    // Stays set after this method returns, until the next root container or section replaces it.
    m_currentRoot = root;
    markImportFileName();
    // The content comes from the feed only when the feed held it back at this very tag; otherwise
    // the general stream delivers it.
    ZriSectionFeed* feed = m_driver.sectionFeed();
    if (feed && feed->atCutSection(reader))
        readCutRootContainer(reader, root);
    else
        readChildren(reader, root, false);
}

bool ZriObjectSectionReader::readCutRootContainer(QXmlStreamReader& reader, model::IContainer* root)
{
    // The general reader stands on the start tag of a root container whose content it was not
    // given: the hierarchy is read from the document's bytes, and the feed goes on after it.
    ZriSectionFeed& feed = *m_driver.sectionFeed();
    // Starting line and offset are passed along so that error positions and the resume point refer
    // to the whole document, not to the cut-out part.
    FastXmlReader fast(
        feed.sectionBegin(), feed.dataEnd(), feed.sectionLine(), feed.sectionOffset());
    fast.setReleasingPassedPages(feed.isFileMapping());
    // Moves onto the root container's start tag, where readChildren expects the reader to stand.
    fast.readNext();
    readChildren(fast, root, false);
    // After a complete walk the reader stands on the root's end tag. Anything else without an
    // error means the bytes ran out first, and that is turned into an error.
    if (fast.hasError() || !fast.isEndElement()) {
        if (!fast.hasError())
            fast.raiseError(tr("The root container ends before its end tag."));
        // The general stream's own position is not where the failure happened, so the fast
        // reader's position is recorded before the error is passed on.
        m_driver.setErrorPosition(fast.lineNumber(), fast.columnNumber());
        reader.raiseError(fast.errorString());
        return false;
    }
    // The feed must be set to the root's end tag before the general stream reads on. The skip then
    // takes in that end tag, and the section walk continues behind it as after any other element.
    feed.resume(fast.tokenOffset(), fast.tokenLineNumber());
    reader.skipCurrentElement();
    return !reader.hasError();
}

void ZriObjectSectionReader::markImportFileName()
{
    model::Repository* repository = m_factory.model->getRepository();
    const QString name = names::importFileName;
    // Runs after each new root and goes over all roots read so far. One that already has the
    // property, from the file's own data or an earlier pass, is left as it is.
    for (const domainGeometry3D::GeometricContainer* root : qAsConst(m_rootContainers)) {
        if (repository->getProperty(root->getID(), name, model::DataTypeString))
            continue;
        model::zriPropertyData data;
        data.name = name;
        data.value = m_driver.fileName();
        data.objectId = root->getID();
        data.dataType = model::DataTypeString;
        m_factory.createProperty(data);
    }
}

// Reads everything below the element the reader stands on and attaches it to the given parent. The
// previous parent is put back at the end, so that siblings following a nested container hang in
// the right place. Containers and proxies share the depth count and the root container is the
// first level, so 512 levels are read and the next one raises an error, which ends all the walks
// around it.
template <typename Reader>
void ZriObjectSectionReader::readChildren(Reader& reader, model::IContainer* parent, bool inProxy)
{
    if (m_depth >= maxNesting) {
        reader.raiseError(tr("Objects are nested too deeply."));
        return;
    }
    model::IContainer* previous = m_currentParent;
    m_currentParent = parent;
    ++m_depth;
    ChildWalk<Reader> walk(reader);
    while (walk.next()) {
        // Inside a proxy a container is not created: the walk enters it, and its objects hang
        // directly in the proxy. Proxies are still read there. The name may be asked again only
        // because a false result means the reader has not moved.
        if (!readElement(reader, !inProxy) && reader.name() == names::objectProxy)
            readObjectProxy(reader);
    }
    --m_depth;
    m_currentParent = previous;
}

// True means the element was read to its end tag; false means the reader still stands on the start
// tag and the caller decides what to do with it.
template <typename Reader>
bool ZriObjectSectionReader::readElement(Reader& reader, bool containersToo)
{
    // A view into the reader's data, so it is compared only before a branch reads on.
    const QStringView name = reader.name();
    if (containersToo && name == names::container)
        readContainer(reader);
    else if (containersToo && name == names::objectProxy)
        readObjectProxy(reader);
    else if (name == names::object3D)
        readObject3D(reader);
    else if (name == names::objectLines)
        readObjectLines(reader);
    else if (name == names::objectText)
        readObjectText(reader);
    else if (name == names::genericObject)
        readGenericObject(reader);
    else if (name == names::objectPoint)
        readObjectPoint(reader);
    else if (name == names::objectAlignment)
        readObjectAlignment(reader);
    else
        return false;
    return true;
}

template <typename Reader> void ZriObjectSectionReader::readContainer(Reader& reader)
{
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.objectId(attribute(reader, names::id));
    const bool composite = readBool(attribute(reader, names::composite));
    const QString refId = m_driver.objectId(attribute(reader, names::refId));
    domainGeometry3D::GeometricContainer* container
        = m_factory.createContainer(m_currentParent, id, name, composite, refId);
    // Only composite containers are tied to the root here; plain ones are reached through the
    // hierarchy alone.
    if (m_currentRoot && composite)
        m_driver.setRootContainer(container, m_currentRoot);
    readChildren(reader, container, false);
}

template <typename Reader> void ZriObjectSectionReader::readObjectProxy(Reader& reader)
{
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.objectId(attribute(reader, names::id));
    const QString refId = m_driver.objectId(attribute(reader, names::refId));
    domainGeometry3D::GeometricProxy* proxy
        = m_factory.createProxy(m_currentParent, id, name, refId);
    readChildren(reader, proxy, true);
}

domainGeometry3D::Material* ZriObjectSectionReader::documentMaterial(QStringView materialId) const
{
    return m_factory.getMaterial(m_driver.materialId(materialId));
}

// Common end of the element readers. It moves the reader to the end tag, so attributes must have
// been taken before the call, and child elements are passed over unread.
template <typename Reader>
void ZriObjectSectionReader::finishElement(Reader& reader,
    domainGeometry3D::GeometricElement* element, domainGeometry3D::Material* material)
{
    if (element && m_currentRoot)
        m_driver.setRootContainer(element, m_currentRoot);
    m_factory.setMaterial(element, material);
    reader.skipCurrentElement();
}

template <typename Reader> void ZriObjectSectionReader::readObject3D(Reader& reader)
{
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.objectId(attribute(reader, names::id));
    const QString materialId = m_driver.materialId(attribute(reader, names::matId));
    const bool opening = readNegative(attribute(reader, names::negative));
    const QString refId = m_driver.objectId(attribute(reader, names::refId));
    // An opening left out by the options is reported to the driver by its id, and its content is
    // skipped.
    if (opening && !m_factory.options.importOpenings) {
        m_driver.skipObject(id);
        reader.skipCurrentElement();
        return;
    }
    domainGeometry3D::Surface* surface
        = m_factory.createObject3D(m_currentParent, id, name, opening, refId);
    // The document's own material wins; the default model is asked only when the document has none
    // with this id. The other element kinds look in the document alone.
    domainGeometry3D::Material* material = m_factory.getMaterial(materialId);
    if (!material && m_defaultModel)
        material = m_defaultModel->getMaterialById(materialId);
    finishElement(reader, surface, material);
}

template <typename Reader> void ZriObjectSectionReader::readObjectLines(Reader& reader)
{
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.objectId(attribute(reader, names::id));
    // Both arguments are evaluated before the call, so the material attribute is still there when
    // it is read.
    finishElement(reader, m_factory.createObjectLines(m_currentParent, id, name),
        documentMaterial(attribute(reader, names::matId)));
}

template <typename Reader> void ZriObjectSectionReader::readObjectText(Reader& reader)
{
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.objectId(attribute(reader, names::id));
    finishElement(reader, m_factory.createObjectText(m_currentParent, id, name),
        documentMaterial(attribute(reader, names::matId)));
}

template <typename Reader> void ZriObjectSectionReader::readGenericObject(Reader& reader)
{
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.objectId(attribute(reader, names::id));
    // Generic objects get neither a material nor a link to the root container, so they do not go
    // through finishElement.
    if (m_factory.options.importGenericObjects)
        m_factory.createGenericObject(m_currentParent, id, name);
    else
        m_driver.skipObject(id);
    reader.skipCurrentElement();
}

template <typename Reader> void ZriObjectSectionReader::readObjectPoint(Reader& reader)
{
    qDebug().noquote() << "<ZriObjectSectionReader::readObjectPoint>";
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.objectId(attribute(reader, names::id));
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // A coordinate left out reads as 0; one that is no number or lies beyond any real site
    // leaves the point out.
    if (!geometry3D::readOptionalSiteNumber(attribute(reader, names::x), x)
        || !geometry3D::readOptionalSiteNumber(attribute(reader, names::y), y)
        || !geometry3D::readOptionalSiteNumber(attribute(reader, names::z), z)) {
        m_driver.countBeyondSite();
        m_driver.skipObject(id);
        reader.skipCurrentElement();
        return;
    }
    domainGeometry3D::ObjectPoint* point = m_factory.createObjectPoint(m_currentParent, id, name);
    if (point) {
        // The root's transformation must be selected before the point is transformed, since roots
        // can have different ones. In the extended section the current root is null.
        m_driver.selectRootTransformation(m_currentRoot);
        m_driver.transformPoint(m_placement, x, y, z);
        point->setPoint(geometry3D::Point(x, y, z));
    }
    finishElement(reader, point, documentMaterial(attribute(reader, names::matId)));
    qDebug().noquote() << "</ZriObjectSectionReader::readObjectPoint>";
}

template <typename Reader> void ZriObjectSectionReader::readObjectAlignment(Reader& reader)
{
    qDebug().noquote() << "<ZriObjectSectionReader::readObjectAlignment>";
    const QString name = attribute(reader, names::name).toString();
    const QString id = m_driver.objectId(attribute(reader, names::id));
    double stationStart = 0.0;
    double length = 0.0;
    if (!geometry3D::readOptionalSiteNumber(attribute(reader, names::stationStart), stationStart)
        || !geometry3D::readOptionalSiteNumber(attribute(reader, names::length), length)) {
        m_driver.countBeyondSite();
        m_driver.skipObject(id);
        reader.skipCurrentElement();
        return;
    }
    // Version and type default to 1 only when the attribute is missing; one that is present but
    // empty goes through readInt.
    const int version
        = hasAttribute(reader, names::version) ? readInt(attribute(reader, names::version)) : 1;
    const int type = hasAttribute(reader, names::type) ? readInt(attribute(reader, names::type)) : 1;
    domainGeometry3D::ObjectAlignment* alignment
        = m_factory.createObjectAlignment(m_currentParent, id, name);
    // The segment list is empty at this stage; only the start station and the length come from the
    // attributes.
    if (alignment)
        alignment->setSegments(version, type, {}, stationStart, length);
    finishElement(reader, alignment, documentMaterial(attribute(reader, names::matId)));
    qDebug().noquote() << "</ZriObjectSectionReader::readObjectAlignment>";
}

void ZriObjectSectionReader::readExtendedObjectSection(QXmlStreamReader& reader)
{
    m_driver.progressMessage(
        tr("[%1] Reading 'extendedObjectSection' ...").arg(m_driver.fileName()));
    // Reference elements hang in no container and below no root container.
    m_currentParent = nullptr;
    m_currentRoot = nullptr;
    const qint64 fileSize = m_driver.fileSize();
    ChildWalk<QXmlStreamReader> walk(reader, &m_driver);
    while (walk.next()) {
        // Generic objects are not read in this section, but the walk enters them, so elements
        // inside them are still found. Containers and proxies are likewise entered without being
        // created.
        if (reader.name() != names::genericObject)
            readElement(reader, false);
        if (fileSize > 0)
            m_driver.progressValue(double(reader.characterOffset()) / double(fileSize));
    }
    if (walk.ended()) {
        qWarning().noquote() << "<ZriObjectSectionReader::readExtendedObjectSection> ERROR";
        return;
    }
    m_driver.progressMessage(tr("[%1] 'extendedObjectSection' read.").arg(m_driver.fileName()));
}

} // namespace datamodelZri
