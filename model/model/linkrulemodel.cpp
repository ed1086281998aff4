/*
 * Keeps the link rules of a project, shows them as an editable table and offers their results as
 * object properties. Rules are owned by the model, while elements refer to them through a map of
 * assignments; assignments whose element is not found yet wait by identifier until the project
 * gains models. The table methods edit rules through setRuleData and then notify the property
 * consumers. getProperty answers from the same rules and assignments: an element of the own
 * project gets its rule's name and left value, an element of the linked project the right value of
 * the rule named in the property.
 */
#include "linkrulemodel.h"

#include "domainmask.h"
#include "element.h"
#include "linkrule.h"
#include "model.h"
#include "project.h"
#include "projectservices.h"
#include "property.h"

#include <basic/filenumbers.h>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPointer>

#include <algorithm>

namespace model {

namespace {

// Names of the two properties offered on elements of the own project: the assigned rule's name,
// which can be set, and the left link value, which is read-only.
const QString LinkRuleName = QStringLiteral("zrLinkRule");
const QString LinkRuleValueName = QStringLiteral("zrLinkRuleValue");
const QLatin1String TemplateOpen("[[");

QString domainText(const IProject* project)
{
    return project ? domainsToString(project->getType()) : QStringLiteral("###");
}

// The short names in the table headers.
QString shortDomainName(const IProject* project)
{
    switch (project ? project->getType() : 0) {
    case DomainGeometry:
        return QStringLiteral("CAD");
    case DomainActivities:
        return QStringLiteral("Task");
    case DomainDocuments:
        return QStringLiteral("Document");
    case DomainBuilding:
        return QStringLiteral("BS");
    case DomainBillOfQuantities:
        return QStringLiteral("BoQ");
    case DomainQuantityTakeOff:
        return QStringLiteral("QTO");
    case DomainProcessComponents:
        return QStringLiteral("PC");
    case DomainTypes:
        return QStringLiteral("Type");
    // A type not listed gives an empty text, and the column header then starts with a blank.
    default:
        return QString();
    }
}

// A type already registered under the name wins, so the mask and the inheritable flag count only
// at the first registration.
PropertyType* stringType(const QString& name, int domainMask, bool inheritable)
{
    if (PropertyType* type = PropertyType::lookupByName(name, DataTypeString))
        return type;
    return PropertyType::registerType(
        name, DataTypeString, domainMask, QString(), inheritable, QString());
}

// A property name with "[[" anywhere in it counts as a placeholder template; such a key has no
// datatype to show or edit.
bool isTemplate(const PropertyTypeKey& key)
{
    return key.getName().contains(TemplateOpen);
}

using RuleOrder = bool (*)(const LinkRule*, const LinkRule*);

// Inactive sorts before active in ascending order.
bool lessByActive(const LinkRule* a, const LinkRule* b)
{
    return !a->isActive() && b->isActive();
}

bool lessByName(const LinkRule* a, const LinkRule* b)
{
    return a->getName().compare(b->getName(), Qt::CaseInsensitive) < 0;
}

bool lessByRightName(const LinkRule* a, const LinkRule* b)
{
    return a->getRightProperty().getName() < b->getRightProperty().getName();
}

bool lessByRightDataType(const LinkRule* a, const LinkRule* b)
{
    return LinkRule::lessByRightDatatype(*a, *b);
}

bool lessByLeftName(const LinkRule* a, const LinkRule* b)
{
    return a->getLeftProperty().getName() < b->getLeftProperty().getName();
}

bool lessByLeftDataType(const LinkRule* a, const LinkRule* b)
{
    return LinkRule::lessByLeftDatatype(*a, *b);
}

// Gives null for the separator and equals columns, which sort() takes as a request to leave the
// rows alone.
RuleOrder orderOf(int column)
{
    switch (column) {
    case LinkRuleModel::ColumnActive:
        return lessByActive;
    case LinkRuleModel::ColumnName:
        return lessByName;
    case LinkRuleModel::ColumnRightProperty:
        return lessByRightName;
    case LinkRuleModel::ColumnRightDataType:
        return lessByRightDataType;
    case LinkRuleModel::ColumnLeftProperty:
        return lessByLeftName;
    case LinkRuleModel::ColumnLeftDataType:
        return lessByLeftDataType;
    default:
        return nullptr;
    }
}

bool isRightColumn(int column)
{
    return column == LinkRuleModel::ColumnRightProperty
        || column == LinkRuleModel::ColumnRightDataType;
}

} // namespace

// Tells the link-rule model when the own project gains models, whose elements may be waiting
// for their rules. It watches only while the project exists.
class LinkRuleModel::ModelWatch : public IProjectObserver
{
public:
    ModelWatch(LinkRuleModel* rules, IProject* project)
        : m_rules(rules)
        , m_project(project)
    {
        // The project's observer list holds this raw pointer, hence the removal in the destructor
        // and the deleted copy operations.
        m_project->observers().append(this);
    }
    ~ModelWatch() override
    {
        // The QPointer is null once the project has been destroyed, and its observer list must not
        // be touched then.
        if (m_project)
            m_project->observers().removeAll(this);
    }
    ModelWatch(const ModelWatch&) = delete;
    ModelWatch& operator=(const ModelWatch&) = delete;

