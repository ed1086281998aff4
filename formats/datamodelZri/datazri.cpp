/*
 * Imports a model file into the factory's model, choosing the reader by the file's suffix. For the
 * XML format, a loop over the document's tokens hands each known element to its own method and
 * each section to the reader registered under its name. A large part of the document may bypass
 * the general XML reader: the section feed stops before such sections, and they are read from the
 * mapped bytes. The outcome is kept in m_result, and a failed import deletes what was built. The
 * root transformation selected here is state that the point and vector transformations work with.
 */
#include "datazri.h"

#include "zrisectionfeed.h"

#include "factorybase.h"
#include "fastxmlreader.h"
#include "zribinary.h"
#include "zriformat.h"
#include "zrinames.h"
#include "zriobjectsectionreader.h"
#include "zrisectionfeed.h"
#include "zritopologysectionreader.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsettree.h>

#include <model/element.h>
#include <model/repository.h>

#include <domainBim/importoptions.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QtDebug>

#include <cmath>
#include <memory>

namespace datamodelZri {

namespace {

// Raised as the XML reader's error text on cancelling; readDocument compares against it to tell a
// cancelled import from a broken document.
const QString aborted = QStringLiteral("Aborted");
const double rotationTolerance = 1e-6;

model::IProject* geometryProject(domainBim::BimProject* globalProject)
{
    return globalProject ? globalProject->getDomainGeometry()->getProject() : nullptr;
}

geometry3D::STR identityTransformation()
{
    geometry3D::STR transformation;
    transformation.reset();
    return transformation;
}

vmp::aMatrix identityRotation()
{
    vmp::aMatrix rotation(3);
    rotation.setIdentity();
    return rotation;
}

// The options' rotation about their rotation point, on a point already moved by the offset
// (which the rotation point is measured from).
void rotateAbout(
    const domainBim::ImportOptions& options, double& x, double& y, double cx, double cy)
{
    // Both differences are taken before x is overwritten, since y needs the old x as well. With
    // cosine 0 and sine 1, the point (3, 1) about (1, 1) has dx 2 and dy 0 and becomes (1, 3).
    const double dx = x - cx;
    const double dy = y - cy;
    x = cx + dx * options.rotationCosine - dy * options.rotationSine;
    y = cy + dy * options.rotationCosine + dx * options.rotationSine;
}

} // namespace

DataZri::DataZri(domainBim::BimProject* globalProject)
    : IObjectProvider(geometryProject(globalProject))
    , m_globalProject(globalProject)
    , m_rotation(identityRotation())
{
    for (const QLatin1String name :
        {names::objectSection, names::extendedObjectSection, names::objectDataSection})
        setSectionReader(name, ZriObjectSectionReader::readSectionElement);
    // Must follow the loop above, because setSectionReader clears the flag when it is given a
    // reader for the object section. A later registration from outside clears it again, and the
    // section feed is then told so.
    m_ownObjectSectionReader = true;
    registerTopologySectionReader(*this);
}

DataZri::~DataZri() = default;

// A reader registered for a name that already has one replaces it.
void DataZri::setSectionReader(const QString& sectionName, const SectionReader& reader)
{
    m_sectionReaders.insert(sectionName, reader);
    if (sectionName == names::objectSection)
        m_ownObjectSectionReader = false;
}

domainGeometry3D::Model* DataZri::defaultGeometryModel() const
{
    return m_globalProject ? m_globalProject->getDomainGeometry()->getProject()->getDefaultModel()
                           : nullptr;
}

QString DataZri::fileName() const
{
    return m_filePath.mid(m_filePath.lastIndexOf(QLatin1Char('/')) + 1);
}

QString DataZri::logPrefix() const
{
    return QStringLiteral("[%1] ").arg(fileName());
}

QString DataZri::objectId(QStringView text) const
{
    return datamodelZri::objectId(idMapping(), text, m_idNamespace);
}

QString DataZri::materialId(QStringView text) const
{
    return datamodelZri::materialId(idMapping(), text);
}

// Sets the result for success as well: importFileZRIXML ends with code 1, a cancelled import has
// code 0, and errors are negative.
void DataZri::fail(int code, const QString& text)
{
    m_result = basic::ErrorCode(code, text);
}

bool DataZri::openImportFile(QFile& file, QIODevice::OpenMode mode)
{
    if (!file.exists()) {
        fail(-1, tr("File [%1] does not exist.").arg(file.fileName()));
        progressError(m_result.text);
        return false;
    }
    if (!file.open(mode)) {
        fail(-1, tr("Could not open file [%1] for reading.").arg(file.fileName()));
        progressError(m_result.text);
        return false;
    }
    return true;
}

// Resets what an earlier import left behind, lends this provider to the factory for the duration
// of the read, and detaches both again at the end. The result is copied out last, after every step
// that can still change it.
void DataZri::importFile(basic::ErrorCode& result, domainBim::FactoryGeometry* factory,
    const QString& fileName, basic::IProgress* progress)
{
    setProgress(progress);
    m_skippedObjects.clear();
    m_beyondSite = 0;
    m_setMembers.clear();
    m_result = basic::ErrorCode();
    auto* factoryBase = dynamic_cast<FactoryBase*>(factory);
    if (factoryBase) {
        factoryBase->setObjectProvider(this);
        setFactory(factoryBase);
        m_idNamespace = factoryBase->options.nameSpace;
        const QString suffix = fileName.mid(fileName.lastIndexOf(QLatin1Char('.')) + 1).toLower();
        if (suffix == names::formatName)
            importFileZRIXML(fileName);
        else if (suffix == QLatin1String("csv"))
            importFileCSV(fileName);
        else if (suffix == zrbSuffix)
            importBinaryFile(fileName);
        // Comes before deleteModel, since the recorded references are still used here. On failure
        // it keeps only references to objects found in the project, so that none is left pointing
        // at an object of the model about to go.
        settleSetMembers(m_result.succeeded());
        factoryBase->setObjectProvider(nullptr);
        // Whatever was read of a document that did not read to its end is no model.
        if (!m_result.succeeded())
            factoryBase->deleteModel();
        else if (m_beyondSite > 0)
            progressError(domainBim::FactoryGeometry::beyondSiteMessage(m_beyondSite));
    } else {
        fail(-1, tr("No factory for the native model formats."));
        progressError(m_result.text);
    }
    setFactory(nullptr);
    popProgress();
    result = m_result;
}

bool DataZri::importFileZRIXML(const QString& fileName)
{
    QFile file(fileName);
    if (!openImportFile(file, QIODevice::ReadOnly))
        return false;
    m_filePath = fileName;
    m_fileSize = file.size();
    m_errorLine = -1;
    m_errorColumn = -1;
    progressMessage(logPrefix() + tr("Reading ZRI file ..."));

    // A UTF-8 document is read from memory, its object data sections by the section reader's
    // own reader; any other through the general reader alone.
    const uchar* mapped = m_generalReaderOnly || m_fileSize <= 0 ? nullptr : file.map(0, m_fileSize);
    const char* data = reinterpret_cast<const char*>(mapped);
    std::unique_ptr<ZriSectionFeed> feed;
    if (data && ZriSectionFeed::canFeed(data, m_fileSize))
        feed = std::make_unique<ZriSectionFeed>(
            data, m_fileSize, true, m_ownObjectSectionReader);
    QXmlStreamReader reader;
    if (feed) {
        reader.setDevice(&feed->buffer());
    } else {
        // The file is reopened because the mapping wanted it in binary mode, while the general
        // reader gets it in text mode.
        file.close();
        if (!openImportFile(file, QIODevice::ReadOnly | QIODevice::Text))
            return false;
        reader.setDevice(&file);
    }
    // The pointer is lent only while the document is read. It is cleared before the feed is
    // destroyed, so a null m_sectionFeed elsewhere means that the general reader sees the whole
    // document.
    m_sectionFeed = feed.get();
    const bool read = readDocument(reader);
    m_sectionFeed = nullptr;
    feed.reset();
    file.close();
    if (!read)
        return false;

    FactoryBase* target = factory();
    // A document without the element that readContext handles reads without a parse error but
    // creates no model, and so ends here.
    if (!target || !target->model) {
        fail(-1, tr("ERROR: No Model!"));
        progressError(m_result.text);
        return false;
    }
    target->model->getMetaData().setExportFileName(m_filePath);
    // References are resolved only now, when the document has been read to its end, so that they
    // may name objects which come later in it.
    target->resolveObjectReferences();
    target->resolveProxyReferences();
    progressValue(1.0);
    progressMessage(tr("Ok"));
    fail(1, QStringLiteral("OK"));
    return true;
}

bool DataZri::readDocument(QXmlStreamReader& reader)
{
    // The added 1 keeps the step above zero for small files, as it serves as a divisor below. A
    // file of 5,000,000 bytes gives a step of 501.
    const qint64 step = 1 + m_fileSize / 10000;
    // atEnd() is also true once the reader has run out of data in the middle of the document.
    // feedRest then supplies more, if the feed has any, and the loop goes on instead of reporting
    // a truncated file.
    while (!reader.atEnd() || feedRest(reader)) {
        if (progressCanceled()) {
            reader.raiseError(aborted);
            break;
        }
        reader.readNext();
        // The closing tag of the root element finishes the model. The loop still runs on to the
        // end of the document, so an error after this tag fails the import too.
        if (reader.isEndElement() && reader.name() == names::objects) {
            progressMessage(tr("Finishing model ..."));
            // What the general reader has read of the document is not kept while the model
            // is finished.
            if (m_sectionFeed)
                m_sectionFeed->dropRead();
            if (factory())
                factory()->finishModel();
            continue;
        }
        if (!reader.isStartElement())
            continue;
        // Progress is reported only at start tags whose offset is a multiple of the step, which
        // keeps the calls few.
        const qint64 offset = reader.characterOffset();
        if (m_fileSize > 0 && offset % step == 0)
            progressValue(double(offset) / double(m_fileSize));
        const QStringRef name = reader.name();
        if (name == names::objects)
            readContext(reader);
        else if (name == names::content)
            readContent(reader);
        else if (name == names::idMapping)
            readIdMappingElement(reader);
        else if (name == names::objectSection || name == names::extendedObjectSection
            || name == names::objectDataSection || name == names::topologySection)
            readSection(reader);
    }
    if (reader.hasError()) {
        // Cancelling gets code 0 and a plain message, without the parse error's log entry or
        // position.
        if (reader.errorString() == aborted) {
            progressMessage(tr("Import aborted!"));
            fail(0, tr("Import aborted!"));
            return false;
        }
        // The position set by a section reader has precedence over the general reader's own, which
        // knows nothing of the lines in a section it was not given.
        qWarning().noquote() << QStringLiteral(
            "<DataZri::importFileZRIXML> ERROR: XML parse error in file [%1], %2, line %3, "
            "column %4, char offset %5!")
                                    .arg(m_filePath, reader.errorString())
                                    .arg(m_errorLine >= 0 ? m_errorLine : reader.lineNumber())
                                    .arg(m_errorLine >= 0 ? m_errorColumn : reader.columnNumber())
                                    .arg(reader.characterOffset());
        // A partly read model is never handed on: a truncated project model opened and saved
        // again would lose the rest for good.
        fail(-2,
            tr("ERROR: File could not be parsed correctly! %1 (line %2, column %3)")
                .arg(reader.errorString())
                .arg(m_errorLine >= 0 ? m_errorLine : reader.lineNumber())
                .arg(m_errorLine >= 0 ? m_errorColumn : reader.columnNumber()));
        progressError(m_result.text);
        return false;
    }
    return true;
}

bool DataZri::feedRest(QXmlStreamReader& reader)
{
    // A section the feed stopped before that no section reader took is given to the general
    // reader as it stands.
    return m_sectionFeed && reader.error() == QXmlStreamReader::PrematureEndOfDocumentError
        && m_sectionFeed->feedRest();
}

// Records where a section reader found its error. The default of -1 makes the error report use the
// general reader's position.
void DataZri::setErrorPosition(qint64 line, qint64 column)
{
    m_errorLine = line;
    m_errorColumn = column;
}

// Only notes the reference and the identifier it is meant for: the object may not have been read
// yet. settleSetMembers decides later whether the reference stays, and may delete it, so the
// caller must not rely on the pointer after the import.
void DataZri::addSetMember(model::HierarchyProxy* reference, const QString& id)
{
    m_setMembers.append(qMakePair(reference, id));
}

// Gives each noted reference its final object or removes it. It runs once per import and leaves
// the list empty.
void DataZri::settleSetMembers(bool modelKept)
{
    // The object a reference was made with may be gone since: its address is only compared.
    FactoryBase* target = factory();
    for (const auto& member : qAsConst(m_setMembers)) {
        const QString& id = member.second;
        model::IModel* owner = nullptr;
        model::Element* outside = project() ? project()->findObject(id, &owner) : nullptr;
        // A reference that already points to the project's object of that identifier stays as it
        // is, whether or not the import succeeded.
        if (outside && member.first->getObject() == outside)
            continue;
        model::Element* object = nullptr;
        if (modelKept && target) {
            // The search goes from near to far: the factory by the document's identifier, then the
            // repository of the model, then the rest of the project. An object of the imported
            // model thus wins over one of the same identifier elsewhere.
            object = target->getObject(id);
            if (!object && target->model)
                object = target->model->getRepository()->getObject(id);
            if (!object)
                object = outside;
        }
        if (object && domainGeometry3D::isSetMemberKind(object)) {
            member.first->setObject(object);
        } else {
            // Reached when nothing was found, when the object is of a kind a set cannot hold, or
            // when the model is not kept. The reference is moved out of its parent before it is
            // deleted.
            member.first->moveTo(nullptr);
            delete member.first;
        }
    }
    m_setMembers.clear();
}

// Looks up the reader registered for the section. Without one, the element is reported and skipped
// as a whole, so that the main loop continues behind it.
void DataZri::readSection(QXmlStreamReader& reader)
{
    const QString name = reader.name().toString();
    const SectionReader sectionReader = m_sectionReaders.value(name);
    if (sectionReader) {
        // The import rules apply to what an object section made, unless it was cancelled.
        if (sectionReader(*this, reader) && name == names::objectSection && factory()
            && !reader.hasError())
            factory()->removeFilteredObjects();
        return;
    }
    progressError(logPrefix() + tr("Section [%1] cannot be read yet and was skipped.").arg(name));
    reader.skipCurrentElement();
}

void DataZri::readContext(QXmlStreamReader& reader)
{
    progressMessage(logPrefix() + tr("Reading context ..."));
    const QXmlStreamAttributes attributes = reader.attributes();
    QString projectId = attributes.value(names::projectId).toString();
    // An identifier lacking either bracket gets the file name appended: "P1" read from a file
    // named "site" becomes "P1 [site]".
    if (!projectId.contains(QLatin1Char('[')) || !projectId.contains(QLatin1Char(']')))
        projectId += QStringLiteral(" [%1]").arg(fileName());
    FactoryBase* target = factory();
    if (!target)
        return;
    // Has to come first, as the meta data below belong to the model it sets up.
    target->initModel();
    model::MetaData& metaData = target->model->getMetaData();
    metaData.setSourceApp(attributes.value(names::sourceApp).toString());
    metaData.setSourceFormat(attributes.value(names::sourceFormat).toString());
    metaData.setSourceFileName(attributes.value(names::sourceFileName).toString());
    metaData.setSourceModelID(projectId);
    metaData.setExportCreatedBy(attributes.value(names::createdBy).toString());
    metaData.setExportCreated(
        QDateTime::fromString(attributes.value(names::created).toString(), Qt::ISODate));
    metaData.setExportFormatName(names::formatName);
    metaData.setExportFormatVersion(attributes.value(names::zriVersion).toString());
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(target->options.importedBy);
}

void DataZri::readContent(QXmlStreamReader& reader)
{
    // The table of contents says nothing the sections do not say themselves.
    reader.skipCurrentElement();
}

void DataZri::readIdMappingElement(QXmlStreamReader& reader)
{
    // The table maps the numbers the document writes in place of identifiers. An entry that no
    // object, reference or value of the document names maps nothing the model holds: the
    // writer numbers what it writes, so such an entry (whatever its key) is not written again.
    QStringList keys;
    // A status below 1 means failure. readCutIdMapping instead raises its error on the general
    // reader, where the main loop reports it, hence the early return without a message.
    int status = 0;
    if (m_sectionFeed && m_sectionFeed->atCutSection(reader)) {
        if (!readCutIdMapping(reader, keys))
            return;
        status = 1;
    } else {
        model::readIdMapping(reader, idMapping(), status, &keys);
    }
    if (status < 1)
        progressError(tr("Error (%1) reading id mapping!").arg(status));
    // Runs after the whole table is read, because duplicates show only among all of its entries.
    const int repaired = repairDuplicateIds(idMapping(), keys);
    if (repaired > 0)
        progressError(tr("Warning: %1 ID duplicates found and fixed!").arg(repaired));
}

// Returns false with the error raised on the general reader, true once that reader has passed the
// table's end tag.
bool DataZri::readCutIdMapping(QXmlStreamReader& reader, QStringList& keys)
{
    // The general reader stands on the start tag of a table whose content it was not given: the
    // table is read from the document's bytes as model::readIdMapping reads it, every "ID" in it
    // up to its end tag, and the feed goes on after it.
    FastXmlReader fast(m_sectionFeed->sectionBegin(), m_sectionFeed->dataEnd(),
        m_sectionFeed->sectionLine(), m_sectionFeed->sectionOffset());
    fast.setReleasingPassedPages(m_sectionFeed->isFileMapping());
    // Consumes the first token, so that the loop starts behind it.
    fast.readNext();
    while (fast.readNext() != QXmlStreamReader::Invalid && !fast.atEnd()) {
        if (fast.isEndElement() && fast.name() == names::idMapping)
            break;
        if (fast.isStartElement() && fast.name() == names::id) {
            const FastXmlAttributes attributes = fast.attributes();
            const QString key = attributes.value(QLatin1String("k")).toString();
            model::setIdMapping(idMapping(), key, attributes.value(names::value).toString());
            keys.append(key);
        }
    }
    // The loop can end in three ways: at the table's end tag, at an error, or at the end of the
    // data. Only the first counts as success; running out of data has no error of its own and gets
    // one here.
    if (fast.hasError() || !fast.isEndElement()) {
        if (!fast.hasError())
            fast.raiseError(tr("The identifier table ends before its end tag."));
        // Taken from the fast reader, since the general reader still stands at the start tag and
        // would report that line.
        setErrorPosition(fast.lineNumber(), fast.columnNumber());
        reader.raiseError(fast.errorString());
        return false;
    }
    // The feed has to be moved to the end tag first: skipping then finds that tag at once, and the
    // general reader's nesting stays balanced.
    m_sectionFeed->resume(fast.tokenOffset(), fast.tokenLineNumber());
    reader.skipCurrentElement();
    return !reader.hasError();
}

void DataZri::setRootTransformation(
    domainGeometry3D::GeometricContainer* root, const geometry3D::STR& transformation)
{
    m_rootTransformations.insert(root, transformation);
}

// A container with no recorded transformation gets the identity, so callers need not check for
// one.
geometry3D::STR DataZri::getRootTransformation(domainGeometry3D::GeometricContainer* root) const
{
    const auto it = m_rootTransformations.constFind(root);
    return it == m_rootTransformations.constEnd() ? identityTransformation() : it.value();
}

// Makes the root's transformation the current one for transformPoint and transformVector. It must
// be called before the coordinates of that root are transformed; a null or unknown root switches
// back to no translation and no rotation.
void DataZri::selectRootTransformation(domainGeometry3D::GeometricContainer* root)
{
    const auto it = m_rootTransformations.constFind(root);
    if (!root || it == m_rootTransformations.constEnd()) {
        m_translation = geometry3D::Point();
        m_hasTranslation = false;
        m_rotation = identityRotation();
        m_hasRotation = false;
        return;
    }
    const geometry3D::Point& t = it.value().translation;
    m_translation = t;
    // The two flags let the transformations skip work that changes nothing. A translation counts
    // as soon as its length is above zero, a rotation only if it differs from the identity by more
    // than the tolerance.
    m_hasTranslation = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z) > 0.0;
    m_rotation = it.value().rotation;
    m_hasRotation = m_rotation.rows() == 3 && m_rotation.cols() == 3
        && !m_rotation.isIdentity(rotationTolerance);
    // A matrix of another size is replaced, so that m_rotation can be indexed as three by three at
    // all times.
    if (m_rotation.rows() != 3 || m_rotation.cols() != 3)
        m_rotation = identityRotation();
}

