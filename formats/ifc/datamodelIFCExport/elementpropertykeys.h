#pragma once

#include <model/propertytype.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

namespace model {
class Element;
class IPropertyProvider;
class Repository;
} // namespace model

namespace datamodelIFC {

// The property types one element may have a value of, per provider, so that the property
// collection asks a provider for these keys and not for every type of the project; and for a
// geometry project, the value of such a key read from the sources that list its type.
//
// Two kinds of provider are narrowed: a geometry model, which answers from its repository
// alone, and a project that reads its own repository and such models. Their answer is a
// superset of the keys the provider yields a value of: the types of the values stored for the
// element (and, with inherited values, for its ancestors), and every type of the project that
// some other source may answer (its computed values, the providers it reads that cannot be
// told per element). Other providers are not narrowed: each of their types is asked.
class ElementPropertyKeys
{
public:
    // With `inherited`, the values stored for the ancestors count too.
    explicit ElementPropertyKeys(bool inherited);

    // Prepares the provider once per export; `types` are its types (getPropertyTypes, all
    // domains). Answers whether its keys are narrowed per element.
    bool prepare(model::IPropertyProvider* provider, const QHash<QString, model::PropertyTypeKey>& types);

    struct Route;
    // The keys of a prepared provider that narrows, which the element may have, in text order:
    // their texts and keys as `types` holds them, and for a geometry project the route of each
    // key, which read takes in place of looking it up (null for a key without one). Only keys
    // among `types`; asked before the element's values are read. The lists stay valid as long
    // as `types` and the provider's preparation.
    void keysOf(model::IPropertyProvider* provider, model::Element* element,
        const QHash<QString, model::PropertyTypeKey>& types, QVector<const QString*>& keyTexts,
        QVector<const model::PropertyTypeKey*>& keys, QVector<const Route*>& routes);

    enum Reading { ValueRead, NoValue, AskProvider };
    // For a prepared geometry project: the element's values of the keys (by index, the key
    // texts and keys alike) as the project's getPropertyValue gives them, asked from the
    // project's repository and then from the sources that list the type, in rank order (a
    // source answers the types it lists). AskProvider where the project has to be asked
    // itself: computed values, formulas, values that are not the element's own when
    // inherited values count, objects of another domain. A source with prepared reads of its
    // keys (prepareValueReads) is asked once for all keys it is the first source of, and
    // through its prepared read for each key it comes later for.
    void read(model::IPropertyProvider* provider, model::Element* element,
        const QVector<const QString*>& keyTexts, const QVector<const model::PropertyTypeKey*>& keys,
        QVector<Reading>& readings, QVector<QVariant>& values);
    // The same with the keys' routes as keysOf gives them.
    void read(model::IPropertyProvider* provider, model::Element* element,
        const QVector<const QString*>& keyTexts, const QVector<const model::PropertyTypeKey*>& keys,
        const QVector<const Route*>& routes, QVector<Reading>& readings, QVector<QVariant>& values);

    // How read reads a key of a geometry project.
    struct Route
    {
        QVector<model::IPropertyProvider*> sources;
        // Each source's handle of the key for readPreparedValues, else -1.
        QVector<int> handles;
        bool computed = false;
    };

private:
    // The keys of one element whose first source is asked for them together.
    struct PreparedReads
    {
        model::IPropertyProvider* source = nullptr;
        QVector<int> handles;
        QVector<int> indices; // of the keys
        QVector<QVariant> values;
    };
    struct Narrowed
    {
        model::Repository* projectStore = nullptr; // a geometry project's own values
        int domain = 0;
        // By key text, looked up once per value read: the sources that list the type, and
        // whether the project answers it itself.
        QHash<QString, Route> routes;
        QList<model::Repository*> stores;
        QStringList alwaysAsked; // in text order
        QSet<QString> alwaysAskedSet;
    };
    // The keys asked for every element of a provider, as the types given to keysOf hold them,
    // in text order, with their routes.
    struct AlwaysAsked
    {
        const QHash<QString, model::PropertyTypeKey>* types = nullptr;
        QVector<const QString*> keyTexts;
        QVector<const model::PropertyTypeKey*> keys;
        QVector<const Route*> routes;
    };
    struct OwnKey
    {
        const QString* keyText;
        const model::PropertyTypeKey* key;
    };

    static model::Repository* storeOf(model::IPropertyProvider* provider);
    // Null for a key without a route.
    static const Route* routeOf(const Narrowed& narrowed, const QString& keyText);
    // ValueRead with the value, or AskProvider for a formula (whose value is then dropped).
    static Reading readValue(
        const QVariant& found, const model::IProperty* property, QVariant& value);
    // The types of the values stored for the element (and its ancestors where inherited values
    // count), by key text.
    void addStoredTypes(const Narrowed& narrowed, model::Element* element,
        QHash<QString, model::PropertyType*>& found) const;

    bool m_inherited;
    // The types of the values a geometry project stores itself for the element last given to
    // keysOf; read asks the project's repository for these alone.
    const model::Element* m_projectValuesOf = nullptr;
    QSet<QString> m_projectValues;
    QHash<model::IPropertyProvider*, Narrowed> m_narrowed;
    QHash<model::IPropertyProvider*, AlwaysAsked> m_alwaysAsked;
    std::vector<OwnKey> m_ownKeys;
    QVector<const Route*> m_lookedUpRoutes;
    // The working lists of read, kept from one element to the next.
    QVector<const Route*> m_routes;
    QVector<int> m_nextSource;
    std::vector<PreparedReads> m_prepared;
};

} // namespace datamodelIFC