    void onProjectReset(IProject*) override { }
    void onModelAdded(IProject*, IModel*) override { m_rules->applyPendingAssignments(); }
    void onModelRemoved(IProject*, IModel*) override { }
    void onModelsAdded(IProject*, const QSet<IModel*>&) override
    {
        m_rules->applyPendingAssignments();
    }
    void onModelsRemoved(IProject*, const QSet<IModel*>&) override { }

private:
    LinkRuleModel* m_rules;
    QPointer<IProject> m_project;
};

LinkRuleModel::LinkRuleModel(IProject* project)
    : basic::TableModel(project)
    , m_project(project)
{
}

// The model owns its rules and the last property value that getProperty handed out.
LinkRuleModel::~LinkRuleModel()
{
    qDeleteAll(m_rules);
    delete m_value;
}

// --- Rules and assignments -------------------------------------------------------------------

void LinkRuleModel::setLinkedProject(IProject* project)
{
    m_linkedProject = project;
    // The labels contain the linked project's short name, so they are built again on the next
    // request.
    m_headerLabels.clear();
}

// Takes ownership of the rule. The name is made unique before it is recorded, because rules are
// found by name and each rule's link value property is named after it.
void LinkRuleModel::addLinkRule(LinkRule* rule)
{
    if (!rule || m_rules.contains(rule))
        return;
    rule->setName(makeUniqueRuleName(rule->getName()));
    m_ruleNames.add(rule->getName());
    beginTableReset();
    m_rules.append(rule);
    endTableReset();
    notifyPropConsumersAvailablePropertiesChanged(nextAvailablePropertiesChangeNumber());
}

void LinkRuleModel::setLinkRuleToElement(Element* element, LinkRule* rule, bool notify)
{
    // Only rules of this model are accepted: assignments are plain pointers, and clearLinkRules
    // drops them together with the rules they point to.
    if (!element || !rule || !m_rules.contains(rule))
        return;
    // Replaces an earlier assignment, so an element has at most one rule of its own.
    m_assignments.insert(element, rule);
    if (notify)
        emit linkruleSetToElement();
}

void LinkRuleModel::removeLinkRuleFromElement(Element* element)
{
    m_assignments.remove(element);
    emit linkruleRemovedFromElement();
}

void LinkRuleModel::removeLinkRulesOfObjects(const QList<Element*>& elements)
{
    beginTableReset();
    for (Element* element : elements)
        m_assignments.remove(element);
    endTableReset();
}

void LinkRuleModel::clearLinkRules()
{
    beginTableReset();
    // Assignments and waiting entries go before the rules are deleted, so that none is left
    // pointing at a deleted rule or naming a removed one.
    m_assignments.clear();
    m_pending.clear();
    qDeleteAll(m_rules);
    m_rules.clear();
    m_ruleNames.clear();
    endTableReset();
}

LinkRule* LinkRuleModel::getLinkRuleOfElement(Element* element) const
{
    return m_assignments.value(element);
}

// The element's own rule wins, even one without a name. Otherwise, with checkInh, the containers
// above are walked upwards and the nearest one with a named rule supplies it. Example: if the
// parent has no rule and the grandparent has "R", the result is "R" and inherited becomes true.
LinkRule* LinkRuleModel::getEffectiveLinkRule(
    Element* element, bool checkInh, bool* inherited) const
{
    // Set first, so that every way out leaves a defined value.
    if (inherited)
        *inherited = false;
    if (LinkRule* own = m_assignments.value(element))
        return own;
    if (!element || !checkInh)
        return nullptr;
    for (IContainer* parent = element->getParent(); parent; parent = parent->getParent()) {
        // A container whose object is no Element gives null here and is passed over, and the walk
        // goes on above it.
        auto* parentElement = dynamic_cast<Element*>(parent->getObject());
        LinkRule* rule = m_assignments.value(parentElement);
        if (parentElement && rule && !rule->getName().isEmpty()) {
            if (inherited)
                *inherited = true;
            return rule;
        }
    }
    return nullptr;
}

QList<Element*> LinkRuleModel::getElementsWithLinkRule() const
{
    QList<Element*> elements = m_assignments.keys();
    // The map's keys are pointers, whose order says nothing; sorting by identifier makes the list
    // repeatable.
    std::sort(elements.begin(), elements.end(),
        [](const Element* a, const Element* b) { return a->getID() < b->getID(); });
    return elements;
}

LinkRule* LinkRuleModel::findLinkRuleById(const QString& id) const
{
    for (LinkRule* rule : m_rules) {
        if (rule->getID() == id)
            return rule;
    }
    return nullptr;
}

// Compares exactly, including case, although the table sorts names without regard to case.
LinkRule* LinkRuleModel::findLinkRuleByName(const QString& name) const
{
    for (LinkRule* rule : m_rules) {
        if (rule->getName() == name)
            return rule;
    }
    return nullptr;
}

QString LinkRuleModel::makeUniqueRuleName(const QString& name) const
{
    return m_ruleNames.makeUnique(name);
}

// True means that the assignment was made or is waiting; false means an unknown rule or an empty
// object identifier. The rule must therefore be added before its assignments. A second waiting
// entry for the same object replaces the first.
bool LinkRuleModel::assignLinkRule(const QString& objectId, const QString& ruleId)
{
    LinkRule* rule = findLinkRuleById(ruleId);
    if (!rule || objectId.isEmpty())
        return false;
    if (Element* element = m_project ? m_project->findObject(objectId, nullptr) : nullptr) {
        // An earlier waiting entry must not overwrite this newer assignment when a model is added
        // later.
        m_pending.remove(objectId);
        setLinkRuleToElement(element, rule, false);
        return true;
    }
    m_pending.insert(objectId, ruleId);
    // The watch is created only when an assignment first has to wait, and later ones share it.
    if (m_project && !m_modelWatch)
        m_modelWatch = std::make_unique<ModelWatch>(this, m_project);
    return true;
}

void LinkRuleModel::applyPendingAssignments()
{
    // Iterates over a copy, since entries are removed from m_pending in the loop. Entries whose
    // element is still not found stay for the next added model.
    const QMap<QString, QString> pending = m_pending;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        LinkRule* rule = findLinkRuleById(it.value());
        Element* element = m_project ? m_project->findObject(it.key(), nullptr) : nullptr;
        if (rule && element) {
            m_pending.remove(it.key());
            setLinkRuleToElement(element, rule, false);
        }
    }
}