void DataZri::setRootContainer(model::IObject* object, domainGeometry3D::GeometricContainer* root)
{
    m_rootContainers.insert(object, root);
}

// Both maps are keyed by address: an entry left behind could be found again for a later object
// created at the same place. For an object that is no container the cast gives null, and the
// second removal concerns no real container.
void DataZri::forgetRootContainer(model::IObject* object)
{
    m_rootContainers.remove(object);
    m_rootTransformations.remove(dynamic_cast<domainGeometry3D::GeometricContainer*>(object));
}

domainGeometry3D::GeometricContainer* DataZri::rootContainer(model::IObject* object) const
{
    return m_rootContainers.value(object);
}

// Applies the root's rotation, then the unit scale. The rotated values go through temporaries
// because each row needs all three old coordinates. With a quarter turn about z and a scale of
// 0.001, (1000, 0, 0) turns into (0, 1000, 0) and ends as (0, 1, 0).
void DataZri::rotateAndScale(double& x, double& y, double& z) const
{
    if (m_hasRotation) {
        const vmp::aMatrix& r = m_rotation;
        const double rx = r.at(0, 0) * x + r.at(0, 1) * y + r.at(0, 2) * z;
        const double ry = r.at(1, 0) * x + r.at(1, 1) * y + r.at(1, 2) * z;
        const double rz = r.at(2, 0) * x + r.at(2, 1) * y + r.at(2, 2) * z;
        x = rx;
        y = ry;
        z = rz;
    }
    x *= m_unitScale;
    y *= m_unitScale;
    z *= m_unitScale;
}

