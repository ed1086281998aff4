/*
 * Looks each text up in a set and answers the equal copy held there, adding the text when it is
 * new. The variant overload unwraps a string and goes the same way.
 */
#include "textpool.h"

namespace datamodelIFC {

QString TextPool::shared(const QString& text)
{
    if (text.isEmpty() || text.size() > MaxLength)
        return text;
    const auto found = m_texts.constFind(text);
    if (found != m_texts.cend())
        return *found;
    // The pool holds its copy until clear, so spare capacity would stay allocated as long; only a
    // text that has some is copied.
    const QString exact
        = text.capacity() > text.size() ? QString(text.constData(), text.size()) : text;
    m_texts.insert(exact);
    return exact;
}

QVariant TextPool::shared(const QVariant& value)
{
    if (value.type() != QVariant::String)
        return value;
    return QVariant(shared(value.toString()));
}

} // namespace datamodelIFC
