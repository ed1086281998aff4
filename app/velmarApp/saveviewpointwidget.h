#pragma once

#include "ui_saveviewpointwidget.h"

#include <QPointer>
#include <QWidget>

// The panel that asks for the name of a new viewpoint. "SAVE" hides the panel, then hands the
// text of "lineEditVpName" (empty text included) to the owner's slot
// saveViewpointByName(QString), which validates it; "CANCEL" only hides the panel. The panel
// keeps its last text between showings.
class SaveViewpointWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SaveViewpointWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    Ui::SaveViewpointWidget ui;
    // The main window that creates the viewpoint; not owned, set after construction. Without
    // one (or once it is gone) the name goes nowhere.
    QPointer<QObject> owner;

public slots:
    void saveViewpoint();
};
