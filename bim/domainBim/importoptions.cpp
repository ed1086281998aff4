/*
 * Converts import options to and from two outside forms, a flat map of short text keys and an XML
 * rule file, and derives the geometric transformation from offset, scale and rotation. Tables that
 * pair a key with a member pointer let one loop handle many settings. Both readers fill a copy of
 * the options and assign it back only at the end, so a refused map or a broken file changes
 * nothing. Edits to a rule's conditions also work on a copy, which setImportRule puts back.
 */
#include "importoptions.h"

#include "maptext.h"

#include <basic/filenumbers.h>
#include <basic/identifiers.h>
#include <basic/wholefile.h>

#include <geometry/sitelimits.h>

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace domainBim {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
// Magnitudes up to this count as zero in getTransformation; it equals the last of the six decimals
// that fixed() writes.
constexpr double Tolerance = 1e-6;

const QString KeyNamespace = QStringLiteral("nspc");
const QString KeyNamespaceContainersOnly = QStringLiteral("nspcCntOnly");
const QString KeyScale = QStringLiteral("sF");
const QString KeyOffset = QStringLiteral("importT");
const QString KeyRotation = QStringLiteral("rot");
const QString KeyRotationPoint = QStringLiteral("rotP");
const QString KeyAxisIndex = QStringLiteral("swapIdx");
const QString KeyUnit = QStringLiteral("unit");
const QString KeyModelPrecision = QStringLiteral("ifcModelPrec");
const QString KeyColourShift = QStringLiteral("colShift");
const QString KeySeparator = QStringLiteral("sep");
const QString KeyTransparency = QStringLiteral("transpColor");
const QString KeyPointFile = QStringLiteral("pointFile");
const QString KeyReferenceSystem = QStringLiteral("referenceSystem");
const QString KeyFileReferenceSystem = QStringLiteral("fileReferenceSystem");
const QString KeyAllProperties = QStringLiteral("allProp");
// Accepted on reading only, and only when the map has no allProp; toVariantMap writes allProp
// alone.
const QString KeyOldAllProperties = QStringLiteral("ifcAllProp");
const QString KeyReplaceComposites = QStringLiteral("rplc");
// Read in place of rplc when that key is absent, and not written.
const QString KeyOldReplaceComposites = QStringLiteral("rpc");

// Ties a text key to the flag it stands for, so that reading and writing cannot drift apart over a
// key.
struct BoolAttribute
{
    const char* key;
    bool ImportOptions::*field;
};

// A row here is enough for toVariantMap to write the flag and for fromVariantMap to recognise and
// read it. The keys of the rule file are a separate set: removeEmptyContainers is rec here but dec
// there.
const BoolAttribute BoolAttributes[] = {
    {"rec", &ImportOptions::removeEmptyContainers},
    {"swap", &ImportOptions::swapAxes},
    {"importHL", &ImportOptions::importHiddenLayers},
    {"grp", &ImportOptions::groupObjects},
    {"rref", &ImportOptions::resolveReferences},
    {"importBlkAttr", &ImportOptions::importBlockAttributes},
    {"ro", &ImportOptions::importOpenings},
    {"rg", &ImportOptions::importGenericObjects},
    {"poly", &ImportOptions::keepPolygonData},
    {"createBS", &ImportOptions::createBuildingStructure},
    {"rplc", &ImportOptions::replaceComposites},
    {"relabel", &ImportOptions::relabel},
    {"geo2D", &ImportOptions::import2DGeometry},
    {"textures", &ImportOptions::importTextures},
    {"postp", &ImportOptions::runPostProcess},
    {"ifcCCWFaces", &ImportOptions::ifcCCWFaces},
    {"ifcSewShells", &ImportOptions::ifcSewShells},
    {"ifcFastBool", &ImportOptions::ifcFasterBooleans},
    {"ifcDOS", &ImportOptions::ifcDisableOpeningSubtractions},
    {"ifcCharCM", &ImportOptions::ifcCharCM},
    {"allProp", &ImportOptions::readAllProperties},
    {"ifcTagID", &ImportOptions::ifcUseTag},
    {"ifcSimpleRebar", &ImportOptions::ifcSimpleRebar},
    {"ifcFixShapes", &ImportOptions::ifcFixShapes},
    {"ifcAnnotations", &ImportOptions::ifcImportAnnotations},
    {"ifcAlignments", &ImportOptions::ifcImportAlignments},
    {"createTypes", &ImportOptions::createTypes},
    {"mrgLines", &ImportOptions::mergeLines},
    {"backSides", &ImportOptions::createBackSides},
    {"flatten", &ImportOptions::flattenHierarchy},
    {"grpProp", &ImportOptions::groupProperties},
    {"profiles", &ImportOptions::importProfiles},
    {"crosssects", &ImportOptions::importCrossSections},
    {"useGuid", &ImportOptions::useGuid},
};

struct IntAttribute
{
    const char* key;
    int ImportOptions::*field;
};

// Handled like the flags, but dpRed gets a further range check in fromVariantMap after it is read.
const IntAttribute IntAttributes[] = {
    {"mrgFaces", &ImportOptions::mergeFacesMode},
    {"mrgProp", &ImportOptions::mergePropertiesMode},
    {"dpRed", &ImportOptions::dataPointReduction},
    {"lod", &ImportOptions::levelOfDetail},
};

QString boolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// An empty text keeps the value, as an attribute written without one does.
bool readBool(const QString& text, bool& value)
{
    // Case and outer blanks do not matter: " True " reads as true, while "yes" is refused.
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return true;
    if (t == QLatin1String("1") || t == QLatin1String("true"))
        value = true;
    else if (t == QLatin1String("0") || t == QLatin1String("false"))
        value = false;
    else
        return false;
    return true;
}

// Every number of the options is a coordinate, an angle, a scale or a precision: within any
// site.
bool readDouble(const QString& text, double& value)
{
    return geometry3D::readSiteNumber(text, value);
}

bool readInt(const QString& text, int& value)
{
    bool ok = false;
    const int read = basic::plainInteger(text.trimmed(), &ok);
    if (!ok)
        return false;
    // Stored only once the text has been accepted, so a refused text leaves the caller's value as
    // it was.
    value = read;
    return true;
}

// Exactly count blank-separated numbers.
bool readDoubles(const QString& text, double* values, int count)
{
    // Runs of blanks count as one separator: "1  2 3" gives three parts, and "1 2" is refused when
    // three are wanted.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!readDouble(parts.at(i), values[i]))
            return false;
    return true;
}

bool readInts(const QString& text, int* values, int count)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != count)
        return false;
    // A refusal at a later part leaves the earlier ones already stored, so callers pass a local
    // array or a copy that they drop on failure.
    for (int i = 0; i < count; ++i)
        if (!readInt(parts.at(i), values[i]))
            return false;
    return true;
}

