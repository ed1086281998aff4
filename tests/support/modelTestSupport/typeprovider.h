#pragma once

#include <model/domainmask.h>
#include <model/propertyprovider.h>

#include <QList>

namespace modelTestSupport {

// A provider that offers a settable list of property types and no values; announce() tells
// its consumers that the types changed, with the next process-wide change number.
class TypeProvider : public model::IPropertyProvider
{
public:
    explicit TypeProvider(const QList<model::PropertyTypeKey>& keys = {});

    void setTypes(const QList<model::PropertyTypeKey>& keys) { m_keys = keys; }
    // Returns the change number it passed on.
    int announce();

    void close() override { }
    QString getProviderName() const override { return QStringLiteral("TypeProvider"); }
    int getProviderRank() const override { return RankModel; }
    model::IProperty* getProperty(
        model::IContainerObject*, const QString&, int, bool, bool*) override
    {
        return nullptr;
    }
    int setPropertyValue(const QString&, const QString&, int, const QVariant&) override
    {
        return ValueNotHandled;
    }
    void getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types) override;
    int getDomainMask() const override { return model::DomainAll; }
    int getSupportedDomainMask() const override { return model::DomainAll; }
    int deletePropertyType(basic::ErrorCode&, const model::PropertyTypeKey&, int, int&) override
    {
        return 0;
    }
    void registerDefaultPropertyTypes() override { }
    void onUpdateFinished() override { }
    void getPropertyTypesOfObject(
        const QString&, int, QHash<QString, model::PropertyTypeKey>&) override
    {
    }

private:
    QList<model::PropertyTypeKey> m_keys;
};

} // namespace modelTestSupport
