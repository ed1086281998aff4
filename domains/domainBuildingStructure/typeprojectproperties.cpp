/*
 * Answers property queries of the types project, including those that geometric objects put about
 * the type items linked to them. Listing the property types for the geometry domain combines the
 * prefixes in use with the project's own property names and stores the results in m_computedNames;
 * prefixed names are answered only from that set, so a listing has to come first. A query then
 * finds the linking type items through the link set, picks the one whose prefix fits and reads its
 * property with a second getProperty call. Formula values are expanded and run as a script for the
 * object asked about.
 */
#include "typeitem.h"
#include "typeproject.h"

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/scripttimelimit.h>

#include <QColor>
#include <QScriptEngine>

namespace domainTypes {

namespace {

const QString CountLinked = QStringLiteral("zrCountLinkedTypes");
const QString DefaultPrefix = QStringLiteral("types");
// An item with this prefix offers its properties without head and colon: "Width" instead of
// "A:Width".
const QString NoPrefix = QStringLiteral(".");
constexpr int GeometryDomain = 1;

// Filters the project's own names before they are offered to the geometry domain; the names in
// this set get no prefixed counterpart.
bool isOfferedName(const QString& name)
{
    static const QSet<QString> never {QStringLiteral("zrID"), QStringLiteral("zrName"),
        QStringLiteral("zrCount"), QStringLiteral("Prefix"), QStringLiteral("zrLinkRule"),
        QStringLiteral("zrLinkRuleValue")};
    return !never.contains(name);
}

// Gives no empty text: an item without effective prefix answers to "types", so its "Width" is
// found as "types:Width". The prefix "." passes through unchanged and is dealt with where names
// are built and matched.
QString prefixOf(const TypeItem* item)
{
    const QString prefix = item->getEffectivePrefix();
    return prefix.isEmpty() ? DefaultPrefix : prefix;
}

} // namespace

void TypeProject::registerDefaultPropertyTypes()
{
    model::IProject::registerDefaultPropertyTypes();
    model::PropertyType* count = model::PropertyType::registerType(
        CountLinked, model::DataTypeInt, GeometryDomain, QString(), false, QString());
    count->setDisplayName(QStringLiteral("zrCountLinked:Types"));
    // The value is counted from the links on each query, so there is nothing to write;
    // setPropertyValue refuses the same name.
    setAccessRights(count->getKey(), AccessReadValues);
}

// Walks the tree of each model root with a list of pending items instead of recursion and collects
// the prefixes set on the items themselves. Children of the project root that are no type items
// are skipped. A root without prefix holding an item with "A" gives "A" and "types".
QSet<QString> TypeProject::getPrefixes() const
{
    QSet<QString> prefixes;
    for (int i = 0; i < m_projectRoot->childCount(); ++i) {
        auto* root = dynamic_cast<TypeItem*>(m_projectRoot->childAt(i));
        if (!root)
            continue;
        QList<const TypeItem*> pending {root};
        while (!pending.isEmpty()) {
            const TypeItem* item = pending.takeLast();
            if (!item->getPrefix().isEmpty())
                prefixes.insert(item->getPrefix());
            for (int c = 0; c < item->childCount(); ++c) {
                if (auto* child = dynamic_cast<const TypeItem*>(item->childAt(c)))
                    pending.append(child);
            }
        }
        if (root->getPrefix().isEmpty())
            prefixes.insert(DefaultPrefix);
    }
    return prefixes;
}

void TypeProject::getPropertyTypes(int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypes(domainMask, types);
    if (!(domainMask & GeometryDomain))
        return;
    // Rebuilt on each geometry listing, so names of a prefix that is gone are no longer answered.
    // A listing without the geometry bit returns above and leaves the former names in force.
    m_computedNames.clear();
    const model::PropertyTypeKey count(CountLinked, model::DataTypeInt);
    types.insert(count.toString(), count);
    QHash<QString, model::PropertyTypeKey> own;
    // The own keys go to a separate hash; taken from `types`, the geometry names already listed
    // there would get prefixes too.
    model::IProject::getPropertyTypes(DomainBit, own);
    QStringList prefixes = getPrefixes().values();
    // A set has no fixed order; sorting makes the prefixes take their turn in the same sequence
    // for each key.
    prefixes.sort();
    for (const model::PropertyTypeKey& key : qAsConst(own)) {
        if (!isOfferedName(key.getName()))
            continue;
        for (const QString& prefix : qAsConst(prefixes)) {
            // Prefix "A" gives the head "A:", prefix "." an empty one.
            const QString head = prefix == NoPrefix ? QString() : prefix + QLatin1Char(':');
            // Registers one name in the geometry domain, adds it to the listing and to the
            // answered names, and makes it read-only in the geometry project, since the value
            // belongs to the type.
            const auto offer = [&](const QString& name, int dataType, bool readOnlyHere) {
                model::PropertyType* type = model::PropertyType::registerType(
                    name, dataType, GeometryDomain, QString(), true, QString());
                types.insert(type->getKeyString(), type->getKey());
                m_computedNames.insert(name);
                if (readOnlyHere)
                    setAccessRights(type->getKey(), AccessReadValues);
                if (m_linkedProject)
                    m_linkedProject->setAccessRights(type->getKey(), AccessReadValues);
            };
            // Under "." the name is that of the types' own property, so this project's access
            // rights for it are left alone; otherwise the type could no longer be edited.
            offer(head + key.getName(), key.getDataType(), prefix != NoPrefix);
            // These two names depend on the prefix alone, so later keys only insert the same
            // entries again.
            offer(head + QStringLiteral("TypeName"), model::DataTypeString, true);
            offer(head + QStringLiteral("TypeID"), model::DataTypeID, true);
        }
    }
}

void TypeProject::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypesOfObject(objectId, domainMask, types);
    if (domainMask & GeometryDomain) {
        const model::PropertyTypeKey count(CountLinked, model::DataTypeInt);
        types.insert(count.toString(), count);
    }
}