// Plain notation with six decimals, never an exponent: 0.12345678 becomes 0.123457, and 2 becomes
// 2.000000.
QString fixed(double value)
{
    return QString::number(value, 'f', 6);
}

// The import-rule file.
const QString RulesRoot = QStringLiteral("ImportRules");
const QString RulesList = QStringLiteral("filterlist");
const QString RulesRule = QStringLiteral("filterBM");
const QString RulesCondition = QStringLiteral("filter");
const QString RulesTranslation = QStringLiteral("translate");
const QString RulesRotation = QStringLiteral("rot");
const QString RulesRotationPoint = QStringLiteral("rotP");
const QString RulesRuleId = QStringLiteral("ID");
const QString RulesRuleName = QStringLiteral("name");
const QString SchemaInstanceNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// The flags of the import-rule file, in the order they are read.
const BoolAttribute RulesFlags[] = {
    {"ro", &ImportOptions::importOpenings},
    {"rg", &ImportOptions::importGenericObjects},
    {"dec", &ImportOptions::removeEmptyContainers},
    {"poly", &ImportOptions::keepPolygonData},
    {"cbs", &ImportOptions::createBuildingStructure},
};

// A number of the import-rule file; text that is no number reads as 0, and so does "nan", an
// endless number or one beyond any real site, which is counted.
double rulesNumber(const QString& text, int& beyondSite)
{
    // Stays 0 for a text that is accepted without holding a number, so only a refused number
    // reaches the counter.
    double value = 0.0;
    if (geometry3D::readOptionalSiteNumber(text, value))
        return value;
    ++beyondSite;
    return 0.0;
}

