#pragma once

#include <model/idmapping.h>

#include <QString>
#include <QXmlStreamReader>

namespace model {

// Small tests and reads shared by the streaming readers of the model files.

inline bool isStartOf(const QXmlStreamReader& reader, const QString& name)
{
    return reader.isStartElement() && reader.name() == name;
}

inline bool isEndOf(const QXmlStreamReader& reader, const QString& name)
{
    return reader.isEndElement() && reader.name() == name;
}

// The attribute's text; a missing attribute gives the empty text.
inline QString attributeText(const QXmlStreamReader& reader, const QString& name)
{
    return reader.attributes().value(name).toString();
}

// The identifier an identifier attribute stands for, passed through the file's mapping.
inline QString mappedAttribute(
    const QXmlStreamReader& reader, const QString& name, const IdMapping& mapping)
{
    return mapId(mapping, attributeText(reader, name));
}

// The identifier of a model's root that a file names by `text`: empty for an empty text (the
// model then derives it from its own identifier), else as takeObjectId.
inline QString takeRootId(
    IdMapping& mapping, const QString& text, const QString& suffix = QString())
{
    return text.isEmpty() ? QString() : takeObjectId(mapping, text, nullptr, suffix);
}

} // namespace model
