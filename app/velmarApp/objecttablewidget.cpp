#include "objecttablewidget.h"

#include <modelGui/basetreeview.h>
#include <modelGui/tablecolumnsconfigwidget.h>

#include <model/objecthierarchy.h>
#include <model/project.h>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

ObjectTableWidget::ObjectTableWidget(model::IProject* geometry, QWidget* parent)
    : BaseModelWidget(geometry ? geometry->getObjectHierarchy() : nullptr, geometry, nullptr,
        nullptr, parent)
{
    setObjectName(QStringLiteral("ObjectTableWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const QString& name, const QString& text) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(name);
        tool->setText(text);
        bar->addWidget(tool);
        return tool;
    };
    QToolButton* find = button(QStringLiteral("toolButtonFind"), tr("Find"));
    QToolButton* filter = button(QStringLiteral("toolButtonFilter"), tr("Filter"));
    QToolButton* columns = button(QStringLiteral("toolButtonColumns"), tr("Columns"));
    QToolButton* isolate = button(QStringLiteral("toolButtonIsolate"), tr("Isolate"));
    QToolButton* showAll = button(QStringLiteral("toolButtonShowAll"), tr("Show All"));
    bar->addStretch();
    layout->addLayout(bar);
    connect(isolate, &QToolButton::clicked, this, &ObjectTableWidget::showDomainObjectsOnlyIncSub);
    connect(showAll, &QToolButton::clicked, this, &ObjectTableWidget::showAllDomainObjects);

    auto* tree = new modelGui::BaseTreeView(this);
    tree->setObjectName(QStringLiteral("treeViewObjects"));
    setupTreeView(tree);
    tree->installEventFilter(this);
    layout->addWidget(tree);
    connectPanelButtons(columns, find, filter);
    if (tree->selectionModel())
        connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ObjectTableWidget::onRowsChosen);

    m_columns = new modelGui::TableColumnsConfigWidget(nullptr, Qt::Window);
    if (itemModel())
        m_columns->setColumnsModel(itemModel()->getTableColumnsModel());
    m_columns->setHeaderText(tr("Objects"));
    m_columns->setHeaderPixmap(QPixmap(QStringLiteral(":/items/Resources/items/office_building_properties_32x32.png")));
}

ObjectTableWidget::~ObjectTableWidget()
{
    delete m_columns;
}

QWidget* ObjectTableWidget::getTableConfigWidget()
{
    return m_columns;
}

void ObjectTableWidget::showTableConfigWidget()
{
    m_columns->show();
    m_columns->raise();
}

bool ObjectTableWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (handleTreeViewKeyPress(watched, event))
        return true;
    return BaseModelWidget::eventFilter(watched, event);
}

void ObjectTableWidget::onRowsChosen()
{
    // The table's rows are the view's selection: exactly the chosen objects are selected.
    selectDomainObjectsOnly();
}

// The geometry is the table's own domain: there is no other project its objects link to.
void ObjectTableWidget::showLinkedObjectsOnly() { }
void ObjectTableWidget::showLinkedObjectsOnlyIncSub() { }
void ObjectTableWidget::selectLinkedObjectsOnly() { }
void ObjectTableWidget::selectLinkedObjectsOnlyIncSub() { }
void ObjectTableWidget::showhideLinkedObjects(bool, bool) { }
void ObjectTableWidget::selectLinkedObjects(bool, bool) { }
void ObjectTableWidget::onShowHideDetails() { }

QMenu* ObjectTableWidget::createContextMenu()
{
    auto* menu = new QMenu;
    for (const char* slot : {"showDomainObjectsOnlyIncSub", "showDomainObjectsIncSub",
             "hideDomainObjectsIncSub", "selectDomainObjectsOnlyIncSub", "selectDomainObjectsIncSub",
             "unselectDomainObjectsIncSub"})
        menu->addAction(action(slot));
    menu->addSeparator();
    addExportMenu(menu);
    addSortingMenu(menu);
    return menu;
}