void readRulesSettings(
    const QXmlStreamAttributes& attributes, ImportOptions& options, int& beyondSite)
{
    // Stricter than readBool: only the exact text "1" switches a flag on, and "true" switches it
    // off. An absent or empty attribute keeps the value the options already have.
    for (const BoolAttribute& flag : RulesFlags) {
        const QString value = attributes.value(QLatin1String(flag.key)).toString();
        if (!value.isEmpty())
            options.*flag.field = value == QLatin1String("1");
    }
    // A missing translation reads as one empty part: x becomes 0, y and z stay.
    const QStringList translation
        = attributes.value(RulesTranslation).toString().split(QLatin1Char(' '));
    // The pointers let the loop address the coordinates by index. Empty parts are not skipped
    // here, so two blanks in a row use up a place: "1  2" gives x 1, y 0 and z 2.
    double* offset[3] = {&options.offset.x, &options.offset.y, &options.offset.z};
    for (int i = 0; i < 3 && i < translation.size(); ++i)
        *offset[i] = rulesNumber(translation.at(i), beyondSite);
    // A missing angle reads as 0 and so resets the rotation; the setter keeps sine and cosine in
    // step.
    options.setRotationAngle(rulesNumber(attributes.value(RulesRotation).toString(), beyondSite));
    const QStringList point
        = attributes.value(RulesRotationPoint).toString().split(QLatin1Char(' '));
    // Splitting even an empty text yields one part, so the first one can be taken without a size
    // check; the second cannot.
    const double x = rulesNumber(point.at(0), beyondSite);
    const double y = point.size() > 1 ? rulesNumber(point.at(1), beyondSite) : 0.0;
    // Only x and y are stored in the file, as the rotation turns about the vertical axis.
    options.rotationPoint = geometry3D::Point(x, y, 0.0);
}

// One rule, the reader standing on its start element, up to its end element.
model::FilterBookmark readRule(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    QString id = attributes.value(RulesRuleId).toString();
    // A rule without an ID gets a new one, so reading such a file twice gives the rule two
    // different IDs.
    if (id.isEmpty())
        id = basic::createId();
    model::FilterBookmark rule(id, attributes.value(RulesRuleName).toString(), 0);
    // Normally left at the rule's end element. Broken XML also makes atEnd() true, which ends the
    // loop with a partial rule; readImportRules then finds the reader's error and drops everything
    // read.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == RulesRule)
            break;
        // Elements of other names are passed over, but conditions nested inside them are still
        // found, because the loop steps through every token.
        if (!reader.isStartElement() || reader.name() != RulesCondition)
            continue;
        rule.addFilter(model::readFilterCondition(reader.attributes()));
    }
    return rule;
}

} // namespace

ImportOptions::~ImportOptions() = default;

// Sine and cosine are stored beside the angle, and getTransformation builds its matrix from them
// alone. Writing rotationAngle directly would leave them at the former angle, so changes must come
// through here.
void ImportOptions::setRotationAngle(double degrees)
{
    rotationAngle = degrees;
    rotationSine = std::sin(degrees * DegreesToRadians);
    rotationCosine = std::cos(degrees * DegreesToRadians);
}

