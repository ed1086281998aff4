#include "property.h"

#include <basic/filenumbers.h>

#include <basic/textutils.h>

namespace model {

// --- IProperty -------------------------------------------------------------------------------

IProperty::IProperty(PropertyType* type)
    : m_type(type)
{
    if (m_type)
        m_type->attachValue();
}

IProperty::IProperty(const IProperty& other)
    : m_type(other.m_type)
    , m_unit(other.m_unit)
{
    if (m_type)
        m_type->attachValue();
}

IProperty::~IProperty()
{
    if (m_type)
        m_type->detachValue();
}

// A value made without a type answers like the default type instead of failing.
const PropertyType& IProperty::typeOrNone() const
{
    static const PropertyType none;
    return m_type ? *m_type : none;
}

const PropertyTypeKey& IProperty::getPropertyTypeKey() const
{
    return typeOrNone().getKey();
}

int IProperty::getDataType() const
{
    return typeOrNone().getDataType();
}

const QString& IProperty::getUnit() const
{
    return m_unit.isEmpty() ? typeOrNone().getUnit() : m_unit;
}

const QString& IProperty::getDataTypeText() const
{
    return typeOrNone().getDataTypeText();
}

void IProperty::setValue(const QVariant&)
{
}

QColor IProperty::getColor() const
{
    return QColor();
}

void IProperty::setColor(const QColor&)
{
}

QColor IProperty::getColor2() const
{
    return QColor();
}

void IProperty::setColor2(const QColor&)
{
}

QString IProperty::toString() const
{
    const QVariant value = getValue();
    switch (value.userType()) {
    case QMetaType::Double:
        return basic::fifteenDigitText(basic::plainNumber(value));
    case QMetaType::Float:
        return QString::number(basic::plainFloat(value), 'g', 6);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"))
                                  : QString();
    }
    default:
        return value.toString();
    }
}

QString IProperty::getKeyString() const
{
    return typeOrNone().getKeyString();
}

// --- Value classes ---------------------------------------------------------------------------

PropertyUnknownType::PropertyUnknownType(const QString& text, PropertyType* type)
    : IProperty(type)
    , m_text(text)
{
}

IProperty* PropertyUnknownType::clone() const
{
    return new PropertyUnknownType(*this);
}

PropertyString::PropertyString(const QString& value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyString::clone() const
{
    return new PropertyString(*this);
}

PropertyLong::PropertyLong(qint64 value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyLong::clone() const
{
    return new PropertyLong(*this);
}

PropertyInt::PropertyInt(int value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyInt::clone() const
{
    return new PropertyInt(*this);
}

PropertyDouble::PropertyDouble(double value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyDouble::clone() const
{
    return new PropertyDouble(*this);
}

PropertyFloat::PropertyFloat(float value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyFloat::clone() const
{
    return new PropertyFloat(*this);
}

PropertyBool::PropertyBool(bool value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyBool::clone() const
{
    return new PropertyBool(*this);
}

QDate dateOfValue(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toLocalTime().date();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.size() > 10 && text.at(10) == QLatin1Char('T')) {
            const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (moment.isValid())
                return moment.toLocalTime().date();
        }
        return value.toDate();
    }
    default:
        return value.toDate();
    }
}

void PropertyDate::setValue(const QVariant& value)
{
    TypedProperty<QDate>::setValue(dateOfValue(value));
}

PropertyDate::PropertyDate(const QDate& value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyDate::clone() const
{
    return new PropertyDate(*this);
}

PropertyDateTime::PropertyDateTime(const QDateTime& value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyDateTime::clone() const
{
    return new PropertyDateTime(*this);
}

PropertyID::PropertyID(const QString& value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyID::clone() const
{
    return new PropertyID(*this);
}

PropertyIDREF::PropertyIDREF(const QString& value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyIDREF::clone() const
{
    return new PropertyIDREF(*this);
}

PropertyURI::PropertyURI(const QString& value, PropertyType* type)
    : TypedProperty(value, type)
{
}

IProperty* PropertyURI::clone() const
{
    return new PropertyURI(*this);
}

// --- Colour variants -------------------------------------------------------------------------

PropertyStringColor::PropertyStringColor(const QString& value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyStringColor::clone() const
{
    return new PropertyStringColor(*this);
}

PropertyLongColor::PropertyLongColor(qint64 value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyLongColor::clone() const
{
    return new PropertyLongColor(*this);
}

PropertyIntColor::PropertyIntColor(int value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyIntColor::clone() const
{
    return new PropertyIntColor(*this);
}

PropertyDoubleColor::PropertyDoubleColor(double value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyDoubleColor::clone() const
{
    return new PropertyDoubleColor(*this);
}

PropertyFloatColor::PropertyFloatColor(float value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyFloatColor::clone() const
{
    return new PropertyFloatColor(*this);
}

PropertyBoolColor::PropertyBoolColor(bool value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyBoolColor::clone() const
{
    return new PropertyBoolColor(*this);
}

PropertyDateColor::PropertyDateColor(const QDate& value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyDateColor::clone() const
{
    return new PropertyDateColor(*this);
}

PropertyDateTimeColor::PropertyDateTimeColor(const QDateTime& value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyDateTimeColor::clone() const
{
    return new PropertyDateTimeColor(*this);
}

PropertyIDColor::PropertyIDColor(const QString& value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyIDColor::clone() const
{
    return new PropertyIDColor(*this);
}

PropertyIDREFColor::PropertyIDREFColor(const QString& value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyIDREFColor::clone() const
{
    return new PropertyIDREFColor(*this);
}

PropertyURIColor::PropertyURIColor(const QString& value, PropertyType* type)
    : ColoredProperty(value, type)
{
}

IProperty* PropertyURIColor::clone() const
{
    return new PropertyURIColor(*this);
}

// --- Source variants -------------------------------------------------------------------------

PropertyLongSource::PropertyLongSource(qint64 value, PropertyType* type)
    : SourceProperty(value, type)
{
}

IProperty* PropertyLongSource::clone() const
{
    return new PropertyLongSource(*this);
}

PropertyIntSource::PropertyIntSource(int value, PropertyType* type)
    : SourceProperty(value, type)
{
}

IProperty* PropertyIntSource::clone() const
{
    return new PropertyIntSource(*this);
}

PropertyDoubleSource::PropertyDoubleSource(double value, PropertyType* type)
    : SourceProperty(value, type)
{
}

IProperty* PropertyDoubleSource::clone() const
{
    return new PropertyDoubleSource(*this);
}

PropertyFloatSource::PropertyFloatSource(float value, PropertyType* type)
    : SourceProperty(value, type)
{
}

IProperty* PropertyFloatSource::clone() const
{
    return new PropertyFloatSource(*this);
}

} // namespace model
