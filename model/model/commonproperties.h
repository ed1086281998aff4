#pragma once

#include <model/propertytype.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace model {

class IContainerObject;
class IProject;

// How the values of several objects are compared.
class CommonPropertiesOptions
{
public:
    CommonPropertiesOptions() = default;
    CommonPropertiesOptions(const CommonPropertiesOptions& other) = default;
    CommonPropertiesOptions& operator=(const CommonPropertiesOptions& other) = default;
    virtual ~CommonPropertiesOptions();

    // Leaves out the types that the project's property-type table does not mark active.
    bool onlyActiveTypes = true;
    // Above 0, xs:string texts are shortened in the middle to this many characters.
    int maxTextLength = 0;
    // Number ranges narrower than this count among the equal values. Values are looked up
    // with inherited values unless it is 0.
    double tolerance = 0.001;
    // Carried with the options for callers; the comparison does not consult it.
    bool extraFlag = true;
};

// Compares the property values of tree nodes, read through the project's property access:
// per key text ("name##xs:type") either the one value all nodes share, or a short text of the
// range of differing values ("[min/max]"), or, when some nodes lack the property, "[ . /max]".
// Values are compared with their units: values in different units differ, and the texts of
// such a range name the unit of each end ("[12.000 days/40.000 m3]"). Nothing is changed on
// the nodes.
class CommonProperties
{
public:
    explicit CommonProperties(IProject* project);

    // Every property type the project offers for its domain mask. With units, the unit that
    // the values of a key share (a value's own unit, else its type's) is set per key text;
    // keys whose values differ in unit have none there, their texts name the units.
    void collect(const QList<IContainerObject*>& nodes, QHash<QString, QVariant>& equal,
        QHash<QString, QString>& differing, const CommonPropertiesOptions& options,
        QHash<QString, QString>* units = nullptr);
    // The given keys. Without nodes or keys the tables stay as they are; an entry the
    // comparison makes replaces an earlier one of the same key text.
    void collect(const QList<IContainerObject*>& nodes, const QList<PropertyTypeKey>& keys,
        QHash<QString, QVariant>& equal, QHash<QString, QString>& differing,
        const CommonPropertiesOptions& options, QHash<QString, QString>* units = nullptr);
    // The common value of one property as text (numbers of xs:double and xs:float with 3
    // significant digits), the text of the differing values, or an empty text. Inactive types
    // count too.
    QString getCommonValue(const QList<IContainerObject*>& nodes, const QString& name, int dataType,
        int maxTextLength);

private:
    IProject* m_project;
};

} // namespace model
