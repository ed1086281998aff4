#include "viewpointslistwidget.h"

#include "theme.h"

#include <QQmlEngine>
#include <QQuickImageProvider>

ViewpointsListWidget::ViewpointsListWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    ui.frameMenu->setStyleSheet(whiteFrameStyle() + themeControlStyle(false));
}

void ViewpointsListWidget::setImageProvider(QQuickImageProvider* provider)
{
    ui.declarativeView->engine()->addImageProvider(QStringLiteral("vp"), provider);
}