geometry3D::STR ImportOptions::getTransformation() const
{
    geometry3D::STR str;
    str.reset();
    // The offset is subtracted from the model: an offset of 1000 in x gives a translation of
    // -1000. If one coordinate exceeds the tolerance, all three are taken over.
    if (std::fabs(offset.x) > Tolerance || std::fabs(offset.y) > Tolerance
        || std::fabs(offset.z) > Tolerance)
        str.translation = geometry3D::Point(-offset.x, -offset.y, -offset.z);
    // One factor serves all three axes, and it is set even when there is neither offset nor
    // rotation.
    str.scale = geometry3D::Point(scale, scale, scale);
    // A rotation point away from the origin is enough to set matrix and centre. With an angle of 0
    // the matrix is then the identity.
    if (std::fabs(rotationPoint.x) > Tolerance || std::fabs(rotationPoint.y) > Tolerance
        || std::fabs(rotationAngle) > Tolerance) {
        // For 90 degrees the three triples are about 0 1 0, -1 0 0 and 0 0 1; the last one leaves
        // z unchanged.
        const double values[9] = {
            rotationCosine, rotationSine, 0.0, -rotationSine, rotationCosine, 0.0, 0.0, 0.0, 1.0};
        str.rotation = vmp::aMatrix(3, 3, values);
        str.center = rotationPoint;
    }
    return str;
}

