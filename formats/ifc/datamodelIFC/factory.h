#pragma once

#include "textpool.h"

#include <domainBim/factorygeometry.h>

#include <basic/unitcatalog.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <vector>

#include <string>

namespace geometry2D {
class Point;
} // namespace geometry2D

namespace geometry3D {
class Point;
} // namespace geometry3D

namespace basic {
class Color4;
class IProgress;
} // namespace basic

namespace IfcGeom {
struct SurfaceStyle;
} // namespace IfcGeom

namespace IfcParse {
class Argument;
class IfcEntity;
} // namespace IfcParse

namespace model {
class IContainer;
class IObject;
class IProperty;
enum eDataType : int;
} // namespace model

namespace domainGeometry3D {
class GenericElement;
class GeometricContainer;
class Material;
class ObjectAlignment;
class ObjectLines;
class ObjectPoint;
struct AlignmentSegment;
class ObjectText;
class Surface;
} // namespace domainGeometry3D

namespace datamodelIFC {

class IfcHelper;

// The object factory of the IFC import: it builds the geometry model by identifier, keeps a
// table of every container and element it created in this import (each under an identifier of
// its own: one that is held already is numbered, see freeId), the container of the file's
// IfcProject and the unit codes of the file, and finishes every triangle mesh at the end
// (postProcess).
//
// The factory owns neither the model (the caller takes it out, as from every geometry factory)
// nor what it creates (that belongs to the model once registered). Without a model,
// createContainer and convertToComposite make one (its root named "startContainer"); the
// element operations answer null. No operation throws: an IFC entity that cannot be read is
// logged (IfcParse::Logger) and gives the empty or default answer its comment names.
// GUI thread only.
class Factory : public domainBim::FactoryGeometry
{
public:
    Factory();
    ~Factory() override;

    // Makes the model when there is none and names its root container; nothing otherwise.
    void initModel(const QString& name);

    // The identifier while neither the table nor the model's repository holds it, else that
    // identifier numbered ":2", ":3", ... (model::uniqueObjectId); a fresh one for an empty one.
    // Every container and element of the table takes its identifier through this.
    QString freeId(const QString& id) const;

    // A null parent means the model's root container. A composite takes the place of an object
    // registered in the model under its identifier: that object is removed and deleted.
    domainGeometry3D::GeometricContainer* createContainer(
        model::IContainer* parent, const QString& id, const QString& name, bool composite);
    // An opening made under a surface becomes that surface's opening at once; under a
    // container it waits for postProcess.
    domainGeometry3D::Surface* createSurface(
        model::IContainer* parent, const QString& id, const QString& name, bool isOpening);
    domainGeometry3D::GenericElement* createGenericElement(
        model::IContainer* parent, const QString& id, const QString& name);
    domainGeometry3D::ObjectLines* createLines(
        model::IContainer* parent, const QString& id, const QString& name);
    domainGeometry3D::ObjectText* createText(
        model::IContainer* parent, const QString& id, const QString& name);
    domainGeometry3D::ObjectAlignment* createAlignmentElement(
        model::IContainer* parent, const QString& id, const QString& name);
    // Takes the element out of its parent, the model's repository and the factory's table;
    // the caller deletes it. Nothing for null.
    void removeElement(model::IObject* element);
    // Replaces a surface by a composite container of its identifier and name in its place:
    // the surface's triangles, with its materials, become the part "<id>:1" / "<name>:1", which
    // takes the surface's openings; a surface without triangles hands its openings to the
    // container. The surface is deleted. Null for null.
    domainGeometry3D::GeometricContainer* convertToComposite(domainGeometry3D::Surface* surface);
    // The container of the file's IfcProject, made on the first call (later calls return it,
    // whatever entity they pass): named after Name ("Project" when unset; LongName when Name
    // is empty), identified by the GlobalId qualified with the options' namespace, under the
    // root container and not in the factory's table; with the properties "ImportFileName"
    // (the model's export file name without folders) and "ifcType".
    domainGeometry3D::GeometricContainer* getProjectContainer(const IfcParse::IfcEntity* project);

