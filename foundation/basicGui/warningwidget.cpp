/*
 * Fills a generated dialog form with the caller's text and turns its two buttons into the results
 * Accepted and Rejected.
 */
#include "warningwidget.h"

#include "ui_warningwidget.h"

namespace basicGui {

WarningWidget::WarningWidget(QWidget* parent, const QString& text, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_ui(std::make_unique<Ui::WarningWidget>())
{
    m_ui->setupUi(this);
    m_ui->labelText->setText(text);
    connect(m_ui->pushButtonAccept, &QPushButton::clicked, this, &WarningWidget::onYesClicked);
    connect(m_ui->pushButtonReject, &QPushButton::clicked, this, &WarningWidget::onCancelClicked);
}

// Defined here, where Ui::WarningWidget is complete, because the unique_ptr needs that to delete
// it.
WarningWidget::~WarningWidget() = default;

void WarningWidget::onYesClicked()
{
    accept();
}

void WarningWidget::onCancelClicked()
{
    reject();
}

} // namespace basicGui
