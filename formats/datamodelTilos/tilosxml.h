#pragma once

#include <QXmlStreamReader>

namespace datamodelTilos {

// Whether the reader stands on the end or the start of the element of that name.
inline bool isEnd(const QXmlStreamReader& reader, const char* name)
{
    return reader.isEndElement() && reader.qualifiedName() == QLatin1String(name);
}

inline bool isStart(const QXmlStreamReader& reader, const char* name)
{
    return reader.isStartElement() && reader.qualifiedName() == QLatin1String(name);
}

} // namespace datamodelTilos
