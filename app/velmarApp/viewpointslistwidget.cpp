/*
 * Lays out the viewpoint page, with the QML list in grid row 0 and the details text in row 2. The
 * list is built by view() on demand, while the details browser exists from the start but stays
 * hidden until setDetails gets some text.
 */
#include "viewpointslistwidget.h"

#include "theme.h"

#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWidget>
#include <QTextBrowser>

ViewpointsListWidget::ViewpointsListWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    ui.frameMenu->setStyleSheet(whiteFrameStyle() + themeControlStyle(false));
    m_details = new QTextBrowser(this);
    m_details->setObjectName(QStringLiteral("viewpointDetails"));
    // Keeps a clicked link from replacing the details with the link's target.
    m_details->setOpenLinks(false);
    m_details->hide();
    ui.gridLayout->addWidget(m_details, 2, 0);
    // With both shown, spare height is shared 3 to 2 between list and details.
    ui.gridLayout->setRowStretch(0, 3);
    ui.gridLayout->setRowStretch(2, 2);
}

QQuickWidget* ViewpointsListWidget::view()
{
    if (!m_view) {
        m_view = new QQuickWidget(this);
        m_view->setObjectName(QStringLiteral("declarativeView"));
        m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
        ui.gridLayout->addWidget(m_view, 0, 0);
    }
    return m_view;
}

void ViewpointsListWidget::setDetails(const QString& html)
{
    m_details->setHtml(html);
    m_details->setVisible(!html.isEmpty());
}

void ViewpointsListWidget::setImageProvider(QQuickImageProvider* provider)
{
    // Going through view() creates the QML view if there is none yet, so registering a provider
    // ends the saving of the late creation.
    view()->engine()->addImageProvider(QStringLiteral("vp"), provider);
}
