/*
 * Saves clash models to XML and reads them back. A model file holds the tree of containers and
 * runs together with the runs' check sets and the model's repository, while the results of a run
 * normally live in a separate result file that is loaded later, when they are needed. Identifiers
 * are collected into a mapper before writing starts, because the table of indexes stands in the
 * file ahead of the elements that use it; reading takes the table first and translates back. A
 * run's state, its child count and its unreadable mark are shared by loading and saving, and
 * decide whether a result file is still to be read, may be rewritten or must be left as it is.
 */
#include "clashdetectionfiles.h"

#include "clashdetectionelements.h"
#include "clashdetectionmodel.h"
#include "clashdetectionproject.h"
#include "clashdetectionrun.h"

#include <domainGeometry3D/geometryproject.h>

#include <basic/errorcode.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/listsections.h>
#include <model/objecthierarchy.h>
#include <model/projectfilereads.h>
#include <model/propertysections.h>
#include <model/relationsections.h>
#include <model/repository.h>
#include <model/unreadfiles.h>
#include <model/xmlreading.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainClashDetection {

namespace {

using model::isEndOf;
using model::isStartOf;
using model::mappedAttribute;

// The writers and the readers below share these names, so changing one changes both directions at
// once, and files already written with the old name would no longer be understood.
const QString cdItemsElement = QStringLiteral("cditems");
const QString elementSectionElement = QStringLiteral("elementSection");
const QString dataSectionElement = QStringLiteral("dataSection");
const QString repositoryElement = QStringLiteral("repository");
const QString containerElement = QStringLiteral("container");
const QString runElement = QStringLiteral("cdRun");
const QString resultItemElement = QStringLiteral("resultItem");
const QString runDataElement = QStringLiteral("cdRunData");
const QString leftSetElement = QStringLiteral("leftSet");
const QString rightSetElement = QStringLiteral("rightSet");
const QString checkItemElement = QStringLiteral("checkItem");
const QString lineListElement = QStringLiteral("lineList");
// Only compared when reading, like the box and face tags further down: the elements themselves are
// written by the geometry classes' writeXml, so the text here must stay equal to what those
// classes write.
const QString lineElement = QStringLiteral("geo3dLine");
const QString clearanceSpacesElement = QStringLiteral("clearanceSpaces");
const QString boxElement = QStringLiteral("geo3dOptBBox");
const QString idAttribute = QStringLiteral("ID");
const QString refIdAttribute = QStringLiteral("refID");
const QString nameAttribute = QStringLiteral("name");
const QString commentAttribute = QStringLiteral("cmt");
const QString activeAttribute = QStringLiteral("active");
const QString leftIdAttribute = QStringLiteral("lRefID");
const QString rightIdAttribute = QStringLiteral("rRefID");
const QString sourceIdAttribute = QStringLiteral("sourceID");
const QString codeElement = QStringLiteral("code");
const QString assocGeoObjectElement = QStringLiteral("assocGeoObject");
const QString contactFacesElement = QStringLiteral("contactFaces");
const QString faceElement = QStringLiteral("geo3dFace");
const QString filterListElement = QStringLiteral("filterList");
const QString keepCompositesAttribute = QStringLiteral("keepComposites");

// Anything but "true" in any case or "1" counts as false: " TRUE " and "1" give true, while "yes",
// "2" and an empty text give false. Callers that want a default for a missing attribute must test
// for the attribute first.
bool readBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || trimmed == QLatin1String("1");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Six significant digits, independent of the user's locale: 0.5 becomes "0.5", 1234567 becomes
// "1.23457e+06". A value with more digits therefore comes back rounded after a save and a load.
QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

// An invalid time becomes an empty text, which readDate turns into an invalid time again, so
// "never run" survives a save and a load. The format carries whole seconds; milliseconds are
// dropped.
QString dateText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

QDateTime readDate(const QXmlStreamReader& reader, const QString& name)
{
    return QDateTime::fromString(model::attributeText(reader, name), Qt::ISODate);
}

// The run's options with their attribute names, in writing order.
const QVector<QPair<QString, bool ClashDetectionRunOptions::*>>& flagAttributes()
{
    using O = ClashDetectionRunOptions;
    // Each row ties an attribute name to a member of the options. Since writeOptions and
    // readOptions both walk this table, a new flag needs just one row to be saved and loaded; a
    // flag without a row silently falls back to its default after loading.
    static const QVector<QPair<QString, bool O::*>> flags = {
        {QStringLiteral("cC"), &O::checkClashes},
        {QStringLiteral("cutLines"), &O::cutLines},
        {QStringLiteral("cIleft"), &O::checkInclusionLeft},
        {QStringLiteral("cIright"), &O::checkInclusionRight},
        {QStringLiteral("cReportLeft"), &O::cReportLeft},
        {QStringLiteral("cReportRight"), &O::cReportRight},
        {QStringLiteral("cReportInverseOnly"), &O::cReportInverseOnly},
        {QStringLiteral("contact"), &O::contact},
        {QStringLiteral("contact_ckBottom"), &O::contact_ckBottom},
        {QStringLiteral("contact_ckTop"), &O::contact_ckTop},
        {QStringLiteral("contact_ckLateral"), &O::contact_ckLateral},
        {QStringLiteral("contact_asObj"), &O::contact_asObj},
        {QStringLiteral("checkEqualObjects"), &O::checkEqualObjects},
        {QStringLiteral("clspCheckLeft"), &O::clspCheckLeft},
        {QStringLiteral("clspCheckRight"), &O::clspCheckRight},
        {QStringLiteral("clspAutosize"), &O::clspAutosize},
        {QStringLiteral("clspCreateObjects"), &O::clspCreateObjects},
        {QStringLiteral("checkDistances"), &O::checkDistances},
        {QStringLiteral("checkMinDist"), &O::checkMinDist},
        {QStringLiteral("checkMaxDist"), &O::checkMaxDist},
        {QStringLiteral("horizontalOnly"), &O::horizontalOnly},
    };
    return flags;
}

const QVector<QPair<QString, double ClashDetectionRunOptions::*>>& numberAttributes()
{
    using O = ClashDetectionRunOptions;
    // The same scheme for the options that are floating-point numbers. Their text goes through
    // numberText, so tolerances keep six significant digits.
    static const QVector<QPair<QString, double O::*>> numbers = {
        {QStringLiteral("epsCl"), &O::epsClash},
        {QStringLiteral("epsIn"), &O::epsInclusion},
        {QStringLiteral("contact_distTol"), &O::contact_distTol},
        {QStringLiteral("contact_angleDev"), &O::contact_angleDev},
        {QStringLiteral("epsEqualObjects"), &O::epsEqualObjects},
        {QStringLiteral("clspExtrusion"), &O::clspExtrusion},
        {QStringLiteral("minDist"), &O::minDist},
        {QStringLiteral("maxDist"), &O::maxDist},
    };
    return numbers;
}

// Must be called while the start tag of the run is still open, that is before any child element or
// text is written, because the options are attributes of that tag.
void writeOptions(QXmlStreamWriter& writer, const ClashDetectionRunOptions& options)
{
    for (const auto& flag : flagAttributes())
        writer.writeAttribute(flag.first, boolText(options.*(flag.second)));
    for (const auto& number : numberAttributes())
        writer.writeAttribute(number.first, numberText(options.*(number.second)));
    // The one whole-number option, so it fits neither table and is handled by hand here and in
    // readOptions; the two places must use the same name.
    writer.writeAttribute(
        QStringLiteral("clspCreationMode"), QString::number(options.clspCreationMode));
}

// The options the element names; a missing or unreadable one keeps its value in `options`,
// so that files written before an option existed keep the run's defaults.
ClashDetectionRunOptions readOptions(
    const QXmlStreamReader& reader, ClashDetectionRunOptions options)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const auto& flag : flagAttributes()) {
        // The presence test matters, since readBool would turn a missing attribute into false and
        // so switch off options that are on by default.
        if (attributes.hasAttribute(flag.first))
            options.*(flag.second) = readBool(attributes.value(flag.first).toString());
    }
    for (const auto& number : numberAttributes()) {
        bool ok = false;
        const double value = basic::plainNumber(attributes.value(number.first), &ok);
        // The parsed value is taken over only on success; otherwise a damaged text would replace
        // the default with whatever the failed conversion returned.
        if (ok)
            options.*(number.second) = value;
    }
    bool ok = false;
    const int mode = basic::plainInteger(attributes.value(QStringLiteral("clspCreationMode")), &ok);
    if (ok)
        options.clspCreationMode = mode;
    // Items without results are reported for a side; an older editor kept the inverse-only
    // choice with neither side, which reported nothing at all.
    if (!options.cReportLeft && !options.cReportRight)
        options.cReportInverseOnly = false;
    return options;
}

