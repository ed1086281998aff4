/*
 * Shows a property model in a table and lets the user add, delete, export and import its entries.
 * The buttons call the public slots, which do nothing until setPropertyModel has supplied a model.
 * Deleting asks first, exporting and importing ask for a file, and name clashes reported by the
 * model end in a message. The folders chosen last are shared by all instances of the widget.
 */
#include "propertymodelwidget.h"

#include <model/globalpropertiesfile.h>
#include <model/propertymodel.h>
#include <model/property.h>

#include <basic/singletons.h>

#include <basicGui/promptservice.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSet>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace modelGui {

namespace {

// Export and import remember their folders separately. An empty string means that none was chosen
// yet, and folderOrDocuments then offers the Documents folder.
QString lastExportFolder;
QString lastImportFolder;

void resetFolders()
{
    lastExportFolder.clear();
    lastImportFolder.clear();
}
// Constructed with the program's static objects, so resetFolders is registered before a widget
// exists.
const basic::SingletonResetRegistrar foldersReset(&resetFolders);

QString folderOrDocuments(const QString& folder)
{
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                            : folder;
}

} // namespace

PropertyModelWidget::PropertyModelWidget(QWidget* parent)
    : QWidget(parent)
    , m_view(new QTableView(this))
{
    setObjectName(QStringLiteral("PropertyModelWidget"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // One line for each button: object name, text and the slot it calls. The order here is the
    // order in the bar.
    const struct {
        const char* name;
        QString text;
        void (PropertyModelWidget::*slot)();
    } buttons[] = {
        {"toolButtonAdd", tr("Add"), &PropertyModelWidget::addProperty},
        {"toolButtonDelete", tr("Delete"), &PropertyModelWidget::removeSelectedProperty},
        {"toolButtonExport", tr("Export"), &PropertyModelWidget::exportPropertyList},
        {"toolButtonImport", tr("Import"), &PropertyModelWidget::importPropertyList},
    };
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(entry.name));
        button->setText(entry.text);
        connect(button, &QToolButton::clicked, this, entry.slot);
        bar->addWidget(button);
    }
    bar->addStretch();
    layout->addLayout(bar);
    // Single cells can be selected, so one property may turn up several times in the selection;
    // removeSelectedProperty allows for that.
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    layout->addWidget(m_view);
}

void PropertyModelWidget::setPropertyModel(model::PropertyModel* properties)
{
    // Cuts the former model's signals to this widget before the pointer is replaced. Setting the
    // same model twice therefore does not show each error twice. A null model empties the view.
    if (m_properties)
        m_properties->disconnect(this);
    m_properties = properties;
    m_view->setModel(properties);
    if (properties)
        connect(properties, &model::PropertyModel::dataError, this, &PropertyModelWidget::onDataError);
}

void PropertyModelWidget::addProperty()
{
    if (!m_properties)
        return;
    // A negative row means that nothing was added, and the current cell then stays where it was.
    const int row = m_properties->addNewProperty(tr("newProperty"), model::DataTypeString);
    if (row < 0)
        return;
    const QModelIndex index = m_properties->index(row, 0);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void PropertyModelWidget::removeSelectedProperty()
{
    if (!m_properties)
        return;
    const QString title = tr("Delete Project Properties");
    const QModelIndexList cells
        = m_view->selectionModel() ? m_view->selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty()) {
        basicGui::information(this, title,
            tr("No properties selected. Please select the properties which should be deleted."));
        return;
    }
    // Records are collected instead of row numbers, because rows shift as soon as one is removed.
    // Each record goes in once: three cells in row 2 and one in row 5 give two records.
    QList<model::PropertyRecord*> records;
    for (const QModelIndex& cell : cells)
        if (model::PropertyRecord* record = m_properties->recordAt(cell.row()))
            if (!records.contains(record))
                records << record;
    if (records.isEmpty())
        return;
    const QString question = records.size() == 1
        ? tr("Delete property <b>%1</b>?")
              .arg(records.first()->getValue() ? records.first()->getName().toHtmlEscaped()
                                               : QStringLiteral("???"))
        : tr("Really delete <b>%1 properties</b>?").arg(records.size());
    if (basicGui::question(this, title,
            QStringLiteral("<html>") + question + QStringLiteral("<br/>")
                + tr("This action cannot be undone!") + QStringLiteral("</html>"))
        != QMessageBox::Yes)
        return;
    // The removals run as one update of the model. Nothing may return between beginUpdate and
    // endUpdate, or the update would stay open.
    m_properties->beginUpdate();
    for (model::PropertyRecord* record : qAsConst(records))
        m_properties->removeRecord(record);
    m_properties->endUpdate();
}

void PropertyModelWidget::exportPropertyList()
{
    if (!m_properties)
        return;
    const QString title = tr("Export Project Properties");
    const QString fileName = basicGui::prompts().saveFileName(this, title,
        folderOrDocuments(lastExportFolder), tr("Project Properties (*.prjProp.xml)"));
    if (fileName.isEmpty())
        return;
    // Remembered before writing, so the next dialog opens in this folder even when the export
    // fails.
    lastExportFolder = QFileInfo(fileName).absolutePath();
    int status = 0;
    model::writeGlobalPropertiesFile(*m_properties, fileName, status);
    basicGui::information(this, title,
        status < 1 ? tr("Error exporting properties (%1).").arg(status) : tr("Properties exported."));
}

void PropertyModelWidget::importPropertyList()
{
    if (!m_properties)
        return;
    const QString title = tr("Import Project Properties");
    const QString fileName = basicGui::prompts().openFileName(this, title,
        folderOrDocuments(lastImportFolder), tr("Project Properties (*.prjProp.xml)"));
    if (fileName.isEmpty())
        return;
    lastImportFolder = QFileInfo(fileName).absolutePath();
    int status = 0;
    model::readGlobalPropertiesFile(*m_properties, fileName, status);
    // Only a failure is reported; after a successful import the table itself shows the result.
    if (status < 1)
        basicGui::warning(this, title,
            tr("Error reading user defined global properties (%1).").arg(status));
}

void PropertyModelWidget::onDataError(const QModelIndex&, const QString& keyText)
{
    // The key text is escaped because the message is HTML, where a "<" in a name would be read as
    // markup.
    basicGui::information(this, tr("Edit Property"),
        QStringLiteral("<html>")
            + tr("Global Property Type <b>%1</b> is already in use.").arg(keyText.toHtmlEscaped())
            + QStringLiteral("<br/>") + tr("Please choose a different name and/or data type!")
            + QStringLiteral("</html>"));
}

} // namespace modelGui
