#pragma once

#include <model/computedvalues.h>
#include <model/model.h>

#include <QString>

namespace domainBuildingStructure {

class BuildingStructureElement;

// One model of the building-structure domain: a tree of building-structure elements below
// one root element, which the model owns and keeps registered in its repository for its
// whole life. The model's name is its root element's name.
class BuildingStructureModel : public model::IModel
{
public:
    // A new empty model: a new identifier, the root "newBuildingStructureModel" with the
    // identifier followed by "-oh".
    BuildingStructureModel();
    // The root gets `rootId`, or `id` followed by "-oh" when it is empty, and `rootName`.
    BuildingStructureModel(const QString& id, const QString& rootName, const QString& rootId);
    // Deletes the whole tree, root included.
    ~BuildingStructureModel() override;

    const QString& getName() const override;
    void setName(const QString& name) override;
    void close() override { }

    QString getProviderName() const override { return QStringLiteral("BuildingStructureModel"); }
    int getProviderRank() const override { return RankModel; }
    // A stored value wins; otherwise the element's computed figure (box, type, stations,
    // ordinal number, key, prefix and takt keys with inheritance). The model keeps the value.
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherit, bool* inherited) override;
    // Writes the element's own fields; -1 for the computed read-only figures, an unchanged
    // comment and a station that is no number or lies beyond any real site, which changes
    // nothing; names of no field go to the base model.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // With the building-structure bit: the stored types, then the built-in ones.
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;
    // The element properties of the building structure, in the registry of property types.
    void registerDefaultPropertyTypes() override;

    BuildingStructureElement* getRootElement() const { return m_root; }
    model::IContainer* getRootContainer() const override;
    // Deletes every element below the root; afterwards the model holds its root alone.
    void clear() override;
    // A building-structure element becomes the root (detached from its parent, registered
    // alone); the former root and what is left below it are unregistered and deleted. Any
    // other container is ignored.
    model::IContainer* setRootContainer(model::IContainer* root) override;

private:
    void deleteDescendants();
    model::IProperty* computedProperty(BuildingStructureElement* element, const QString& name,
        int dataType, model::PropertyType* type, bool inherit, bool* inherited);
    int setStringValue(
        BuildingStructureElement* element, const QString& name, const QString& text, bool& handled);
    void countChange() { getMetaData().addModification(); }

    BuildingStructureElement* m_root;
    model::ComputedValues m_computed;
};

} // namespace domainBuildingStructure
