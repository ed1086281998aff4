#pragma once

#include "ui_redlinesettingswidget.h"

#include <xqtglData/redliningitems.h>

#include <QPointer>
#include <QWidget>

namespace xqtgl {
class xQGLView;
class xQGLWidget;
} // namespace xqtgl

// The popup in which the user picks how new redlining marks are drawn: the drawing mode
// (rectangle, ellipse, line, arrow, freehand, erase; never text), the pen colour and width and
// the fill. Every change of choice is kept in settings, handed at once to the view's redlining
// mode when that mode is active (with the view's cursor) and announced by settingsChanged,
// whatever the mode. Without a view nothing changes. The header row undoes, redoes and clears
// the marks of the view's redlining viewpoint.
//
// The view is not owned; the panel forgets it when it goes.
class RedLineSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RedLineSettingsWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Stores the view and, when it has a viewpoint model, follows the model's viewpoint
    // changes to enable undo and redo.
    void setGLWidget(xqtgl::xQGLWidget* view);
    // Red pen of width 5, no fill, freehand at first.
    const xqtgl::RedliningSettings& getSettings() const { return m_settings; }

    Ui::RedLineSettingsWidget ui;

public slots:
    // Reads the buttons and the width list into the settings (see the class comment).
    void changeSettings();
    // Each acts on the view's redlining viewpoint, if any, then repaints the view, stores the
    // view into that viewpoint without its full image and refreshes the viewpoint lists.
    void onUndoClicked();
    void onRedoClicked();
    // Also disables undo and redo.
    void onClearRedliningClicked();
    // For the view's redlining viewpoint: undo is enabled exactly when it has an item to
    // remove, redo exactly when it has one to put back.
    void onViewpointChanged(xqtgl::xQGLView* viewpoint);

signals:
    void settingsChanged(xqtgl::RedliningSettings settings);

protected:
    // As a popup, a press outside closes the panel; one over the view also goes on to the
    // view, so that the stroke it begins is drawn with the pen just chosen.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The view's redlining viewpoint when drawing goes into it (not a saved viewpoint brought
    // back); null otherwise.
    xqtgl::xQGLView* redliningViewpoint() const;
    // Repaints the view and refreshes the viewpoint's pictures and the lists.
    void refreshViewpoint(xqtgl::xQGLView* viewpoint);

    xqtgl::RedliningSettings m_settings;
    QPointer<xqtgl::xQGLWidget> m_view;
};

Q_DECLARE_METATYPE(xqtgl::RedliningSettings)