    // The property on the object in the model's repository (see FactoryGeometry).
    model::IProperty* createProperty(const QString& objectId, const QString& name, int dataType,
        const QVariant& value, const QString& unit, const QString& dataTypeName);
    using domainBim::FactoryGeometry::createProperty;

    // The units of the file's IfcUnitAssignment, in list order, each later one of a kind
    // replacing the earlier: named units by their UnitType (length, area, volume, plane angle,
    // mass, time, thermodynamic temperature; others ignored), the currency. A length unit
    // converted by a factor the file states (IfcConversionBasedUnit) keeps that factor for
    // lengthUnitFactor.
    void setUnitAssignment(const QList<IfcParse::IfcEntity*>& units);
    // Metres per length unit of the file, never 0: m 1, mm 0.001, cm 0.01, dm 0.1, km 1000;
    // else the factor the file states for its conversion-based length unit; else the factor
    // the unit registry knows for the code (ft 0.3048, in 0.0254, registered SI units); else
    // that of a unit registered under a bare prefix name (KILO); else 1.0, with a warning in
    // the log.
    double lengthUnitFactor() const;

    // The unit code of an IFC unit entity (named, derived or monetary unit); a code the
    // catalogue does not list yet is added to it. Empty for any other entity or one that
    // cannot be read (with a developer trace); the same holds for the three below.
    basic::Unit convertIfcUnit(const IfcParse::IfcEntity* entity);
    // SI units: the prefix symbol and the unit symbol ("mm"), registered when new with the
    // dimension of length, area or volume and the prefix factor to that power. Conversion-based
    // units: foot, inch, degree, litre, minute, hour and day by their catalogue codes, others
    // by their lower-cased name, registered with the stated factor over the stated unit.
    // Context-dependent units by their name.
    basic::Unit convertIfcNamedUnit(const IfcParse::IfcEntity* entity);
    // "numerator/denominator" of the elements' symbols with exponents above 1 appended, the
    // denominator in parentheses when it holds two or more units ("W/(m2*K)").
    basic::Unit convertIfcDerivedUnit(const IfcParse::IfcEntity* entity);
    // EUR: the catalogue's Euro code; any other currency code as it is, registered.
    basic::Unit convertIfcMonetaryUnit(const IfcParse::IfcEntity* entity);

    // The SI prefix tables (upper-cased prefix word; 1.0 and empty for any other text) and
    // the symbols of the SI unit names (empty for any other).
    static double getSIPrefixFactor(const QString& prefix);
    static QString getSIPrefixSymbol(const QString& prefix);
    static QString getSIUnitSymbol(const QString& name);