// A free text as an attribute; characters that XML cannot carry are left out, so that the
// file stays readable.
void writeText(QXmlStreamWriter& writer, const QString& name, const QString& text)
{
    writer.writeAttribute(name, basic::xmlSafeText(text));
}

// The attributes common to containers, runs and results. The caller must have just written the
// start tag. Identifiers are written as the mapper's index text, so a reader needs the file's
// index table to understand them.
void writeBaseAttributes(QXmlStreamWriter& writer, const ClashDetectionBaseElement* element,
    const model::IdIndexMapper& mapper)
{
    writer.writeAttribute(idAttribute, mapper.indexText(element->getID()));
    if (!element->getSourceID().isEmpty())
        writer.writeAttribute(sourceIdAttribute, mapper.indexText(element->getSourceID()));
    writeText(writer, nameAttribute, element->getName());
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeChildren(QXmlStreamWriter& writer, const model::IContainer* container,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written, RunResultFiles* resultFiles)
{
    // Calls back into writeElementXml, which calls this function again for containers, so the two
    // together descend the whole tree. Child order in the file is the order in the container.
    for (int i = 0; i < container->childCount(); ++i) {
        if (model::IObject* child = container->getChildObject(i))
            writeElementXml(writer, child, mapper, written, resultFiles);
    }
}

// Writes one side of a run: the keep-composites flag, the direct check items and the filters. The
// root item only holds the list and is not written itself, which is why readCheckSet fills the
// root that the run already has.
void writeCheckSet(QXmlStreamWriter& writer, const QString& name,
    const ClashDetectionCheckItem* root, bool keepComposites, const model::FilterListModel& filters,
    const model::IdIndexMapper& mapper)
{
    writer.writeStartElement(name);
    writer.writeAttribute(keepCompositesAttribute, boolText(keepComposites));
    for (int i = 0; i < root->childCount(); ++i) {
        const auto* item = dynamic_cast<const ClashDetectionCheckItem*>(root->getChildObject(i));
        if (!item)
            continue;
        writer.writeStartElement(checkItemElement);
        writer.writeAttribute(idAttribute, mapper.indexText(item->getID()));
        // Only the identifier of the checked object is stored. It is written even when the object
        // itself is not resolved at the moment, so a save does not lose references to objects that
        // are absent.
        writer.writeAttribute(refIdAttribute, mapper.indexText(item->getRefID()));
        writeText(writer, commentAttribute, item->getComment());
        writer.writeEndElement();
    }
    model::writeFilterList(writer, filters);
    writer.writeEndElement();
}

// Registers a read element in the model, which owns it from then on.
void registerElement(ClashDetectionModel* model, model::Element* element)
{
    // Joining a parent's children in the constructor is not enough, because a container does not
    // delete its children; the repository entry gives the element its owner and makes it findable
    // by identifier.
    model::addFileObject(*model->getRepository(), element);
}

// The identifier of an element the model does not hold yet, however often the file repeats it.
QString elementId(const QXmlStreamReader& reader, const ClashDetectionModel* model,
    const model::IdMapping& mapping)
{
    // The file's index is first translated back to the identifier. If the repository already holds
    // that identifier, another one is chosen, so a repeated element is kept as an element of its
    // own and does not displace the first.
    return model::uniqueObjectId(
        *model->getRepository(), mappedAttribute(reader, idAttribute, mapping));
}

// Reads the "container", "cdRun" and "resultItem" children up to the end tag of `element`.
void readChildren(QXmlStreamReader& reader, const QString& element, ClashDetectionModel* model,
    model::IContainer* parent, const model::IdMapping& mapping)
{
    // Each reader called here consumes its element up to and including its end tag. That is why an
    // end tag named like `element` seen in this loop belongs to this level, even when containers
    // are nested in containers.
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, element))
            return;
        if (isStartOf(reader, containerElement))
            readContainerXml(reader, model, parent, mapping);
        else if (isStartOf(reader, runElement))
            readRunXml(reader, model, parent, mapping);
        else if (isStartOf(reader, resultItemElement))
            readResultItemXml(reader, model, parent, mapping);
    }
}

