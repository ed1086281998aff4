/*
 * Supplies the overlay's default answers to clicks, which leave them to the view's own picking,
 * and the identity of the 3D painters: an identifier created once at construction and a name that
 * can be replaced.
 */
#include "xqglpainter.h"

#include <basic/identifiers.h>

namespace xqtgl {

IPainter::~IPainter() = default;

int IPainter::clickAt(int& result, int, int, int, int, int, bool, bool)
{
    result = 1;
    return 0;
}

int IPainter::secondaryClickAt(int& result, int, int)
{
    result = 1;
    return 0;
}

xQGLPainter::xQGLPainter()
    : m_id(basic::createId())
    , m_name(QStringLiteral("xQGLPainter"))
{
}

xQGLPainter::~xQGLPainter() = default;

const QString& xQGLPainter::getID() const
{
    return m_id;
}

const QString& xQGLPainter::getName() const
{
    return m_name;
}

void xQGLPainter::setName(const QString& name)
{
    m_name = name;
}

int xQGLPainter::getType() const
{
    return 1;
}

} // namespace xqtgl