    // Property values of IFC property sets and element quantities. The properties are made for
    // the geometry domain and handed to the caller unattached (the caller owns them); a set's
    // properties are appended to the list in the set's order. A property in a set is named
    // "<set>:<property>", a member of a complex property "<set>:<complex>:<member>", a quantity
    // "<set>:<quantity>" and a member of a complex quantity "<set>:<discrimination>:<member>";
    // an empty part leaves out its colon. Nothing here throws: an entity that cannot be read
    // is skipped with a developer trace.
    //
    // The datatype and value of an IfcValue by what it holds: a real xs:double, an integer
    // xs:int, a boolean or .T./.F. logical xs:boolean; a text xs:string (xs:IDREF for an
    // IfcIdentifier, xs:anyURI for an IfcURIReference), cut after 1024 characters with a note
    // of how many were cut; an IfcDateTime or IfcDate xs:dateTime or xs:date, as a date when
    // the text reads as an ISO 8601 one, else the text. Anything else (an unknown logical, a
    // binary) leaves both as they were.
    static void convertIfcValue(const IfcParse::Argument& value, int& dataType, QVariant& result);
    // The decoded Name and, by kind: a single value's nominal value with the property's Unit,
    // else the factory's unit of the value's measure type (false without a value); an
    // enumerated or list value as the xs:string "(A;B)" (false without values); a bounded
    // value as "[lower,upper]", a bound not set left empty (false without bounds). Other kinds
    // (reference, table values) answer true and leave datatype, value and unit as they were;
    // an entity that is no simple property answers false.
    bool convertIfcSimpleProperty(const IfcParse::IfcEntity* property, model::eDataType& dataType,
        QString& name, QVariant& value, basic::Unit& unit);
    // The property prefix + name; a single value without a value (or with an empty text of
    // any text type) gives an empty text, so that the property is kept; null when the value
    // cannot be read. A date or date-time text that reads as none becomes an xs:string.
    // Kinds without a value of their own give a property of no datatype and no value. The IFC
    // type of a single value, and that of a quantity, is set on the property type, and so is
    // setName, the set's own name, where the name cannot tell it (recordedSetName). A joined
    // name that a type of another set has takes a mark (markedPropertyName).
    model::IProperty* createPropertyFromIfcSimpleProperty(const IfcParse::IfcEntity* property,
        const QString& prefix, const QString& setName = QString());
    // Lengths, areas, volumes, weights and times as xs:double in the factory's unit of their
    // kind, a count truncated to xs:long in "Stk"; the quantity's Unit when set. Another kind
    // gives a property of no datatype and no value; null when the quantity cannot be read or
    // the entity is no simple quantity.
    model::IProperty* convertFromIfcPhysicalSimpleQuantity(const IfcParse::IfcEntity* quantity,
        const QString& prefix, const QString& setName = QString());
    // The members of a set to read: a set holds each name once, so of simple members that
    // share a name only the last stands, whatever its datatype, as a later value of the same
    // datatype replaces an earlier one. Complex members are kept as they stand, nulls left out.
    static std::vector<IfcParse::IfcEntity*> lastOfEachName(
        const std::vector<IfcParse::IfcEntity*>& members);
    // The name of a set that the types of its values keep (model::PropertyType::getIfcSet): the
    // name when it holds a colon, as the values' names alone cannot tell its colons from their
    // own; else empty, the first colon of their names giving the set back.
    static QString recordedSetName(const QString& setName);
    // The quantities of the set, the simple quantities inside complex ones depth first, their
    // types keeping the set's recordedSetName.
    void createPropertiesFromIfcElementQuantity(
        const IfcParse::IfcEntity* set, QVector<model::IProperty*>& properties, bool flag);
    // The properties of the set, the simple properties inside complex ones depth first. The
    // set's name is the prefix only with withSetName, and never for "Pset_Velmar"; the types of
    // the properties it prefixes keep its recordedSetName.
    void createPropertiesFromIfcPropertySet(
        const IfcParse::IfcEntity* set, QVector<model::IProperty*>& properties, bool withSetName);

    // The material of an object as the xs:string properties "ifcMaterial" (the material
    // labels, "Category:Name" or the Name, ";"-separated; "(undefined)" for a layer without
    // material) and "ifcMaterialLayerThickness" (each layer's thickness in metres, three
    // significant digits), the xs:double "ifcMaterialLayerTotalThickness" in metres and the
    // xs:string "ifcMaterialLayerSetName", each only when it has a value. Takes a material,
    // layer, layer set (usage), profile, profile set (usage), constituent, constituent set or
    // material list; nothing for null or anything else.
    void createPropertiesFromIfcMaterialSelect(
        const IfcParse::IfcEntity* material, QVector<model::IProperty*>& properties);
    // The PredefinedType literal of a type object of the types that carry one in the file's
    // schema (as the model's export format version names it); empty for other types and
    // when it is not set.
    QString getPredefinedType(const IfcParse::IfcEntity* typeObject);

