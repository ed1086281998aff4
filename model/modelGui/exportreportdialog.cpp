/*
 * Lets the user pick a report depth and redraws an HTML preview at each change of it. A caller
 * gives the items, columns and options first; setOptions fills the spin box silently, so a preview
 * comes with the first change of depth. onDataChanged has the hierarchy write the report into a
 * string, with the dialog itself as the progress receiver. The work is done on a private copy of
 * the options, which goes back to the caller on acceptance.
 */
#include "exportreportdialog.h"

#include <model/objecthierarchy.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QTextStream>
#include <QVBoxLayout>

namespace modelGui {

ExportReportDialog::ExportReportDialog(
    model::IObjectHierarchy* hierarchy, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_hierarchy(hierarchy)
{
    buildForm();
}

ExportReportDialog::~ExportReportDialog() = default;

void ExportReportDialog::buildForm()
{
    setObjectName(QStringLiteral("ExportReportDialog"));
    resize(701, 601);
    setWindowTitle(tr("Generate Report"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("<span style=\"font-size:12pt;\">%1</span>")
                                  .arg(tr("Report").toHtmlEscaped()),
        this);
    header->setTextFormat(Qt::RichText);
    layout->addWidget(header);

    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(new QLabel(tr("Number of Visible Columns / Depth of Hierarchy"), this));
    m_depth = new QSpinBox(this);
    m_depth->setObjectName(QStringLiteral("spinBoxMaxH"));
    // With a range of 0 to 0 the depth cannot be changed until setOptions raises the maximum.
    m_depth->setMaximum(0);
    depthRow->addWidget(m_depth);
    depthRow->addStretch();
    auto* generate = new QPushButton(tr("Generate"), this);
    generate->setObjectName(QStringLiteral("pushButtonGenerateList"));
    generate->setToolTip(tr("Generate Report"));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    depthRow->addWidget(generate);
    depthRow->addWidget(cancel);
    layout->addLayout(depthRow);

    layout->addWidget(new QLabel(tr("Preview"), this));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("textBrowser"));
    layout->addWidget(m_browser, 1);
    m_progressLabel = new QLabel(QStringLiteral("..."), this);
    m_progressLabel->setObjectName(QStringLiteral("labelProgress"));
    m_progressLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_progressLabel);

    connect(m_depth, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &ExportReportDialog::onDataChanged);
    connect(generate, &QPushButton::clicked, this, &ExportReportDialog::onGenerateList);
    connect(cancel, &QPushButton::clicked, this, &ExportReportDialog::onCancel);
}

void ExportReportDialog::setItemsAndColumns(const QVector<model::IContainerObject*>& items,
    const QList<model::PropertyTypeKey>& columns)
{
    m_items = items;
    m_columns = columns;
}

// Keeps the pointer for onGenerateList, so the caller's object must still exist when "Generate" is
// pressed. Null leaves the present copy in use and means that nothing is written back.
void ExportReportDialog::setOptions(model::ExportOptions* options)
{
    m_callerOptions = options;
    if (options)
        m_options = *options;
    // Without the blocker, either call could emit valueChanged and start a report. The maximum
    // goes first, because setValue clamps to the range in force.
    const QSignalBlocker blocker(m_depth);
    m_depth->setMaximum(m_options.depth);
    m_depth->setValue(m_options.depth);
    m_depth->setToolTip(tr("Max. Visible Columns = %1 (Not including columns with properties)")
                            .arg(m_options.depth + 1));
}

void ExportReportDialog::setProgress(double)
{
}

void ExportReportDialog::message(const QString& text)
{
    m_browser->append(text.toHtmlEscaped());
}

void ExportReportDialog::error(const QString& text)
{
    // The text is escaped because it sits inside markup, where a "<" in it would be read as a tag.
    m_browser->append(QStringLiteral("<font color=\"red\">%1</font>").arg(text.toHtmlEscaped()));
}

void ExportReportDialog::status(const QString& text)
{
    m_progressLabel->setText(text);
}

// Cancel skips this copy, so the caller's options then keep their old depth.
void ExportReportDialog::onGenerateList()
{
    if (m_callerOptions)
        *m_callerOptions = m_options;
    accept();
}

void ExportReportDialog::onCancel()
{
    reject();
}

// Stores the depth before testing the hierarchy, so the choice counts even when the hierarchy has
// been deleted and the QPointer is null.
void ExportReportDialog::onDataChanged(int depth)
{
    m_options.depth = depth;
    if (!m_hierarchy)
        return;
    QString text;
    QTextStream stream(&text);
    m_hierarchy->exportReport(stream, m_options, m_columns, m_items, 0, nullptr, this);
    stream.flush();
    // Replaces the whole text of the browser, including lines appended during generation.
    m_browser->setHtml(text);
}

} // namespace modelGui
