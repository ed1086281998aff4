#pragma once

#include <model/element.h>
#include <model/filtermodel.h>
#include <model/formula.h>
#include <model/metadata.h>
#include <model/propertyprovider.h>
#include <model/propertytable.h>
#include <model/propertytypemodel.h>
#include <model/repository.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

class QColor;
class QScriptEngine;

// A project answers casts by these names with the matching face.
Q_DECLARE_INTERFACE(model::IObject, "IObject")
Q_DECLARE_INTERFACE(model::IPropertyProvider, "IPropertyProvider")
Q_DECLARE_INTERFACE(model::IPropertyConsumer, "IPropertyConsumer")
Q_DECLARE_INTERFACE(model::IObservable, "IObservable")

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace model {

class CommonPropertiesOptions;
class IGlobalProject;
class IModel;
class IObjectHierarchy;
class IProjectObserver;
class LinkRuleModel;
class ObjectToObjectSet;

// The names a domain shows for itself and its objects.
struct DomainNames
{
    QString key;
    QString displayName;
    QString itemName;
    QString itemsName;
    // The plural in the dative case, for languages that inflect it.
    QString itemsDativeName;
};

// The base of every domain project: the domain's models with their root containers under the
// root of the project's object hierarchy, a repository of project-level values, the links to
// the objects of another domain, and the status operations of views and scripts. Status
// setters raise a flag only; the next tick announces each kind of change once, in the order
// selection, visibility, lock.
//
// As a property provider of rank 30 the project answers the properties of its objects from its
// repository, from four computed link properties and from the providers it consumes (its
// models, the link rules, ...), in rank order, walking up the tree for inheritable types.
class IProject : public QObject,
                 public IObject,
                 public IPropertyProvider,
                 public IPropertyConsumer,
                 public IObservable
{
    Q_OBJECT
    Q_INTERFACES(
        model::IObject model::IPropertyProvider model::IPropertyConsumer model::IObservable)

public:
    // The project owns the link set.
    IProject(int domainBit, IGlobalProject* globalProject, ObjectToObjectSet* linkSet,
        QObject* parent = nullptr);
    ~IProject() override;

    // --- The object face ---
    const QString& getID() const override { return m_id; }
    const QString& getName() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    // The domain bit.
    int getType() const override { return m_domainBit; }

    IGlobalProject* getGlobalProject() const { return m_globalProject; }
    ProjectMetaData* getMetaData() { return &m_metaData; }
    Repository* getRepository() { return &m_repository; }
    ObjectToObjectSet* getLinkSet() const { return m_linkSet; }
    FilterModel* getFilterModel() { return &m_filterModel; }
    PropertyTypeModel* getPropertyTypeModel() { return &m_propertyTypeModel; }
    LinkRuleModel* getLinkRuleModel() const { return m_linkRuleModel; }
    // Created on first use, without global objects of its own; kept with the project.
    QScriptEngine* getScriptEngine();
    // The domain's texts, or the generic defaults where the domain supplies none.
    const DomainNames& domainNames();
    // Observers add and remove themselves here; they are not owned.
    QList<IProjectObserver*>& observers() { return m_observers; }

    virtual void reset();
    int addCapabilities(int bits);
    virtual int getCapabilities() const { return m_capabilities; }

    // --- Tree ---
    // The project's tree model; its root holds the models' root containers.
    virtual IObjectHierarchy* getObjectHierarchy() const = 0;
    // A second tree model of some domains, or null.
    virtual IObjectHierarchy* getSecondObjectHierarchy() const = 0;
    void startReset();
    void finishReset();
    // The project repository's object (model null), else the first model's that holds it.
    virtual Element* findObject(const QString& id, IModel** model);
    // The model whose repository holds an object of the element's identifier.
    IModel* getModelOfObject(const Element* element) const;
    // The first model of the class whose repository holds this very element; null for none.
    template <class ModelClass> ModelClass* findModelHolding(const Element* element) const
    {
        if (!element)
            return nullptr;
        for (IModel* candidate : m_models) {
            auto* found = dynamic_cast<ModelClass*>(candidate);
            if (found && found->getRepository()->getObject(element->getID()) == element)
                return found;
        }
        return nullptr;
    }
    virtual void getAllElements(QSet<Element*>& elements) const;
    virtual void getAllObjects(QList<IContainerObject*>& objects) const;
    // Creates a container of the domain below the parent.
    virtual IContainerObject* createContainer(IContainerObject* parent, const QString& name) = 0;
    // Member references of the objects made in, or removed from, the containers of the
    // domain's second tree (selection sets); nothing in a domain without such containers.
    virtual void addObjectsToContainers(basic::ErrorCode& result, const QList<IObject*>& objects,
        const QSet<IContainer*>& containers);
    virtual void removeObjectsFromContainers(basic::ErrorCode& result,
        const QList<Element*>& elements, const QSet<IContainer*>& containers);
    // A smart set made of the current filter; nothing in a domain without smart sets.
    virtual void createSmartSetFromFilter();
    // Creates domain objects below the parent from XML; a domain that cannot reports an error.
    virtual void createObjectsFromXml(
        basic::ErrorCode& result, const QString& text, Element* parent, const QString& xml)
        = 0;
    // Whether the element can carry links.
    virtual bool acceptsLinks(Element* element);

    // --- Status ---
    virtual void getVisibleObjects(QSet<Element*>& elements) const;
    virtual bool hasVisibleObjects() const;
    virtual void collectVisibleObjects(QList<IContainerObject*>& nodes) const;
    // The counted nodes below the container whose element isVisible() accepts, each before its
    // subtree.
    virtual void collectVisibleTreeItems(
        IContainer* container, QList<IContainerObject*>& nodes) const;
    virtual void getHiddenObjects(QSet<Element*>& elements) const;
    virtual void getSelectedObjects(QSet<Element*>& elements) const;
    virtual bool hasSelectedObjects() const;
    virtual void collectSelectedTreeItems(
        IContainer* container, QList<IContainerObject*>& nodes) const;
    virtual void getLockedObjects(QSet<Element*>& elements) const;
    virtual bool hasLockedObjects() const;
    virtual void getWiredObjects(QSet<Element*>& elements) const;
    virtual bool hasWiredObjects() const;
    // 1 yes, -1 no.
    virtual int isSelected(const Element* element) const;
    virtual int isVisible(const Element* element) const;
    virtual int isLocked(const Element* element) const;
    virtual int isWired(const Element* element) const;
    virtual quint32 getStatus(const Element* element) const;
    // The elements below the container whose (status & mask) == mask equals `wanted`; a
    // positive maxDepth leaves containers deeper than it unwalked.
    void collectObjectsByStatus(const IContainer* container, QSet<Element*>& elements, int mask,
        bool wanted, int maxDepth) const;
    bool anyObjectWithStatus(const IContainer* container, int mask, bool wanted) const;

    virtual void setVisibleAll(bool on);
    virtual void setSelectedAll(bool on);
    virtual void setLockedAll(bool on);
    virtual void setWiredAll(bool on);
    virtual void setVisibleList(const QList<Element*>& elements, bool on);
    virtual void setSelectedList(const QList<Element*>& elements, bool on);
    virtual void setLockedList(const QList<Element*>& elements, bool on);
    virtual void setWiredList(const QList<Element*>& elements, bool on);
    // Change the bit and raise the kind's flag, also when the bit was set already.
    virtual void setVisible(Element* element, bool on);
    virtual void setSelected(Element* element, bool on);
    virtual void setLocked(Element* element, bool on);
    // Changes the bit only: wire-frame changes are not announced.
    virtual void setWired(Element* element, bool on);
    // An empty update bracket: drops what waits for the end of an update.
    virtual void notifyPropertiesChanged();

    // --- Formulas ---
    // Formulas are evaluated on demand when a caller asks for a value with evaluation on;
    // aggregate results are cached per container until the next update bracket closes.
    // Script errors never propagate: they give the text "ERROR: <message> [<expression>]",
    // which counts as 0 in sums. A script formula that reaches itself again through the
    // placeholders of other formulas gives such an error text instead of recursing on; other
    // formulas of the same evaluation are not affected. A sum that counted an error text is not
    // cached.

    // Appends "" and the formula names, in the order offered to users.
    virtual void getFormulaNames(QStringList& names) const;
    // The placeholders a formula editor offers; the domains fill them.
    virtual void getPlaceholders(QStringList& placeholders);
    // The opaque colour of cells showing the formula's result; black for other texts.
    virtual QColor getFormulaColor(const QString& formula) const;
    // The six aggregate names exactly, and any text beginning with "=SUM_LINKED". Script
    // formulas are not formulas in this sense.
    virtual bool isFormula(const QString& text) const;
    // The values of the visible objects below the container (a sub-container with children
    // adds its own value and its sum), cached.
    virtual double sumValues(
        IContainer* container, const QString& name, int dataType, bool inherited);
    // The central lookup: the property's value, or (with `evaluate`) the result of its formula.
    // A formula in `skipFormulas` gives an invalid value. With `asText` numbers of xs:double and
    // xs:float come formatted for display.
    virtual QVariant getPropertyValue(IContainerObject* node, const PropertyTypeKey& key,
        bool evaluate, bool inherited, bool* foundInherited, bool asText,
        const QSet<QString>& skipFormulas);
    // The distinct values of the nodes by text, in text order. With a positive `maxCount` the
    // scan stops, setting `stopped`, when one more distinct value would exceed it; empty
    // values count as "-null-" with `includeEmpty` only.
    virtual QList<QVariant> getDistinctValues(const QList<IContainerObject*>& nodes,
        const PropertyTypeKey& key, bool evaluate, bool inherited, bool asText, int maxCount,
        bool* stopped, basic::IProgress* progress, bool includeEmpty);
    // Replaces the placeholders "[[name##xs:type]]" of the element's own properties (inherited
    // values count) by script values; others, like "##geometry" ones, stay.
    virtual QString expandPlaceholders(const QString& text, IObject* object);
    // Whether the property is a value the project keeps for the node or for a container that
    // holds it: the values users enter, unlike those of model files and other providers.
    bool isProjectValue(IContainerObject* node, const IProperty* property);
    // The property's value as a placeholder of a formula stands for it: texts, dates and the
    // like as string literals; numbers and booleans bare; a formula that the project keeps
    // as the literal of its result; any other text beginning with "=" as a string literal.
    // Nothing a value holds becomes script code.
    QString placeholderValue(IContainerObject* node, IProperty* property);
    // Replaces the placeholders that refer to a linked object.
    virtual QString expandLinkedPlaceholders(const QString& text, IObject* linkedObject) = 0;

    // The aggregate formula that the property holds, over the node's container; invalid for a
    // node that is no container and for unknown names.
    QVariant evaluateAggregateFormula(IProperty* property, IContainerObject* node);
    // The sum of "=SUM_LINKED(expression)" over the objects linked from the node's object. The
    // key plays no part in it.
    QVariant evaluateSumLinked(
        IContainerObject* node, const PropertyTypeKey& key, const QString& formulaText);
    QVariant evaluateScriptFormula(IProperty* property, IContainerObject* node);
    // 0 when no visible element below holds a value; only found averages are cached.
    double averageValues(IContainer* container, const QString& name, int dataType, bool inherited);
    // 1e12 and -1e12 when no visible element below holds a value.
    void minMaxValues(IContainer* container, const QString& name, int dataType, bool inherited,
        double& min, double& max);
    // The number one element adds to a sum: 0 unless it is visible and has the property.
    double valueOfElement(Element* element, const QString& name, int dataType, bool inherited);
    // For scripts: the expression with the node's placeholders and (when given) the linked
    // placeholders of the other node; a double, or an error text.
    QVariant evaluateFormula(
        const QString& expression, IContainerObject* node, IContainerObject* otherNode);

    // --- Common values of several objects (see CommonProperties) ---
    void collectCommonProperties(const QList<IContainerObject*>& nodes,
        QHash<QString, QVariant>& equal, QHash<QString, QString>& differing,
        const QList<PropertyTypeKey>& keys, const CommonPropertiesOptions& options);
    // Every property type the project offers for its domain mask; with `units`, the unit that
    // the values of each key share, per key text (see CommonProperties::collect).
    void collectAllCommonProperties(const QList<IContainerObject*>& nodes,
        QHash<QString, QVariant>& equal, QHash<QString, QString>& differing,
        const CommonPropertiesOptions& options, QHash<QString, QString>* units = nullptr);
    QString getCommonPropertyValue(const QList<IContainerObject*>& nodes, const QString& name,
        int dataType, int maxTextLength);

    // --- Property table of the selection (see PropertyTable) ---
    // The HTML table of the elements' properties; a short text instead when there are more
    // than `maxCount` elements or none. `byDisplayName` shows and sorts common properties by
    // their display names; a non-empty `filter` keeps the rows that contain it (wildcards, any
    // case); `fresh` compares the values again instead of reusing the last comparison;
    // `equalLinks` adds a column of "showEqualObjects;<key text>" links; `onlyComparedTypes`
    // leaves out the types the property-type table does not mark active.
    virtual QString getPropertiesHtml(const QList<Element*>& elements, int maxCount,
        bool byDisplayName, const QString& filter, bool fresh, bool equalLinks,
        bool onlyComparedTypes);

    // --- Models ---
    const QList<IModel*>& getModels() const { return m_models; }
    IModel* getModel(const QString& id) const;
    QStringList getModelIDs() const;
    QList<IModel*> getModelsByName(const QString& name) const;
    bool isModelRoot(const IContainerObject* node, IModel** model) const;
    // Nothing unless both positions are inside the list.
    void swapModels(int a, int b);
    // Replaces the model's root under the hierarchy root; answers the root the model holds.
    IContainer* setModelRootContainer(IModel* model, IContainer* root);
    virtual void addModel(IModel* model);
    virtual void removeModel(IModel* model);
    // Deletes the values of the types from every model and the project repository; lists the
    // models that lost values and answers the number of model values deleted.
    virtual int deletePropertyValues(const QSet<QString>& keyTexts, QList<IModel*>& models);
    // Removes the elements from links, repositories, models and link rules inside one reset of
    // the hierarchies; the repository and models fill the two tables with what they removed.
    virtual void deleteObjects(const QList<Element*>& elements, QSet<Element*>& removed,
        QHash<QString, QSet<IProperty*>>& taken, basic::IProgress* progress = nullptr);
    // Detaches and deletes the proxies in both hierarchies that stand for the elements.
    int removeHierarchyProxies(const QList<Element*>& elements);

    // --- Provider ---
    // Holds the project and every provider it consumes.
    void beginUpdate() override;
    int endUpdate() override;
    int getProviderRank() const override { return RankProject; }
    // Computed link values and other answers stay valid until the project or the object goes;
    // a later call for the same object and property updates the same value.
    IProperty* getProperty(IContainerObject* node, const QString& name, int dataType,
        bool inherited, bool* foundInherited) override;
    // 0 for an unknown object or when nothing was stored or removed, -1 read-only, 1 done.
    int setPropertyValue(
        const QString& objectId, const QString& name, int dataType, const QVariant& value) override;
    void getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types) override;
    int getDomainMask() const override { return m_domainBit; }
    int getSupportedDomainMask() const override { return m_domainBit; }
    int deletePropertyType(basic::ErrorCode& error, const PropertyTypeKey& key, int domainMask,
        int& deletedCount) override;
    void registerDefaultPropertyTypes() override;
    void onUpdateFinished() override;
    void getPropertyTypesOfObject(
        const QString& objectId, int domainMask, QHash<QString, PropertyTypeKey>& types) override;
    // For objects of other domains, a key whose type neither the project's values nor its
    // providers for those objects have is read without asking them (getProperty would find
    // nothing there): the count of linking objects (foreignLinkCountKey) is counted, and a key
    // that the project computes nothing of for such objects (computesForForeignObjects) gives
    // no value. The project's own objects are read through getProperty.
    void prepareValueReads(const QList<PropertyTypeKey>& keys, QVector<int>& handles) override;
    void readPreparedValues(
        IContainerObject* node, const int* handles, int count, QVariant* values) override;
    // Writes into the project repository; an empty text removes the value. Only with
    // `createType` does a type new to the repository get registered.
    bool setObjectPropertyValue(const QString& objectId, const QString& name, int dataType,
        const QVariant& value, bool createType);

    // --- Consumer ---
    void onAvailablePropertiesChanged(int changeNumber, const QString& providerName) override;
    void onPropertyValuesChanged(
        int changeNumber, const QList<IObject*>& objects, const QString& providerName) override;

signals:
    void visibilityChangeFinished();
    void selectionChangeFinished();
    void lockChangeFinished();

public slots:
    void showAll();
    void hideAll();
    void onLinksChanged();
    void onLinkRuleChanged();
    virtual void forceUpdate();
    // Announces the status changes since the last tick: selection, visibility, lock.
    void updateTick(double seconds);

protected:
    // Fills the domain names record with the domain's texts.
    virtual void getDomainNames() = 0;
    DomainNames& domainNamesRecord() { return *m_domainNames; }
    // Runs on a tick with a selection change, before selectionChangeFinished().
    virtual void onSelectionChanged() { }
    // For domains whose status lives elsewhere: raise a kind's flag for the next tick.
    void raiseSelectionChanged() { m_selectionChanged = true; }
    void raiseVisibilityChanged() { m_visibilityChanged = true; }
    void raiseLockChanged() { m_lockChanged = true; }

    void startUpdate() override { }
    // Announces the models added and removed while the project was held.
    void finishUpdate() override;

    // The key of the count of the project's objects that link an object of another domain,
    // which getProperty gives for such an object when neither the project's values nor its
    // providers for other domains give one; invalid (the default) where the project has none.
    virtual PropertyTypeKey foreignLinkCountKey() const;
    // That count for an object of another domain: all its linking objects by default.
    virtual int countForeignLinks(IObject* object) const;
    // Whether getProperty may compute a value of the key for an object of another domain,
    // besides the link count; true by default, as a project may compute anything.
    virtual bool computesForForeignObjects(const PropertyTypeKey& key) const;

private:
    // The counted nodes below the container whose element the status query answers with 1,
    // each before its subtree.
    void collectNodesBelow(IContainer* container, QList<IContainerObject*>& nodes,
        int (IProject::*status)(const Element*) const) const;
    IProperty* computedValue(
        IObject* object, const QString& name, int dataType, const QVariant& value);
    void forgetComputedValues(const QList<Element*>& elements);
    void tellObservers(const std::function<void(IProjectObserver*)>& call);
    void announceAvailableTypes();
    void cleanUpDeletedType(const PropertyTypeKey& key);
    int removeProxiesIn(IObjectHierarchy* hierarchy, const QSet<const Element*>& elements);
    void addAverageParts(IContainer* container, const QString& name, int dataType, bool inherited,
        double& sum, int& count);
    // Evaluates in an engine of its own within the script time limit; false with the
    // exception's text on an uncaught exception, or with "timed out". `formula` is the text
    // before its placeholders were filled in: once it ran out of time, it is not run again.
    bool runScript(const QString& script, QVariant& result, QString& error, const QString& formula);

    ObjectToObjectSet* m_linkSet;
    DomainNames* m_domainNames;
    bool m_visibilityChanged = false;
    bool m_selectionChanged = false;
    bool m_lockChanged = false;
    QList<IModel*> m_models;
    QString m_id;
    QString m_name;
    int m_domainBit;
    IGlobalProject* m_globalProject;
    FilterModel m_filterModel;
    PropertyTypeModel m_propertyTypeModel;
    LinkRuleModel* m_linkRuleModel;
    Repository m_repository;
    RepositoryDelegate* m_repositoryObserver;
    QScriptEngine* m_scriptEngine = nullptr;
    FormulaCaches m_formulaCaches;
    QList<IProjectObserver*> m_observers;
    QSet<IModel*> m_pendingAdded;
    QSet<IModel*> m_pendingRemoved;
    ProjectMetaData m_metaData;
    // Computed values by object identifier and key text; each stays until its object leaves
    // the project, so callers may hold several answers at once.
    QHash<QString, QHash<QString, IProperty*>> m_computedValues;
    // The keys of prepared reads by handle / 2, each key once; an even handle counts links.
    QList<PropertyTypeKey> m_preparedKeys;
    QHash<QString, int> m_preparedKeyIndex;
    // The cached comparison behind getPropertiesHtml.
    PropertyTable m_propertyTable {this};
    int m_capabilities = 0;
};

// Removes every model from the project and deletes it: for domains whose project owns its
// models.
void deleteProjectModels(IProject& project);

} // namespace model