// Adds the items to the set's existing root. Only identifiers are stored here; the objects behind
// them are looked up in a later step, when the other models of the project are available.
void readCheckSet(QXmlStreamReader& reader, const QString& element, ClashDetectionCheckItem* root,
    model::FilterListModel& filters, const model::IdMapping& mapping)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, element))
            return;
        if (isStartOf(reader, filterListElement)) {
            model::readFilterList(reader, filters);
        } else if (isStartOf(reader, checkItemElement)) {
            auto* item = new ClashDetectionCheckItem(root);
            // The identifier can be set because a new item references no object yet; with an
            // object in place the call would be ignored.
            item->setRefID(mappedAttribute(reader, refIdAttribute, mapping));
            item->setComment(model::attributeText(reader, commentAttribute));
        }
    }
}

QString tr(const char* text)
{
    // The context is fixed to the run's name because a free function has no class to take it from;
    // the translations are found only under this context.
    return QCoreApplication::translate("ClashDetectionRun", text);
}

// Runs of older model files hold their results inline: they count as read, and the model as
// changed, so that the next save moves the results into the runs' own files.
// Result files that are not result files at all are found when the model is read, so that
// the opening names them; the others are read when their results are first needed.
void adoptInlineResults(ClashDetectionModel* model)
{
    QList<ClashDetectionRun*> runs;
    ClashDetectionProject::collectRuns(model->getRoot(), runs, 2, 0);
    for (ClashDetectionRun* run : qAsConst(runs)) {
        // Children right after reading the model file, with the state still 0, can only have come
        // from that file. Setting the state to 1 keeps hasUnreadResults from answering true for
        // them, and the modification makes writeModelFile rewrite the result files.
        if (run->childCount() > 0 && run->getState() == 0) {
            run->setState(1);
            model->getMetaData().addModification();
        } else {
            run->checkResultFile();
        }
    }
}

