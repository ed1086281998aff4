/*
 * Shows one of two help pictures from the program's Qt resources in the form's label, picked by
 * the sign of the page number.
 */
#include "helptransformationwidget.h"

#include "ui_helptransformationwidget.h"

#include <QPixmap>

namespace basicGui {

HelpTransformationWidget::HelpTransformationWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_ui(std::make_unique<Ui::HelpTransformationWidget>())
{
    m_ui->setupUi(this);
    // Has to follow setupUi, which creates the label that setPage fills.
    setPage(1);
}

HelpTransformationWidget::~HelpTransformationWidget() = default;

void HelpTransformationWidget::setPage(int page)
{
    m_ui->label->setPixmap(QPixmap(page > 0
            ? QStringLiteral(":/geometry/Resources/geometry/ImportTransform-05_500x345.png")
            : QStringLiteral(":/geometry/Resources/geometry/ImportTransform-04_500x345.png")));
}

} // namespace basicGui
