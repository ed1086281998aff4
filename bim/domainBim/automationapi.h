#pragma once

#include <domainBim/coreapi.h>

#include <QVariant>

namespace domainGeometry3D {
class GeometricElement;
}

namespace domainBim {

class PropertyCode;
class PropertyCodeModel;

// The script API level that changes the project: models, objects, materials and property
// values written into the project's database. Every operation answers its failure as a value
// (an empty text, "-1", a negative count) and changes nothing then.
class AutomationAPI : public CoreAPI
{
    Q_OBJECT

public:
    explicit AutomationAPI(BimProject* project, QObject* parent = nullptr);
    ~AutomationAPI() override;

public slots:
    // --- Models, containers and objects ---
    // Whether an object of the identifier exists in any domain.
    bool hasElement(const QString& id);
    // A new empty model named `name` in the one domain that the domain text names; in the
    // geometry domain ("geometry", listed as a document of the project), the documents and
    // the resources domains with an object of the same name below its root when createRootC
    // is set. The new model's identifier; "-2" when the text names no domain, "-1" for the
    // quality checks, the quantity take-off, several domains or a domain that made no model.
    QString createModel(const QString& name, bool createRootC, const QString& domain);
    QString createModel(const QString& name, bool createRootC);
    QString createModel(const QString& name);
    // Deletes the objects of the identifier list ("a;b;", empty parts skipped) in their
    // domains; identifiers that name nothing and the root containers of models are skipped.
    // The number of objects deleted.
    int deleteObjects(const QString& idList);
    // Creates one object below the parent from the element XML of the parent's domain; the
    // first start element's "ID" becomes the new identifier unless it is empty or taken. The
    // new identifier; "-1" when the parent is unknown; otherwise the domain's code as text
    // (geometry: -2 the parent is no geometric container or proxy, -3 it lies in no model,
    // -4 no object could be made, -5 broken XML, -10 no object element; the building
    // structure, types, resources and process components answer their own codes; "0" for
    // the other domains, which make no objects from XML).
    QString createObjectFromXml(const QString& parentId, const QString& objectXML);
    // Scales, moves and rotates the vertices of the geometric element by the "scale" (sx, sy,
    // sz), "translate" (dx, dy, dz) and "rotate" (centre x, y, z; matrix "m", nine numbers row
    // by row) elements found anywhere in the text; a missing number counts as 0. 1 done, -1
    // the identifier names nothing, -2 it names no geometric element.
    int transformObject(const QString& objId, const QString& transformation);

    // --- Materials ---
    // Adds the material of the "material" element in matXml to the geometry model of modelId
    // (the project's default model when modelId names none) and the material table; its
    // identifier. A material of the same identifier that exists already stays as it is and
    // its identifier is answered. Empty when the text holds no material or the project has
    // no model to keep it.
    QString createMaterial(const QString& matXml, const QString& modelId);
    QString createMaterial(const QString& matXml);
    // Gives the material of the identifier to the geometric elements of the identifier list
    // and to every geometric element below the listed containers. The number of distinct
    // elements that got it; -1 when no material has the identifier.
    int setMaterialToObjects(const QString& matId, const QString& objectIds);

    // --- The property database ---
    // Writes the value of the property (name, "xs:" datatype) for the listed objects, each
    // looked up in the domains of propDomain ("geometry" when empty), into the project's
    // active database; with createType the type is made first when missing (at most 5000
    // objects then). 1 written; -1 no active database or the database refused the value; -2
    // no identifiers, an identifier that names no object, or too many objects; -3 the type is
    // locked; -4 the type is unknown or not of the domain; -5 the datatype name is unknown.
    int setPropertyValueDB(const QString& objIdList, const QString& propName,
        const QString& propDataType, const QString& propDomain, const QVariant& value,
        bool createType);
    int setPropertyValueDB(const QString& objIdList, const QString& propName,
        const QString& propDataType, const QString& propDomain, const QVariant& value);

    // Whether the property database is a checked-out local copy.
    bool dbIsLocalCopy();
    // The file of the property database's connection, with native separators; empty without.
    QString dbGetFilepath();
    // Nested transactions of the property database, shared with the program's own: false when
    // the statement failed. Ending at depth 0 does nothing and answers true.
    bool startTransaction();
    bool endTransaction();
    bool dbGetImmediateUpdate();
    void dbSetImmediateUpdate(bool immediate);
    // 1 when a value cache of the datatype was dropped for the name, -1 for an unknown
    // datatype name or "void".
    int dbClearCache(const QString& propName, const QString& propType);
    // Drops every value cache of the property database once its update ends.
    void dbClearCacheAll();
    // Deletes the values of the property of the listed objects (of any domain; identifiers
    // that name none are skipped) from the property database. 0 deleted; -1 the datatype has
    // no value table; -2 the delete failed; -3 the type is locked; -4 the database is not
    // open; -5 no object found.
    int dbDeleteProperty(const QString& objIdList, const QString& propName, const QString& propType);
    // Creates the table from the column definitions ("Name VARCHAR(100)") or adds the columns
    // it lacks: 1 done, -1 the property database is not open, -2 the database refused ("DB
    // ERROR: %1" goes to the progress).
    int dbAssertTable(const QString& tableName, const QStringList& columnsList);

