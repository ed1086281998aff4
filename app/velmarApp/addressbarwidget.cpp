#include "addressbarwidget.h"

#include "theme.h"

#include <QUrl>

AddressBarWidget::AddressBarWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    ui.setupUi(this);
    ui.frameURL->setStyleSheet(themeControlStyle(false) + themeFrameStyle());
    ui.frame_top->setStyleSheet(whiteFrameStyle());
    connect(ui.lineEditProjectFileName, &QLineEdit::textChanged, this,
        &AddressBarWidget::nameTheReturnButton);
    nameTheReturnButton(ui.lineEditProjectFileName->text());
}

void AddressBarWidget::nameTheReturnButton(const QString& address)
{
    // A web address that names no server (the bare "http://") leads to the window that asks
    // for the address and the folder of a download.
    const QUrl url(address);
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    const QString name = web && url.host().isEmpty() ? tr("Open a project from a web address ...")
                                                     : tr("Load Project");
    ui.toolButtonReturn->setToolTip(name);
    ui.toolButtonReturn->setAccessibleName(name);
}
