#include "valueslot.h"

#include <basic/filenumbers.h>

#include "property.h"
#include "propertytype.h"

#include <utility>

namespace model {

ValueSlot::ValueSlot(int typeIndex, IProperty* object)
    : m_typeIndex(typeIndex)
{
    m_payload.object = object;
}

ValueSlot::ValueSlot(ValueSlot&& other) noexcept
{
    moveFrom(other);
}

ValueSlot& ValueSlot::operator=(ValueSlot&& other) noexcept
{
    if (this != &other) {
        clearText();
        moveFrom(other);
    }
    return *this;
}

ValueSlot::~ValueSlot()
{
    clearText();
}

void ValueSlot::moveFrom(ValueSlot& other) noexcept
{
    m_typeIndex = other.m_typeIndex;
    m_kind = other.m_kind;
    switch (m_kind) {
    case Text:
    case Id:
    case IdRef:
    case Uri:
        new (&m_payload.text) QString(std::move(other.m_payload.text));
        other.m_payload.text.~QString();
        break;
    default:
        m_payload.integer = other.m_payload.integer;
        break;
    }
    other.m_kind = Object;
    other.m_payload.object = nullptr;
}

void ValueSlot::clearText()
{
    switch (m_kind) {
    case Text:
    case Id:
    case IdRef:
    case Uri:
        m_payload.text.~QString();
        m_kind = Object;
        m_payload.object = nullptr;
        break;
    default:
        break;
    }
}

bool ValueSlot::holdsPlainly(const PropertyType& type, const QVariant& value)
{
    switch (type.getDataType()) {
    case DataTypeString:
    case DataTypeID:
    case DataTypeIDREF:
    case DataTypeAnyURI:
    case DataTypeBoolean:
        return true;
    case DataTypeLong:
    case DataTypeInt:
    case DataTypeDouble:
    case DataTypeFloat:
        return isPlainNumber(value);
    default:
        return false;
    }
}

ValueSlot ValueSlot::plain(int typeIndex, PropertyType* type, const QVariant& value)
{
    // plainDecoded takes the field of the type's datatype; a float has none of its own.
    Decoded decoded;
    switch (type->getDataType()) {
    case DataTypeFloat: {
        ValueSlot slot;
        slot.m_typeIndex = typeIndex;
        slot.m_kind = Float;
        slot.m_payload.real = basic::plainFloat(value);
        type->attachValue();
        return slot;
    }
    case DataTypeBoolean:
        decoded.flag = value.toBool();
        break;
    case DataTypeLong:
        decoded.integer = basic::plainLong(value);
        break;
    case DataTypeInt:
        decoded.whole = basic::plainInteger(value);
        break;
    case DataTypeDouble:
        decoded.number = basic::plainNumber(value);
        break;
    default:
        decoded.text = value.toString();
        break;
    }
    return plainDecoded(typeIndex, type, std::move(decoded));
}

QVariant ValueSlot::Decoded::toVariant() const
{
    switch (kind) {
    case Text:
        return QVariant(text);
    case Flag:
        return QVariant(flag);
    case Int:
        return QVariant(whole);
    case Long:
        return QVariant(integer);
    case Double:
        return QVariant(number);
    case None:
        break;
    }
    return QVariant();
}

bool ValueSlot::holdsDecoded(const PropertyType& type, const Decoded& value)
{
    switch (type.getDataType()) {
    case DataTypeString:
    case DataTypeID:
    case DataTypeIDREF:
    case DataTypeAnyURI:
        return value.kind == Decoded::Text;
    case DataTypeBoolean:
        return value.kind == Decoded::Flag;
    case DataTypeInt:
        return value.kind == Decoded::Int;
    case DataTypeLong:
        return value.kind == Decoded::Long;
    case DataTypeDouble:
        return value.kind == Decoded::Double;
    default:
        return false;
    }
}

ValueSlot ValueSlot::plainDecoded(int typeIndex, PropertyType* type, Decoded&& value)
{
    ValueSlot slot;
    slot.m_typeIndex = typeIndex;
    const auto text = [&slot, &value](Kind kind) {
        new (&slot.m_payload.text) QString(std::move(value.text));
        slot.m_kind = kind;
    };
    switch (type->getDataType()) {
    case DataTypeString:
        text(Text);
        break;
    case DataTypeID:
        text(Id);
        break;
    case DataTypeIDREF:
        text(IdRef);
        break;
    case DataTypeAnyURI:
        text(Uri);
        break;
    case DataTypeBoolean:
        slot.m_kind = Flag;
        slot.m_payload.flag = value.flag;
        break;
    case DataTypeLong:
        slot.m_kind = Long;
        slot.m_payload.integer = value.integer;
        break;
    case DataTypeInt:
        slot.m_kind = Int;
        slot.m_payload.whole = value.whole;
        break;
    case DataTypeDouble:
        slot.m_kind = Double;
        slot.m_payload.number = value.number;
        break;
    default:
        return slot;
    }
    type->attachValue();
    return slot;
}

IProperty* ValueSlot::object(PropertyType* type)
{
    if (m_kind == Object)
        return m_payload.object;
    IProperty* made = nullptr;
    switch (m_kind) {
    case Text:
        made = new PropertyString(m_payload.text, type);
        break;
    case Id:
        made = new PropertyID(m_payload.text, type);
        break;
    case IdRef:
        made = new PropertyIDREF(m_payload.text, type);
        break;
    case Uri:
        made = new PropertyURI(m_payload.text, type);
        break;
    case Long:
        made = new PropertyLong(m_payload.integer, type);
        break;
    case Int:
        made = new PropertyInt(m_payload.whole, type);
        break;
    case Double:
        made = new PropertyDouble(m_payload.number, type);
        break;
    case Float:
        made = new PropertyFloat(m_payload.real, type);
        break;
    case Flag:
        made = new PropertyBool(m_payload.flag, type);
        break;
    case Object:
        break;
    }
    // The object counts on the type from now on, in place of the plain value.
    type->detachValue();
    clearText();
    m_kind = Object;
    m_payload.object = made;
    return made;
}

QString* ValueSlot::plainText()
{
    switch (m_kind) {
    case Text:
    case Id:
    case IdRef:
    case Uri:
        return &m_payload.text;
    default:
        return nullptr;
    }
}

QVariant ValueSlot::value() const
{
    switch (m_kind) {
    case Object:
        return m_payload.object ? m_payload.object->getValue() : QVariant();
    case Text:
    case Id:
    case IdRef:
    case Uri:
        return m_payload.text;
    case Long:
        return QVariant::fromValue(m_payload.integer);
    case Int:
        return QVariant::fromValue(m_payload.whole);
    case Double:
        return QVariant::fromValue(m_payload.number);
    case Float:
        return QVariant::fromValue(m_payload.real);
    case Flag:
        return QVariant::fromValue(m_payload.flag);
    }
    return QVariant();
}

IProperty* ValueSlot::take(PropertyType* type)
{
    IProperty* taken = object(type);
    m_payload.object = nullptr;
    return taken;
}

void ValueSlot::release(PropertyType* type)
{
    if (m_kind == Object) {
        delete m_payload.object;
        m_payload.object = nullptr;
        return;
    }
    clearText();
    type->detachValue();
}

} // namespace model
