#pragma once

#include <model/propertyprovider.h>

#include <QObject>

namespace model {

class IProject;

// The link rules of a domain project as a property provider of rank 10: "zrLinkRule" (the
// rule assigned to an element) and "zrLinkRuleValue" (its link value) of the own project's
// elements. The rules, their assignments and their table join this class with the link rules
// themselves; until then no element carries a rule.
class LinkRuleModel : public QObject, public IPropertyProvider, public IPropertyConsumer
{
    Q_OBJECT

public:
    // The project is the model's own project and its QObject parent.
    explicit LinkRuleModel(IProject* project);
    ~LinkRuleModel() override;

    // The project whose objects the rules link to.
    void setLinkedProject(IProject* project) { m_linkedProject = project; }
    IProject* getLinkedProject() const { return m_linkedProject; }

    void close() override { }
    // "LinkRules (own-linked)" with the domain texts, "###" for a missing project.
    QString getProviderName() const override;
    int getProviderRank() const override { return RankLinkRules; }
    IProperty* getProperty(IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // "zrLinkRuleValue" is read-only; "zrLinkRule" (xs:string) of an own element takes an empty
    // text (no rule) or the name of a rule; other properties are not handled.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // The two rule properties when the own project's domain lies in the mask.
    void getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types) override;
    // The own and the linked project's domain bits.
    int getDomainMask() const override;
    int getSupportedDomainMask() const override { return getDomainMask(); }
    // Refuses the two rule properties; holds no other type.
    int deletePropertyType(basic::ErrorCode& error, const PropertyTypeKey& key, int domainMask,
        int& deletedCount) override;
    void registerDefaultPropertyTypes() override { }
    void onUpdateFinished() override { }
    void getPropertyTypesOfObject(
        const QString& objectId, int domainMask, QHash<QString, PropertyTypeKey>& types) override;

    void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) override;
    void onPropertyValuesChanged(
        int changeNumber, const QList<IObject*>& objects, const QString& providerName) override;

signals:
    void linkruleSetToElement();
    void linkruleRemovedFromElement();

private:
    IProject* m_project;
    IProject* m_linkedProject = nullptr;
};

} // namespace model
