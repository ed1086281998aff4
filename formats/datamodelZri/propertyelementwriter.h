#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

namespace model {
class IProperty;
class IdIndexMapper;
class PropertyType;
} // namespace model

namespace datamodelZri {

class XmlBytesWriter;

// Writes "property" elements of the per-property form into an XmlBytesWriter, in the bytes
// that model::writeProperty gives through a stream writer. A value is taken apart first, on
// the thread of its provider (whose value may not outlive the next question): its text and
// the number of its type, whose attributes (name, datatype, unit, IFC type) are formatted once.
// Values taken apart can then be written on several threads at once.
class PropertyElementWriter
{
public:
    struct Value
    {
        int type = 0;
        QString text;
    };

    explicit PropertyElementWriter(const model::IdIndexMapper& mapper);

    Value take(const model::IProperty& value);
    // refId: the object's "refID" text as the element carries it.
    void write(XmlBytesWriter& writer, const Value& value, const QString& refId) const;

private:
    struct TypeAttributes
    {
        QByteArray attributes;
        // Multi-part values ("zri" names of other types than text) go into one "val" each.
        bool multiPart = false;
        // Identifier values are written with the document's numbers for them.
        bool identifiers = false;
    };

    const model::IdIndexMapper& m_mapper;
    QHash<const model::PropertyType*, int> m_numbers;
    QVector<TypeAttributes> m_types;
};

} // namespace datamodelZri