// Writes the settings as text, in the forms that fromVariantMap parses. The import rules are not
// part of the map; they travel through the rule file.
QVariantMap ImportOptions::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(KeyNamespace, nameSpace);
    map.insert(KeyNamespaceContainersOnly, boolText(namespaceForContainersOnly));
    for (const BoolAttribute& attribute : BoolAttributes)
        map.insert(QLatin1String(attribute.key), boolText(this->*attribute.field));
    for (const IntAttribute& attribute : IntAttributes)
        map.insert(QLatin1String(attribute.key), QString::number(this->*attribute.field));
    // Six significant digits, not six decimals: 0.3048 stays as it is, while 1234567 becomes
    // 1.23457e+06.
    map.insert(KeyScale, QString::number(scale, 'g', 6));
    map.insert(KeyOffset,
        QStringLiteral("%1 %2 %3").arg(fixed(offset.x), fixed(offset.y), fixed(offset.z)));
    map.insert(KeyRotation, fixed(rotationAngle));
    map.insert(KeyRotationPoint,
        QStringLiteral("%1 %2").arg(fixed(rotationPoint.x), fixed(rotationPoint.y)));
    map.insert(KeyAxisIndex,
        QStringLiteral("%1 %2 %3").arg(axisIndex[0]).arg(axisIndex[1]).arg(axisIndex[2]));
    map.insert(KeyUnit, unit);
    map.insert(KeyModelPrecision, QString::number(ifcModelPrecision, 'g', 6));
    map.insert(KeyColourShift,
        QStringLiteral("%1 %2 %3").arg(colourShift[0]).arg(colourShift[1]).arg(colourShift[2]));
    map.insert(KeySeparator, QString(columnSeparator));
    // An unset colour writes no key, and neither do empty reference systems below, so a later read
    // of the map keeps whatever the reading options hold for them.
    if (transparencyColour.isValid())
        map.insert(KeyTransparency, transparencyColour.name());
    map.insert(KeyPointFile, pointFile);
    if (!referenceSystem.isEmpty())
        map.insert(KeyReferenceSystem, referenceSystem);
    if (!fileReferenceSystem.isEmpty())
        map.insert(KeyFileReferenceSystem, fileReferenceSystem);
    // Done last, so that an excluded key is dropped whichever step inserted it.
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool ImportOptions::fromVariantMap(const QVariantMap& map)
{
    // Every value is checked before any is used, so a single value of the wrong kind refuses the
    // map even when its key is unknown here.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (!isTextValue(it.value()))
            return false;

    // Taking the known keys from a default object's own map makes new table rows count without a
    // change here. Keys that are written only when set, and the older spellings, have to be named
    // one by one.
    const QVariantMap known = ImportOptions().toVariantMap();
    const bool found = std::any_of(map.keyBegin(), map.keyEnd(), [&known](const QString& key) {
        return known.contains(key) || key == KeyTransparency || key == KeyReferenceSystem
            || key == KeyFileReferenceSystem || key == KeyOldAllProperties
            || key == KeyOldReplaceComposites;
    });
    // An empty map ends here too. One known key is enough to go on, and unknown keys beside it are
    // ignored.
    if (!found)
        return false;

    // Starting from the present values means that a key missing from the map leaves its setting
    // alone.
    ImportOptions read(*this);
    // Returns false for an absent key, so in the conditions below the parser runs only for keys
    // that are there, and absence is not a refusal.
    const auto text = [&map](const QString& key, QString& value) {
        const auto it = map.constFind(key);
        if (it == map.constEnd())
            return false;
        value = it.value().toString();
        return true;
    };

    QString value;
    if (text(KeyNamespace, value))
        read.nameSpace = value;
    if (text(KeyNamespaceContainersOnly, value)
        && !readBool(value, read.namespaceForContainersOnly))
        return false;
    // The older key counts only when the newer one is missing: ifcAllProp "1" alone switches the
    // flag on, but beside allProp "0" it is ignored. The table loop below finds no allProp in the
    // first case and so keeps this result.
    if (!map.contains(KeyAllProperties) && text(KeyOldAllProperties, value)
        && !readBool(value, read.readAllProperties))
        return false;
    if (!map.contains(KeyReplaceComposites) && text(KeyOldReplaceComposites, value)
        && !readBool(value, read.replaceComposites))
        return false;
    for (const BoolAttribute& attribute : BoolAttributes)
        if (text(QLatin1String(attribute.key), value) && !readBool(value, read.*attribute.field))
            return false;
    for (const IntAttribute& attribute : IntAttributes)
        if (text(QLatin1String(attribute.key), value) && !readInt(value, read.*attribute.field))
            return false;
    // Keeping no point at all is no reduction: such a value leaves the setting as it is.
    if (read.dataPointReduction < 1)
        read.dataPointReduction = dataPointReduction;
    if (text(KeyScale, value) && !readDouble(value, read.scale))
        return false;
    if (text(KeyModelPrecision, value) && !readDouble(value, read.ifcModelPrecision))
        return false;
    if (text(KeyOffset, value)) {
        // Parsed into a local array first, since the point is built from three complete
        // coordinates; "10 20" refuses the map.
        double xyz[3];
        if (!readDoubles(value, xyz, 3))
            return false;
        read.offset = geometry3D::Point(xyz[0], xyz[1], xyz[2]);
    }
    if (text(KeyRotation, value)) {
        double angle = 0.0;
        if (!readDouble(value, angle))
            return false;
        // Goes through the setter so that the copy's sine and cosine match its angle before it is
        // assigned back.
        read.setRotationAngle(angle);
    }
    if (text(KeyRotationPoint, value)) {
        double xy[2];
        if (!readDoubles(value, xy, 2))
            return false;
        // Only x and y come from the text; z keeps its value.
        read.rotationPoint.x = xy[0];
        read.rotationPoint.y = xy[1];
    }
    if (text(KeyAxisIndex, value)) {
        int indices[3];
        if (!readInts(value, indices, 3))
            return false;
        // Checked before the copy into the options, so axisIndex receives only values from 0 to 2:
        // "2 1 0" passes and "1 2 3" refuses the map.
        for (const int index : indices)
            if (index < 0 || index > 2)
                return false;
        std::copy(indices, indices + 3, read.axisIndex);
    }
    if (text(KeyColourShift, value) && !readInts(value, read.colourShift, 3))
        return false;
    if (text(KeySeparator, value)) {
        // Exactly one character is needed; unlike with the flags, an empty text is refused rather
        // than taken as no change.
        if (value.size() != 1)
            return false;
        read.columnSeparator = value.at(0);
    }
    if (text(KeyTransparency, value)) {
        const QColor colour(value);
        // An empty text is allowed and clears the colour, as it yields an invalid QColor; any
        // other text must name a colour.
        if (!value.isEmpty() && !colour.isValid())
            return false;
        read.transparencyColour = colour;
    }
    if (text(KeyUnit, value))
        read.unit = value;
    if (text(KeyReferenceSystem, value))
        read.referenceSystem = value;
    if (text(KeyFileReferenceSystem, value))
        read.fileReferenceSystem = value;
    if (text(KeyPointFile, value))
        read.pointFile = value;

    *this = read;
    return true;
}