// A vector has no position, so translation and offset are left out and the options' rotation is
// about the origin. The unit scale does apply: a vector of length 1 does not stay so unless the
// scale is 1.
void DataZri::transformVector(
    const domainBim::ImportOptions& options, double& x, double& y, double& z) const
{
    rotateAndScale(x, y, z);
    rotateAbout(options, x, y, 0.0, 0.0);
}

// The order is root rotation, scale, root translation, offset, options' rotation. Take scale
// 0.001, no root rotation, translation (10, 0, 0), offset (5, 0, 0), rotation point (1, 0), cosine
// 0 and sine 1: the point (2000, 0, 0) goes to x = 2, then 12, then 7, and the rotation turns (7,
// 0) about (1, 0) into (1, 6).
void DataZri::transformPoint(
    const domainBim::ImportOptions& options, double& x, double& y, double& z) const
{
    rotateAndScale(x, y, z);
    // The root translation is in metres already.
    if (m_hasTranslation) {
        x += m_translation.x;
        y += m_translation.y;
        z += m_translation.z;
    }
    x -= options.offset.x;
    y -= options.offset.y;
    z -= options.offset.z;
    rotateAbout(options, x, y, options.rotationPoint.x, options.rotationPoint.y);
}

// Reads only as far as the first root container and ignores the rest of the file, errors included.
// It returns true once that element is found, even if it states no translation and the values stay
// zero, and false if the file does not open or holds no such element.
bool readRootContainerTransformationFromZrixml(
    const QString& fileName, double& x, double& y, double& z)
{
    x = y = z = 0.0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral(
            "<datamodelZri::readRootContainerTransformationFromZrixml> ERROR: Unable to open "
            "file [%1]!")
                                    .arg(fileName);
        return false;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != names::rootContainer)
            continue;
        QStringRef text = reader.attributes().value(names::vTrans);
        // The attribute occurs under two spellings; the second is tried when the first is missing
        // or empty.
        if (text.isEmpty())
            text = reader.attributes().value(names::vTransLower);
        // Empty parts are skipped, so repeated blanks do no harm. Fewer than three numbers leave
        // the remaining values at zero, and further ones are ignored: "12.5  3" gives x = 12.5, y
        // = 3 and z = 0.
        const QVector<QStringRef> pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        double* values[] = {&x, &y, &z};
        for (int i = 0; i < pieces.size() && i < 3; ++i)
            *values[i] = readDouble(pieces.at(i));
        return true;
    }
    if (reader.hasError()) {
        qWarning().noquote() << QStringLiteral(
            "<datamodelZri::readRootContainerTransformationFromZrixml> *** XML "
            "PARSE ERROR *** %1, line %2, column %3")
                                    .arg(reader.errorString())
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber());
    }
    return false;
}

} // namespace datamodelZri