// A file name of a result file as a model file names it: a plain name in the clash folder.
bool isResultFileName(const QString& name)
{
    // For example "4711.runResult.xml" passes the first two tests, while ".runResult.xml" and
    // "../4711.runResult.xml" are turned down for their leading dot. The ending is compared with
    // case. When a name is turned down the run keeps no stored name and getResultFileName derives
    // one.
    return name.endsWith(QLatin1String(".runResult.xml")) && !name.startsWith(QLatin1Char('.'))
        && basic::isSafeFileName(name);
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void collectElementIds(const model::IContainer* container, model::IdIndexMapper& mapper)
{
    // Has to run before writing starts: the index table is written first, and the writers get the
    // mapper as const and only ask it for index texts.
    for (int i = 0; i < container->childCount(); ++i) {
        model::IObject* child = container->getChildObject(i);
        if (!child)
            continue;
        mapper.getIndex(child->getID());
        if (const auto* result = dynamic_cast<const ClashDetectionResultItem*>(child)) {
            // The two objects of a result usually belong to another model and are not met on this
            // walk, so their identifiers are entered from the result itself.
            mapper.getIndex(result->getLeftID());
            mapper.getIndex(result->getRightID());
        }
        if (const auto* childContainer = dynamic_cast<const model::IContainer*>(child))
            collectElementIds(childContainer, mapper);
        if (const auto* run = dynamic_cast<const ClashDetectionRun*>(child)) {
            // The check items appear in the data section with the identifiers of the objects they
            // stand for, so both sets of the run are walked as well as its children.
            for (const ClashDetectionCheckItem* root : {run->getLeftRoot(), run->getRightRoot()}) {
                for (int k = 0; k < root->childCount(); ++k) {
                    if (const auto* item
                        = dynamic_cast<const ClashDetectionCheckItem*>(root->getChildObject(k)))
                        mapper.getIndex(item->getRefID());
                }
            }
        }
    }
}

// Writes a run, a result or a container with what lies below it; any other kind of object leaves
// no trace in the file or in `written`. The parameter resultFiles decides where results go: null
// writes them inline below the run, otherwise the run names its own file and the results are
// written there if `rewrite` is set.
void writeElementXml(QXmlStreamWriter& writer, model::IObject* element,
    const model::IdIndexMapper& mapper, QSet<model::IObject*>& written, RunResultFiles* resultFiles)
{
    if (auto* run = dynamic_cast<ClashDetectionRun*>(element)) {
        writer.writeStartElement(runElement);
        writeBaseAttributes(writer, run, mapper);
        writer.writeAttribute(QStringLiteral("runStart"), dateText(run->getRunStart()));
        writer.writeAttribute(QStringLiteral("runFinish"), dateText(run->getRunFinish()));
        writer.writeAttribute(QStringLiteral("lastNr"), QString::number(run->getLastNr()));
        writer.writeAttribute(activeAttribute, boolText(run->isActive()));
        writeText(writer, commentAttribute, run->getComment());
        writeOptions(writer, run->getOptions());
        // Written before the code element, since an attribute can no longer be added once the
        // start tag is closed. Inline output has no such attribute because there is no separate
        // file.
        if (resultFiles)
            writer.writeAttribute(QStringLiteral("fn"), run->getResultFileName());
        writer.writeStartElement(codeElement);
        // A script is full of characters such as < and &; as a character data section it stays
        // legible in the file. Characters that XML forbids are removed first, as they would make
        // the whole file unreadable.
        writer.writeCDATA(basic::xmlSafeText(run->getCode()));
        writer.writeEndElement();
        if (!resultFiles) {
            // Null is handed down, so runs nested below this one are written inline too.
            writeChildren(writer, run, mapper, written, nullptr);
        } else if (resultFiles->rewrite) {
            // Happens while the model file is still being written. Without `rewrite` the run
            // element is written just the same, but the result file is not touched.
            const basic::ErrorCode outcome = run->writeResults(mapper);
            // The first failure is kept and later ones do not replace it; writing goes on, so one
            // run that cannot be saved does not stop the others.
            if (outcome.failed() && !resultFiles->failure.failed())
                resultFiles->failure = outcome;
        }
    } else if (auto* result = dynamic_cast<ClashDetectionResultItem*>(element)) {
        writer.writeStartElement(resultItemElement);
        writeBaseAttributes(writer, result, mapper);
        writeText(writer, commentAttribute, result->getComment());
        writer.writeAttribute(leftIdAttribute, mapper.indexText(result->getLeftID()));
        writer.writeAttribute(rightIdAttribute, mapper.indexText(result->getRightID()));
        writer.writeAttribute(QStringLiteral("type"), QString::number(result->resultType));
        writer.writeAttribute(QStringLiteral("status"), QString::number(result->status));
        writer.writeAttribute(QStringLiteral("prio"), QString::number(result->priority));
        writer.writeAttribute(QStringLiteral("nr"), QString::number(result->number));
        writer.writeAttribute(QStringLiteral("created"), dateText(result->created));
        writeText(writer, QStringLiteral("createdBy"), result->createdBy);
        writer.writeAttribute(QStringLiteral("updated"), dateText(result->updated));
        writeText(writer, QStringLiteral("updatedBy"), result->updatedBy);
        // The geometric object's identifier is written in full, not as an index, and the reader
        // accordingly takes the text as it stands.
        writer.writeTextElement(assocGeoObjectElement, result->getGeoElementId());
        writer.writeStartElement(lineListElement);
        for (const geometry3D::Line& line : result->getLines())
            line.writeXml(writer);
        writer.writeEndElement();
        writer.writeStartElement(contactFacesElement);
        result->getContactFaces().writeXml(writer);
        writer.writeEndElement();
        // Left out when there are none; the reader then sets an empty list, so nothing is lost.
        if (!result->getClearanceSpaces().isEmpty()) {
            writer.writeStartElement(clearanceSpacesElement);
            for (const geometry3D::OBB& box : result->getClearanceSpaces())
                box.writeXml(writer);
            writer.writeEndElement();
        }
    } else if (auto* container = dynamic_cast<Container*>(element)) {
        writer.writeStartElement(containerElement);
        writeBaseAttributes(writer, container, mapper);
        writeText(writer, commentAttribute, container->getComment());
        writeChildren(writer, container, mapper, written, resultFiles);
    } else {
        // Leaves before the closing call below, because no start tag was opened for this object;
        // an end tag here would close the parent's element.
        return;
    }
    // Reached only for objects that were written. Results saved to a run's own file are noted in a
    // set local to writeResults and so do not appear in this one.
    written.insert(element);
    writer.writeEndElement();
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeRunDataXml(
    QXmlStreamWriter& writer, model::IObject* element, const model::IdIndexMapper& mapper)
{
    // Not an alternative to the container branch below: a run is written and then its children are
    // searched as well, so runs nested in runs get their data too. The elements come out as a flat
    // list, each linked to its run by identifier.
    if (const auto* run = dynamic_cast<const ClashDetectionRun*>(element)) {
        writer.writeStartElement(runDataElement);
        writer.writeAttribute(refIdAttribute, mapper.indexText(run->getID()));
        writeCheckSet(writer, leftSetElement, run->getLeftRoot(), run->getLeftKeepComposites(),
            run->getLeftFilters(), mapper);
        writeCheckSet(writer, rightSetElement, run->getRightRoot(), run->getRightKeepComposites(),
            run->getRightFilters(), mapper);
        writer.writeEndElement();
    }
    if (const auto* container = dynamic_cast<const model::IContainer*>(element)) {
        for (int i = 0; i < container->childCount(); ++i) {
            if (model::IObject* child = container->getChildObject(i))
                writeRunDataXml(writer, child, mapper);
        }
    }
}

// Creates the container, then reads its children through readChildren, which calls back here for
// nested containers.
void readContainerXml(QXmlStreamReader& reader, ClashDetectionModel* model,
    model::IContainer* parent, const model::IdMapping& mapping)
{
    // The nesting of the file sets the depth of the recursion, so the level is checked before
    // anything is created; past the limit no container is made.
    const basic::XmlNestingLevel level(reader);
    if (!level.withinLimit())
        return;
    auto* container = new Container(
        parent, elementId(reader, model, mapping), model::attributeText(reader, nameAttribute));
    container->setSourceID(mappedAttribute(reader, sourceIdAttribute, mapping));
    container->setComment(model::attributeText(reader, commentAttribute));
    // Registered before the children are read, so that a nested element repeating this identifier
    // is recognised as a duplicate by elementId.
    registerElement(model, container);
    readChildren(reader, containerElement, model, container, mapping);
}

// Reads the run's attributes, then its script and inline results if the file has them. The check
// sets are not here; they follow in the data section and are attached by readRunDataXml.
void readRunXml(QXmlStreamReader& reader, ClashDetectionModel* model, model::IContainer* parent,
    const model::IdMapping& mapping)
{
    const basic::XmlNestingLevel level(reader);
    if (!level.withinLimit())
        return;
    auto* run = new ClashDetectionRun(model->getClashProject(), parent,
        elementId(reader, model, mapping), model::attributeText(reader, nameAttribute));
    run->setSourceID(mappedAttribute(reader, sourceIdAttribute, mapping));
    // Without the attribute the run keeps the active state its constructor gave it; reading it
    // regardless would make such runs inactive.
    if (reader.attributes().hasAttribute(activeAttribute))
        run->setActive(readBool(model::attributeText(reader, activeAttribute)));
    run->setComment(model::attributeText(reader, commentAttribute));
    run->setRunStart(readDate(reader, QStringLiteral("runStart")));
    run->setRunFinish(readDate(reader, QStringLiteral("runFinish")));
    run->setLastNr(basic::plainInteger(model::attributeText(reader, QStringLiteral("lastNr"))));
    const QString resultFile = model::attributeText(reader, QStringLiteral("fn"));
    if (isResultFileName(resultFile))
        run->setResultFileName(resultFile);
    // The run's current options go in as defaults, so whatever the element does not name stays as
    // the constructor set it.
    run->setOptions(readOptions(reader, run->getOptions()));
    registerElement(model, run);
    // The script, then the results and their containers.
    while (!reader.atEnd()) {
        // All attributes must have been taken by now, because advancing the reader discards those
        // of the start tag.
        reader.readNext();
        if (isEndOf(reader, runElement))
            return;
        if (isStartOf(reader, codeElement))
            run->setCode(basic::readXmlElementText(reader));
        else if (isStartOf(reader, containerElement))
            readContainerXml(reader, model, run, mapping);
        else if (isStartOf(reader, runElement))
            readRunXml(reader, model, run, mapping);
        else if (isStartOf(reader, resultItemElement))
            readResultItemXml(reader, model, run, mapping);
    }
}

// Reads one finding with its geometry. The left and right objects stay null here; only their
// identifiers are stored, and resolving them is left to a later step. The same function serves
// model files with inline results and the runs' own result files.
void readResultItemXml(QXmlStreamReader& reader, ClashDetectionModel* model,
    model::IContainer* parent, const model::IdMapping& mapping)
{
    auto* result = new ClashDetectionResultItem(
        parent, elementId(reader, model, mapping), model::attributeText(reader, nameAttribute));
    result->setSourceID(mappedAttribute(reader, sourceIdAttribute, mapping));
    result->setComment(model::attributeText(reader, commentAttribute));
    result->setLeftID(mappedAttribute(reader, leftIdAttribute, mapping));
    result->setRightID(mappedAttribute(reader, rightIdAttribute, mapping));
    result->resultType = basic::plainInteger(model::attributeText(reader, QStringLiteral("type")));
    result->status = basic::plainInteger(model::attributeText(reader, QStringLiteral("status")));
    result->priority = basic::plainInteger(model::attributeText(reader, QStringLiteral("prio")));
    result->number = basic::plainInteger(model::attributeText(reader, QStringLiteral("nr")));
    result->created = readDate(reader, QStringLiteral("created"));
    result->createdBy = model::attributeText(reader, QStringLiteral("createdBy"));
    result->updated = readDate(reader, QStringLiteral("updated"));
    result->updatedBy = model::attributeText(reader, QStringLiteral("updatedBy"));
    registerElement(model, result);
    QList<geometry3D::Line> lines;
    QList<geometry3D::OBB> boxes;
    bool inLineList = false;
    bool inClearanceSpaces = false;
    while (!reader.atEnd()) {
        reader.readNext();
        // Breaks instead of returning, because the clearance boxes are handed over only after the
        // loop.
        if (isEndOf(reader, resultItemElement))
            break;
        if (isStartOf(reader, assocGeoObjectElement)) {
            // Moves the reader to the end tag of this element. A nested element here counts as an
            // XML error in Qt, which ends the loop, since the reader then reports being at its
            // end.
            result->setGeoElementId(reader.readElementText());
        } else if (isStartOf(reader, faceElement)) {
            // Recognised by its own tag wherever it stands in the result; the surrounding contact
            // faces tag is not checked. If several can be read, the last one replaces those before
            // it.
            geometry3D::Mesh faces;
            int ok = 0;
            faces.readXml(ok, reader);
            if (ok > 0)
                result->setContactFaces(faces);
        } else if (isStartOf(reader, lineListElement)) {
            // The flag makes line elements count only inside the list, so a line tag elsewhere in
            // the result is ignored. Clearing means that a second list replaces the first.
            inLineList = true;
            lines.clear();
        } else if (isEndOf(reader, lineListElement)) {
            inLineList = false;
            // The lines reach the result only with the end tag of the list; if the file breaks off
            // inside the list, the result keeps no lines.
            result->setLines(lines);
        } else if (isStartOf(reader, clearanceSpacesElement)) {
            inClearanceSpaces = true;
        } else if (isEndOf(reader, clearanceSpacesElement)) {
            inClearanceSpaces = false;
        } else if (isStartOf(reader, lineElement) && inLineList) {
            geometry3D::Line line;
            if (line.readXml(reader))
                lines.append(line);
        } else if (isStartOf(reader, boxElement) && inClearanceSpaces) {
            geometry3D::OBB box;
            // A box that cannot be read is dropped and the rest are kept, just as with the lines.
            if (box.readXml(reader))
                boxes.append(box);
        }
    }
    result->setClearanceSpaces(boxes);
}

// Attaches the check sets to a run that must already be registered, which is why the element
// section has to come before the data section in a file.
void readRunDataXml(
    QXmlStreamReader& reader, ClashDetectionModel* model, const model::IdMapping& mapping)
{
    auto* run = dynamic_cast<ClashDetectionRun*>(
        model->getRepository()->getObject(mappedAttribute(reader, refIdAttribute, mapping)));
    if (!run) {
        // Also taken when the identifier belongs to something other than a run. Skipping to the
        // matching end tag keeps the contents from being seen by the caller's loop.
        reader.skipCurrentElement();
        return;
    }
    // A set without the attribute keeps its flag.
    const auto readKeep = [&reader](bool current) {
        // Looks at the start tag of the set, so it must be called before readCheckSet moves the
        // reader on.
        return reader.attributes().hasAttribute(keepCompositesAttribute)
            ? readBool(model::attributeText(reader, keepCompositesAttribute))
            : current;
    };
    while (!reader.atEnd() && !isEndOf(reader, runDataElement)) {
        reader.readNext();
        if (isStartOf(reader, leftSetElement)) {
            run->setLeftKeepComposites(readKeep(run->getLeftKeepComposites()));
            readCheckSet(
                reader, leftSetElement, run->getLeftRoot(), run->getLeftFilters(), mapping);
        } else if (isStartOf(reader, rightSetElement)) {
            run->setRightKeepComposites(readKeep(run->getRightKeepComposites()));
            readCheckSet(
                reader, rightSetElement, run->getRightRoot(), run->getRightFilters(), mapping);
        }
    }
}

void readDataSectionXml(
    QXmlStreamReader& reader, ClashDetectionModel* model, const model::IdMapping& mapping)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, dataSectionElement))
            return;
        if (isStartOf(reader, runDataElement))
            readRunDataXml(reader, model, mapping);
    }
}

