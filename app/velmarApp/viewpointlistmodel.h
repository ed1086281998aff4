#pragma once

#include <QAbstractListModel>
#include <QQuickImageProvider>

namespace xqtgl {
class xQGLView;
class xQGLViewModel;
class xQGLWidget;
} // namespace xqtgl

// The list behind the viewpoint page: row r is the viewpoint at position r of the project's
// viewpoint model. Neither the viewpoint model nor the 3D view is owned; both are set by the
// owner. The list follows the viewpoint model: it resets whenever rows come, go or move there,
// and a changed viewpoint (renamed, or saved anew with a new picture) changes its row.
class ViewpointListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles {
        NameRole = 33,
        // The whole annotation, the part after "-----" included.
        CommentRole = 34,
        // The preview's address for the page, "image://vp/<row>/<revision>": the revision
        // changes with every change of the list, so that the page asks for a new picture.
        PreviewRole = 36
    };

    ViewpointListModel();

    void setViewpointModel(xqtgl::xQGLViewModel* viewpointModel);
    xqtgl::xQGLViewModel* viewpointModel() const { return m_viewpointModel; }
    void setView(xqtgl::xQGLWidget* view);
    // The row last shown; -1 for none.
    int currentIndex() const { return m_currentIndex; }

    // The viewpoint model's rows; 0 without one.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // An invalid variant for a row outside the viewpoints, any other role, or without a
    // viewpoint model.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The viewpoint of a row; null outside the list or without a viewpoint model.
    xqtgl::xQGLView* viewpoint(int row) const;

    // Removes the current viewpoint from the viewpoint model (which deletes it; the list
    // resets with the model); nothing without a current viewpoint. The current index stays, so it
    // stands for the viewpoint that followed, or for none after the last one.
    void deleteCurrentViewpoint();

    // What the viewpoint of the row says beside its picture, as HTML: its author and date,
    // its description, the comments of its topic with their authors, dates and statuses, and
    // a warning when objects it names are not in the project. Empty outside the list.
    QString details(int row) const;

signals:
    // Another row became current (-1 for none).
    void currentViewpointChanged(int row);

public slots:
    void modelReset();
    // Makes the row current and shows its viewpoint in the 3D view. A negative row, a row
    // past the viewpoints, or a missing view or viewpoint model leaves no row current and
    // shows nothing.
    void showViewpoint(int row);

private:
    void viewpointRowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void viewpointChanged(xqtgl::xQGLView* viewpoint);

    xqtgl::xQGLViewModel* m_viewpointModel = nullptr;
    xqtgl::xQGLWidget* m_view = nullptr;
    int m_currentIndex = -1;
    int m_revision = 0;
};

// The preview pictures of the viewpoint page, asked for as "image://vp/<row>", optionally
// followed by "/" and a revision that only tells the page's picture cache apart. The row is read
// as a decimal number, a text that is none reading as row 0; a row outside the list or a
// viewpoint without a picture gives a transparent square of 100 pixels. A preview is scaled to
// 100 pixels high, unsmoothed.
class ImageProvider : public QQuickImageProvider
{
public:
    // The list is not owned.
    explicit ImageProvider(const ViewpointListModel* list);

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

private:
    const ViewpointListModel* m_list;
};
