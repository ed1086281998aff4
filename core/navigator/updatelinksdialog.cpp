#include "updatelinksdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmarCoreGui {

UpdateLinksDialog::UpdateLinksDialog(QWidget* parent)
    : QDialog(parent)
    , m_deleteAll(new QRadioButton(tr("Delete all links, then link by the link rules"), this))
    , m_deleteRuleLinks(
          new QRadioButton(tr("Delete the links made by the link rules and link again"), this))
{
    setWindowTitle(tr("Update Links"));
    auto* keep = new QRadioButton(tr("Do not update the links"), this);
    keep->setObjectName(QStringLiteral("radioNoUpdate"));
    keep->setChecked(true);
    m_deleteAll->setObjectName(QStringLiteral("radioDeleteAll"));
    m_deleteRuleLinks->setObjectName(QStringLiteral("radioDeleteRuleLinks"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        tr("Schedules were imported anew. How shall their links to model objects be updated?"),
        this));
    layout->addWidget(keep);
    layout->addWidget(m_deleteAll);
    layout->addWidget(m_deleteRuleLinks);
    layout->addWidget(buttons);
}

int UpdateLinksDialog::choice() const
{
    if (m_deleteAll->isChecked())
        return DeleteAllLinks;
    if (m_deleteRuleLinks->isChecked())
        return DeleteRuleLinks;
    return NoUpdate;
}

} // namespace velmarCoreGui