// Puts every top-level element below the model's existing root. This differs from readModelFile,
// where the top element stands for the root itself and only its children are added.
void readElementSectionXml(
    QXmlStreamReader& reader, ClashDetectionModel* model, const model::IdMapping& mapping)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEndOf(reader, elementSectionElement))
            return;
        if (isStartOf(reader, containerElement))
            readContainerXml(reader, model, model->getRoot(), mapping);
        else if (isStartOf(reader, runElement))
            readRunXml(reader, model, model->getRoot(), mapping);
        else if (isStartOf(reader, resultItemElement))
            readResultItemXml(reader, model, model->getRoot(), mapping);
    }
}

// Answers 1 on success and -1 when the model file could not be written. Objects that went into the
// model file are added to `written`.
basic::ErrorCode writeModelFile(
    const QString& folder, ClashDetectionModel* model, QSet<model::IObject*>& written)
{
    const QString path = folder + QLatin1Char('/') + model->getMetaData().getProjectFileName();
    model::IdIndexMapper mapper;
    Container* root = model->getRoot();
    // The root is entered separately because collectElementIds covers only what lies below the
    // container it is given.
    mapper.getIndex(root->getID());
    collectElementIds(root, mapper);
    int repositoryStatus = 0;
    RunResultFiles resultFiles;
    // An unchanged model leaves its result files alone. This also spares loading them, since
    // writeResults reads results that are still unread before it writes.
    resultFiles.rewrite = model->getMetaData().isModified();
    const bool saved
        = basic::writeXmlDocumentFile(path, cdItemsElement, [&](QXmlStreamWriter& writer) {
              writer.writeAttribute(idAttribute, model->getID());
              writeText(writer, nameAttribute, root->getName());
              // The order is what readModelFile relies on: the index table before the first index,
              // the runs before the data that refers to them, and the repository once the model
              // exists.
              mapper.writeIdMapping(writer);
              writer.writeStartElement(elementSectionElement);
              writeElementXml(writer, root, mapper, written, &resultFiles);
              writer.writeEndElement();
              writer.writeStartElement(dataSectionElement);
              writeRunDataXml(writer, root, mapper);
              writer.writeEndElement();
              model::writeRepository(
                  writer, mapper, *model->getRepository(), QSet<QString>(), repositoryStatus);
          });
    // Checked before the result files, so a failure of the model file is the one reported when
    // both went wrong.
    if (!saved)
        return basic::ErrorCode(-1, QStringLiteral("Could not open file [%1]").arg(path));
    // The model stays marked changed so that the next save writes the missing results again.
    if (resultFiles.failure.failed())
        return resultFiles.failure;
    return basic::ErrorCode(1, QString());
}