// Adds to the rules already present instead of replacing them. "LinkRules" is read before
// "Mapping" because assignLinkRule rejects a rule identifier it cannot find. The result is true
// when at least one rule was added or one assignment accepted.
bool LinkRuleModel::readFromVariantMap(const QVariantMap& map)
{
    bool read = false;
    const int domain = m_project ? m_project->getType() : 0;
    const QVariantList rules = map.value(QStringLiteral("LinkRules")).toList();
    for (const QVariant& entry : rules) {
        addLinkRule(new LinkRule(domain, entry.toMap()));
        read = true;
    }
    const QVariantList mapping = map.value(QStringLiteral("Mapping")).toList();
    for (const QVariant& entry : mapping) {
        const QVariantMap pair = entry.toMap();
        if (assignLinkRule(pair.value(QStringLiteral("ElemID")).toString(),
                pair.value(QStringLiteral("RuleID")).toString()))
            read = true;
    }
    return read;
}

// The name depends on the rule's current name, so renaming a rule renames its property. For a
// domain text "D" and a rule "R" it is "D:R-LinkValue".
QString LinkRuleModel::linkValuePropertyName(const LinkRule* rule) const
{
    return QStringLiteral("%1:%2-LinkValue").arg(domainText(m_project), rule->getName());
}

// --- Table -----------------------------------------------------------------------------------

LinkRule* LinkRuleModel::ruleAt(const QModelIndex& index) const
{
    // The row must lie within both the row count kept by the table base and the rule list, so a
    // row beyond either gives null and callers treat it as having no rule.
    if (!index.isValid() || index.row() >= cachedRowCount() || index.row() >= m_rules.size())
        return nullptr;
    return m_rules.at(index.row());
}