// Replaces an existing rule and never appends: an index equal to the number of rules is refused.
// The three condition edits below store their result through this method.
bool ImportOptions::setImportRule(int ruleIndex, const model::FilterBookmark& rule)
{
    if (ruleIndex < 0 || ruleIndex >= filterBookmarks.size())
        return false;
    filterBookmarks[ruleIndex] = rule;
    return true;
}

bool ImportOptions::addImportRuleCondition(int ruleIndex, const model::Filter& condition)
{
    if (ruleIndex < 0 || ruleIndex >= filterBookmarks.size())
        return false;
    // Works on a copy of the rule, so the stored one changes in a single step at the end.
    model::FilterBookmark rule = filterBookmarks.at(ruleIndex);
    rule.addFilter(condition);
    return setImportRule(ruleIndex, rule);
}

bool ImportOptions::removeImportRuleCondition(int ruleIndex, int conditionIndex)
{
    if (ruleIndex < 0 || ruleIndex >= filterBookmarks.size())
        return false;
    model::FilterBookmark rule = filterBookmarks.at(ruleIndex);
    QList<model::Filter> conditions = rule.getFilters();
    // With two conditions the valid indices are 0 and 1; this also refuses every index when the
    // rule has none.
    if (conditionIndex < 0 || conditionIndex >= conditions.size())
        return false;
    conditions.removeAt(conditionIndex);
    // The list was taken out as a separate object, so removing from it has no effect until it is
    // set back.
    rule.setFilters(conditions);
    return setImportRule(ruleIndex, rule);
}

bool ImportOptions::setImportRuleCondition(
    int ruleIndex, int conditionIndex, const model::Filter& condition)
{
    if (ruleIndex < 0 || ruleIndex >= filterBookmarks.size())
        return false;
    model::FilterBookmark rule = filterBookmarks.at(ruleIndex);
    QList<model::Filter> conditions = rule.getFilters();
    if (conditionIndex < 0 || conditionIndex >= conditions.size())
        return false;
    // Refers into the local list. Only pattern, key and the inheritance check are taken from the
    // given condition; whatever else the stored one holds stays, which replacing it whole would
    // lose.
    model::Filter& changed = conditions[conditionIndex];
    changed.setPattern(condition.getPattern());
    changed.setKey(condition.getKey());
    changed.setCheckInh(condition.getCheckInh());
    rule.setFilters(conditions);
    return setImportRule(ruleIndex, rule);
}