// Returns null if the file has no root container or run, since the model is created only there. An
// XML error merely ends the loops, and what was read until then is returned; whether the file was
// complete must be asked from the reader.
ClashDetectionModel* readModelFile(QXmlStreamReader& reader, ClashDetectionProject* project)
{
    model::IdMapping mapping;
    ClashDetectionModel* model = nullptr;
    QString modelId;
    QString modelName;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (isStartOf(reader, cdItemsElement)) {
            // Kept in variables because the model cannot be made yet: its constructor also needs
            // the root's identifier, which can be translated only after the index table. The
            // model's own identifier is written in full and needs no translation.
            modelId = model::attributeText(reader, idAttribute);
            modelName = model::attributeText(reader, nameAttribute);
        } else if (reader.name() == model::idMappingElementName()) {
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
        } else if (isStartOf(reader, elementSectionElement)) {
            while (!reader.atEnd()) {
                reader.readNext();
                if (isEndOf(reader, elementSectionElement))
                    break;
                if (!isStartOf(reader, containerElement) && !isStartOf(reader, runElement))
                    continue;
                // The first root element makes the model; a later one only adds its children.
                const QString rootTag = reader.name().toString();
                if (!model) {
                    model = new ClashDetectionModel(
                        project, modelId, modelName, mappedAttribute(reader, idAttribute, mapping));
                    model->getRoot()->setName(model::attributeText(reader, nameAttribute));
                    model->getRoot()->setComment(model::attributeText(reader, commentAttribute));
                    // Setting name and comment while reading is no change by the user. It has to
                    // happen here, before adoptInlineResults at the end, which may mark the model
                    // as changed on purpose.
                    model->getMetaData().clearModified();
                }
                // The tag is remembered beforehand because the reader's name changes as it
                // advances; the children end at the end tag of the same name.
                readChildren(reader, rootTag, model, model->getRoot(), mapping);
            }
        } else if (isStartOf(reader, dataSectionElement)) {
            // Without a model there is nothing to attach the data to, so the section is passed
            // over as a whole; the repository is treated the same way.
            if (model)
                readDataSectionXml(reader, model, mapping);
            else
                reader.skipCurrentElement();
        } else if (isStartOf(reader, repositoryElement)) {
            int repositoryStatus = 0;
            if (model)
                model::readRepository(
                    reader, DomainBit, mapping, *model->getRepository(), repositoryStatus);
            else
                reader.skipCurrentElement();
        }
    }
    if (model)
        adoptInlineResults(model);
    return model;
}