    // Display materials, all through one cache (materials) and added to the model once; the
    // model is made first when there is none (its root named "mat"). A style whose name (given
    // or generated) is a cached one's gets that material.
    //
    // Of an IfcSurfaceStyle, the material of its last shading style: named after the style, or
    // "m:" with the colour's six hexadecimal digits and the opacity's (0 to ff), coloured with
    // its SurfaceColour, its Transparency when set; a cached one ends the visit. Null without a
    // shading style, or when the style cannot be read (logged).
    domainGeometry3D::Material* createMaterialFromIfcSurfaceStyle(const IfcParse::IfcEntity* style);
    // Of an IfcCurveStyle with a CurveColour: named after the colour when it has a name, else
    // after the style, else "m:" with the six hexadecimal digits and "ff"; a predefined colour of
    // another name than the eight known ones gives grey (127, 127, 127). Null for anything else.
    domainGeometry3D::Material* createMaterialFromIfcCurveStyle(
        const IfcParse::IfcEntity* style, const IfcHelper& fileReader);
    // Of a surface style of the geometry kernel, once per style: keyed by its name followed by
    // "IfcSurfaceStyle:" and red, green, blue and opacity (0 to 255, lower-case hexadecimal
    // without leading zeros); named after the style, or after that suffix when the style has no
    // name; its colour as ambient and diffuse colour, its specular colour, its highlight as the
    // shininess (an exponent of 128 or more giving 1) and its transparency when it has them.
    domainGeometry3D::Material* getStyleMaterial(const IfcGeom::SurfaceStyle& style);
    // The fixed materials of objects without style, each named "ifc-default-mat...".
    domainGeometry3D::Material* getDefaultMaterial();
    domainGeometry3D::Material* getDefaultOpeningMaterial();
    domainGeometry3D::Material* getDefaultSpaceMaterial();
    domainGeometry3D::Material* getDefaultSiteMaterial();
    domainGeometry3D::Material* getDefaultLinesMaterial();
    domainGeometry3D::Material* getDefaultTextMaterial();
    domainGeometry3D::Material* getDefaultAlignmentMaterial();
    domainGeometry3D::Material* getDefaultGradientMaterial();

    // Alignments, their station points and gradients. These objects are registered in the
    // model's repository, under the identifier given numbered when the repository holds it
    // already, but not entered in createdObjects; without a model every operation answers null.
    // Lengths and stations are in metres and their properties carry "m".
    //
    // A point named "Station <chainage>" (three decimals, "1+234.500"), in the alignment
    // material, with "Alignment:Station" (the station) and "Alignment:Type" "Station".
    domainGeometry3D::ObjectPoint* createStationPoint(model::IContainer* parent,
        const QString& id, const geometry3D::Point& point, double station);
    // Fills the given alignment, or a new one under the parent when it is null, from the
    // records (ObjectAlignment::setSegments with version and alignmentType; the first record's
    // station, when given, replaces stationStart), then writes "Alignment:StationStart",
    // "Alignment:StationEnd" and "Alignment:Length" and "Alignment:Type": for a single record
    // its type name ("Line", "Curve", "Spiral", "undefined"), a curve adding "Alignment:Radius"
    // and "Alignment:Rotation" ("true" or "false", counter-clockwise at the start), a spiral
    // "Alignment:RadiusStart", "Alignment:RadiusEnd" and "Alignment:Rotation" (1 when
    // counter-clockwise at either end, else 0); for none or several records "Alignment".
    domainGeometry3D::ObjectAlignment* createAlignment(model::IContainer* parent,
        const QString& id, const QString& name, int version, int alignmentType,
        const QVector<domainGeometry3D::AlignmentSegment>& records, double stationStart,
        domainGeometry3D::ObjectAlignment* alignment);
    // The gradient of a horizontal alignment: a second alignment over the stations that both
    // the alignment and the profile (x station, y elevation, in any order of its ends) cover,
    // cut from the alignment's segments where the profile begins or ends inside one, with the
    // profile's points as extra polyline points and every vertex raised by the profile's
    // elevation at its station (curve centres at the middle of their segment, intersection
    // points at their share of it). Pieces shorter than 1 mm are dropped; a gradient whose
    // pieces were all dropped is empty and starts where the overlap starts. An empty
    // identifier becomes a new GUID, an empty name "Gradient of <alignment name>". It has the
    // gradient material, "Alignment:Type" "Gradient" and "ifcType" "IfcAlignment". Null, with
    // a developer trace, without an alignment, with fewer than two profile points or when the
    // profile does not overlap the alignment.
    domainGeometry3D::ObjectAlignment* createGradient(model::IContainer* parent,
        const QString& id, const QString& name, domainGeometry3D::ObjectAlignment* alignment,
        const QList<geometry2D::Point>& profile);

