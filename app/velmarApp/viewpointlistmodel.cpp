/*
 * Presents the project's viewpoints as a one-column list for the QML page, and supplies their
 * preview pictures and an HTML description. Rows are read from the viewpoint model on request, so
 * no copy has to be kept in step; its signals are turned into resets or row changes of this list.
 * m_revision ties the list to ImageProvider: it grows before a change is announced and is part of
 * the preview address, so the page sees a new address and asks for the picture again.
 */
#include "viewpointlistmodel.h"

#include <viewpoints/viewpointmodel.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <xqtglData/viewpointstatus.h>

#include <basic/displaydates.h>
#include <basic/filenumbers.h>

#include <QRegularExpression>

#include <algorithm>

namespace {

const int PreviewHeight = 100;

} // namespace

ViewpointListModel::ViewpointListModel() = default;

void ViewpointListModel::setViewpointModel(xqtgl::xQGLViewModel* viewpointModel)
{
    // Without this, the previous model would go on resetting this list, and setting the same model
    // twice would double the connections.
    if (m_viewpointModel)
        disconnect(m_viewpointModel, nullptr, this, nullptr);
    beginResetModel();
    m_viewpointModel = viewpointModel;
    endResetModel();
    if (!viewpointModel)
        return;
    // Structural changes all end in a full reset, which needs no translation of row ranges.
    connect(viewpointModel, &QAbstractItemModel::modelReset, this, &ViewpointListModel::modelReset);
    connect(
        viewpointModel, &QAbstractItemModel::rowsInserted, this, &ViewpointListModel::modelReset);
    connect(
        viewpointModel, &QAbstractItemModel::rowsRemoved, this, &ViewpointListModel::modelReset);
    connect(viewpointModel, &QAbstractItemModel::rowsMoved, this, &ViewpointListModel::modelReset);
    connect(
        viewpointModel, &QAbstractItemModel::layoutChanged, this, &ViewpointListModel::modelReset);
    connect(viewpointModel, &QAbstractItemModel::dataChanged, this,
        &ViewpointListModel::viewpointRowsChanged);
    connect(viewpointModel, &xqtgl::xQGLViewModel::viewpointChanged, this,
        &ViewpointListModel::viewpointChanged);
}

void ViewpointListModel::viewpointRowsChanged(
    const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const int count = rowCount();
    if (count == 0)
        return;
    // The table model announces a change of everything with invalid indices.
    const int first = topLeft.isValid() ? std::max(0, topLeft.row()) : 0;
    // Clamped to the rows that exist: with 5 rows, a change of rows 3 to 9 is announced as 3 to 4,
    // and one with invalid indices as 0 to 4.
    const int last = bottomRight.isValid() ? std::min(count - 1, bottomRight.row()) : count - 1;
    if (first > last)
        return;
    // Raised before the signal, because a view may read the preview address while the signal is
    // being delivered.
    ++m_revision;
    emit dataChanged(index(first), index(last));
}

void ViewpointListModel::viewpointChanged(xqtgl::xQGLView* viewpoint)
{
    // indexOf gives -1 for a viewpoint the model does not hold, and the change is then ignored.
    const int row = m_viewpointModel ? m_viewpointModel->getViewpoints().indexOf(viewpoint) : -1;
    if (row < 0 || row >= rowCount())
        return;
    ++m_revision;
    emit dataChanged(index(row), index(row));
}

void ViewpointListModel::setView(xqtgl::xQGLWidget* view)
{
    m_view = view;
}

int ViewpointListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: an item has no children, so a valid parent has no rows.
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
    if (role == PreviewRole)
        return QStringLiteral("image://vp/%1/%2").arg(index.row()).arg(m_revision);
    return QVariant();
}

QHash<int, QByteArray> ViewpointListModel::roleNames() const
{
    return {{NameRole, "vpName"}, {CommentRole, "vpComment"}, {PreviewRole, "vpPreview"}};
}

xqtgl::xQGLView* ViewpointListModel::viewpoint(int row) const
{
    // The bounds are tested against the viewpoints themselves, as the row may come from the page
    // or from a current index that outlived its viewpoint.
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
}

// Also the slot for the viewpoint model's structural signals. The current index is left alone, so
// after rows have moved it may stand for another viewpoint.
void ViewpointListModel::modelReset()
{
    beginResetModel();
    ++m_revision;
    endResetModel();
}

void ViewpointListModel::showViewpoint(int row)
{
    xqtgl::xQGLView* shown = m_view ? viewpoint(row) : nullptr;
    if (!shown) {
        m_currentIndex = -1;
        emit currentViewpointChanged(-1);
        return;
    }
    // Set before the view is activated and the signal is sent, so that code reacting to either
    // reads the new row from currentIndex.
    m_currentIndex = row;
    m_view->activateViewpoint(shown);
    emit currentViewpointChanged(row);
}