QVariant LinkRuleModel::data(const QModelIndex& index, int role) const
{
    const LinkRule* rule = ruleAt(index);
    if (!rule)
        return QVariant();
    const int column = index.column();
    const bool right = isRightColumn(column);
    const PropertyTypeKey key = right ? rule->getRightProperty() : rule->getLeftProperty();
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (column) {
    case ColumnActive:
        if (role == Qt::CheckStateRole)
            return rule->isActive() ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        break;
    case ColumnName:
        if (text)
            return rule->getName();
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        // Only an inactive rule's name is greyed; that is why a change of the check box has to
        // refresh more than its own cell.
        if (role == Qt::ForegroundRole && !rule->isActive())
            return QBrush(QColor(200, 200, 200));
        break;
    case ColumnSeparator:
        if (role == Qt::BackgroundRole)
            return QBrush(Qt::black);
        break;
    case ColumnEquals:
        if (role == Qt::DisplayRole)
            return QStringLiteral("=");
        if (role == Qt::ForegroundRole)
            return QBrush(Qt::white);
        if (role == Qt::BackgroundRole)
            return QBrush(Qt::black);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        break;
    case ColumnRightProperty:
    case ColumnLeftProperty:
        if (text)
            return key.getName();
        if (role == Qt::ForegroundRole)
            return QBrush(isTemplate(key) ? Qt::blue : Qt::black);
        break;
    case ColumnRightDataType:
    case ColumnLeftDataType:
        // A template carries no datatype of its own to show, so the cell stays empty; flags()
        // makes the same cell not editable.
        if (text)
            return isTemplate(key) ? QString() : dataTypeToString(key.getDataType());
        break;
    default:
        break;
    }
    return QVariant();
}

// The datatype cells change with the property name beside them: entering a name with "[[" takes
// away their editing, and a plain name gives it back. The active column is checkable but not
// editable, so setData treats it through the check state role.
Qt::ItemFlags LinkRuleModel::flags(const QModelIndex& index) const
{
    const LinkRule* rule = ruleAt(index);
    if (!rule)
        return Qt::NoItemFlags;
    const Qt::ItemFlags editable
        = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    switch (index.column()) {
    case ColumnActive:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    case ColumnSeparator:
    case ColumnEquals:
        return Qt::ItemIsEnabled;
    case ColumnRightDataType:
        return isTemplate(rule->getRightProperty()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                    : editable;
    case ColumnLeftDataType:
        return isTemplate(rule->getLeftProperty()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                   : editable;
    default:
        return editable;
    }
}

bool LinkRuleModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    LinkRule* rule = ruleAt(index);
    if (!rule)
        return false;
    const int column = index.column();
    if (role == Qt::CheckStateRole && column == ColumnActive) {
        // Only the fully checked state counts as active; a partial state makes the rule inactive.
        const bool active = basic::plainInteger(value) == Qt::Checked;
        if (active == rule->isActive())
            return false;
        rule->setActive(active);
        // Reports the whole row, as the name column's colour depends on the active state.
        emit dataChanged(
            this->index(index.row(), 0), this->index(index.row(), headerLabels().size() - 1));
        return true;
    }
    // Asking flags() here keeps a caller that bypasses the view from editing the separator columns
    // or a template's datatype.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (!setRuleData(rule, column, value.toString()))
        return false;
    emit dataChanged(index, index);
    // A new name changes which link value properties exist, while the other columns change only
    // the values of existing ones.
    if (column == ColumnName)
        notifyPropConsumersAvailablePropertiesChanged(nextAvailablePropertiesChangeNumber());
    else
        notifyPropConsumersPropertyValuesChanged(nextPropertyValuesChangeNumber(), {});
    return true;
}

// Returns false when the text changes nothing, so that setData sends no notifications for it. The
// key is a copy, edited and then stored back on the side the column belongs to.
bool LinkRuleModel::setRuleData(LinkRule* rule, int column, const QString& text)
{
    const bool right = isRightColumn(column);
    PropertyTypeKey key = right ? rule->getRightProperty() : rule->getLeftProperty();
    switch (column) {
    case ColumnName:
        if (text == rule->getName())
            return false;
        // The old name is released first; otherwise the rule's own name would count as taken when
        // the new one is made unique.
        m_ruleNames.remove(rule->getName());
        rule->setName(makeUniqueRuleName(text));
        m_ruleNames.add(rule->getName());
        return true;
    case ColumnRightProperty:
    case ColumnLeftProperty:
        if (text == key.getName())
            return false;
        key.setName(text);
        break;
    case ColumnRightDataType:
    case ColumnLeftDataType: {
        // An empty text resets the datatype to undefined instead of being looked up as a name.
        const int dataType = text.isEmpty() ? DataTypeUndefined : stringToDataType(text);
        if (dataType == key.getDataType())
            return false;
        key.setDataType(dataType);
        break;
    }
    default:
        return false;
    }
    if (right)
        rule->setRightProperty(key);
    else
        rule->setLeftProperty(key);
    return true;
}

// Adds the rule's identifier under the user role, wrapped in a tag made of the own domain's text
// and "-lr", so the receiver can tell from the text which domain the rule belongs to.
QMap<int, QVariant> LinkRuleModel::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = basic::TableModel::itemData(index);
    if (const LinkRule* rule = ruleAt(index)) {
        roles.insert(Qt::UserRole,
            QStringLiteral("<%2-lr>%1</%2-lr>").arg(rule->getID(), domainText(m_project)));
    }
    return roles;
}