    // --- Property values ---
    // Writes one value through the domain projects ("GlobalProject": the project-wide
    // property). 1 written, -1 no project or no project took it, -2 an unknown datatype, -3
    // refused (read-only). An empty value removes the stored one.
    int setPropertyValue(
        const QString& objId, const QString& propName, const QString& propDataType, const QVariant& value);
    // Writes into the repository of the domain project that holds the object, registering a
    // missing type only with createType. 1, -1 unknown object, -2 unknown datatype, -3 failed.
    int setPropertyValueRepository(const QString& objId, const QString& propName,
        const QString& propDataType, const QVariant& value, bool createType);
    int setPropertyValueRepository(const QString& objId, const QString& propName,
        const QString& propDataType, const QVariant& value);
    // Deletes the object's own value: 2 deleted, 1 there was none, -1 unknown object, -2 no
    // project or model, -3 the property may not be deleted, -4 the value stayed.
    int deleteProperty(const QString& objId, const QString& propName, const QString& propDatatype);
    // The distinct values of the property over every object of the domains, equal values of
    // several domains once; with getNullValues one empty value for the objects without one.
    QList<QVariant> getPropertyValues(const QString& propName, const QString& propDatatype,
        int maxValues, const QString& domainName, bool getNullValues);
    QList<QVariant> getPropertyValues(const QString& propName, const QString& propDatatype,
        int maxValues, const QString& domainName);
    QList<QVariant> getPropertyValues(
        const QString& propName, const QString& propDatatype, int maxValues);
    QList<QVariant> getPropertyValues(const QString& propName, const QString& propDatatype);

    // --- Wire modes of the geometry project ---
    // "reset" in any case clears every wire flag; another name shows that schema.
    void showWireModeSchema(const QString& name);
    void clearWireMode();
    // The geometric elements of the identifier list (";"-separated, of any domain).
    void setObjectsToWireMode(const QString& ids, bool wired);
    // A schema of the listed elements under the name, made unique ("name~(2)"); its name.
    QString createWireModeSchema(const QString& ids, const QString& wmName, bool overwrite);
    QString createWireModeSchema(const QString& ids, const QString& wmName);
    // The elements drawn as wire frame, each identifier followed by ";".
    QString getWired();
    int countWired();

    // --- Property scripts of the domains' providers ---
    // Per domain name the entries ("Name", "DataType", and for a registered type
    // "DisplayName", "Unit", "IsInheritable") of its scripts in table order.
    QVariantMap getPropertyScriptList();
    // The texts of the first script of the key among the domains' providers; empty without.
    QString getPropertyScriptCode(const QString& domain, const QString& pname, const QString& datatype);
    QString getPropertyScriptFgColor(
        const QString& domain, const QString& pname, const QString& datatype);
    QString getPropertyScriptBgColor(
        const QString& domain, const QString& pname, const QString& datatype);
    // 1 set, 0 no such script, -1 without a project.
    int setPropertyScriptCode(const QString& domain, const QString& pname, const QString& datatype,
        const QString& code);
    int setPropertyScriptFgColor(const QString& domain, const QString& pname,
        const QString& datatype, const QString& code);
    int setPropertyScriptBgColor(const QString& domain, const QString& pname,
        const QString& datatype, const QString& code);
    // A script in every provider of the domains; "Name" and "DataType" of the last one added.
    QVariantMap addPropertyScript(const QString& domain, const QString& pname,
        const QString& datatype, const QString& code);
    QVariantMap addPropertyScript(const QString& domain, const QString& pname, const QString& datatype);
    // The number of scripts removed, at most one per provider.
    int removePropertyScript(const QString& domain, const QString& pname, const QString& datatype);
    void propertyScriptClearCache();
    void propertyScriptClearCache(const QString& domain, const QString& pname, const QString& datatype);
    // "IsCached", and for a registered type "IsInheritable", "Unit", "DisplayName".
    QVariantMap getPropertyScriptOptions(
        const QString& domain, const QString& pname, const QString& datatype);
    // Sets the options the map holds: 1 done, 0 no such script, -1 without a project.
    int setPropertyScriptOptions(const QString& domain, const QString& pname,
        const QString& datatype, const QVariantMap& opt);

private:
    // The scripts' tables of the domains' providers, in the project's domain order.
    QList<PropertyCodeModel*> scriptTables(const QString& domain) const;
    // The first script of the key among them; null when none has it.
    PropertyCode* findScript(const QString& domain, const QString& pname, const QString& datatype) const;
    QList<domainGeometry3D::GeometricElement*> geometricElements(const QString& ids) const;
};

} // namespace domainBim