QString ViewpointListModel::details(int row) const
{
    const xqtgl::xQGLView* view = viewpoint(row);
    if (!view)
        return QString();
    const auto when = [](const QDateTime& time) { return basic::displayDateTime(time); };
    QString html = QStringLiteral("<p><b>%1</b>").arg(view->name.toHtmlEscaped());
    // Blank parts are dropped before joining, so a missing author leaves the date without a
    // leading comma.
    const QString by = QStringList({view->createdBy, when(view->created)})
                           .filter(QRegularExpression(QStringLiteral("\\S")))
                           .join(QStringLiteral(", "));
    if (!by.isEmpty())
        html += QStringLiteral("<br/><small>%1</small>").arg(by.toHtmlEscaped());
    html += QStringLiteral("</p>");
    if (!view->getAnnotation().trimmed().isEmpty()) {
        // Escaping comes before the line breaks are put in; the other way round, the "<br/>" tags
        // would be escaped and appear as text.
        html += QStringLiteral("<p>%1</p>")
                    .arg(view->getAnnotation().toHtmlEscaped().replace(
                        QLatin1Char('\n'), QStringLiteral("<br/>")));
    }
    const xqtgl::ViewpointData* data = view->getViewpointData();
    if (data && !data->statuses.isEmpty()) {
        html += QStringLiteral("<p><b>%1</b></p>").arg(tr("Comments").toHtmlEscaped());
        for (const xqtgl::ViewpointStatus* status : data->statuses) {
            QStringList head;
            for (const QString& part :
                {status->assignedBy, when(status->assigned), status->verbalStatus}) {
                if (!part.trimmed().isEmpty())
                    head.append(part);
            }
            if (!status->assignedTo.isEmpty())
                head.append(tr("assigned to %1").arg(status->assignedTo));
            // Both texts go into one arg call, which replaces the two places in a single pass.
            // With chained calls, a "%2" typed in the first text would be replaced by the comment.
            html += QStringLiteral("<p><small>%1</small><br/>%2</p>")
                        .arg(head.join(QStringLiteral(" \u00b7 ")).toHtmlEscaped(),
                            status->comment.toHtmlEscaped().replace(
                                QLatin1Char('\n'), QStringLiteral("<br/>")));
        }
    }
    // The cast gives null for a view model of another kind, which cannot look up elements; the
    // warning is then left out.
    auto* project = dynamic_cast<velmarCore::ViewPointModel*>(m_viewpointModel);
    if (data && project) {
        // A set, so an object both visible and selected counts once. With visible {a, b}, selected
        // {b, c} and c not found, 1 of 3 is missing. If unresolved holds c and d and d is not
        // found either, c is skipped and d raises both numbers, giving 2 of 4.
        QSet<QString> named = data->visible;
        named.unite(data->selected);
        int missing = 0;
        for (const QString& id : qAsConst(named))
            missing += project->findElement(id) ? 0 : 1;
        // What a received viewpoint named and the project did not have on reading: with the
        // others hidden by default, such a viewpoint shows nothing of the model.
        for (const QString& id : data->unresolved) {
            // An object found by now is left out of both numbers.
            if (!named.contains(id) && !project->findElement(id)) {
                named.insert(id);
                ++missing;
            }
        }
        if (missing > 0) {
            html += QStringLiteral("<p><font color=\"#b00000\">%1</font></p>")
                        .arg(tr("%1 of the %2 objects this viewpoint names are not in the "
                                "project.")
                                 .arg(missing)
                                 .arg(named.size())
                                 .toHtmlEscaped());
        }
    }
    return html;
}

// The list is read on each request, so it has to outlive the provider.
ImageProvider::ImageProvider(const ViewpointListModel* list)
    : QQuickImageProvider(QQuickImageProvider::Pixmap)
    , m_list(list)
{
}

QPixmap ImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize)
{
    Q_UNUSED(requestedSize)
    const xqtgl::xQGLView* view
        = m_list->viewpoint(basic::plainInteger(id.section(QLatin1Char('/'), 0, 0)));
    QPixmap preview;
    if (view && !view->getPreview().isNull())
        preview = view->getPreview().scaledToHeight(PreviewHeight, Qt::FastTransformation);
    // An entry without a picture, or one the list view asks for while it drops a row
    // (index -1), shows an empty square: a null picture would be reported as a failure.
    if (preview.isNull()) {
        preview = QPixmap(PreviewHeight, PreviewHeight);
        preview.fill(Qt::transparent);
    }
    // Qt may pass a null pointer here when it does not need the size.
    if (size)
        *size = preview.size();
    return preview;
}
