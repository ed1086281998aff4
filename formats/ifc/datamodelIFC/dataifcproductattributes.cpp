// The attributes particular to an entity's type as properties of its object: elevations and
// addresses of the spatial structure, predefined types, doors and windows with their styles,
// stairs, reinforcement and fasteners.

#include "dataifc.h"

#include "factory.h"
#include <ifcShared/ifchelper.h>

#include <domainGeometry3D/geometrymodel.h>
#include <model/model.h>
#include <model/propertytype.h>

#include <ifcparse/argument.h>
#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>

#include <QDebug>

#include <vector>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using IfcParse::Argument;
using IfcParse::IfcEntity;
using IfcParse::IfcException;

namespace {

// The text of a label or an enumeration literal.
QString valueText(const IfcEntity* source, const char* attribute)
{
    const Argument& value = source->get(attribute).untyped();
    // An enumeration literal is plain ASCII and goes out as it is. What is not an enumeration is
    // read as a string, so the kind has to be tested first.
    if (value.kind() == Argument::Kind::Enumeration)
        return QString::fromStdString(value.toEnum());
    // STEP files write characters outside ASCII as escape sequences, so a label has to be decoded
    // before it is shown as text.
    return IfcHelper::decodeStepString(value.toString());
}

// Writes attributes onto one object. Each reader takes the attribute of `source` (the entity,
// its style or one of the style's property definitions) and names the property after the
// attribute unless it is given a name. The optional readers pass over an attribute that is not
// set; the required ones throw IfcException for it, as for any attribute that cannot be read.
class ProductAttributes
{
public:
    // formatVersion is declared ahead of the private members and is therefore initialised first.
    // Its initialiser reads the parameter and not m_factory, which is not yet bound at that point.
    // The length factor and the metre unit are fetched once here and reused for each length.
    ProductAttributes(Factory& factory, const QString& objectId)
        : formatVersion(
            factory.model ? factory.model->getMetaData().getExportFormatVersion() : QString())
        , m_factory(factory)
        , m_objectId(objectId)
        , m_lengthFactor(factory.lengthUnitFactor())
        , m_metres(basic::UnitCatalog::findUnit(QStringLiteral("m")))
    {
    }

    // The model's format version ("2x3", "4", "4x1"), empty without a model.
    const QString formatVersion;

    // The readers of this class all end here, so this is the single place where a property reaches
    // the factory. Without a unit argument the property gets an empty unit.
    void write(const QString& name, model::eDataType dataType, const QVariant& value,
        const QString& unit = QString())
    {
        m_factory.createProperty(m_objectId, name, dataType, value, unit, QString());
    }

