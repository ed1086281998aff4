#include "viewpointlistmodel.h"

#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

namespace {

const int PreviewHeight = 100;

} // namespace

ViewpointListModel::ViewpointListModel() = default;

void ViewpointListModel::setViewpointModel(xqtgl::xQGLViewModel* viewpointModel)
{
    m_viewpointModel = viewpointModel;
}

void ViewpointListModel::setView(xqtgl::xQGLWidget* view)
{
    m_view = view;
}

int ViewpointListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_viewpointModel)
        return 0;
    return m_viewpointModel->rowCount(QModelIndex());
}

QVariant ViewpointListModel::data(const QModelIndex& index, int role) const
{
    const xqtgl::xQGLView* view = index.isValid() ? viewpoint(index.row()) : nullptr;
    if (!view)
        return QVariant();
    if (role == NameRole)
        return view->name;
    if (role == CommentRole)
        return view->getAnnotation();
    return QVariant();
}

QHash<int, QByteArray> ViewpointListModel::roleNames() const
{
    return {{NameRole, "vpName"}, {CommentRole, "vpComment"}};
}

xqtgl::xQGLView* ViewpointListModel::viewpoint(int row) const
{
    if (!m_viewpointModel || row < 0 || row >= m_viewpointModel->getViewpoints().size())
        return nullptr;
    return m_viewpointModel->getViewpoints().at(row);
}

void ViewpointListModel::deleteCurrentViewpoint()
{
    xqtgl::xQGLView* current = viewpoint(m_currentIndex);
    if (!current)
        return;
    m_viewpointModel->removeViewpoints({current});
    modelReset();
}

void ViewpointListModel::modelReset()
{
    beginResetModel();
    endResetModel();
}

void ViewpointListModel::showViewpoint(int row)
{
    xqtgl::xQGLView* shown = m_view ? viewpoint(row) : nullptr;
    if (!shown) {
        m_currentIndex = -1;
        return;
    }
    m_currentIndex = row;
    m_view->activateViewpoint(shown);
}

ImageProvider::ImageProvider(const ViewpointListModel* list)
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
    , m_list(list)
{
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    Q_UNUSED(requestedSize)
    const xqtgl::xQGLView* view = m_list->viewpoint(id.toInt());
    QPixmap preview;
    if (view && !view->getPreview().isNull())
        preview = view->getPreview().scaledToHeight(PreviewHeight, Qt::FastTransformation);
    // An entry without a picture, or one the list view asks for while it drops a row
    // (index -1), shows an empty square: a null picture would be reported as a failure.
    if (preview.isNull()) {
        preview = QPixmap(PreviewHeight, PreviewHeight);
        preview.fill(Qt::transparent);
    }
    if (size)
        *size = preview.size();
    return preview;
}
