/*
 * Writes one document entry of a project file as XML and reads it back: its metadata, file names,
 * import settings, container transformations and filter bookmarks. writeDocument and readDocument
 * are the two ends, and both directions use the same key constants and flag tables. Writing picks
 * the settings by the kind of the document, whereas reading takes whatever attributes are present.
 * Nested elements are walked by readChildren, whose callbacks must report whether they have
 * already consumed their element. Transformations that are read wait in the document and are
 * written again from there while no model is loaded.
 */
#include "documententry.h"

#include <domainBim/document.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <geometry/filenumbers.h>

#include <model/bookmark.h>

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace domainBim {

namespace {

// The spellings below are the file format itself. A changed key would leave the value in existing
// project files unread, without any error.
const QString AttrSourceModelId = QStringLiteral("expProjectID");
const QString AttrModelId = QStringLiteral("modelID");
const QString AttrModelName = QStringLiteral("modelName");
const QString AttrImported = QStringLiteral("prjImported");
const QString AttrImportedBy = QStringLiteral("prjImportedBy");
const QString AttrExported = QStringLiteral("exported");
const QString AttrExportedBy = QStringLiteral("exportedBy");
const QString AttrExportFormat = QStringLiteral("eFormat");
const QString AttrExportVersion = QStringLiteral("eVersion");
const QString AttrDefault = QStringLiteral("default");

const QString ElemSourceFile = QStringLiteral("sourceFile");
const QString AttrSourceApp = QStringLiteral("sApp");
const QString AttrSourceFormat = QStringLiteral("sFormat");
const QString ElemExportFileName = QStringLiteral("expFileName");
const QString ElemProjectFileName = QStringLiteral("prfFileName");
const QString ElemAdditionalProperties = QStringLiteral("addProps");
const QString AttrAdditionalImport = QStringLiteral("import");
const QString AttrAdditionalImported = QStringLiteral("imported");
const QString AttrAdditionalFileName = QStringLiteral("apFilename");
const QString ElemBisLink = QStringLiteral("PelorBIS");
const QString AttrCadId = QStringLiteral("cadID");
const QString AttrBisId = QStringLiteral("bisID");

const QString ElemImportSettings = QStringLiteral("importMetaData");
const QString AttrNamespace = QStringLiteral("nspc");
const QString AttrScale = QStringLiteral("sF");
const QString AttrUnit = QStringLiteral("unit");
const QString AttrModelPrecision = QStringLiteral("ifcModelPrec");
const QString AttrTranslation = QStringLiteral("importT");
const QString AttrRotation = QStringLiteral("rot");
const QString AttrRotationPoint = QStringLiteral("rotP");
const QString AttrAxisIndex = QStringLiteral("swapIdx");
const QString AttrMergeFaces = QStringLiteral("mrgFaces");
const QString AttrMergeProperties = QStringLiteral("mrgProp");
const QString AttrLevelOfDetail = QStringLiteral("lod");
const QString AttrTransparency = QStringLiteral("transpColor");
const QString AttrPointFile = QStringLiteral("pointFile");
const QString AttrPointReduction = QStringLiteral("dpRed");
const QString AttrColourShift = QStringLiteral("colShift");
const QString AttrSeparator = QStringLiteral("sep");

const QString ElemTransformation = QStringLiteral("str");
const QString AttrContainerId = QStringLiteral("cID");
const QString AttrRotationMatrix = QStringLiteral("rm");
// In these three tables index 0, 1 and 2 is x, y and z; writeTransformation and readTransformation
// both loop over them on that basis.
const char* const TranslationKeys[3] = {"tx", "ty", "tz"};
const char* const ScaleKeys[3] = {"sx", "sy", "sz"};
const char* const CentreKeys[3] = {"rpx", "rpy", "rpz"};

const QString ElemFilterList = QStringLiteral("filterlist");
const QString ElemFilterBookmark = QStringLiteral("fb");
const QString AttrFilterBookmarkName = QStringLiteral("name");
const QString ElemFilter = QStringLiteral("filter");

// Joins the numbers of a list and splits them again. The readers mostly split at each single
// blank, so a second blank in a row would create an empty part.
const QLatin1Char Blank(' ');

// How a flag of the import settings reads: true only for "1", or also for "true" in any case.
enum class FlagForm { One, Lenient };

// Ties an attribute key to a member of ImportOptions through a pointer to member, so that one
// table row serves both writing and reading. The row with the key "ro" writes importOpenings as
// ro="1" or ro="0" and sets the same member when the entry is read.
struct FlagAttribute
{
    const char* key;
    bool ImportOptions::*field;
    // Matters on reading alone; both forms are written as 1 or 0.
    FlagForm form;
};

// The flags a geometry entry writes after its unit, in the order written.
const FlagAttribute ObjectFlags[] = {
    {"ro", &ImportOptions::importOpenings, FlagForm::One},
    {"rg", &ImportOptions::importGenericObjects, FlagForm::One},
    {"grp", &ImportOptions::groupObjects, FlagForm::One},
    {"importHL", &ImportOptions::importHiddenLayers, FlagForm::Lenient},
    {"rref", &ImportOptions::resolveReferences, FlagForm::One},
    {"importBlkAttr", &ImportOptions::importBlockAttributes, FlagForm::Lenient},
    {"rec", &ImportOptions::removeEmptyContainers, FlagForm::One},
    {"rplc", &ImportOptions::replaceComposites, FlagForm::One},
    {"relabel", &ImportOptions::relabel, FlagForm::One},
    {"geo2D", &ImportOptions::import2DGeometry, FlagForm::One},
    {"textures", &ImportOptions::importTextures, FlagForm::One},
    {"postp", &ImportOptions::runPostProcess, FlagForm::One},
    {"createTypes", &ImportOptions::createTypes, FlagForm::One},
    {"allProp", &ImportOptions::readAllProperties, FlagForm::One},
};

// The IFC flags a geometry entry writes after the modelling precision.
const FlagAttribute IfcFlags[] = {
    {"ifcFixShapes", &ImportOptions::ifcFixShapes, FlagForm::One},
    {"ifcSimpleRebar", &ImportOptions::ifcSimpleRebar, FlagForm::One},
    {"ifcTagID", &ImportOptions::ifcUseTag, FlagForm::One},
    {"ifcAnnotations", &ImportOptions::ifcImportAnnotations, FlagForm::One},
    {"ifcAlignments", &ImportOptions::ifcImportAlignments, FlagForm::One},
    {"ifcCCWFaces", &ImportOptions::ifcCCWFaces, FlagForm::One},
    {"ifcSewShells", &ImportOptions::ifcSewShells, FlagForm::One},
    {"ifcFastBool", &ImportOptions::ifcFasterBooleans, FlagForm::One},
    {"ifcDOS", &ImportOptions::ifcDisableOpeningSubtractions, FlagForm::One},
    {"ifcCharCM", &ImportOptions::ifcCharCM, FlagForm::One},
};

// The flags a geometry entry writes after the merge modes.
const FlagAttribute LayoutFlags[] = {
    {"grpProp", &ImportOptions::groupProperties, FlagForm::One},
    {"backSides", &ImportOptions::createBackSides, FlagForm::One},
    {"flatten", &ImportOptions::flattenHierarchy, FlagForm::One},
    {"profiles", &ImportOptions::importProfiles, FlagForm::One},
    {"crosssects", &ImportOptions::importCrossSections, FlagForm::One},
};

// The flags a geometry entry writes last.
const FlagAttribute StructureFlags[] = {
    {"createBS", &ImportOptions::createBuildingStructure, FlagForm::One},
    {"poly", &ImportOptions::keepPolygonData, FlagForm::One},
};

// These four stand outside the tables because each is written at a place of its own, UseGuidFlag
// only for schedules. A new single flag also has to be added to the list in
// readSettingsAttributes, or it would be written and not read.
const FlagAttribute NamespaceForContainersFlag
    = {"nspcCntOnly", &ImportOptions::namespaceForContainersOnly, FlagForm::Lenient};
const FlagAttribute SwapFlag = {"swap", &ImportOptions::swapAxes, FlagForm::Lenient};
const FlagAttribute MergeLinesFlag = {"mrgLines", &ImportOptions::mergeLines, FlagForm::One};
const FlagAttribute UseGuidFlag = {"useGuid", &ImportOptions::useGuid, FlagForm::One};

// Older names, read before the current ones, which take precedence when both are present.
const FlagAttribute OlderFlags[] = {
    {"rpc", &ImportOptions::replaceComposites, FlagForm::One},
    {"ifcAllProp", &ImportOptions::readAllProperties, FlagForm::One},
};

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Free texts lose the characters XML cannot carry, so that one odd name from an imported file
// never makes the whole project file unreadable.
void writeText(QXmlStreamWriter& writer, const QString& key, const QString& value)
{
    writer.writeAttribute(key, basic::xmlSafeText(value));
}

void writeTextElement(QXmlStreamWriter& writer, const QString& name, const QString& value)
{
    writer.writeTextElement(name, basic::xmlSafeText(value));
}

// Six places after the point, for placements and transformations: 1.5 becomes "1.500000", and an
// amount below half a millionth becomes zero.
QString fixed(double value)
{
    return QString::number(value, 'f', 6);
}

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// An unset date-time is written as an empty attribute, which readDateTime turns back into an unset
// one. The ISO form used here has whole seconds, so milliseconds are not kept.
QString dateTimeText(const QDateTime& value)
{
    return value.isValid() ? value.toString(Qt::ISODate) : QString();
}

// A missing or malformed date-time is an unset one.
QDateTime readDateTime(const QStringRef& text)
{
    return QDateTime::fromString(text.toString(), Qt::ISODate);
}

// A finite number, or nothing.
bool parseNumber(const QString& text, double& value)
{
    bool ok = false;
    const double read = basic::plainNumber(text, &ok);
    if (!ok || !std::isfinite(read))
        return false;
    // Assigned only on success. Callers rely on this: they pass a variable that already holds its
    // default and may ignore the result.
    value = read;
    return true;
}

// Text that is no finite number reads as 0.
double number(const QString& text)
{
    double value = 0.0;
    return parseNumber(text, value) ? value : 0.0;
}

int integer(const QString& text)
{
    return basic::plainInteger(text.trimmed());
}

void writeFlag(QXmlStreamWriter& writer, const FlagAttribute& flag, const ImportOptions& options)
{
    // The member access binds tighter than the pointer-to-member operator, so this reads as
    // options.*(flag.field).
    writer.writeAttribute(QLatin1String(flag.key), flagText(options.*flag.field));
}

// The table is taken by reference to keep its length, so a row added to a table is picked up
// without a count to maintain. The order of the rows is the order of the attributes in the file.
template <std::size_t N>
void writeFlags(
    QXmlStreamWriter& writer, const FlagAttribute (&flags)[N], const ImportOptions& options)
{
    for (const FlagAttribute& flag : flags)
        writeFlag(writer, flag, options);
}

// An absent or empty flag keeps its value.
void readFlag(
    const QXmlStreamAttributes& attributes, const FlagAttribute& flag, ImportOptions& options)
{
    const QString text = attributes.value(QLatin1String(flag.key)).toString();
    if (text.isEmpty())
        return;
    // Any text that is not empty decides the flag, also towards false: "true" switches a flag of
    // form One off, because only "1" counts there.
    options.*flag.field
        = flag.form == FlagForm::Lenient ? basic::toBool(text) : text == QLatin1String("1");
}

template <std::size_t N>
void readFlags(
    const QXmlStreamAttributes& attributes, const FlagAttribute (&flags)[N], ImportOptions& options)
{
    for (const FlagAttribute& flag : flags)
        readFlag(attributes, flag, options);
}

// Translation, rotation, rotation point and axis order, as geometry and laser-scan entries
// write them.
void writePlacement(QXmlStreamWriter& writer, const ImportOptions& options)
{
    // An offset of 10, 0 and -2.5 is written as "10.000000 0.000000 -2.500000". The blanks are
    // what readPoint splits at, so the numbers themselves must not contain any.
    writer.writeAttribute(AttrTranslation,
        QStringLiteral("%1 %2 %3")
            .arg(fixed(options.offset.x), fixed(options.offset.y), fixed(options.offset.z)));
    writer.writeAttribute(AttrRotation, fixed(options.rotationAngle));
    // The height of the rotation point is not stored; it reads back as 0.
    writer.writeAttribute(AttrRotationPoint,
        QStringLiteral("%1 %2").arg(
            fixed(options.rotationPoint.x), fixed(options.rotationPoint.y)));
    writer.writeAttribute(AttrAxisIndex,
        QStringLiteral("%1 %2 %3")
            .arg(options.axisIndex[0])
            .arg(options.axisIndex[1])
            .arg(options.axisIndex[2]));
}

// Reading looks the attributes up by key, so the sequence of these calls shapes the file but not
// the result of loading it. All of them must come before the first child element of the settings.
void writeGeometrySettings(QXmlStreamWriter& writer, const ImportOptions& options)
{
    writeFlag(writer, NamespaceForContainersFlag, options);
    writer.writeAttribute(AttrScale, general(options.scale));
    writeFlag(writer, SwapFlag, options);
    writeText(writer, AttrUnit, options.unit);
    writeFlags(writer, ObjectFlags, options);
    writer.writeAttribute(AttrModelPrecision, general(options.ifcModelPrecision));
    writeFlags(writer, IfcFlags, options);
    writePlacement(writer, options);
    writeFlag(writer, MergeLinesFlag, options);
    writer.writeAttribute(AttrMergeFaces, QString::number(options.mergeFacesMode));
    writer.writeAttribute(AttrMergeProperties, QString::number(options.mergePropertiesMode));
    writeFlags(writer, LayoutFlags, options);
    writer.writeAttribute(AttrLevelOfDetail, QString::number(options.levelOfDetail));
    writeFlags(writer, StructureFlags, options);
    // An invalid colour means that none is set, and the attribute is then left out, which the
    // reader checks for. The name has the form #rrggbb, so an alpha value is not stored.
    if (options.transparencyColour.isValid())
        writer.writeAttribute(AttrTransparency, options.transparencyColour.name());
    if (!options.pointFile.isEmpty())
        writeText(writer, AttrPointFile, options.pointFile);
}

void writeLaserScanSettings(QXmlStreamWriter& writer, const ImportOptions& options)
{
    writer.writeAttribute(AttrScale, general(options.scale));
    writeText(writer, AttrUnit, options.unit);
    writer.writeAttribute(AttrPointReduction, QString::number(options.dataPointReduction));
    writer.writeAttribute(AttrColourShift,
        QStringLiteral("%1 %2 %3")
            .arg(options.colourShift[0])
            .arg(options.colourShift[1])
            .arg(options.colourShift[2]));
    writeText(writer, AttrSeparator, QString(options.columnSeparator));
    writePlacement(writer, options);
}

void writeTransformation(
    QXmlStreamWriter& writer, const QString& containerId, const geometry3D::STR& str)
{
    writer.writeStartElement(ElemTransformation);
    writeText(writer, AttrContainerId, containerId);
    const double translation[3] = {str.translation.x, str.translation.y, str.translation.z};
    const double scale[3] = {str.scale.x, str.scale.y, str.scale.z};
    const double centre[3] = {str.center.x, str.center.y, str.center.z};
    for (int i = 0; i < 3; ++i)
        writer.writeAttribute(QLatin1String(TranslationKeys[i]), fixed(translation[i]));
    for (int i = 0; i < 3; ++i)
        writer.writeAttribute(QLatin1String(ScaleKeys[i]), fixed(scale[i]));
    for (int i = 0; i < 3; ++i)
        writer.writeAttribute(QLatin1String(CentreKeys[i]), fixed(centre[i]));
    // The matrix is written row by row, the element at row and column landing at position 3 * row
    // + column: row 1, column 2 is part 5. readTransformation uses the same formula and accepts
    // exactly nine parts.
    QStringList rotation;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation << fixed(str.rotation[row][column]);
    writer.writeAttribute(AttrRotationMatrix, rotation.join(Blank));
    writer.writeEndElement();
}

// The container transformations of a loaded geometry model, in the order of its top-level
// containers. While no model is loaded, the transformations still waiting to be applied to it
// are written, so that a save never drops them.
void writeTransformations(QXmlStreamWriter& writer, const Document& document)
{
    if (!document.model) {
        // The key is the container's identifier, the same one that the branch for a loaded model
        // takes from the container itself, so both branches produce entries of one form.
        for (auto it = document.containerTransformations.constBegin();
             it != document.containerTransformations.constEnd(); ++it)
            writeTransformation(writer, it.key(), it.value());
        return;
    }
    // A loaded model of another type gives null here, and then no transformation is written, not
    // even one that is still waiting in the document.
    const auto* geometry = dynamic_cast<const domainGeometry3D::Model*>(document.model);
    if (!geometry)
        return;
    for (domainGeometry3D::GeometricContainer* container : geometry->getContainers()) {
        // Containers without a transformation of their own get no element, which keeps the entry
        // short.
        if (geometry->hasTransformation(container))
            writeTransformation(writer, container->getID(), geometry->getTransformation(container));
    }
}

void writeFilterBookmarks(QXmlStreamWriter& writer, const ImportOptions& options)
{
    // Without bookmarks the list element is left out altogether; the reader looks for the
    // bookmarks themselves and does not need it.
    if (options.filterBookmarks.isEmpty())
        return;
    writer.writeStartElement(ElemFilterList);
    for (const model::FilterBookmark& bookmark : options.filterBookmarks) {
        writer.writeStartElement(ElemFilterBookmark);
        writeText(writer, AttrFilterBookmarkName, bookmark.getName());
        for (const model::Filter& filter : bookmark.getFilters())
            model::writeFilterCondition(writer, filter);
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

void writeImportSettings(QXmlStreamWriter& writer, const Document& document)
{
    const ImportOptions& options = document.importOptions;
    writer.writeStartElement(ElemImportSettings);
    writeText(writer, AttrNamespace, options.nameSpace);
    // The kind decides which attributes are written. A document of any other kind gets the
    // namespace alone, and its remaining settings return to what the reader makes of absent
    // attributes.
    if (document.kind == Document::KindSchedule)
        writeFlag(writer, UseGuidFlag, options);
    else if (document.kind == Document::KindGeometry)
        writeGeometrySettings(writer, options);
    else if (document.kind == Document::KindLaserScan)
        writeLaserScanSettings(writer, options);
    // From here on child elements are written. The stream writer takes attributes only directly
    // after a start element, so every setting above has to be complete by now.
    writeTransformations(writer, document);
    writeFilterBookmarks(writer, options);
    writer.writeEndElement();
}

// Reads on up to the end element of the element the reader stands on and hands every start
// element inside it, at any depth, to visit. Visit answers true when it has read on up to that
// element's own end element. False when the input ends first.
template <class Visit> bool readChildren(QXmlStreamReader& reader, Visit visit)
{
    // Counts the open elements, beginning with the one the reader stands on. For a parent with one
    // empty child the child's start gives 2, its end 1, and the parent's end 0, which finishes the
    // walk.
    int depth = 1;
    // The reader is also at its end after a parse error, so malformed input leaves the loop with
    // false just as truncated input does.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // A visitor that answers true has already passed the child's end element, which this
            // loop will therefore not see, so the count is taken back at once. A wrong answer
            // would shift the depth and end the walk too early or too late.
            if (visit())
                --depth;
        } else if (reader.isEndElement() && --depth == 0) {
            return true;
        }
    }
    return false;
}

QString readText(QXmlStreamReader& reader)
{
    // Leaves the reader on the end element of the text, having skipped any nested elements. A
    // visitor that calls this must therefore answer true to readChildren.
    return reader.readElementText(QXmlStreamReader::SkipChildElements);
}

// The first maxParts parts between single blanks as x, y and z; a part that is missing or no
// number becomes 0.
geometry3D::Point readPoint(const QString& text, int maxParts)
{
    const QStringList parts = text.split(Blank);
    double values[3] = {0.0, 0.0, 0.0};
    // Parts beyond maxParts are ignored: "5 6 7" read with 2 gives 5, 6 and 0. An empty part
    // between two blanks still takes up a place.
    for (int i = 0; i < maxParts && i < parts.size(); ++i)
        values[i] = number(parts.at(i));
    return geometry3D::Point(values[0], values[1], values[2]);
}

// Three indices, or two with the third axis last; anything else, and any index that does not
// select an axis or its negation, keeps the axis order.
void readAxisIndex(const QString& text, ImportOptions& options)
{
    const QStringList parts = text.split(Blank);
    if (parts.size() < 2)
        return;
    // The third index starts as 2 for the short form, so "1 0" gives 1, 0, 2. A fourth part and
    // anything after it are ignored.
    int indices[3] = {integer(parts.at(0)), integer(parts.at(1)), 2};
    if (parts.size() > 2)
        indices[2] = integer(parts.at(2));
    // All three are checked before any is copied, so one bad index leaves the whole former order
    // in place: "0 1 5" changes nothing.
    for (const int index : indices)
        if (index < -3 || index > 2)
            return;
    std::copy(indices, indices + 3, options.axisIndex);
}

// The code is entered in the default unit catalogue unless that lists it already.
void readUnit(const QString& code, ImportOptions& options)
{
    options.unit = code;
    if (basic::UnitCatalog::findUnit(code).isEmpty())
        basic::UnitCatalog::instance()->addUnit(basic::UnitCatalog::ensureUnit(code));
}

// The document kind is not asked here, so absent attributes are normal. Flags, scale, precision,
// axis order, colour shift, separator and the numeric modes then keep their values. The namespace,
// unit, rotation, offset, rotation point and point file are overwritten in any case, with an empty
// text or zero when the attribute is missing.
void readSettingsAttributes(const QXmlStreamAttributes& attributes, ImportOptions& options)
{
    const auto text
        = [&attributes](const QString& key) { return attributes.value(key).toString(); };
    options.nameSpace = text(AttrNamespace);
    // These rows point at the same members as rows of the tables below, so the later read wins:
    // rpc="1" with rplc="0" ends as false, while rpc="1" alone ends as true. Moving this line down
    // would reverse that.
    readFlags(attributes, OlderFlags, options);
    readFlags(attributes, ObjectFlags, options);
    readFlags(attributes, IfcFlags, options);
    readFlags(attributes, LayoutFlags, options);
    readFlags(attributes, StructureFlags, options);
    for (const FlagAttribute* flag :
        {&NamespaceForContainersFlag, &SwapFlag, &MergeLinesFlag, &UseGuidFlag})
        readFlag(attributes, *flag, options);

    // A scale that is missing or no number leaves the model at its size.
    parseNumber(text(AttrScale), options.scale);
    options.setRotationAngle(number(text(AttrRotation)));
    readUnit(text(AttrUnit), options);
    parseNumber(text(AttrModelPrecision), options.ifcModelPrecision);

    options.offset = readPoint(text(AttrTranslation), 3);
    options.rotationPoint = readPoint(text(AttrRotationPoint), 2);
    readAxisIndex(text(AttrAxisIndex), options);

    // Empty parts are skipped here, so extra blanks between the numbers do no harm. Fewer than
    // three numbers keep the whole shift as it is, and a fourth is ignored.
    const QStringList shift = text(AttrColourShift).split(Blank, Qt::SkipEmptyParts);
    if (shift.size() >= 3)
        for (int i = 0; i < 3; ++i)
            options.colourShift[i] = integer(shift.at(i));
    const QString separator = text(AttrSeparator);
    // A backslash followed by the letter t, two characters in the file, stands for a tab. Of any
    // other text the first character counts, so ";;" gives a semicolon, and an empty text keeps
    // the present separator.
    if (separator == QLatin1String("\\t"))
        options.columnSeparator = QLatin1Char('\t');
    else if (!separator.isEmpty())
        options.columnSeparator = separator.at(0);

    // An absent mode must not turn into a number, since entries other than geometry ones do not
    // carry these attributes; the options keep their value instead.
    const auto readInteger = [&text](const QString& key, int& value) {
        const QString read = text(key);
        if (!read.isEmpty())
            value = integer(read);
    };
    readInteger(AttrMergeFaces, options.mergeFacesMode);
    readInteger(AttrMergeProperties, options.mergePropertiesMode);
    readInteger(AttrLevelOfDetail, options.levelOfDetail);
    const int reduction = integer(text(AttrPointReduction));
    // A reduction of 0 or below is not taken over, which keeps the value the options already have.
    if (reduction > 0)
        options.dataPointReduction = reduction;
    // Asking for the attribute first matters: a missing one would give an invalid colour and
    // overwrite the one the options hold.
    if (attributes.hasAttribute(AttrTransparency))
        options.transparencyColour = QColor(text(AttrTransparency));
    options.pointFile = text(AttrPointFile);
}

// The transformation moves a model after the project took it in, so each of its moves, scales
// and centres is held to the site: a part that is missing, no number or beyond any site reads as
// none (no move, the size kept along its axis, the centre at the origin).
geometry3D::STR readTransformation(const QXmlStreamAttributes& attributes)
{
    const auto siteValue = [&attributes](const char* key, double none) {
        const std::optional<geometry3D::SiteNumber> read
            = geometry3D::siteNumber(attributes.value(QLatin1String(key)));
        return read ? read->value() : none;
    };
    geometry3D::STR str;
    // Gives the rotation its starting value, which stays in force when the matrix attribute is
    // missing or malformed.
    str.reset();
    double translation[3];
    double scale[3];
    double centre[3];
    for (int i = 0; i < 3; ++i) {
        translation[i] = siteValue(TranslationKeys[i], 0.0);
        // The fallback is 1 and not 0, because a factor of 0 would flatten the container along
        // this axis.
        scale[i] = siteValue(ScaleKeys[i], 1.0);
        centre[i] = siteValue(CentreKeys[i], 0.0);
    }
    str.translation = geometry3D::Point(translation[0], translation[1], translation[2]);
    str.scale = geometry3D::Point(scale[0], scale[1], scale[2]);
    str.center = geometry3D::Point(centre[0], centre[1], centre[2]);
    const QStringList rotation = attributes.value(AttrRotationMatrix).toString().split(Blank);
    // Any other count of parts leaves the rotation from the reset untouched. With nine parts each
    // one is taken, and a part that is no number becomes 0 in its own place.
    if (rotation.size() == 9)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                str.rotation[row][column] = number(rotation.at(3 * row + column));
    return str;
}

// The bookmark, the reader standing on its start element; false when the input ends inside it.
bool readFilterBookmark(QXmlStreamReader& reader, model::FilterBookmark& bookmark)
{
    return readChildren(reader, [&reader, &bookmark]() {
        if (reader.name() == ElemFilter)
            bookmark.addFilter(model::readFilterCondition(reader.attributes()));
        // Only the attributes were used and the reader has not moved, so readChildren still has to
        // meet this element's end itself.
        return false;
    });
}

// Expects the reader on the start element of the settings and leaves it on the matching end
// element, unless the input ends before that. The attributes are taken first, because they are
// gone once the reader moves on.
void readImportSettings(QXmlStreamReader& reader, Document& document)
{
    readSettingsAttributes(reader.attributes(), document.importOptions);
    readChildren(reader, [&reader, &document]() {
        if (reader.name() == ElemTransformation) {
            const QXmlStreamAttributes attributes = reader.attributes();
            // The entry waits here under the container's identifier; while no model is loaded,
            // writeTransformations saves it from this same place.
            document.containerTransformations.insert(
                attributes.value(AttrContainerId).toString(), readTransformation(attributes));
            return false;
        }
        // The list element around the bookmarks falls through here as well. That is enough,
        // because readChildren goes on to hand over the elements inside it.
        if (reader.name() != ElemFilterBookmark)
            return false;
        // The file stores just the name and the filters of a bookmark, so it gets a new identifier
        // on each load. Nothing that outlives a session should refer to a bookmark by that
        // identifier.
        model::FilterBookmark bookmark(
            basic::createGuid(), reader.attributes().value(AttrFilterBookmarkName).toString(), 0);
        // A bookmark cut off by the end of the input is dropped, so that no incomplete set of
        // filters gets into the options.
        if (readFilterBookmark(reader, bookmark))
            document.importOptions.filterBookmarks.append(bookmark);
        // The bookmark has been read up to its own end element, so its filters are not visited a
        // second time from here.
        return true;
    });
}

void readEntryAttributes(const QXmlStreamAttributes& attributes, Document& document)
{
    const auto text
        = [&attributes](const QString& key) { return attributes.value(key).toString(); };
    model::MetaData& metaData = document.metaData;
    metaData.setSourceModelID(text(AttrSourceModelId));
    document.modelID = text(AttrModelId);
    document.modelName = text(AttrModelName);
    // An entry without a name shows its source model's identifier instead. The metadata must have
    // received that identifier before this point.
    if (document.modelName.isEmpty())
        document.modelName = metaData.getSourceModelID();
    metaData.setImported(readDateTime(attributes.value(AttrImported)));
    metaData.setImportedBy(text(AttrImportedBy));
    metaData.setExportCreated(readDateTime(attributes.value(AttrExported)));
    metaData.setExportCreatedBy(text(AttrExportedBy));
    metaData.setExportFormatName(text(AttrExportFormat));
    metaData.setExportFormatVersion(text(AttrExportVersion));
    document.isDefault = basic::toBool(text(AttrDefault));
}

void readAdditionalProperties(const QXmlStreamAttributes& attributes, ImportOptions& options)
{
    const QString import = attributes.value(AttrAdditionalImport).toString();
    // Without the attribute the options keep their value; an explicit one is taken over, also when
    // it says false.
    if (!import.isEmpty())
        options.importAdditionalProperties = basic::toBool(import);
    // A file name on the element switches the import on even if the attribute above said false,
    // which is why this test comes second.
    if (!attributes.value(AttrAdditionalFileName).isEmpty())
        options.importAdditionalProperties = true;
    options.additionalPropertiesImported = readDateTime(attributes.value(AttrAdditionalImported));
}

} // namespace

// The caller chooses the element name, and readDocument does not check it, so finding the right
// element is up to the code around both. The child elements are matched by name on reading, so
// their order here is free, but the attributes of the entry must all precede them.
void writeDocument(QXmlStreamWriter& writer, const Document& document, const QString& elementName)
{
    const model::MetaData metaData = document.getMetaData();
    writer.writeStartElement(elementName);
    writeText(writer, AttrSourceModelId, metaData.getSourceModelID());
    // An entry whose model could not be loaded keeps the identifier and name it was read with.
    writeText(writer, AttrModelId, document.model ? document.getModelID() : document.modelID);
    writeText(writer, AttrModelName, document.model ? document.getModelName() : document.modelName);
    writer.writeAttribute(AttrImported, dateTimeText(metaData.getImported()));
    writeText(writer, AttrImportedBy, metaData.getImportedBy());
    writer.writeAttribute(AttrExported, dateTimeText(metaData.getExportCreated()));
    writeText(writer, AttrExportedBy, metaData.getExportCreatedBy());
    writeText(writer, AttrExportFormat, metaData.getExportFormatName());
    writeText(writer, AttrExportVersion, metaData.getExportFormatVersion());

    // The application and format are attributes of this element and the file name is its text, so
    // the two attributes have to be written before the characters.
    writer.writeStartElement(ElemSourceFile);
    writeText(writer, AttrSourceApp, metaData.getSourceApp());
    writeText(writer, AttrSourceFormat, metaData.getSourceFormat());
    writer.writeCharacters(basic::xmlSafeText(metaData.getSourceFileName()));
    writer.writeEndElement();
    writeTextElement(writer, ElemExportFileName, metaData.getExportFileName());
    // Left out when empty, and the reader then does not touch the project file name of the new
    // document.
    if (!metaData.getProjectFileName().isEmpty())
        writeTextElement(writer, ElemProjectFileName, metaData.getProjectFileName());
    writer.writeStartElement(ElemAdditionalProperties);
    writer.writeAttribute(AttrAdditionalImport,
        basic::boolToString(document.importOptions.importAdditionalProperties));
    writer.writeAttribute(
        AttrAdditionalImported, dateTimeText(document.importOptions.additionalPropertiesImported));
    writer.writeEndElement();

    writeImportSettings(writer, document);
    writer.writeEndElement();
}

// Returns a document in every case, never null: one with default values if the reader does not
// stand on a start element, and a partly filled one if the input breaks off. A caller that has to
// tell these apart must ask the reader for its error state.
std::unique_ptr<Document> readDocument(QXmlStreamReader& reader)
{
    auto document = std::make_unique<Document>();
    if (!reader.isStartElement())
        return document;
    readEntryAttributes(reader.attributes(), *document);
    Document& read = *document;
    readChildren(reader, [&reader, &read]() {
        // Refers to text held by the reader and is good only until the next token. Each branch
        // compares it before reading on, and a new branch must do the same.
        const QStringRef name = reader.name();
        if (name == ElemExportFileName) {
            read.metaData.setExportFileName(readText(reader));
        } else if (name == ElemProjectFileName) {
            read.metaData.setProjectFileName(readText(reader));
        } else if (name == ElemSourceFile) {
            // The attributes are fetched before readText, which moves the reader to the end
            // element, where they are no longer available.
            read.metaData.setSourceApp(reader.attributes().value(AttrSourceApp).toString());
            read.metaData.setSourceFormat(reader.attributes().value(AttrSourceFormat).toString());
            read.metaData.setSourceFileName(readText(reader));
        } else if (name == ElemImportSettings) {
            readImportSettings(reader, read);
        } else {
            if (name == ElemAdditionalProperties)
                readAdditionalProperties(reader.attributes(), read.importOptions);
            else if (name == ElemBisLink) {
                read.cadID = reader.attributes().value(AttrCadId).toString();
                read.bisID = reader.attributes().value(AttrBisId).toString();
            }
            // The elements of this branch are used through their attributes alone, and unknown
            // ones are passed over. Their children are still visited, so a known element inside an
            // unknown one is found.
            return false;
        }
        // The branches that arrive here have consumed their element, either through readText or
        // through the walk in readImportSettings.
        return true;
    });
    return document;
}

} // namespace domainBim
