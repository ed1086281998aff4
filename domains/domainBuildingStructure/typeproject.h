#pragma once

#include <model/computedvalues.h>
#include <model/project.h>

#include <QSet>
#include <QString>

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace domainTypes {

class ObjectHierarchy;
class TypeItem;
class TypeModel;

// The types domain's project (domain bit 512): the types models, whose root items hang below
// the project root, the tree model over that root and the links from type items to the
// geometry objects they type. The geometry project is not owned.
//
// The models still listed when the project goes are removed and deleted with it.
class TypeProject : public model::IProject
{
    Q_OBJECT

public:
    TypeProject(model::IGlobalProject* globalProject, domainGeometry3D::Project* geometryProject,
        QObject* parent = nullptr);
    ~TypeProject() override;

    domainGeometry3D::Project* getLinkedProject() const { return m_linkedProject; }
    TypeItem* getProjectRoot() const { return m_projectRoot; }

    // A new types model with a new identifier, added to the project.
    TypeModel* createModel();
    // A new type item below the parent, registered by the model that holds the parent (which
    // counts a change); an empty identifier gives a new one. Null without parent.
    TypeItem* createTypeItem(TypeItem* parent, const QString& id, const QString& name);
    // The first types model whose repository holds this very item.
    TypeModel* findTypeModel(const TypeItem* item) const;

    // Empties the project; without a global project to take them, the models are deleted here.
    void reset() override;
    model::IObjectHierarchy* getObjectHierarchy() const override;
    model::IObjectHierarchy* getSecondObjectHierarchy() const override { return nullptr; }
    // The types domain has no containers.
    model::IContainerObject* createContainer(model::IContainerObject*, const QString&) override
    {
        return nullptr;
    }
    // One item from the first "typeItem" element of the text (attributes "name", "comment",
    // "prefix") below a type item. Codes: 1 created, -2 the parent is no type item, -4 a
    // "typeItem" gave no item, -5 broken XML before it, -10 no "typeItem" element. Reading
    // stops at the item created.
    TypeItem* createObjectFromXml(
        basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml);
    void createObjectsFromXml(basic::ErrorCode& result, const QString& id, model::Element* parent,
        const QString& xml) override;
    // "[[key##geometry]]" for each geometry property type, then "[[key]]" for each of this
    // project's, each group by key text.
    void getPlaceholders(QStringList& placeholders) override;
    // The types domain offers no aggregate formulas.
    void getFormulaNames(QStringList&) const override { }
    // The geometry project's resolution for a geometric object, else for none.
    QString expandLinkedPlaceholders(const QString& text, model::IObject* linkedObject) override;

    void close() override { }
    QString getProviderName() const override { return QStringLiteral("Types Project"); }

    // The distinct prefixes of the models' items, and "types" when a model root has none.
    QSet<QString> getPrefixes() const;

    // --- model::IPropertyProvider: the properties of the type items linked to geometric
    // objects, under "prefix:name" ("types" without prefix, none for the prefix "."), with the
    // type's "TypeName" and "TypeID"; formulas ("=" and a script) of a type evaluated for each
    // object, in a scope of their own ---
    // Types (512) and geometry (1).
    int getDomainMask() const override { return 513; }
    int getSupportedDomainMask() const override { return 513; }
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // Listing the geometry domain offers the names of the current prefixes and makes them the
    // names that are answered.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;
    void registerDefaultPropertyTypes() override;

protected:
    void getDomainNames() override;
    // The count of linking objects that getProperty computes for objects of other domains.
    model::PropertyTypeKey foreignLinkCountKey() const override;

private:
    model::IProperty* getLinkedTypeProperty(
        model::IObject* object, const QString& name, int dataType, bool* foundInherited);
    QVariant evaluateTypeFormula(const QString& formula, TypeItem* item, model::IObject* object);

    model::ComputedValues m_computed;
    QSet<QString> m_computedNames;
    domainGeometry3D::Project* m_linkedProject;
    TypeItem* m_projectRoot;
    ObjectHierarchy* m_hierarchy;
};

} // namespace domainTypes