model::PropertyTypeKey TypeProject::foreignLinkCountKey() const
{
    return model::PropertyTypeKey(CountLinked, model::DataTypeInt);
}

// Asks in a fixed order: the base project first, so a property it finds wins, then the link count,
// then the linked types for geometric elements. Anything else gives null.
model::IProperty* TypeProject::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    if (!node)
        return nullptr;
    if (model::IProperty* base
        = model::IProject::getProperty(node, name, dataType, inherited, foundInherited))
        return base;
    model::IObject* object = node->getObject();
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!object || !type)
        return nullptr;
    // The base lookup was handed the same flag, so it is reset before a computed answer.
    if (foundInherited)
        *foundInherited = false;
    if (name == CountLinked && dataType == model::DataTypeInt)
        return m_computed.value(object->getID(), type, getLinkSet()->countLinkingObjects(object));
    if (dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object))
        return getLinkedTypeProperty(object, name, dataType, foundInherited);
    return nullptr;
}

// Reads a linked object's property from the project that holds it, which holds no link back: one
// level.
// NOLINTNEXTLINE(misc-no-recursion)
model::IProperty* TypeProject::getLinkedTypeProperty(
    model::IObject* object, const QString& name, int dataType, bool* foundInherited)
{
    if (!m_computedNames.contains(name))
        return nullptr;
    // "A:Width" splits into the prefix "A" and the key "Width"; later colons stay in the key. A
    // name without colon leaves the prefix empty and fits items with the prefix ".".
    const int colon = name.indexOf(QLatin1Char(':'));
    const QString wanted = colon < 0 ? QString() : name.left(colon);
    const QString key = colon < 0 ? name : name.mid(colon + 1);
    QSet<model::IObject*> sources;
    getLinkSet()->getLinkingObjects(object, sources);
    TypeItem* match = nullptr;
    int matches = 0;
    for (model::IObject* source : qAsConst(sources)) {
        auto* item = dynamic_cast<TypeItem*>(source);
        if (!item)
            continue;
        const QString prefix = prefixOf(item);
        if (prefix == wanted || (prefix == NoPrefix && wanted.isEmpty())) {
            match = item;
            ++matches;
        }
    }
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!matches || !type)
        return nullptr;
    // With two or more fitting types no single value holds, so a coloured "undef" is shown instead
    // of an arbitrary pick.
    if (matches > 1)
        return m_computed.colorValue(object->getID(), type, QStringLiteral("undef"),
            QColor(QStringLiteral("#f00")), QColor(QStringLiteral("#fff")));
    if (key == QLatin1String("TypeName"))
        return m_computed.value(object->getID(), type, match->getName());
    if (key == QLatin1String("TypeID"))
        return m_computed.value(object->getID(), type, match->getID());
    // Always read with inheritance, whatever the caller asked for, so the value may come from
    // further up the type tree.
    model::IProperty* own = getProperty(match, key, dataType, true, foundInherited);
    if (!own)
        return nullptr;
    const QString text = own->toString();
    // The text decides: "=2*3" is run as the script "2*3" and gives 6, while "2*3" is passed on as
    // it stands.
    if (!text.startsWith(QLatin1Char('=')))
        return m_computed.value(object->getID(), type, own->getValue());
    return m_computed.value(object->getID(), type, evaluateTypeFormula(text, match, object));
}

// Cuts off the "=" and fills placeholders in two passes, first for the type item, then for the
// linked object. Failures come back as a text starting with "ERROR:" that holds the expanded
// script, so they appear in place of the value.
QVariant TypeProject::evaluateTypeFormula(
    const QString& formula, TypeItem* item, model::IObject* object)
{
    QString script = expandPlaceholders(formula.mid(1), item);
    script = expandLinkedPlaceholders(script, object);
    // An engine of its own for each evaluation: what one formula sets is gone for the next.
    QScriptEngine engine;
    bool timedOut = false;
    const QScriptValue value
        = model::ScriptTimeLimit::evaluate(&engine, script, QString(), 1, timedOut, formula);
    // Checked before the exception, so a script that ran out of time is reported as such.
    if (timedOut)
        return QStringLiteral("ERROR: %1 [%2]").arg(model::ScriptTimeLimit::timedOutText(), script);
    if (engine.hasUncaughtException())
        return QStringLiteral("ERROR: %1 [%2]").arg(engine.uncaughtException().toString(), script);
    return value.toVariant();
}

int TypeProject::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // Refused before the base project sees it: getProperty asks the base first, so a stored value
    // would hide the computed count.
    if (name == CountLinked && dataType == model::DataTypeInt)
        return ValueReadOnly;
    return model::IProject::setPropertyValue(objectId, name, dataType, value);
}

} // namespace domainTypes
