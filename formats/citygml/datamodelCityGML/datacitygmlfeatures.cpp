/*
 * Reads the city objects of a CityGML document and builds a container with properties and geometry
 * for each. readCityObjectMember picks a reader by element name; all but the relief run through
 * readFeature, whose behaviour is set by a FeatureStyle table instead of a method per type. The
 * methods share currentId, currentType, currentName, currentLod, currentContainer and
 * attributeContainer, which must be set before a geometry member is read, as its surfaces go to
 * the current container. Each feature puts the previous currentContainer back when it ends, so
 * features can nest.
 */
#include "datacitygml.h"

#include "cityxmlreader.h"
#include "factory.h"

#include <domainGeometry3D/geometriccontainer.h>

#include <model/propertytype.h>

#include <basic/identifiers.h>
#include <basic/textutils.h>
#include <basic/unitcatalog.h>

#include <basic/filenumbers.h>

#include <QDate>
#include <QHash>

#include <vector>

namespace datamodelCityGML {

using domainGeometry3D::GeometricContainer;

// How a sub-feature (building part, room, bridge part ...) is read.
struct SubFeature
{
    // Compared with the local name, without prefix, at both the start and the end tag.
    const char* element;
    // The untranslated text; readFeature passes it through tr() when it names the new container.
    const char* label;
    // Tunnel parts and hollow spaces take their "gml:id" as the current identifier.
    bool setsCurrentId;
    // Traffic areas keep the class of their road.
    bool keepsType;
    // "Reading Building Part ..." for building parts.
    const char* message;
};

// The kinds of a feature's own properties.
enum class OwnKind { Date, Text, Measure, Integer, Boolean };

// Pairs an element name with the way its text is parsed. The element name is also the key of the
// property.
struct OwnProperty
{
    const char* element;
    OwnKind kind;
};

// One feature reader of the shared pattern: its label, its name rule, how it selects levels of
// detail, its terrain-intersection rule, sub-features, boundary surfaces, installations and
// properties of its own.
struct FeatureStyle
{
    const char* element;
    const char* label;
    // If true, the first name that is not empty stays; if false, each further one replaces it.
    // Sub-features count afresh.
    bool firstName;
    // LOD sections (true) or LOD markers.
    bool lodSections;
    // 0 none, 1 whatever the lines option says, 2 only with the lines option.
    int terrainIntersection;
    // Lets a boundedBy element outside the gml prefix set the type, id and name used for the
    // surfaces that follow.
    bool boundarySurfaces;
    bool openings;
    bool address;
    // The description goes to the attribute container (traffic areas).
    bool descriptionOnAttributeContainer;
    // Each of these gets a container of its own below the one that is open at that point.
    std::vector<SubFeature> subFeatures;
    // Unlike sub-features, these get no container: they only change the current type, id and name,
    // and their geometry joins the open container.
    std::vector<const char*> installations;
    std::vector<OwnProperty> properties;
};

namespace {

const FeatureStyle& buildingStyle()
{
    // The values are matched to the fields of FeatureStyle by position, so a field added or moved
    // there must be followed in each table. Here the flags stand for first name, LOD sections,
    // terrain lines only with the lines option, boundary surfaces, openings, address, and
    // descriptions on the current container.
    static const FeatureStyle style {"Building", QT_TRANSLATE_NOOP("DataCityGML", "Building"), true,
        true, 2, true, true, true, false,
        {{"BuildingPart", QT_TRANSLATE_NOOP("DataCityGML", "Building Part"), false, false,
             QT_TRANSLATE_NOOP("DataCityGML", "Reading Building Part ...")},
            {"Room", QT_TRANSLATE_NOOP("DataCityGML", "Room"), false, false, nullptr}},
        {"BuildingFurniture", "BuildingInstallation", "IntBuildingInstallation"},
        {{"yearOfConstruction", OwnKind::Date}, {"yearOfDemolition", OwnKind::Date},
            {"roofType", OwnKind::Text}, {"measuredHeight", OwnKind::Measure},
            {"storeysAboveGround", OwnKind::Integer}, {"storeysBelowGround", OwnKind::Integer},
            {"storeyHeightsAboveGround", OwnKind::Text},
            {"storeyHeightsBelowGround", OwnKind::Text}}};
    return style;
}

const FeatureStyle& bridgeStyle()
{
    // Unlike buildings, bridges use LOD markers, so geometry is picked up by the main loop of
    // readFeature, and address elements get no special treatment.
    static const FeatureStyle style {"Bridge", QT_TRANSLATE_NOOP("DataCityGML", "Bridge"), true,
        false, 1, true, true, false, false,
        {{"BridgePart", QT_TRANSLATE_NOOP("DataCityGML", "Bridge Part"), false, false, nullptr},
            {"BridgeRoom", QT_TRANSLATE_NOOP("DataCityGML", "Bridge Room"), false, false, nullptr}},
        {"BridgeConstructionElement", "BridgeFurniture", "BridgeInstallation",
            "IntBridgeInstallation"},
        {{"yearOfConstruction", OwnKind::Date}, {"yearOfDemolition", OwnKind::Date},
            {"isMovable", OwnKind::Boolean}}};
    return style;
}

const FeatureStyle& tunnelStyle()
{
    static const FeatureStyle style {"Tunnel", QT_TRANSLATE_NOOP("DataCityGML", "Tunnel"), true,
        false, 1, true, true, false, false,
        {{"TunnelPart", QT_TRANSLATE_NOOP("DataCityGML", "Tunnel Part"), true, false, nullptr},
            {"HollowSpace", QT_TRANSLATE_NOOP("DataCityGML", "Hollow Space"), true, false,
                nullptr}},
        {}, {{"yearOfConstruction", OwnKind::Date}, {"yearOfDemolition", OwnKind::Date}}};
    return style;
}

FeatureStyle transportationStyle(const char* element, const char* label)
{
    // The four transport types differ only in element and label. The label must be marked with
    // QT_TRANSLATE_NOOP by the caller, since a literal is needed there for the translation tools
    // to find it.
    return FeatureStyle {element, label, true, true, 0, false, false, false, true,
        {{"TrafficArea", QT_TRANSLATE_NOOP("DataCityGML", "Traffic Area"), false, true, nullptr},
            {"AuxiliaryTrafficArea", QT_TRANSLATE_NOOP("DataCityGML", "Auxiliary Traffic Area"),
                false, true, nullptr}},
        {}, {{"surfaceMaterial", OwnKind::Text}}};
}

const FeatureStyle* styleFor(const QStringView& name)
{
    // The styles are static, so the pointer returned stays valid after the call. An element name
    // without a style gives a null pointer, which the callers check.
    static const FeatureStyle road
        = transportationStyle("Road", QT_TRANSLATE_NOOP("DataCityGML", "Road"));
    static const FeatureStyle railway
        = transportationStyle("Railway", QT_TRANSLATE_NOOP("DataCityGML", "Railway"));
    static const FeatureStyle track
        = transportationStyle("Track", QT_TRANSLATE_NOOP("DataCityGML", "Track"));
    static const FeatureStyle square
        = transportationStyle("Square", QT_TRANSLATE_NOOP("DataCityGML", "Traffic Square"));
    static const FeatureStyle landUse {"LandUse", QT_TRANSLATE_NOOP("DataCityGML", "Land Use"),
        false, false, 1, false, false, false, false, {}, {}, {}};
    static const FeatureStyle water {"WaterBody", QT_TRANSLATE_NOOP("DataCityGML", "Water Body"),
        false, false, 1, true, false, false, false, {}, {}, {}};
    static const FeatureStyle plantCover {"PlantCover",
        QT_TRANSLATE_NOOP("DataCityGML", "Plant Cover"), false, false, 1, false, false, false,
        false, {}, {}, {{"averageHeight", OwnKind::Measure}}};
    static const FeatureStyle vegetation {"SolitaryVegetationObject",
        QT_TRANSLATE_NOOP("DataCityGML", "Solitary Vegetation Object"), false, false, 0, false,
        false, false, false, {}, {},
        {{"species", OwnKind::Text}, {"height", OwnKind::Measure},
            {"trunkDiameter", OwnKind::Measure}, {"crownDiameter", OwnKind::Measure}}};
    static const FeatureStyle furniture {"CityFurniture",
        QT_TRANSLATE_NOOP("DataCityGML", "City Furniture"), false, true, 2, false, false, false,
        false, {}, {}, {}};
    for (const FeatureStyle* style : {&buildingStyle(), &bridgeStyle(), &tunnelStyle(), &road,
             &railway, &track, &square, &landUse, &water, &plantCover, &vegetation, &furniture}) {
        if (name == QLatin1String(style->element))
            return style;
    }
    return nullptr;
}

bool isGml(const CityXmlReader& xml, const char* localName)
{
    // The prefix is compared as written. This keeps gml:name and gml:boundedBy apart from elements
    // with the same local name under another prefix, such as bldg:boundedBy.
    return xml.name() == QLatin1String(localName) && xml.prefix() == QLatin1String("gml");
}

QString unitOf(const CityXmlReader& xml)
{
    QString unit = xml.attributes().value(QLatin1String("uom")).toString();
    if (unit.startsWith(QLatin1Char('#')))
        unit.remove(0, 1);
    return unit;
}

// The level of a "lod..." name: its fourth character as a digit, 0 for another character.
int lodOf(const QStringView& name)
{
    // "lod2MultiSurface" gives 2. Names shorter than four characters also give 0, which callers
    // cannot tell from a real level 0.
    if (name.size() < 4 || !name.at(3).isDigit())
        return 0;
    return name.at(3).digitValue();
}

} // namespace

bool DataCityGML::isGeometryMember(const QStringView& name) const
{
    // Must be kept in step with readGeometryMember, whose last branch treats every name it does
    // not test for as a MultiGeometry. Curves count only if 2D geometry is imported.
    return name == QLatin1String("ImplicitGeometry") || name == QLatin1String("CompositeSurface")
        || name == QLatin1String("MultiSurface") || name == QLatin1String("MultiGeometry")
        || (name == QLatin1String("MultiCurve") && factory->options.import2DGeometry);
}

void DataCityGML::readGeometryMember(CityXmlReader& xml)
{
    const QStringView name = xml.name();
    if (name == QLatin1String("ImplicitGeometry")) {
        readImplicitGeometry(xml);
        return;
    }
    if (name == QLatin1String("MultiCurve")) {
        readMultiCurve(xml);
        return;
    }
    // Surfaces are gathered in a local object first and handed over in one call. Implicit geometry
    // and curves have left by now, through readers of their own.
    GmlMultiGeometry geometry;
    if (name == QLatin1String("CompositeSurface"))
        readCompositeSurface(xml, geometry);
    else if (name == QLatin1String("MultiSurface"))
        readMultiSurface(xml, geometry);
    else
        readMultiGeometry(xml, geometry);
    createSurfaces(currentContainer, geometry);
}

void DataCityGML::readCityObjectMember(CityXmlReader& xml)
{
    while (!xml.atEnd()) {
        // Tested before readNext, because the reader may already stand on this end tag; moving on
        // first would miss it and run into the next member.
        if (xml.isEndElement() && xml.name() == QLatin1String("cityObjectMember"))
            return;
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        using Reader = void (DataCityGML::*)(CityXmlReader&);
        // Built once, on the first call. A new feature type needs an entry here and, if it goes
        // through styleFor, a style of the same element name.
        static const QHash<QString, Reader> readers {
            {QStringLiteral("ReliefFeature"), &DataCityGML::readReliefFeature},
            {QStringLiteral("Building"), &DataCityGML::readBuilding},
            {QStringLiteral("Bridge"), &DataCityGML::readBridge},
            {QStringLiteral("Tunnel"), &DataCityGML::readTunnel},
            {QStringLiteral("Road"), &DataCityGML::readTransportation},
            {QStringLiteral("Railway"), &DataCityGML::readTransportation},
            {QStringLiteral("Track"), &DataCityGML::readTransportation},
            {QStringLiteral("Square"), &DataCityGML::readTransportation},
            {QStringLiteral("LandUse"), &DataCityGML::readLandUse},
            {QStringLiteral("WaterBody"), &DataCityGML::readWaterBody},
            {QStringLiteral("PlantCover"), &DataCityGML::readPlantCover},
            {QStringLiteral("SolitaryVegetationObject"),
                &DataCityGML::readSolitaryVegetationObject},
            {QStringLiteral("CityFurniture"), &DataCityGML::readCityFurniture}};
        if (const Reader reader = readers.value(xml.name().toString(), nullptr)) {
            (this->*reader)(xml);
        } else {
            // The element is not skipped: its children come through this loop as well, so a known
            // feature nested in an unknown one is still read. Id and type are cleared so that
            // nothing carries over from the feature before.
            qDebug("<%s> unsupported city gml type %s", Q_FUNC_INFO,
                xml.name().toLocal8Bit().constData());
            currentId.clear();
            currentType.clear();
        }
    }
}

void DataCityGML::readBuilding(CityXmlReader& xml)
{
    readFeature(xml, buildingStyle());
}

void DataCityGML::readBridge(CityXmlReader& xml)
{
    readFeature(xml, bridgeStyle());
}

void DataCityGML::readTunnel(CityXmlReader& xml)
{
    readFeature(xml, tunnelStyle());
}

void DataCityGML::readTransportation(CityXmlReader& xml)
{
    // Road, Railway, Track and Square share this reader; the element name, still current in the
    // reader, selects the style.
    if (const FeatureStyle* style = styleFor(xml.name()))
        readFeature(xml, *style);
}

void DataCityGML::readLandUse(CityXmlReader& xml)
{
    if (const FeatureStyle* style = styleFor(xml.name()))
        readFeature(xml, *style);
}

void DataCityGML::readWaterBody(CityXmlReader& xml)
{
    if (const FeatureStyle* style = styleFor(xml.name()))
        readFeature(xml, *style);
}

void DataCityGML::readPlantCover(CityXmlReader& xml)
{
    if (const FeatureStyle* style = styleFor(xml.name()))
        readFeature(xml, *style);
}

void DataCityGML::readSolitaryVegetationObject(CityXmlReader& xml)
{
    if (const FeatureStyle* style = styleFor(xml.name()))
        readFeature(xml, *style);
}

void DataCityGML::readCityFurniture(CityXmlReader& xml)
{
    if (const FeatureStyle* style = styleFor(xml.name()))
        readFeature(xml, *style);
}

void DataCityGML::readFeature(CityXmlReader& xml, const FeatureStyle& style)
{
    // Copied because it is compared with end tags long after the reader has left the start tag.
    const QString element = xml.name().toString();
    const domainBim::ImportOptions& options = factory->options;
    currentId = xml.attributes().value(QLatin1String("gml:id")).toString();
    currentType = element;
    // Kept for the last line of the method, which gives the caller its container back, even if the
    // document ends inside a sub-feature.
    GeometricContainer* parent = currentContainer;
    const QString label = tr(style.label);
    // Without a gml:id the container gets a fresh GUID, but currentId stays empty.
    GeometricContainer* container = factory->createContainer(currentContainer,
        qualifiedId(currentId.isEmpty() ? basic::createGuid() : currentId), label);
    currentContainer = container;
    attributeContainer = container;
    factory->createProperty(
        container->getID(), QStringLiteral("citygml:Type"), model::DataTypeString, element);
    progressMessage(tr("Reading %1 ...").arg(label));
    bool named = false;
    // The containers to return to at the end of each open sub-feature, innermost last.
    QList<GeometricContainer*> openSubFeatures;
    while (!xml.atEnd()) {
        if (xml.isEndElement() && xml.name() == element)
            break;
        xml.readNext();
        if (xml.isEndElement()) {
            for (const SubFeature& sub : style.subFeatures) {
                // The empty test guards takeLast against an end tag for which no sub-feature was
                // opened.
                if (xml.name() != QLatin1String(sub.element) || openSubFeatures.isEmpty())
                    continue;
                // Faces are merged while the finished sub-feature is still current. With a Room
                // inside a BuildingPart the list holds the building and the part; the end of the
                // room returns to the part, the end of the part to the building.
                factory->mergeFaces(currentContainer);
                currentContainer = openSubFeatures.takeLast();
                attributeContainer = currentContainer;
            }
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (isGml(xml, "name")) {
            const QString text = xml.readElementText();
            // With firstName set, "A" followed by "B" leaves the container named "A". currentName
            // takes each text regardless, even an empty one.
            if (!text.isEmpty() && !(style.firstName && named)) {
                currentContainer->setName(text);
                named = true;
            }
            currentName = text;
            continue;
        }
        if (isGml(xml, "description")) {
            readDescription(
                xml, style.descriptionOnAttributeContainer ? attributeContainer : currentContainer);
            continue;
        }
        if (options.readAllProperties) {
            // The common attributes come first. A true result means that the reader has moved on,
            // so the element must not be examined further.
            if (readAttributes(xml))
                continue;
            bool own = false;
            for (const OwnProperty& property : style.properties) {
                if (name != QLatin1String(property.element))
                    continue;
                own = true;
                // Key and unit both belong to the start tag and have to be taken before the text
                // is read.
                const QString key = name.toString();
                const QString unit = unitOf(xml);
                const QString text = xml.readElementText();
                bool ok = false;
                switch (property.kind) {
                case OwnKind::Date: {
                    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
                    if (date.isValid())
                        createOwnProperty(key, model::DataTypeDate, date);
                    break;
                }
                case OwnKind::Text:
                    if (!text.isEmpty()) {
                        if (style.descriptionOnAttributeContainer && attributeContainer)
                            factory->createProperty(
                                attributeContainer->getID(), key, model::DataTypeString, text);
                        else
                            createOwnProperty(key, model::DataTypeString, text);
                    }
                    break;
                case OwnKind::Measure: {
                    const double value = basic::plainNumber(text.trimmed(), &ok);
                    // The unit is registered only for a readable number, so a bad measure leaves
                    // neither a property nor a catalogue entry.
                    if (ok) {
                        basic::UnitCatalog::ensureUnit(unit);
                        createOwnProperty(key, model::DataTypeDouble, value, unit);
                    }
                    break;
                }
                case OwnKind::Integer: {
                    const int value = basic::plainInteger(text.trimmed(), &ok, 10);
                    if (ok)
                        createOwnProperty(key, model::DataTypeInt, value);
                    break;
                }
                case OwnKind::Boolean:
                    if (!text.isEmpty())
                        createOwnProperty(key, model::DataTypeBoolean, basic::toBool(text));
                    break;
                }
                // Leaves the search over the properties, not just the switch. The reader has moved
                // past the element, so comparing its name any further would be meaningless.
                break;
            }
            // Also holds for a value that could not be parsed: the element has been consumed
            // either way.
            if (own)
                continue;
        }
        if (style.address && name == QLatin1String("address")) {
            readAddress(xml);
            continue;
        }
        const SubFeature* sub = nullptr;
        for (const SubFeature& candidate : style.subFeatures) {
            if (name == QLatin1String(candidate.element))
                sub = &candidate;
        }
        if (sub) {
            if (sub->message)
                progressMessage(tr(sub->message));
            const QString id = xml.attributes().value(QLatin1String("gml:id")).toString();
            // Without setsCurrentId, currentId keeps the value it had before, although the
            // container itself is created with the id of the sub-feature.
            if (sub->setsCurrentId)
                currentId = id;
            if (!sub->keepsType)
                currentType = name.toString();
            // The container is remembered before it is replaced; the matching end tag takes it off
            // the list again.
            openSubFeatures.append(currentContainer);
            GeometricContainer* subContainer = factory->createContainer(currentContainer,
                qualifiedId(id.isEmpty() ? basic::createGuid() : id), tr(sub->label));
            currentContainer = subContainer;
            attributeContainer = subContainer;
            // Lets the sub-feature take its own first name, even if the feature around it already
            // has one.
            named = false;
            factory->createProperty(subContainer->getID(), QStringLiteral("citygml:Type"),
                model::DataTypeString, name.toString());
            continue;
        }
        // The feature's envelope (gml:boundedBy) is no boundary surface.
        if (isGml(xml, "boundedBy")) {
            // This test must stay ahead of the next one, which compares only the local name and
            // would take the envelope for a surface.
            xml.skipCurrentElement();
            continue;
        }
        if ((style.boundarySurfaces && name == QLatin1String("boundedBy"))
            || (style.openings && name == QLatin1String("opening"))) {
            const QString wrapper = name.toString();
            // The wrapper's name is a fallback: if it ends without a child, the type stays
            // "boundedBy" or "opening" and the id stays empty.
            currentType = wrapper;
            currentId.clear();
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    // The first child names the surface: a WallSurface inside boundedBy makes the
                    // type "WallSurface" with that element's gml:id. The reader is left on its
                    // start tag, so the main loop goes on to its levels of detail and geometry.
                    currentType = xml.name().toString();
                    currentId = xml.attributes().value(QLatin1String("gml:id")).toString();
                    break;
                }
                if (xml.isEndElement() && xml.name() == wrapper)
                    break;
            }
            currentName = currentType;
            continue;
        }
        bool installation = false;
        for (const char* candidate : style.installations)
            installation = installation || name == QLatin1String(candidate);
        if (installation) {
            // No container is opened and the element is not skipped; its geometry is found by the
            // main loop and gets this type and id.
            currentType = name.toString();
            currentId = xml.attributes().value(QLatin1String("gml:id")).toString();
            currentName = currentType;
            continue;
        }
        const bool lodElement = name.startsWith(QLatin1String("lod"));
        // "lod1TerrainIntersection" matches under rule 1, under rule 2 only if 2D geometry is
        // imported, and under rule 0 not at all.
        const bool terrain = lodElement && name.endsWith(QLatin1String("TerrainIntersection"))
            && (style.terrainIntersection == 1
                || (style.terrainIntersection == 2 && options.import2DGeometry));
        if (style.lodSections) {
            // Other elements are entered rather than skipped, so a lod element further inside is
            // still reached.
            if (!lodElement)
                continue;
            currentLod = lodOf(name);
            if (terrain)
                currentType = QStringLiteral("TerrainIntersection");
            // Levels up to the wanted one are all read: with a limit of 2, lod1 and lod2 sections
            // are taken and a lod3 section is skipped whole.
            if (currentLod > options.levelOfDetail) {
                xml.skipCurrentElement();
                continue;
            }
            const QString section = name.toString();
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == section)
                    break;
                // Wrapping elements such as a solid need no case of their own, since the loop
                // visits each nested start tag until the section ends.
                if (xml.isStartElement() && isGeometryMember(xml.name()))
                    readGeometryMember(xml);
            }
            continue;
        }
        // A marker only sets the level. The geometry inside it comes up in later rounds of the
        // main loop and is caught by the test at its end, unlike with sections, which are read in
        // one go.
        if (lodElement && name.size() > 3 && name.at(3).isDigit()
            && name.at(3) <= QLatin1Char('4')) {
            currentLod = lodOf(name);
            if (terrain)
                currentType = QStringLiteral("TerrainIntersection");
            // Level 0 is read only if exactly level 0 is wanted. With a limit of 2, lod1 and lod2
            // are read, lod0 and lod3 are skipped.
            const bool skip
                = currentLod == 0 ? options.levelOfDetail != 0 : options.levelOfDetail < currentLod;
            if (skip)
                xml.skipCurrentElement();
            continue;
        }
        if (terrain)
            currentType = QStringLiteral("TerrainIntersection");
        // Reached by elements that no rule above has claimed, in styles with markers only.
        // Anything that is no geometry is simply entered by the next readNext.
        if (isGeometryMember(name))
            readGeometryMember(xml);
    }
    // Sub-features were merged at their own end tags; this covers the feature itself and has to
    // run before currentContainer is put back.
    factory->mergeFaces(currentContainer);
    currentContainer = parent;
}

