/*
 * Builds the connection window in code and feeds it from the basic::IProgress calls. The
 * constructor creates the widgets through setupUi, and from then on message and setBusy write
 * straight to the label and the bar. Both then process pending events, so the window is repainted
 * even while the caller keeps the GUI thread occupied.
 */
#include "connectwidget.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace domainActivitiesGui {

void ConnectWidgetForm::setupUi(QWidget* widget)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("ConnectWidget"));
    widget->resize(299, 145);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    frameProgress = new QFrame(widget);
    frameProgress->setObjectName(QStringLiteral("frameProgress"));
    frameProgress->setStyleSheet(QStringLiteral("QFrame\n{\nbackground: white;\nborder: none;\n}"));
    auto* progressLayout = new QVBoxLayout(frameProgress);
    labelConnect = new QLabel(frameProgress);
    labelConnect->setObjectName(QStringLiteral("labelConnect"));
    QFont font = labelConnect->font();
    font.setPointSize(12);
    labelConnect->setFont(font);
    labelConnect->setMinimumHeight(48);
    labelConnect->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progressLayout->addWidget(labelConnect);
    progressBar = new QProgressBar(frameProgress);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // Minimum and maximum both 0 put a QProgressBar into its busy animation, so the window starts
    // busy before setBusy is ever called.
    progressBar->setRange(0, 0);
    progressBar->setTextVisible(false);
    progressLayout->addWidget(progressBar);
    labelProgressMessage = new QLabel(frameProgress);
    labelProgressMessage->setObjectName(QStringLiteral("labelProgressMessage"));
    progressLayout->addWidget(labelProgressMessage);
    layout->addWidget(frameProgress);

    frameClose = new QFrame(widget);
    frameClose->setObjectName(QStringLiteral("frameClose"));
    auto* closeLayout = new QHBoxLayout(frameClose);
    closeLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButtonClose = new QPushButton(frameClose);
    pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    closeLayout->addWidget(pushButtonClose);
    layout->addWidget(frameClose);

    // Must come last, because retranslateUi dereferences the labels and the button created above.
    retranslateUi(widget);
}

void ConnectWidgetForm::retranslateUi(QWidget* widget)
{
    const auto tr
        = [](const char* text) { return QCoreApplication::translate("ConnectWidget", text); };
    widget->setWindowTitle(tr("Connecting ..."));
    labelConnect->setText(tr("Connecting ..."));
    labelProgressMessage->setText(tr("..."));
    pushButtonClose->setText(tr("Close"));
}

ConnectWidget::ConnectWidget(QWidget* parent)
    : QWidget(parent)
    , m_ui(new ConnectWidgetForm)
{
    m_ui->setupUi(this);
    connect(m_ui->pushButtonClose, &QPushButton::clicked, this, &QWidget::close);
}

ConnectWidget::~ConnectWidget() = default;

void ConnectWidget::setProgress(double)
{
}

void ConnectWidget::message(const QString& text)
{
    m_ui->labelProgressMessage->setText(text);
    // Shows the text at once although the caller has not returned to the event loop. Other
    // handlers, such as the one for the Close button, can run inside this call.
    QCoreApplication::processEvents();
}

void ConnectWidget::error(const QString&)
{
}

void ConnectWidget::setBusy(bool busy)
{
    // With the minimum at 0, a maximum of 0 gives the busy animation, while 100 gives an ordinary
    // bar, which the next line leaves empty.
    m_ui->progressBar->setMaximum(busy ? 0 : 100);
    m_ui->progressBar->setValue(0);
    QCoreApplication::processEvents();
}

} // namespace domainActivitiesGui
