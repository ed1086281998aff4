#pragma once

#include <model/propertytype.h>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace model {

// One property value of one object. A value points at its property type (normally the
// registered instance), never owns it and is counted by it, so that the type stays while the
// value lives. Whoever creates a value owns it until a repository
// takes it; clone() gives a copy the caller owns.
class IProperty
{
public:
    virtual ~IProperty();

    virtual IProperty* clone() const = 0;
    virtual const PropertyTypeKey& getPropertyTypeKey() const;
    virtual int getDataType() const;
    // The value's own unit where it has one, else its type's.
    virtual const QString& getUnit() const;
    // A unit of this value alone, for values of one type measured in different units (the
    // work of one task in days, of another in m3); empty follows the type's unit.
    void setUnit(const QString& unit) { m_unit = unit; }
    bool hasOwnUnit() const { return !m_unit.isEmpty(); }
    virtual const QString& getDataTypeText() const;
    virtual QVariant getValue() const = 0;
    // Converts with the framework's variant conversions; does nothing in this base.
    virtual void setValue(const QVariant& value);
    // The background colour; invalid for plain values, whose setters ignore colours.
    virtual QColor getColor() const;
    virtual void setColor(const QColor& color);
    // The text colour.
    virtual QColor getColor2() const;
    virtual void setColor2(const QColor& color);
    // Integers in decimal, doubles with up to 15 and floats with up to 6 significant digits,
    // "true" and "false", dates as yyyy-MM-dd and date-times as yyyy-MM-ddTHH:mm:ss; an
    // invalid date or date-time gives an empty text.
    virtual QString toString() const;
    virtual PropertyType* getPropertyType() const { return m_type; }

    // "name##xs:type".
    QString getKeyString() const;

protected:
    explicit IProperty(PropertyType* type);
    IProperty(const IProperty& other);
    IProperty& operator=(const IProperty& other) = delete;

private:
    const PropertyType& typeOrNone() const;

    PropertyType* m_type;
    QString m_unit;
};

// The shape of the plain value classes: one value of a C++ type.
template <typename T> class TypedProperty : public IProperty
{
public:
    const T& value() const { return m_value; }
    QVariant getValue() const override { return QVariant::fromValue(m_value); }
    // A failed number conversion stores 0; a text is true unless empty, "0" or "false"; a
    // text that is no ISO 8601 date gives an invalid date.
    void setValue(const QVariant& value) override { m_value = value.value<T>(); }

protected:
    TypedProperty(const T& value, PropertyType* type)
        : IProperty(type)
        , m_value(value)
    {
    }

private:
    T m_value;
};

// The value of a type whose datatype text was not recognised: the text as read, unchangeable.
class PropertyUnknownType : public IProperty
{
public:
    PropertyUnknownType(const QString& text, PropertyType* type);
    IProperty* clone() const override;
    QVariant getValue() const override { return m_text; }

private:
    QString m_text;
};

class PropertyString : public TypedProperty<QString>
{
public:
    PropertyString(const QString& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyLong : public TypedProperty<qint64>
{
public:
    PropertyLong(qint64 value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyInt : public TypedProperty<int>
{
public:
    PropertyInt(int value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyDouble : public TypedProperty<double>
{
public:
    PropertyDouble(double value, PropertyType* type);
    IProperty* clone() const override;
};

// Its variant holds a float, so its text has up to 6 significant digits.
class PropertyFloat : public TypedProperty<float>
{
public:
    PropertyFloat(float value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyBool : public TypedProperty<bool>
{
public:
    PropertyBool(bool value, PropertyType* type);
    IProperty* clone() const override;
};

// The day a value names: a date, the local day of a date-time, or an ISO text. A text with a
// time of day and a zone, as a script's Date is written in JSON ("2024-02-28T23:00:00.000Z"
// for 29 February at midnight in Berlin), names the local day of that moment, so that a date
// keeps its day in every time zone.
QDate dateOfValue(const QVariant& value);

class PropertyDate : public TypedProperty<QDate>
{
public:
    PropertyDate(const QDate& value, PropertyType* type);
    IProperty* clone() const override;
    // Takes the day as dateOfValue reads it.
    void setValue(const QVariant& value) override;
};

class PropertyDateTime : public TypedProperty<QDateTime>
{
public:
    PropertyDateTime(const QDateTime& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyID : public TypedProperty<QString>
{
public:
    PropertyID(const QString& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyIDREF : public TypedProperty<QString>
{
public:
    PropertyIDREF(const QString& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyURI : public TypedProperty<QString>
{
public:
    PropertyURI(const QString& value, PropertyType* type);
    IProperty* clone() const override;
};

// A plain value with a background and a text colour for table cells; both invalid until set.
template <typename Plain> class ColoredProperty : public Plain
{
public:
    IProperty* clone() const override = 0;
    QColor getColor() const override { return m_background; }
    void setColor(const QColor& color) override { m_background = color; }
    QColor getColor2() const override { return m_text; }
    void setColor2(const QColor& color) override { m_text = color; }

protected:
    using Plain::Plain;

private:
    QColor m_background;
    QColor m_text;
};

class PropertyStringColor : public ColoredProperty<PropertyString>
{
public:
    PropertyStringColor(const QString& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyLongColor : public ColoredProperty<PropertyLong>
{
public:
    PropertyLongColor(qint64 value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyIntColor : public ColoredProperty<PropertyInt>
{
public:
    PropertyIntColor(int value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyDoubleColor : public ColoredProperty<PropertyDouble>
{
public:
    PropertyDoubleColor(double value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyFloatColor : public ColoredProperty<PropertyFloat>
{
public:
    PropertyFloatColor(float value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyBoolColor : public ColoredProperty<PropertyBool>
{
public:
    PropertyBoolColor(bool value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyDateColor : public ColoredProperty<PropertyDate>
{
public:
    PropertyDateColor(const QDate& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyDateTimeColor : public ColoredProperty<PropertyDateTime>
{
public:
    PropertyDateTimeColor(const QDateTime& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyIDColor : public ColoredProperty<PropertyID>
{
public:
    PropertyIDColor(const QString& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyIDREFColor : public ColoredProperty<PropertyIDREF>
{
public:
    PropertyIDREFColor(const QString& value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyURIColor : public ColoredProperty<PropertyURI>
{
public:
    PropertyURIColor(const QString& value, PropertyType* type);
    IProperty* clone() const override;
};

// A numeric value that carries a formula text ("=SUM", "=AVG_INH", ...), set after
// construction. getValue() and toString() give the formula so that formula cells keep it;
// setValue() changes only the number, which the project's formula evaluation reads.
template <typename Colored> class SourceProperty : public Colored
{
public:
    IProperty* clone() const override = 0;
    QVariant getValue() const override { return m_source; }
    QString toString() const override { return m_source; }
    const QString& getSource() const { return m_source; }
    void setSource(const QString& source) { m_source = source; }

protected:
    using Colored::Colored;

private:
    QString m_source;
};

class PropertyLongSource : public SourceProperty<PropertyLongColor>
{
public:
    PropertyLongSource(qint64 value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyIntSource : public SourceProperty<PropertyIntColor>
{
public:
    PropertyIntSource(int value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyDoubleSource : public SourceProperty<PropertyDoubleColor>
{
public:
    PropertyDoubleSource(double value, PropertyType* type);
    IProperty* clone() const override;
};

class PropertyFloatSource : public SourceProperty<PropertyFloatColor>
{
public:
    PropertyFloatSource(float value, PropertyType* type);
    IProperty* clone() const override;
};

} // namespace model
