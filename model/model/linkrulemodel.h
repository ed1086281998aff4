#pragma once

#include <model/propertyprovider.h>
#include <model/uniquenames.h>

#include <basic/progress.h>
#include <basic/tablemodel.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace model {

class Element;
class IProject;
class LinkRule;

// The link rules of a domain project (the own project, left side) towards the objects of
// another project (the linked project, right side), in three roles:
// - the table of the rules, edited in a table view;
// - the register of the rule assigned to each element of the own project (children inherit
//   the assignment of their nearest ancestor element);
// - a property provider of rank 10: "zrLinkRule" (the rule's name) and "zrLinkRuleValue" (the
//   element's link value) on the own elements, and per rule "<own domain>:<rule>-LinkValue" on
//   the linked elements.
//
// A link value is the text of one side's property (or of a "[[...]]" template over the
// object's text properties) in lower case without blanks. The link runs link every own
// element to every linked element with the same value, stamping the links with the provider
// name; links stamped otherwise (made by hand) are left exactly as they are.
class LinkRuleModel : public basic::TableModel,
                      public IPropertyProvider,
                      public IPropertyConsumer,
                      public basic::IProgressDelegate
{
    Q_OBJECT

public:
    enum Column {
        ColumnActive = 0,
        ColumnName = 1,
        ColumnSeparator = 2,
        ColumnRightProperty = 3,
        ColumnRightDataType = 4,
        ColumnEquals = 5,
        ColumnLeftProperty = 6,
        ColumnLeftDataType = 7
    };

    // The project is the model's own project and its QObject parent.
    explicit LinkRuleModel(IProject* project);
    // Deletes the rules.
    ~LinkRuleModel() override;

    // --- Rules and assignments ---
    // The project whose objects the rules link to; it is not owned.
    void setLinkedProject(IProject* project);
    IProject* getLinkedProject() const { return m_linkedProject; }
    IProject* getProject() const { return m_project; }

    const QList<LinkRule*>& getLinkRules() const { return m_rules; }
    // Takes the rule over under a name unique among the rules.
    void addLinkRule(LinkRule* rule);
    // Only rules of this model are assigned; a missing element or rule changes nothing.
    void setLinkRuleToElement(Element* element, LinkRule* rule, bool notify);
    void removeLinkRuleFromElement(Element* element);
    // For elements that are about to be deleted.
    void removeLinkRulesOfObjects(const QList<Element*>& elements);
    // Deletes every rule and forgets every assignment, the waiting ones too.
    void clearLinkRules();
    // The rule assigned to this very element.
    LinkRule* getLinkRuleOfElement(Element* element) const;
    // The element's own rule, or with `checkInh` the rule of the nearest ancestor element
    // whose rule has a name.
    LinkRule* getEffectiveLinkRule(Element* element, bool checkInh, bool* inherited) const;
    // The elements that have a rule of their own, in identifier order.
    QList<Element*> getElementsWithLinkRule() const;
    LinkRule* findLinkRuleById(const QString& id) const;
    LinkRule* findLinkRuleByName(const QString& name) const;
    // The name, or the name with "~(2)", "~(3)", ... when a rule has it already.
    QString makeUniqueRuleName(const QString& name) const;
    // Assigns the rule of `ruleId` to the own element `objectId` without notification. An
    // element that is not loaded yet keeps the assignment waiting until a model of the project
    // brings it, so that it is neither lost nor dropped from the next save. False when the
    // model has no such rule.
    bool assignLinkRule(const QString& objectId, const QString& ruleId);
    // The assignments waiting for their elements: element identifier to rule identifier.
    const QMap<QString, QString>& getPendingAssignments() const { return m_pending; }
    // Makes the waiting assignments whose elements the project now holds.
    void applyPendingAssignments();
    // "LinkRules" (the rules' maps) and "Mapping" (maps of "ElemID" and "RuleID"); true when a
    // rule was read or an assignment made or kept waiting.
    virtual bool readFromVariantMap(const QVariantMap& map);

    // --- Link runs ---
    // Replaces the rule-made links of all own elements (or only of the visible ones) by those
    // of the active rules, in one link-set transaction; answers the links made. A link that
    // exists under another stamp (made by hand) is neither taken over nor counted.
    int updateRuleBasedLinks(bool visibleOnly);
    // Removes every link that carries the provider name as its stamp.
    void removeRuleBasedLinks();
    // Links the left elements that have the rule to the right elements of equal link values
    // and adds the number of links made to `count`.
    void createLinksForRule(
        const QList<Element*>& left, const QList<Element*>& right, LinkRule* rule, int& count);
    // Empty when the element cannot be linked, has no rule or the value is empty.
    QString getLeftLinkValue(Element* element);
    // Empty when the element cannot be linked or the rule names no right property.
    QString getRightLinkValue(Element* element, LinkRule* rule);
    // The property name under which linked elements show their link value of the rule.
    QString linkValuePropertyName(const LinkRule* rule) const;

    // --- Table ---
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Adds the drag text of the row's rule under Qt::UserRole.
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_rules.size(); }
    QString itemText(int) const override { return QString(); }

    // --- Provider ---
    void close() override { }
    // "LinkRules (own-linked)" with the domain texts, "###" for a missing project.
    QString getProviderName() const override;
    int getProviderRank() const override { return RankLinkRules; }
    // The value belongs to the model and stays valid until its next call.
    IProperty* getProperty(IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // "zrLinkRuleValue" is read-only; "zrLinkRule" (xs:string) of an own element takes an empty
    // text (no rule) or the name of a rule; other properties are not handled.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    // The two rule properties when the own project's domain lies in the mask; the link value
    // types of the rules when the mask holds the geometry domain.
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

    // --- Consumer ---
    void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) override;
    void onPropertyValuesChanged(
        int changeNumber, const QList<IObject*>& objects, const QString& providerName) override;

signals:
    void linkruleSetToElement();
    void linkruleRemovedFromElement();
    // After a link run has made its links.
    void linkruleUpdated();

private:
    class ModelWatch;

    void beginTableReset() { basic::TableModel::beginUpdate(); }
    void endTableReset() { basic::TableModel::endUpdate(); }
    LinkRule* ruleAt(const QModelIndex& index) const;
    bool setRuleData(LinkRule* rule, int column, const QString& text);
    // Replaces the value handed out last.
    IProperty* keepValue(IProperty* value);
    QString linkValue(IProject* project, Element* element, const PropertyTypeKey& key);

    QHash<Element*, LinkRule*> m_assignments;
    QMap<QString, QString> m_pending;
    std::unique_ptr<ModelWatch> m_modelWatch;
    QList<LinkRule*> m_rules;
    UniqueNames m_ruleNames;
    QPointer<IProject> m_linkedProject;
    IProject* m_project;
    mutable QStringList m_headerLabels;
    IProperty* m_value = nullptr;
    // While a link value is computed, its placeholders are looked up through the projects,
    // which ask this provider again: it then answers nothing, so that a template naming a
    // link value cannot recurse without end.
    bool m_computing = false;
};

} // namespace model
