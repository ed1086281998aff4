/*
 * Builds the button pop-ups of the clash panel and sets up its two tree views. The pop-ups carry
 * no actions of their own: each constructor adds named buttons through addButton, and the owner
 * fetches them with button and connects its slots. The object names are therefore the contract
 * between the two sides, and renaming one here breaks the lookup there. Buttons appear from top to
 * bottom in the order they are added.
 */
#include "clashpopups.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace domainClashDetectionGui {

namespace {

constexpr int FingerHeight = 40;

// Captions are looked up in the translation context of ClashDetectionWidget, so their translations
// must be filed there and not under the pop-up classes. A caption without a translation comes back
// as the source text.
QString text(const char* source)
{
    return QCoreApplication::translate("domainClashDetectionGui::ClashDetectionWidget", source);
}

} // namespace

ClashPopup::ClashPopup(QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_layout(new QVBoxLayout(this))
{
    setFrameShape(QFrame::StyledPanel);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
}

QPushButton* ClashPopup::button(const QString& name) const
{
    // Null when no button has the name, so a misspelt name shows up only at the caller.
    return findChild<QPushButton*>(name);
}

QPushButton* ClashPopup::addButton(const QString& name, const QString& caption, const QString& icon)
{
    auto* button = new QPushButton(QIcon(icon), caption, this);
    button->setObjectName(name);
    button->setFlat(true);
    // As high as a finger is wide, as the window's other buttons are.
    button->setMinimumHeight(FingerHeight);
    button->setStyleSheet(QStringLiteral("text-align: left"));
    // Qt calls slots in the order they were connected. As this connection is made during
    // construction, the pop-up is already hidden when a slot the owner connects later runs, for
    // example one that opens a dialog. It is hidden, not destroyed, and can be shown again.
    connect(button, &QPushButton::clicked, this, &QWidget::hide);
    m_layout->addWidget(button);
    return button;
}

AddClashDetectionElementWidget::AddClashDetectionElementWidget(QWidget* parent)
    : ClashPopup(parent)
{
    addButton(QStringLiteral("createModel"), text("New Model"), QString());
    addButton(QStringLiteral("createRun"), text("New Run"), QString());
    addButton(QStringLiteral("createContainer"), text("New Folder"),
        QStringLiteral(":/items/Resources/items/folder_open_16x16.png"));
}

DeleteCdWidget::DeleteCdWidget(QWidget* parent)
    : ClashPopup(parent)
{
    addButton(QStringLiteral("deleteModels"), text("Delete Models"), QString());
    addButton(QStringLiteral("deleteRuns"), text("Delete Runs"), QString());
    addButton(QStringLiteral("deleteContainers"), text("Delete Folders"), QString());
    addButton(QStringLiteral("deleteItems"), text("Delete Items"), QString());
}

CdToolsWidget::CdToolsWidget(QWidget* parent)
    : ClashPopup(parent)
{
    addButton(QStringLiteral("showConflicted"), text("Show Objects"), QString());
    addButton(
        QStringLiteral("showVisibleResults"), text("Show Objects of Visible Results"), QString());
    addButton(QStringLiteral("resetPainter"), text("Reset Clash Display"), QString());
    addButton(QStringLiteral("groupResults"), text("Group Results"), QString());
    addButton(QStringLiteral("groupByPairs"), text("Group by Pairs"), QString());
    addButton(QStringLiteral("setRunsActive"), text("Runs Active"), QString());
    addButton(QStringLiteral("setRunsInactive"), text("Runs Inactive"), QString());
    addButton(QStringLiteral("clearAll"), text("Clear All Runs"), QString());
    addButton(QStringLiteral("viewpoint"), text("Viewpoint"), QString());
    addButton(QStringLiteral("viewpointEach"), text("Viewpoint per Clash"), QString());
    addButton(QStringLiteral("cuttingLines"), text("Lines as Objects"), QString());
    addButton(QStringLiteral("reportItems"), text("Report"), QString());
    addButton(QStringLiteral("reportTable"), text("Report Table"), QString());
}

ExportCdWidget::ExportCdWidget(QWidget* parent)
    : ClashPopup(parent)
{
    addButton(QStringLiteral("exportRuns"), text("Export"), QString());
    addButton(QStringLiteral("exportRules"), text("Export Rules"), QString());
    addButton(QStringLiteral("importRuns"), text("Import"), QString());
}

ClashDetectionTreeView::ClashDetectionTreeView(QWidget* parent)
    : modelGui::BaseTreeView(parent)
{
    setObjectName(QStringLiteral("clashTree"));
    // Several rows can be selected at once, with Ctrl and Shift, so that one command can act on
    // many of them.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

ClashDetectionDetailsTreeView::ClashDetectionDetailsTreeView(QWidget* parent)
    : modelGui::BaseTreeView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(false);
}

void ClashDetectionDetailsTreeView::setModel(QAbstractItemModel* model)
{
    // The base class takes the model first, because the header has no sections until then and
    // setting the resize mode of section 0 needs that section to exist.
    modelGui::BaseTreeView::setModel(model);
    // A null model or one with a single column keeps the header as it is. With two or more, the
    // first column follows its contents and the last takes the remaining width.
    if (model && model->columnCount() > 1) {
        header()->setStretchLastSection(true);
        header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
}

} // namespace domainClashDetectionGui