    // In metres.
    void length(const IfcEntity* source, const char* attribute)
    {
        // The factor turns the file's number into metres: with a factor of 0.001, a stored 2500 is
        // written as 2.5.
        if (source->isSet(attribute))
            write(attribute, model::DataTypeDouble, source->getDouble(attribute) * m_lengthFactor,
                m_metres);
    }
    // In the file's length unit.
    void fileLength(const IfcEntity* source, const char* attribute)
    {
        // The number is not scaled, so it has to go out with the file's own unit. Pairing it with
        // m_metres would change its meaning.
        if (source->isSet(attribute))
            write(attribute, model::DataTypeDouble, source->getDouble(attribute),
                m_factory.lengthUnit);
    }
    void fileArea(const IfcEntity* source, const char* attribute)
    {
        if (source->isSet(attribute))
            write(
                attribute, model::DataTypeDouble, source->getDouble(attribute), m_factory.areaUnit);
    }
    void ratio(const IfcEntity* source, const char* attribute)
    {
        // A ratio has no dimension, so it is neither scaled nor given a unit.
        if (source->isSet(attribute))
            write(attribute, model::DataTypeDouble, source->getDouble(attribute));
    }
    void count(const IfcEntity* source, const char* attribute, const QString& unit)
    {
        if (source->isSet(attribute))
            write(attribute, model::DataTypeInt, static_cast<int>(source->getInt(attribute)), unit);
    }
    void text(const IfcEntity* source, const char* attribute)
    {
        // The test for a set attribute is all that separates this from requiredText, which throws
        // when the value is missing.
        if (source->isSet(attribute))
            requiredText(source, attribute);
    }
    void requiredText(const IfcEntity* source, const char* attribute, const char* name = nullptr)
    {
        // The name replaces the attribute's own name where one object would otherwise get two
        // properties of the same name, as with the panels of a window.
        write(name ? name : attribute, model::DataTypeString, valueText(source, attribute));
    }
    void flag(const IfcEntity* source, const char* attribute)
    {
        // There is no test for a set attribute: a missing flag throws and ends the reading of the
        // part that asked for it.
        write(attribute, model::DataTypeBoolean, source->getBool(attribute));
    }
    // NOTDEFINED is written only when asked for.
    void predefinedType(const IfcEntity* source, bool withNotDefined = false)
    {
        if (!source->isSet("PredefinedType"))
            return;
        const QString type = QString::fromStdString(source->getEnum("PredefinedType"));
        // With the default, a NOTDEFINED type leaves no property behind, just like an attribute
        // that is not set. Railings and tendon anchors ask for it to be kept.
        if (withNotDefined || type != QLatin1String("NOTDEFINED"))
            write(QStringLiteral("PredefinedType"), model::DataTypeString, type);
    }
    // Degrees, minutes, seconds and millionths of a second: "52° 31' 12.345678''", or
    // "52° 31' 12''" of three components; nothing of fewer.
    void compoundAngle(const IfcEntity* source, const char* attribute)
    {
        if (!source->isSet(attribute))
            return;
        std::vector<long long> parts;
        // The components are all read before the text is built, so one that cannot be read throws
        // and no partial angle is written.
        for (const Argument& item : source->get(attribute).untyped().items())
            parts.push_back(item.toInt());
        if (parts.size() < 3)
            return;
        const QString degrees = QString::number(parts[0]) + QChar(0x00B0);
        // Less than a second south or west keeps its sign on the seconds.
        const bool signOnFraction = parts.size() > 3 && parts[3] < 0 && parts[0] == 0
            && parts[1] == 0 && parts[2] == 0;
        const QString seconds = signOnFraction ? QStringLiteral("-0") : QString::number(parts[2]);
        // Each component is printed with the sign it has in the file: (-33, -51, -35) becomes
        // "-33° -51' -35''".
        QString angle = QStringLiteral("%1 %2' %3").arg(degrees).arg(parts[1]).arg(seconds);
        if (parts.size() > 3) {
            // The millionths are a fraction of the second: 5000 is .005000, whatever its sign.
            QString fraction = QString::number(parts[3]);
            // The sign already stands on the components before the fraction, or on the "-0"
            // seconds. For (0, 0, 0, -5000) the result is "0° 0' -0.005000''"; a minus left here
            // would land behind the decimal point.
            fraction.remove(QLatin1Char('-'));
            // The zeros on the left give the digits their place value. Without them 5000
            // millionths would read as half a second.
            angle += QLatin1Char('.') + fraction.rightJustified(6, QLatin1Char('0'));
        }
        write(attribute, model::DataTypeString, angle + QStringLiteral("''"));
    }

private:
    // Held by reference, so the factory must outlive this writer.
    Factory& m_factory;
    const QString m_objectId;
    // Used by length() alone; the fileLength and fileArea readers leave the number as stored.
    const double m_lengthFactor;
    const QString m_metres;
};

// A failure inside one of these leaves out the rest of that part only.
template <typename Read> void guarded(Read read)
{
    // Only IfcException is swallowed; other exceptions pass through. Properties written before the
    // throw stay on the object.
    try {
        read();
    } catch (const IfcException&) {
    }
}

void readPostalAddress(const IfcEntity* building, ProductAttributes& out)
{
    if (!building->isSet("BuildingAddress"))
        return;
    const IfcEntity* address = building->getEntity("BuildingAddress");
    QString joined;
    // Blank parts are skipped so that no empty field appears between two separators. Each part
    // kept brings its own trailing semicolon.
    const auto append = [&joined](const QString& part) {
        if (!part.trimmed().isEmpty())
            joined += part + QLatin1Char(';');
    };
    const auto appendAttribute = [&](const char* attribute) {
        if (address->isSet(attribute))
            append(valueText(address, attribute));
    };
    // The order of these calls fixes the order of the fields in the joined text. Nothing is
    // written until the end, so a failure in any part leaves out the whole address.
    appendAttribute("InternalLocation");
    if (address->isSet("AddressLines")) {
        for (const Argument& line : address->get("AddressLines").untyped().items())
            append(IfcHelper::decodeStepString(line.toString()));
    }
    for (const char* attribute : {"PostalBox", "Town", "Region", "PostalCode", "Country"})
        appendAttribute(attribute);
    // Drops the separator after the last part: "Bern;CH;" becomes "Bern;CH". On an empty string it
    // does nothing, and the test below then writes no property.
    joined.chop(1);
    if (!joined.isEmpty())
        out.write(QStringLiteral("ifcPostalAdress"), model::DataTypeString, joined);
}

void readSpatialElement(const IfcEntity* entity, ProductAttributes& out)
{
    if (entity->is(Type::IfcSite)) {
        // These reads share one failure: an attribute that throws ends the rest of the site's
        // attributes, and the caller logs it. The readings of a building below are guarded one by
        // one, so its address survives an unreadable elevation.
        out.length(entity, "RefElevation");
        out.compoundAngle(entity, "RefLatitude");
        out.compoundAngle(entity, "RefLongitude");
        out.text(entity, "LandTitleNumber");
    } else if (entity->is(Type::IfcBuilding)) {
        guarded([&] { out.length(entity, "ElevationOfRefHeight"); });
        guarded([&] { out.length(entity, "ElevationOfTerrain"); });
        guarded([&] { readPostalAddress(entity, out); });
    } else if (entity->is(Type::IfcBuildingStorey)) {
        guarded([&] { out.length(entity, "Elevation"); });
    } else if (entity->is(Type::IfcSpace)) {
        guarded([&] { out.length(entity, "ElevationWithFlooring"); });
    }
}

// The first type the object is typed by that is of the style type; null when there is none.
const IfcEntity* styleOf(const IfcEntity* entity, int styleType)
{
    // The types are reached through the inverse relation, as the object itself holds no reference
    // to its type. Types of another kind are passed over, so a door typed by something other than
    // the style type counts as having no style.
    for (const IfcEntity* relation : entity->getInverse("IsTypedBy")) {
        const IfcEntity* type = relation->getEntity("RelatingType");
        if (type && type->is(styleType))
            return type;
    }
    return nullptr;
}

// The overall dimensions of a door or window, then, with a style of the given type, the
// style's attributes and those of its lining and panel definitions.
template <typename ReadDefinition>
void readOpeningFilling(
    const IfcEntity* entity, int styleType, ProductAttributes& out, ReadDefinition readDefinition)
{
    // The dimensions come from the element itself and are written first, so they stay when there
    // is no style or when reading the style throws.
    out.length(entity, "OverallHeight");
    out.length(entity, "OverallWidth");
    const IfcEntity* style = styleOf(entity, styleType);
    if (!style)
        return;
    // A style lacking one of these four values throws here, and its lining and panel definitions
    // are then not read either.
    out.requiredText(style, "ConstructionType");
    out.requiredText(style, "OperationType");
    out.flag(style, "ParameterTakesPrecedence");
    out.flag(style, "Sizeable");
    if (!style->isSet("HasPropertySets"))
        return;
    for (const IfcEntity* definition : style->getEntities("HasPropertySets"))
        readDefinition(definition);
}

void readDoor(const IfcEntity* door, ProductAttributes& out)
{
    // The lambda holds out by reference, which is sound because it is called only while
    // readOpeningFilling runs. Definitions that are neither lining nor panel are ignored.
    readOpeningFilling(door, Type::IfcDoorStyle, out, [&out](const IfcEntity* definition) {
        if (definition->is(Type::IfcDoorLiningProperties)) {
            for (const char* attribute : {"LiningDepth", "LiningThickness", "ThresholdDepth",
                     "ThresholdThickness", "TransomThickness", "TransomOffset", "LiningOffset",
                     "ThresholdOffset", "CasingThickness", "CasingDepth"})
                out.length(definition, attribute);
        } else if (definition->is(Type::IfcDoorPanelProperties)) {
            out.requiredText(definition, "PanelOperation");
            out.requiredText(definition, "PanelPosition");
            out.length(definition, "PanelDepth");
            // The panel's width is a share of the door's width, not a length, so the length factor
            // must not touch it.
            out.ratio(definition, "PanelWidth");
        }
    });
}

void readWindow(const IfcEntity* window, ProductAttributes& out)
{
    readOpeningFilling(window, Type::IfcWindowStyle, out, [&out](const IfcEntity* definition) {
        if (definition->is(Type::IfcWindowLiningProperties)) {
            for (const char* attribute :
                {"LiningDepth", "LiningThickness", "TransomThickness", "MullionThickness"})
                out.length(definition, attribute);
            // For windows the transom and mullion offsets are ratios, whereas the TransomOffset of
            // a door is a length in metres.
            for (const char* attribute : {"FirstTransomOffset", "SecondTransomOffset",
                     "FirstMullionOffset", "SecondMullionOffset"})
                out.ratio(definition, attribute);
        } else if (definition->is(Type::IfcWindowPanelProperties)) {
            // Renamed because the style's own OperationType has already been written to the same
            // object under that name.
            out.requiredText(definition, "OperationType", "PanelOperationType");
            out.requiredText(definition, "PanelPosition");
            out.length(definition, "FrameDepth");
            out.length(definition, "FrameThickness");
        }
    });
}

void readStairFlight(const IfcEntity* flight, ProductAttributes& out)
{
    // The unit is an argument and so is ensured even when the flight has no NumberOfRisers.
    out.count(flight, "NumberOfRisers", basic::UnitCatalog::ensureUnit(QStringLiteral("Stk")));
    out.length(flight, "RiserHeight");
    out.count(flight, "NumberOfTreads", QString());
    // This stays in the file's unit while RiserHeight is in metres: in a millimetre file a riser
    // of 170 is written as 0.17 and a tread of 280 as 280.
    out.fileLength(flight, "TreadLength");
}

void readReinforcement(const IfcEntity* element, ProductAttributes& out)
{
    // Read ahead of the type tests, so it applies to any reinforcing element, including kinds
    // without a branch below.
    out.text(element, "SteelGrade");
    if (element->is(Type::IfcReinforcingBar)) {
        // A value that throws ends the reading of this bar, but the values written before it are
        // kept. Caught here, it does not reach the caller's log message.
        try {
            out.fileLength(element, "NominalDiameter");
            out.fileArea(element, "CrossSectionArea");
            out.predefinedType(element);
            out.fileLength(element, "BarLength");
            out.text(element, "BarSurface");
        } catch (const IfcException&) {
            qDebug("<%s> EXCEPTION GETTING IFCREINFORCINGBAR PROPERTIES!", Q_FUNC_INFO);
        }
    } else if (element->is(Type::IfcReinforcingMesh)) {
        // Each value is optional: a mesh without one keeps the others.
        out.fileLength(element, "LongitudinalBarNominalDiameter");
        out.fileLength(element, "TransverseBarNominalDiameter");
        out.fileArea(element, "LongitudinalBarCrossSectionArea");
        out.fileArea(element, "TransverseBarCrossSectionArea");
        out.fileLength(element, "LongitudinalBarSpacing");
        out.fileLength(element, "TransverseBarSpacing");
    } else if (element->is(Type::IfcTendon)) {
        out.predefinedType(element);
        out.fileLength(element, "NominalDiameter");
        out.fileArea(element, "CrossSectionArea");
    } else if (element->is(Type::IfcTendonAnchor)) {
        // Passing true keeps a NOTDEFINED anchor type as a property, unlike the tendon above.
        out.predefinedType(element, true);
    }
}

using ElementReader = void (*)(const IfcEntity*, ProductAttributes&);

// An entry with this reader still ends the search in readElement, so the type is settled as having
// no attributes of its own and later entries are not tried.
void nothing(const IfcEntity*, ProductAttributes&)
{
}

// Gives the member function the plain signature the table needs; NOTDEFINED is left out.
void predefinedType(const IfcEntity* element, ProductAttributes& out)
{
    out.predefinedType(element);
}

// Element types in the order they are tested (subtypes included); the first match reads.
const struct
{
    int type;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need has to come through the two parameters.
    ElementReader read;
} elementReaders[] = {
    {Type::IfcElementAssembly,
        [](const IfcEntity* e, ProductAttributes& out) {
            out.predefinedType(e);
            out.text(e, "AssemblyPlace");
        }},
    // IFC2X3 writes the proxy's CompositionType where later versions write its PredefinedType.
    {Type::IfcBuildingElementProxy,
        [](const IfcEntity* e, ProductAttributes& out) {
            // An empty version, as without a model, differs from "2x3" and lets the type be read.
            if (out.formatVersion != QLatin1String("2x3"))
                out.predefinedType(e);
        }},
    {Type::IfcCovering, predefinedType},
    {Type::IfcBeam, nothing},
    {Type::IfcColumn, nothing},
    {Type::IfcCurtainWall, nothing},
    {Type::IfcDoor, readDoor},
    {Type::IfcMember, nothing},
    {Type::IfcRailing,
        [](const IfcEntity* e, ProductAttributes& out) { out.predefinedType(e, true); }},
    {Type::IfcRamp, predefinedType},
    {Type::IfcRampFlight, nothing},
    {Type::IfcWall, nothing},
    {Type::IfcSlab, predefinedType},
    {Type::IfcStairFlight, readStairFlight},
    {Type::IfcStair, predefinedType},
    {Type::IfcWindow, readWindow},
    {Type::IfcRoof, predefinedType},
    {Type::IfcPile,
        [](const IfcEntity* e, ProductAttributes& out) {
            out.predefinedType(e);
            out.text(e, "ConstructionType");
        }},
    {Type::IfcFooting, predefinedType},
    {Type::IfcPlate, nothing},
    {Type::IfcChimney, predefinedType},
    {Type::IfcReinforcingElement, readReinforcement},
    // IFC4 and its later versions carry the part's predefined type; IFC2X3 has none.
    {Type::IfcBuildingElementPart,
        [](const IfcEntity* e, ProductAttributes& out) {
            // Matches both "4" and "4x1". An empty version does not match, so here, unlike for the
            // proxy, nothing is read without a model.
            if (out.formatVersion.startsWith(QLatin1Char('4')))
                out.predefinedType(e);
        }},
    {Type::IfcDiscreteAccessory, predefinedType},
    {Type::IfcFastener, predefinedType},
    {Type::IfcMechanicalFastener,
        [](const IfcEntity* e, ProductAttributes& out) {
            out.predefinedType(e);
            out.fileLength(e, "NominalDiameter");
            out.fileLength(e, "NominalLength");
        }},
    {Type::IfcVibrationIsolator, predefinedType},
};

void readElement(const IfcEntity* element, ProductAttributes& out)
{
    for (const auto& reader : elementReaders) {
        // The test includes subtypes, so an entry for a general type placed ahead of one for its
        // subtype would hide the latter.
        if (element->is(reader.type)) {
            reader.read(element, out);
            return;
        }
    }
}

} // namespace

