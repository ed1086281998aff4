#pragma once

#include <QString>
#include <QVariant>

namespace model {

class IProperty;
class PropertyType;

// One stored value of an object under its property-type index: either a value object, or, for
// a plain value of a text, number or flag type, the value itself in 16 bytes without an
// object. A plain value counts on its type like a value object and becomes one (its
// object()) when something asks for it as such; from then on the slot holds that object.
// The slot owns neither: release() gives back what it holds, with the type the slot's
// owner keeps for its index.
class ValueSlot
{
public:
    ValueSlot(int typeIndex, IProperty* object);
    ValueSlot(ValueSlot&& other) noexcept;
    ValueSlot& operator=(ValueSlot&& other) noexcept;
    ValueSlot(const ValueSlot&) = delete;
    ValueSlot& operator=(const ValueSlot&) = delete;
    ~ValueSlot();

    // Whether the type takes plain values of the variant's kind: texts, flags and numbers
    // (a numeric type only from a number, since a text may spell a formula).
    static bool holdsPlainly(const PropertyType& type, const QVariant& value);
    // The plain value that type->createProperty(value) would make, counted on the type; only
    // where holdsPlainly.
    static ValueSlot plain(int typeIndex, PropertyType* type, const QVariant& value);

    // A text, flag or number as a reader decoded it from its file, without a variant.
    struct Decoded
    {
        enum Kind : quint8 { None, Text, Flag, Int, Long, Double };
        Kind kind = None;
        QString text;
        bool flag = false;
        qint32 whole = 0;
        qint64 integer = 0;
        double number = 0.0;

        // The variant of the value; invalid for None.
        QVariant toVariant() const;
    };
    // Whether plain() takes the decoded value as it stands: a text for a textual type, a flag
    // for a flag type, a number of the numeric type's own kind.
    static bool holdsDecoded(const PropertyType& type, const Decoded& value);
    // What plain(typeIndex, type, value.toVariant()) makes; only where holdsDecoded.
    static ValueSlot plainDecoded(int typeIndex, PropertyType* type, Decoded&& value);

    int typeIndex() const { return m_typeIndex; }
    bool isPlain() const { return m_kind != Object; }
    // The value object; made on the type the first time for a plain value.
    IProperty* object(PropertyType* type);
    // The text of a plain text value, which may be replaced by an equal one; null otherwise.
    QString* plainText();
    // What the value object's getValue() gives, without making the object.
    QVariant value() const;
    // Hands the value object over (making it for a plain value); the slot holds nothing then.
    IProperty* take(PropertyType* type);
    // Deletes the value object, or uncounts a plain value on its type; the slot holds nothing.
    void release(PropertyType* type);

private:
    enum Kind : quint8 { Object, Text, Id, IdRef, Uri, Long, Int, Double, Float, Flag };

    ValueSlot() = default;
    void moveFrom(ValueSlot& other) noexcept;
    void clearText();

    int m_typeIndex = -1;
    Kind m_kind = Object;
    union Payload {
        Payload()
            : object(nullptr)
        {
        }
        ~Payload() { }
        IProperty* object;
        qint64 integer;
        int whole;
        double number;
        float real;
        bool flag;
        QString text;
    } m_payload;
};

} // namespace model
