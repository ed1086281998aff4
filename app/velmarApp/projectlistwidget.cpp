/*
 * Loads the QML project list into the form's view and gives it the model.
 */
#include "projectlistwidget.h"

#include "projectlistmodel.h"
#include "theme.h"

#include <QQmlContext>

ProjectListWidget::ProjectListWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
}

void ProjectListWidget::setModel(ProjectListModel* model)
{
    // Set before the source, so that the page finds the name while loading.
    ui.declarativeView->rootContext()->setContextProperty(
        QStringLiteral("projectListModel"), model);
    ui.declarativeView->setSource(QUrl(projectListQmlUrl()));
}