// Answers the name read from the model file or stored by the last save, otherwise derives one from
// the identifier. If no other run shares the hash 4711 the name is "4711.runResult.xml"; if one
// does, it is "4711-", twelve hexadecimal digits and ".runResult.xml". A derived name depends on
// which runs exist at the time, so writeResults stores it once the file is written.
QString ClashDetectionRun::getResultFileName() const
{
    if (!m_resultFileName.isEmpty())
        return m_resultFileName;
    const quint16 hash = basic::shortHash(getID());
    // The runs of the project, and those of the run's own tree while its model is not yet
    // part of the project.
    const model::IContainer* top = getParent();
    // Climbs to the topmost container. A model still being read may not hang below the project's
    // root yet, and its runs would otherwise be missed in the comparison.
    while (top && top->getParent())
        top = top->getParent();
    QList<ClashDetectionRun*> runs;
    if (m_project)
        ClashDetectionProject::collectRuns(m_project->getRootContainer(), runs, 2, 0);
    // Searched only if it differs from the project's root, which has been searched already.
    if (top && (!m_project || top != m_project->getRootContainer()))
        ClashDetectionProject::collectRuns(top, runs, 2, 0);
    bool shared = false;
    // The run itself is among those collected and is excluded by its identifier. Two runs with
    // equal hashes each find the other, so both get the longer name if neither has a stored one.
    for (const ClashDetectionRun* run : qAsConst(runs))
        shared |= run->getID() != getID() && basic::shortHash(run->getID()) == hash;
    if (!shared)
        return QStringLiteral("%1.runResult.xml").arg(hash);
    // The 16-bit short hash alone would let two runs share a file; a digest of the identifier
    // beside it gives each run its own.
    const QByteArray digest
        = QCryptographicHash::hash(getID().toUtf8(), QCryptographicHash::Md5).toHex().left(12);
    return QStringLiteral("%1-%2.runResult.xml").arg(hash).arg(QString::fromLatin1(digest));
}

// Looks only at the root element, without creating results. A file that fails is remembered as
// unreadable, so that writeResults will not overwrite it.
void ClashDetectionRun::checkResultFile()
{
    const QString path = getResultFilePath();
    if (path.isEmpty())
        return;
    // Read whole and checked by the opening's reader, which names a damaged file to the user
    // with the other damaged files of the project.
    const model::ProjectFileContent content = model::readProjectFile(path, true);
    if (content.status == 0)
        return;
    if (content.isRead()) {
        QXmlStreamReader reader(content.data);
        // Steps over the declaration, comments and the like to the first element, whose name must
        // be the one writeResults gives the document.
        while (!reader.atEnd() && !reader.isStartElement())
            reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("clashRun"))
            return;
        model::damagedProjectFile(content.source, tr("The file holds no clash run."));
    }
    // Reached both when the content could not be read and when its root element is a different
    // one.
    m_unreadableResults = true;
    model::markUnreadFile(path);
}

// An empty answer means that the run has no project or the project has no clash folder; the
// callers take it as "no file". Handing back a bare file name instead would point into the working
// directory.
QString ClashDetectionRun::getResultFilePath() const
{
    const QString folder = m_project ? m_project->getClashFolder(QString(), QString()) : QString();
    return folder.isEmpty() ? QString() : QStringLiteral("%1/%2").arg(folder, getResultFileName());
}

bool ClashDetectionRun::hasUnreadResults() const
{
    // Only tests for the file's existence and does not open it, so it is cheap enough to ask for
    // each run. All three conditions are needed: results already present, or a state above 0 from
    // an earlier load or save, mean that reading again would add to what is there.
    return getState() <= 0 && childCount() == 0 && QFileInfo::exists(getResultFilePath());
}

// Appends the results in the file to this run, so it is meant for a run without results, as
// hasUnreadResults tells; results already there are not removed first. Answers 1 on success and -1
// on failure. Progress may be null, in which case nothing is reported.
basic::ErrorCode ClashDetectionRun::loadResults(basic::IProgress* progress)
{
    auto line = [progress](const QString& text) {
        if (progress)
            progress->message(text);
    };
    // The model is needed because its repository takes ownership of the results; without it they
    // could not be registered.
    ClashDetectionModel* model = m_project ? m_project->getModelOfElement(this) : nullptr;
    if (!model) {
        line(tr("Could not find model") + QStringLiteral("<br/>"));
        return basic::ErrorCode(-1, QStringLiteral("Could not find model"));
    }
    const QString path = getResultFilePath();
    // Nothing is read through a link out of the project folder; a copy that a save wrote beside
    // a damaged file is read in its place.
    const bool leadsOut = model::leadsOutOfProjectFolder(path);
    if (leadsOut)
        model::readProjectFile(path);
    // An empty name cannot be opened, so a path leading out of the folder takes the same failure
    // branch as a file that will not open.
    QFile file(leadsOut ? QString() : model::readSource(path));
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that does not exist is no damage: the run has no stored results and may be saved.
        // Only a file that is there but cannot be used is protected from being overwritten.
        m_unreadableResults = leadsOut || file.exists();
        if (m_unreadableResults)
            model::markUnreadFile(path);
        line(tr("Could not open file: %1").arg(getResultFileName()) + QStringLiteral("<br/>"));
        return basic::ErrorCode(-1, QStringLiteral("Could not open file: [%1]").arg(path));
    }
    model::IObjectHierarchy* hierarchy = m_project->getObjectHierarchy();
    // Views are told before the first child is added. The matching call near the end must be
    // reached on every way out, so no return may be placed between the two.
    if (hierarchy)
        hierarchy->sendLayoutAboutToBeChanged();
    model::IGlobalProject* global = m_project->getGlobalProject();
    const bool ownProgress = global && global->progress() == progress;
    line(tr("Read file [%1] ... ").arg(getResultFileName())
        + (ownProgress ? QString() : QStringLiteral("<br/>")));
    basic::ErrorCode result;
    model::IdMapping mapping;
    QXmlStreamReader reader(&file);
    int count = 0;
    while (!reader.atEnd() && !result.failed()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == model::idMappingElementName()) {
            int mappingStatus = 0;
            model::readIdMapping(reader, mapping, mappingStatus);
            // Without a usable index table the identifiers in the results cannot be translated, so
            // reading stops with the next test of the loop.
            if (mappingStatus < 0)
                result = basic::ErrorCode(-1, QStringLiteral("Error ID-Mapping"));
        } else if (isStartOf(reader, resultItemElement)) {
            ++count;
            // Reports results 1 to 9 singly and then every tenth, 10, 20 and so on, so that long
            // files do not spend their time on updating the display.
            if (progress && (count < 10 || count % 10 == 0))
                progress->status(tr("Read result %1 ...").arg(count));
            readResultItemXml(reader, model, this, mapping);
        } else if (isStartOf(reader, containerElement)) {
            readContainerXml(reader, model, this, mapping);
        }
    }
    // The loop also ends on an XML error, and this is where that is told apart from the regular
    // end of the file.
    if (!result.failed() && reader.hasError())
        result = basic::ErrorCode(-1, reader.errorString());
    basic::ErrorCode references;
    // Done even after an error, so that the results read up to that point get their objects.
    m_project->resolveRunReferences(references, this);
    file.close();
    if (progress)
        progress->status(QString());
    // The relations start at clash results, which can be found by identifier only now that they
    // are loaded; with no results there is nothing to connect.
    if (childCount() > 0 && global) {
        const QString projectFile
            = QStringLiteral("%1/%2.prjCD.xml")
                  .arg(global->getProjectDirectory(), global->getProjectName());
        line(tr("Read Relationships between Clash Results and 3D-Objects from file [%1] ...")
                 .arg(projectFile)
            + QStringLiteral("<br/>"));
        readRelationsAgain(projectFile);
    }
    if (hierarchy)
        hierarchy->sendLayoutChanged();
    if (result.failed()) {
        // Results read before the error stay in the run, but the state is not raised and the mark
        // is set. A save then leaves the file alone, so the part that was not read is not replaced
        // by the incomplete list.
        m_unreadableResults = true;
        model::markUnreadFile(path);
        line(tr("ERROR: [%1]").arg(result.text));
        return result;
    }
    // Lifts a mark from an earlier failed attempt, so that saves write the file again.
    m_unreadableResults = false;
    line(tr("%1 Clash Results loaded from [%2].").arg(count).arg(getResultFileName()));
    // Needed even when the file held no results: the state alone then tells hasUnreadResults that
    // the file has been read.
    setState(1);
    return basic::ErrorCode(1, QString());
}