// Reorders the rule list itself, so the sorted order is also the one in which rules are searched
// and listed afterwards.
void LinkRuleModel::sort(int column, Qt::SortOrder order)
{
    const RuleOrder less = orderOf(column);
    if (!less)
        return;
    beginTableReset();
    if (order == Qt::AscendingOrder) {
        std::sort(m_rules.begin(), m_rules.end(), less);
    } else {
        std::sort(m_rules.begin(), m_rules.end(),
            [less](const LinkRule* a, const LinkRule* b) { return less(b, a); });
    }
    endTableReset();
}

const QStringList& LinkRuleModel::headerLabels() const
{
    if (m_headerLabels.isEmpty()) {
        const QString property = tr("Property");
        const QString dataType = tr("Datatype");
        const QString linked = shortDomainName(m_linkedProject);
        const QString own = shortDomainName(m_project);
        // The labels must stay in the order of the column constants; setData also takes the last
        // column from their count.
        m_headerLabels = QStringList {tr("Active"), tr("Name"), QStringLiteral(" "),
            linked + QLatin1Char(' ') + property, linked + QLatin1Char(' ') + dataType,
            QStringLiteral(" "), own + QLatin1Char(' ') + property,
            own + QLatin1Char(' ') + dataType};
    }
    return m_headerLabels;
}

// Swaps without telling the views, and ignores positions outside the list.
void LinkRuleModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < m_rules.size() && j < m_rules.size())
        m_rules.swapItemsAt(i, j);
}

// --- Provider --------------------------------------------------------------------------------

QString LinkRuleModel::getProviderName() const
{
    return QStringLiteral("LinkRules (%1-%2)")
        .arg(domainText(m_project), domainText(m_linkedProject));
}

// Frees the previous value and keeps the new one, so a pointer returned by getProperty is valid
// only until a later call replaces it. Null is allowed and just drops the old value.
IProperty* LinkRuleModel::keepValue(IProperty* value)
{
    delete m_value;
    m_value = value;
    return value;
}

// Null means that there is no value. The caller does not own the result. Elements of the own
// domain are asked for the two rule properties first; link value properties exist only on the
// linked project's domain.
IProperty* LinkRuleModel::getProperty(
    IContainerObject* node, const QString& name, int dataType, bool inherited, bool* foundInherited)
{
    if (foundInherited)
        *foundInherited = false;
    IObject* object = node ? node->getObject() : nullptr;
    // While m_computing is set, the model gives no values of its own and leaves the kept value
    // untouched.
    if (!m_project || !m_linkedProject || !object || m_computing)
        return nullptr;
    // The domain is asked before the cast: most objects asked are of neither domain.
    const int domain = object->getType();
    const int ownDomain = m_project->getType();
    if (domain != ownDomain && domain != m_linkedProject->getType())
        return nullptr;
    auto* element = dynamic_cast<Element*>(object);
    if (!element)
        return nullptr;

    if (dataType == DataTypeString && domain == ownDomain) {
        if (name == LinkRuleName) {
            bool viaParent = false;
            // With inheritance allowed, viaParent tells whether the rule came from a container; it
            // picks the paler colour and is handed back to the caller.
            const LinkRule* rule = getEffectiveLinkRule(element, inherited, &viaParent);
            if (!rule || rule->getName().isEmpty())
                return keepValue(nullptr);
            auto* value = new PropertyStringColor(
                rule->getName(), stringType(LinkRuleName, ownDomain, true));
            value->setColor(
                QColor(viaParent ? QStringLiteral("#f1f8e9") : QStringLiteral("#ccff90")));
            if (foundInherited)
                *foundInherited = viaParent;
            return keepValue(value);
        }
        if (name == LinkRuleValueName) {
            const QString text = getLeftLinkValue(element);
            if (text.isEmpty())
                return keepValue(nullptr);
            return keepValue(
                new PropertyString(text, stringType(LinkRuleValueName, ownDomain, false)));
        }
    }
    if (domain != m_linkedProject->getType())
        return keepValue(nullptr);
    for (LinkRule* rule : qAsConst(m_rules)) {
        // The property is recognised by building each rule's name afresh, so it follows renames
        // without a separate index.
        if (linkValuePropertyName(rule) != name)
            continue;
        const QString text = getRightLinkValue(element, rule);
        if (text.isEmpty())
            return keepValue(nullptr);
        auto* value = new PropertyStringColor(text, stringType(name, DomainGeometry, false));
        value->setColor2(QColor(120, 120, 70));
        return keepValue(value);
    }
    return keepValue(nullptr);
}