void DataCityGML::readReliefFeature(CityXmlReader& xml)
{
    // The relief follows the opening steps of readFeature but has its own loop, since its geometry
    // sits in typed components instead of lod elements.
    currentId = xml.attributes().value(QLatin1String("gml:id")).toString();
    currentType = xml.name().toString();
    GeometricContainer* parent = currentContainer;
    const QString label = tr("Relief Feature");
    GeometricContainer* container = factory->createContainer(currentContainer,
        qualifiedId(currentId.isEmpty() ? basic::createGuid() : currentId), label);
    currentContainer = container;
    attributeContainer = container;
    factory->createProperty(
        container->getID(), QStringLiteral("citygml:Type"), model::DataTypeString, currentType);
    progressMessage(tr("Reading %1 ...").arg(label));
    while (!xml.atEnd()) {
        if (xml.isEndElement() && xml.name() == QLatin1String("ReliefFeature"))
            break;
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (isGml(xml, "name")) {
            const QString text = xml.readElementText();
            // No first-name rule here: the last name that is not empty stays.
            if (!text.isEmpty())
                container->setName(text);
            currentName = text;
            continue;
        }
        if (isGml(xml, "description")) {
            readDescription(xml, container);
            continue;
        }
        if (factory->options.readAllProperties && readAttributes(xml))
            continue;
        if (xml.name() != QLatin1String("reliefComponent"))
            continue;
        bool first = true;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("reliefComponent"))
                break;
            if (!xml.isStartElement())
                continue;
            // The first element inside the component gives the type, for example "TINRelief".
            // Later elements on this level of the loop leave it as it is.
            if (first)
                currentType = xml.name().toString();
            first = false;
            const QStringView name = xml.name();
            // The second argument is the geometry element to look for inside the component. A
            // raster passes none, so it is read through to its end without creating geometry.
            if (name == QLatin1String("TINRelief"))
                readReliefComponent(xml, QStringLiteral("TriangulatedSurface"));
            else if (name == QLatin1String("MassPointRelief"))
                readReliefComponent(xml, QStringLiteral("MultiPoint"));
            else if (name == QLatin1String("BreaklineRelief"))
                readReliefComponent(xml, QStringLiteral("MultiCurve"));
            else if (name == QLatin1String("RasterRelief"))
                readReliefComponent(xml, QString());
            else
                qDebug("<%s> unsupported type %s!", Q_FUNC_INFO, name.toLocal8Bit().constData());
        }
    }
    currentContainer = parent;
}

