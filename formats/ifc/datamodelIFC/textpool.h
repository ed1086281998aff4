#pragma once

#include <QSet>
#include <QString>
#include <QVariant>

namespace datamodelIFC {

// Hands out one shared copy per distinct text, so that the many equal values of an import
// (labels, type names, property values) keep their characters once. A text longer than
// MaxLength comes back as given: long texts seldom repeat, and the pool would only grow.
class TextPool
{
public:
    static constexpr int MaxLength = 64;

    // The pool's copy of an equal text, which the first such text becomes (without spare
    // capacity).
    QString shared(const QString& text);
    // A variant that holds a text gets the shared copy; any other variant comes back as given.
    QVariant shared(const QVariant& value);
    int size() const { return m_texts.size(); }
    // Forgets the texts; those handed out stay valid.
    void clear() { m_texts.clear(); }

private:
    QSet<QString> m_texts;
};

} // namespace datamodelIFC