// Works on an entity that has already been imported, because the properties need an object to hang
// on. The spatial or element reader is picked by type, and other rooted entities get nothing from
// here. A failure is logged and does not reach the caller.
void DataIFC::createProductSpecificPropertiesFromEntity(const unsigned int id)
{
    const IfcEntity* entity = getEntity(id);
    if (!factory || !entity || !entity->is(Type::IfcRoot))
        return;
    // Maps the instance number to the identifier of the model object made for it. An entity
    // without an entry has no object, so there is nothing to write to.
    const auto found = importedEntities.constFind(id);
    if (found == importedEntities.constEnd())
        return;
    // The factory is dereferenced here, which relies on the null test above.
    ProductAttributes out(*factory, found.value());
    try {
        if (entity->is(Type::IfcSpatialStructureElement))
            readSpatialElement(entity, out);
        else if (entity->is(Type::IfcElement))
            readElement(entity, out);
    } catch (const IfcException&) {
        QString name;
        // Reading the name can throw as well, and this already runs inside a handler. The guard
        // keeps the warning coming, with an empty name if need be.
        guarded([&] {
            if (entity->isSet("Name"))
                name = IfcHelper::decodeStepString(entity->getString("Name"));
        });
        qDebug("<%s> WARNING: Can't get product specific properties for entity #%u %s('%s')",
            Q_FUNC_INFO, id, entity->typeName().c_str(), qPrintable(name));
    }
}

} // namespace datamodelIFC
