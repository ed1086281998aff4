#pragma once

#include <geometry/point3d.h>

#include <QList>
#include <QSet>
#include <QString>

#include <string>
#include <vector>

namespace IfcParse {
class IfcEntity;
class IfcFile;
} // namespace IfcParse

namespace datamodelIFC {

// The reader that answers questions about one parsed file by STEP instance number. It holds
// the file without owning it and is valid while the file lives.
//
// Every reader answers false, with its out arguments unchanged, for a number that names no
// instance or an instance of another type than it reads. A reading error of the file (an
// attribute missing or of another kind) is caught inside: the reader writes a developer trace
// and goes on or ends as its comment says; nothing is thrown. Lists and sets are appended to,
// never cleared.
class IfcHelper
{
public:
    explicit IfcHelper(IfcParse::IfcFile* file) : m_file(file) {}

    // Of the file's first IfcApplication: the Name of its ApplicationDeveloper, its Version,
    // ApplicationFullName and ApplicationIdentifier; false when the file has none or they
    // cannot be read.
    bool getIfcApplicationData(
        QString& developer, QString& version, QString& fullName, QString& identifier) const;
    // The property sets of a product: those its property relations define, then those of the
    // types it is typed by, in file order. A relation that cannot be read is passed over.
    bool getIfcPropertySets(unsigned int id, QList<IfcParse::IfcEntity*>& sets) const;
    // The element quantities its property relations define.
    bool getIfcElementQuantities(unsigned int id, QList<IfcParse::IfcEntity*>& quantities) const;
    // Of an IfcRoot's owner history: "GivenName (Organisation) : CHANGEACTION", the given name
    // and its blank left out when the person has none; false without owner history or when it
    // cannot be read (what was appended then stays).
    bool getOwnerHistoryText(unsigned int id, QString& text) const;
    // The points of an IfcPolyline, z = 0 for two coordinates.
    bool getPolylinePoints(unsigned int id, QList<geometry3D::Point>& points) const;
    // The names of the presentation layers that hold a representation of a product.
    void getLayerNames(unsigned int id, QSet<QString>& names) const;
    // Of an IfcGridAxis: AxisTag (empty when unset), the instance number of AxisCurve, SameSense.
    bool getGridAxisData(unsigned int id, QString& tag, int& curve, bool& sameSense) const;
    // Of an IfcGrid: GlobalId; Name, Description and ObjectType (empty when unset); the
    // instance numbers of ObjectPlacement and Representation (0 when unset); the instance
    // numbers of UAxes, VAxes and WAxes. A list that cannot be read is passed over.
    bool getGridData(unsigned int id, QString& globalId, QString& name, QString& description,
        QString& objectType, int& placement, int& representation, QList<int>& uAxes,
        QList<int>& vAxes, QList<int>& wAxes) const;

    // Of an IfcColourRgb: its components, and its Name into name when set. Of an
    // IfcDraughtingPreDefinedColour: its Name into name and, for black, red, green, blue,
    // yellow, magenta, cyan and white (any case), its components; another name leaves them.
    // False for any other entity or one that cannot be read.
    bool getColour(unsigned int id, QString& name, double& red, double& green, double& blue) const;

    // A text as the parsing layer hands it out, already free of STEP escapes (\S\| for ü
    // included), read in the layer's current output encoding. Nothing is decoded a second time:
    // a backslash sequence the decoded text holds stays as it is.
    static QString decodeStepString(const std::string& text);

    // The definitions of an IfcRelDefinesByProperties: the one RelatingPropertyDefinition names
    // or, from IFC4 on, each of a set of them. Throws IfcParse::IfcException when it cannot be
    // read.
    static std::vector<IfcParse::IfcEntity*> propertyDefinitions(
        const IfcParse::IfcEntity* relation);

private:
    IfcParse::IfcEntity* entity(unsigned int id) const;

    IfcParse::IfcFile* m_file;
};

// A 22-character IFC GlobalId for an identifier: a GlobalId is returned as it is, a GUID text in
// its IFC form; any other text gets a new GlobalId.
std::string globalIdForIfc(const QString& text);

} // namespace datamodelIFC
