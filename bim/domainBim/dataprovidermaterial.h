#pragma once

#include <basic/progress.h>
#include <model/propertyprovider.h>

namespace domainGeometry3D {
class Project;
}

namespace domainBim {

class BimProject;

// The read-only material properties of the geometric elements: identifier, name, the ambient
// and the diffuse colour (as text and as components) and the transparency of the element's
// current material, read at the moment they are asked for.
//
// The value that getProperty returns is shared by all material providers and lives until the
// next getProperty call on any of them.
class DataProviderMaterial : public model::IPropertyProvider, public basic::IProgressDelegate
{
public:
    enum : int { ProviderRank = 21, GeometryDomain = 1 };

    explicit DataProviderMaterial(BimProject* project);
    ~DataProviderMaterial() override;

    void close() override { }
    QString getProviderName() const override;
    int getProviderRank() const override { return ProviderRank; }
    model::IProperty* getProperty(model::IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // Refuses the material keys and leaves every other key alone.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    int getDomainMask() const override { return GeometryDomain; }
    int getSupportedDomainMask() const override { return GeometryDomain; }
    int deletePropertyType(basic::ErrorCode& error, const model::PropertyTypeKey& key,
        int domainMask, int& deletedCount) override;
    void registerDefaultPropertyTypes() override;
    void onUpdateFinished() override { }
    void getPropertyTypesOfObject(const QString& objectId, int domainMask,
        QHash<QString, model::PropertyTypeKey>& types) override;
    // The material keys read together: the element's material is looked up once for all.
    void prepareValueReads(
        const QList<model::PropertyTypeKey>& keys, QVector<int>& handles) override;
    void readPreparedValues(
        model::IContainerObject* node, const int* handles, int count, QVariant* values) override;

    // False without a geometry project.
    virtual bool isPropertyTypeActive(const QString& keyText) const;
    // The geometry project of the global project; null when there is none.
    virtual domainGeometry3D::Project* getProject() const;

private:
    BimProject* m_project;
};

} // namespace domainBim