basic::ErrorCode ImportOptions::writeImportRules(const QString& fileName) const
{
    basic::WholeFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        QXmlStreamWriter writer(&file);
        writer.setAutoFormatting(true);
        writer.setAutoFormattingIndent(2);
        writer.writeStartDocument();
        writer.writeStartElement(RulesRoot);
        // Declared right after the start element so that it belongs to the root. All root
        // attributes must follow before the list element starts, because the writer can then no
        // longer add to the root.
        writer.writeNamespace(SchemaInstanceNamespace, QStringLiteral("xsi"));
        // These five keys must match the RulesFlags table, which reads them back; boolText writes
        // the "1" that the reader looks for.
        writer.writeAttribute(QStringLiteral("ro"), boolText(importOpenings));
        writer.writeAttribute(QStringLiteral("rg"), boolText(importGenericObjects));
        writer.writeAttribute(QStringLiteral("dec"), boolText(removeEmptyContainers));
        writer.writeAttribute(QStringLiteral("cbs"), boolText(createBuildingStructure));
        writer.writeAttribute(QStringLiteral("poly"), boolText(keepPolygonData));
        writer.writeAttribute(RulesTranslation,
            QStringLiteral("%1 %2 %3").arg(fixed(offset.x), fixed(offset.y), fixed(offset.z)));
        writer.writeAttribute(RulesRotation, fixed(rotationAngle));
        writer.writeAttribute(RulesRotationPoint,
            QStringLiteral("%1 %2").arg(fixed(rotationPoint.x), fixed(rotationPoint.y)));
        writer.writeStartElement(RulesList);
        for (const model::FilterBookmark& rule : filterBookmarks) {
            writer.writeStartElement(RulesRule);
            // Written so that a rule keeps its identity when the file is read again.
            writer.writeAttribute(RulesRuleId, rule.getID());
            writer.writeAttribute(RulesRuleName, rule.getName());
            for (const model::Filter& condition : rule.getFilters())
                model::writeFilterCondition(writer, condition);
            writer.writeEndElement();
        }
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndDocument();
        // The stream writer records a failed write in its own flag, so the failure has to be
        // passed to the file before the commit settles the result.
        if (writer.hasError())
            file.cancelWriting();
        if (file.commitWhole())
            return basic::ErrorCode(1, QString());
    }
    // Reached when the file did not open as well as when the commit failed; the file's error text
    // tells which.
    return basic::ErrorCode(-1,
        tr("The import rules could not be written to [%1]: %2").arg(fileName, file.errorString()));
}

basic::ErrorCode ImportOptions::readImportRules(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return basic::ErrorCode(-1, tr("The import rule file [%1] does not exist.").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return basic::ErrorCode(-1,
            tr("The import rule file [%1] could not be opened: %2")
                .arg(fileName, file.errorString()));

    ImportOptions read(*this);
    // The rules of the file replace the present ones instead of being added to them.
    read.filterBookmarks.clear();
    // Defaults for a file that lacks these attributes. The flags under dec and poly get none, so
    // without their attribute they keep the present value.
    read.importOpenings = true;
    read.importGenericObjects = true;
    read.createBuildingStructure = true;

    QXmlStreamReader reader(&file);
    // Only a root of another name is refused here. When no start element is found at all, as in an
    // empty file, the code goes on, and the reader's error is reported after the loop.
    if (reader.readNextStartElement() && reader.name() != RulesRoot)
        return basic::ErrorCode(-2, tr("The file [%1] holds no import rules.").arg(fileName));
    int beyondSite = 0;
    // The reader already stands on the root, and the loop moves on before it looks, so the root's
    // attributes must be read now.
    readRulesSettings(reader.attributes(), read, beyondSite);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // Elements are recognised by name at any depth, so the list element around the rules needs
        // no handling of its own.
        if (reader.name() == RulesRoot)
            readRulesSettings(reader.attributes(), read, beyondSite);
        else if (reader.name() == RulesRule)
            read.filterBookmarks.append(readRule(reader));
    }
    // Also catches an error met inside readRule, which returns its partial rule without reporting
    // anything.
    if (reader.hasError())
        return basic::ErrorCode(-2,
            tr("The import rule file [%1] could not be read: %2 (line %3, column %4)")
                .arg(fileName, reader.errorString())
                .arg(reader.lineNumber())
                .arg(reader.columnNumber()));
    *this = read;
    // Still a success with code 1 and the options already taken over; the text only tells how many
    // numbers were replaced by 0.
    if (beyondSite > 0)
        return basic::ErrorCode(1,
            tr("The import rule file [%1]: %n number(s) beyond any real site read as 0.", nullptr,
                beyondSite)
                .arg(fileName));
    return basic::ErrorCode(1, QString());
}

} // namespace domainBim