void DataCityGML::readReliefComponent(CityXmlReader& xml, const QString& geometryElement)
{
    const QString component = xml.name().toString();
    const bool tin = component == QLatin1String("TINRelief");
    currentId = xml.attributes().value(QLatin1String("gml:id")).toString();
    bool skip = false;
    // Counts the elements open below the component. Each branch that consumes an element together
    // with its end tag must take its own count back, otherwise the end of the component is not
    // recognised.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            // For TINRelief, tin, TriangulatedSurface the depth goes 0, 1, 2, returns to 1 once
            // the surface is read and to 0 at the end of tin, so the next end tag is that of the
            // component.
            if (depth == 0 && xml.name() == component)
                break;
            --depth;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        // Once the level is too high, the remaining children are skipped, but the loop still runs
        // on to the component's end tag.
        if (skip) {
            xml.skipCurrentElement();
            --depth;
            continue;
        }
        const QStringView name = xml.name();
        if (name == QLatin1String("lod")) {
            bool ok = false;
            const int lod = basic::plainInteger(xml.readElementText().trimmed(), &ok, 10);
            --depth;
            // Affects only elements after the lod element; geometry standing before it has already
            // been read. With a limit of 2, a component of level 3 is skipped and one of level 2
            // is kept.
            skip = skip || factory->options.levelOfDetail < lod;
            continue;
        }
        // Directly below a TINRelief only tin is entered; lod was dealt with above. Deeper
        // elements are not restricted.
        if (tin && depth == 1 && name != QLatin1String("tin")) {
            qDebug(
                "<%s> Tag %s is not supported yet!", Q_FUNC_INFO, name.toLocal8Bit().constData());
            xml.skipCurrentElement();
            --depth;
            continue;
        }
        // A triangulated relief may also hold its surface as a TIN element, which is read in the
        // same way as TriangulatedSurface.
        const bool geometry = !geometryElement.isEmpty()
            && (name == geometryElement || (tin && name == QLatin1String("TIN")));
        if (!geometry)
            continue;
        if (tin)
            readTriangulatedSurface(xml);
        else if (name == QLatin1String("MultiPoint"))
            readMultiPoint(xml);
        else
            readMultiCurve(xml);
        // The geometry readers are taken to consume their element up to its end tag, so the count
        // made at its start is taken back here.
        --depth;
    }
}

} // namespace datamodelCityGML