// Reads the links between results and geometric objects from the project file. A project file that
// cannot be opened is passed over silently, since the results are usable without their links.
void ClashDetectionRun::readRelationsAgain(const QString& projectFile)
{
    QFile file(projectFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    domainGeometry3D::Project* geometry = m_project->getGeometryProject();
    ClashDetectionProject* project = m_project;
    const auto findSource = [project](const QString& id) -> model::IObject* {
        return project->findObject(id, nullptr);
    };
    const auto findTarget = [geometry](const QString& id) -> model::IObject* {
        // Without a geometry project no target is found, and the section is still read through.
        return geometry ? geometry->findObject(id, nullptr) : nullptr;
    };
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!isStartOf(reader, QStringLiteral("relationSection")))
            continue;
        int status = 0;
        model::readRelationSection(
            reader, *m_project->getLinkSet(), findSource, findTarget, model::IdMapping(), status);
        // Only the first relation section is evaluated; the rest of the file is not read.
        return;
    }
}

// Loads what is still unread for a run or for the runs found below a container; null or another
// kind of object does nothing. Runs whose results are already there are left as they are.
void ClashDetectionRun::readUnreadResults(model::IObject* element)
{
    QList<ClashDetectionRun*> runs;
    if (auto* run = dynamic_cast<ClashDetectionRun*>(element))
        runs.append(run);
    else if (auto* container = dynamic_cast<model::IContainer*>(element))
        ClashDetectionProject::collectRuns(container, runs, 2, 0);
    // The runs were gathered beforehand, because loading adds children to the very tree that was
    // searched.
    for (ClashDetectionRun* run : qAsConst(runs)) {
        if (run->hasUnreadResults())
            run->loadResults(nullptr);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
basic::ErrorCode ClashDetectionRun::writeResults(const model::IdIndexMapper& mapper)
{
    // Comes first, because writing replaces the file with the run's children: a run whose results
    // were never loaded would otherwise be saved with an empty list. If the loading fails, the
    // unreadable mark set by it stops the writing further down.
    if (hasUnreadResults())
        loadResults(nullptr);
    const QString path = getResultFilePath();
    if (path.isEmpty())
        return basic::ErrorCode(-1, QStringLiteral("the project has no folder for result files"));
    // What could not be read is only in the file: writing would lose it. The file stays as it
    // is and the save writes everything else.
    if (m_unreadableResults)
        return basic::ErrorCode(2, QString());
    // The clash folder may not exist before the first save. If it cannot be made, opening the file
    // fails and is reported below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSet<model::IObject*> written;
    const bool saved = basic::writeXmlDocumentFile(
        path, QStringLiteral("clashRun"), [&](QXmlStreamWriter& writer) {
            basic::writeUserAndDate(writer);
            writer.writeAttribute(idAttribute, mapper.indexText(getID()));
            writeText(writer, nameAttribute, getName());
            // The result file carries its own index table, so that loadResults can read it without
            // the model file.
            mapper.writeIdMapping(writer);
            writer.writeStartElement(QStringLiteral("resultList"));
            // Null for the result files makes runs nested in this one write their results inline
            // here.
            writeChildren(writer, this, mapper, written, nullptr);
            writer.writeEndElement();
        });
    if (!saved)
        return basic::ErrorCode(-1, QStringLiteral("could not open file [%1]").arg(path));
    // Fixes the name after a successful save, so that later runs with the same hash cannot change
    // it and leave this file behind.
    m_resultFileName = QFileInfo(path).fileName();
    // The results in memory now match the file, which counts as read; a state of 2 is kept and not
    // lowered to 1.
    if (getState() != 2)
        setState(1);
    return basic::ErrorCode(1, QString());
}

} // namespace domainClashDetection
