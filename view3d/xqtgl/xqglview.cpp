#include "xqglview.h"

#include "xqglwidget.h"

#include <xqtglData/redliningitems.h>

#include <QPainter>

namespace xqtgl {

namespace {

const QLatin1String homeName("home");

} // namespace

xQGLView::xQGLView(const QString& id, const QString& createdBy, const QDateTime& created)
    : id(id)
    , createdBy(createdBy)
    , created(created)
{
}

xQGLView::~xQGLView()
{
    clearRedliningItems();
}

xQGLView& xQGLView::operator=(const xQGLView& other)
{
    if (&other == this)
        return *this;
    id = other.id;
    name = other.name;
    camera = other.camera;
    sw = other.sw;
    sh = other.sh;
    createdBy = other.createdBy;
    created = other.created;
    return *this;
}

void xQGLView::setName(const QString& newName)
{
    if (newName == name)
        return;
    name = newName;
    if (name.toLower() == homeName)
        clearRedliningItems();
}

void xQGLView::setCamera(const xQGLCamera& newCamera)
{
    if (newCamera != camera)
        camera = newCamera;
}

void xQGLView::addRedliningItem(RedliningItem* item)
{
    redliningItems.append(item);
}

void xQGLView::clearRedliningItems()
{
    qDeleteAll(redliningItems);
    redliningItems.clear();
}

void xQGLView::paint(xQGLWidget* widget, QPainter* painter)
{
    const int w = widget->width();
    const int h = widget->height();
    if (w < 1 || h < 1)
        return;
    if (sw < 1)
        sw = w;
    if (sh < 1)
        sh = h;
    painter->save();
    const double s = double(h) / sh;
    painter->scale(s, s);
    painter->translate((w - sw * s) / (s * 2.0), 0.0);
    for (const RedliningItem* item : qAsConst(redliningItems))
        item->paint(painter);
    painter->restore();
}

} // namespace xqtgl
