/*
 * Copies the options and passes each setter's value to one private set, which stores and announces
 * it.
 */
#include "overlaypainteroptions.h"

namespace xqtgl {

OverlayPainterOptions::OverlayPainterOptions() = default;

// QObject cannot be copied, so the base starts fresh, without the source's parent or connections.
OverlayPainterOptions::OverlayPainterOptions(const OverlayPainterOptions& other)
    : QObject()
    , m_maxItems(other.m_maxItems)
    , m_borderWidthSelected(other.m_borderWidthSelected)
    , m_widthThumbs(other.m_widthThumbs)
{
}

void OverlayPainterOptions::setMaxItems(int count)
{
    set(m_maxItems, count);
}

void OverlayPainterOptions::setBorderWidthSelected(int width)
{
    set(m_borderWidthSelected, width);
}

void OverlayPainterOptions::setWidthThumbs(int width)
{
    set(m_widthThumbs, width);
}

void OverlayPainterOptions::set(int& member, int value)
{
    // An equal value stays silent.
    if (member == value)
        return;
    member = value;
    emit changed(this);
}

} // namespace xqtgl