// Handles only the rule name property. An empty text removes the element's own rule, after which
// an inherited one may show again. A name that belongs to no rule, or an unknown object, gives
// ValueReadOnly and changes nothing.
int LinkRuleModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // Tested before the datatype, so the computed value is refused for every datatype.
    if (name == LinkRuleValueName)
        return ValueReadOnly;
    if (name != LinkRuleName || dataType != DataTypeString)
        return ValueNotHandled;
    Element* element = m_project ? m_project->findObject(objectId, nullptr) : nullptr;
    if (!element)
        return ValueReadOnly;
    const QString text = value.toString();
    if (text.isEmpty()) {
        removeLinkRuleFromElement(element);
    } else {
        LinkRule* rule = findLinkRuleByName(text);
        if (!rule)
            return ValueReadOnly;
        setLinkRuleToElement(element, rule, true);
    }
    // An assignment is kept here and not in the element, so the element's model has to be told of
    // the modification explicitly.
    if (IModel* model = m_project->getModelOfObject(element))
        model->getMetaData().addModification();
    return ValueSet;
}

void LinkRuleModel::getPropertyTypes(int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    if (!m_project)
        return;
    if (maskContains(m_project->getType(), domainMask)) {
        for (const QString& name : {LinkRuleName, LinkRuleValueName}) {
            const PropertyTypeKey key(name, DataTypeString);
            types.insert(key.toString(), key);
        }
    }
    // The link value properties are offered for the geometry domain only; a mask without it ends
    // here.
    if (!(domainMask & DomainGeometry))
        return;
    for (const LinkRule* rule : qAsConst(m_rules)) {
        const PropertyTypeKey key(linkValuePropertyName(rule), DataTypeString);
        // Registered on listing, so the type exists before the access rights are set for its key.
        PropertyType::registerType(
            key.getName(), DataTypeString, DomainGeometry, QString(), false, QString());
        setAccessRights(key, 2);
        types.insert(key.toString(), key);
    }
}

// Domain types are bit values, so combining them gives a mask of both projects; a project that is
// not set adds nothing.
int LinkRuleModel::getDomainMask() const
{
    return (m_project ? m_project->getType() : 0)
        | (m_linkedProject ? m_linkedProject->getType() : 0);
}

// Deletes nothing: -1 refuses the two rule properties, and 0 is returned for every other key.
int LinkRuleModel::deletePropertyType(
    basic::ErrorCode&, const PropertyTypeKey& key, int, int& deletedCount)
{
    deletedCount = 0;
    const bool ruleProperty = key.getName() == LinkRuleName || key.getName() == LinkRuleValueName;
    return ruleProperty ? -1 : 0;
}

// The object identifier is not looked at; the answer depends only on the domains shared by the
// request and the two projects.
void LinkRuleModel::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, PropertyTypeKey>& types)
{
    getPropertyTypes(intersectDomainMasks(domainMask, getDomainMask()), types);
}

// --- Consumer --------------------------------------------------------------------------------

void LinkRuleModel::onAvailablePropertiesChanged(int changeNumber, const QString&)
{
    // Passes on the number it received, whereas changes that start in this model take a new one.
    forwardAvailablePropertiesChanged(changeNumber);
}

void LinkRuleModel::onPropertyValuesChanged(
    int changeNumber, const QList<IObject*>& objects, const QString&)
{
    forwardPropertyValuesChanged(changeNumber, objects);
}

} // namespace model