    // The last step of an import: every surface created is finished (normals, outward
    // orientation, faces and edges by its size and IFC type) and an opening waiting in a
    // container joins the first sibling surface that is no opening. The progress, when
    // given, hears the fraction every 50 objects while pending events are processed. First the
    // pool of value texts is emptied and the repository's value lists squeezed.
    void postProcess(basic::IProgress* progress);

    QHash<QString, domainGeometry3D::Material*> materials;
    QHash<QString, model::IObject*> createdObjects;
    domainGeometry3D::GeometricContainer* projectContainer = nullptr;
    basic::UnitCatalog* unitCatalog;
    QString lengthUnit;
    QString areaUnit;
    QString volumeUnit;
    QString planeAngleUnit;
    QString massUnit;
    QString timeUnit;
    QString temperatureUnit;
    QString monetaryUnit;
    bool mergeSameMaterials = false;

protected:
    // Takes the element out of its parent, the repository and every entry of createdObjects
    // that holds it, then deletes it.
    void deleteReplaced(domainGeometry3D::GeometricElement* element) override;

private:
    void registerObject(model::IObject* object);
    model::IContainer* rootContainer() const;
    void removeAndDelete(const QString& id);
    template <typename T>
    T* createElement(model::IContainer* parent, const QString& id, const QString& name);
    // What finishing a surface computes besides its normals and orientation: faces (coplanar
    // triangles) and edges for small meshes and for types that have faces, edges only for the
    // other types, nothing for a mesh of no known type, and no edges at all for large meshes.
    enum class Finishing { FacesAndEdges, Edges, NormalsOnly, NoEdges };
    struct FinishedSurface
    {
        domainGeometry3D::Surface* surface;
        Finishing finishing;
    };
    Finishing finishingOf(const domainGeometry3D::Surface* surface) const;
    // Touches the surface alone: surfaces finish on several threads at once.
    static void finishSurface(domainGeometry3D::Surface* surface, Finishing finishing);
    void attachOpening(domainGeometry3D::Surface* surface);
    // The catalogue's code when it lists the code, else empty.
    QString listed(const QString& code) const;
    double statedLengthFactor(const IfcParse::IfcEntity* unit);
    // The conversions behind the public ones; they throw IfcParse::IfcException for an
    // attribute that cannot be read, which guarded turns into the empty code.
    using UnitConversion = QString (Factory::*)(const IfcParse::IfcEntity*);
    QString guarded(
        const IfcParse::IfcEntity* entity, UnitConversion convert, const char* operation);
    QString unitCode(const IfcParse::IfcEntity* entity);
    QString namedUnitCode(const IfcParse::IfcEntity* entity);
    QString derivedUnitCode(const IfcParse::IfcEntity* entity);
    QString monetaryUnitCode(const IfcParse::IfcEntity* entity);
    // The factory's unit of an IFC measure type name; empty for any other type.
    QString measureUnit(const std::string& typeName) const;
    void appendComplexMembers(const IfcParse::IfcEntity* complex, const char* members,
        const QString& prefix, const QString& setName, QVector<model::IProperty*>& properties,
        bool quantities);
    // The cached material of the key, or a new one of that identifier and name, coloured,
    // cached and added to the model.
    domainGeometry3D::Material* cachedOrNewMaterial(
        const QString& key, const basic::Color4& colour, float transparency);
    domainGeometry3D::Material* defaultMaterial(int kind);

    // Metres per length unit as the file states it for its conversion-based length unit, and
    // that unit's code; 0 when the file states none. It holds while lengthUnit is that code.
    double m_statedLengthFactor = 0.0;
    QString m_statedLengthUnit;
    // The conversion-based units whose conversion is under way, to find a unit defined
    // through itself.
    QSet<unsigned int> m_unitsInConversion;
    // The texts of the property values made so far: equal values share one copy. Emptied by
    // postProcess.
    TextPool m_valueTexts;
    // The unit lengthUnitFactor last warned about, so that the log says it once.
    mutable QString m_warnedLengthUnit;
    mutable bool m_warnedOnce = false;
};

} // namespace datamodelIFC
