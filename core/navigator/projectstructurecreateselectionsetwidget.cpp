/*
 * Builds the popup for creating selection sets and carries out the choice made in it. The property
 * list and the keys it was filled from are kept row for row in step, so a check mark is traced
 * back to its key by position. Pressing the button reads the checked keys and the options, then
 * either sets up one smart set with rules and evaluates it, or collects the visible objects and
 * has them grouped at once. Both ways read the controls through the same method, which also
 * remembers the options last used.
 */
#include "projectstructurecreateselectionsetwidget.h"

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/smartsetcontainer.h>
#include <domainGeometry3D/smartsetrules.h>

#include <model/element.h>
#include <model/filtermodel.h>
#include <model/globalproject.h>
#include <model/objecthierarchy.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace velmarCoreGui {

ProjectStructureCreateSelectionSetWidget::ProjectStructureCreateSelectionSetWidget(
    domainGeometry3D::Project* project, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_project(project)
{
    setObjectName(QStringLiteral("ProjectStructureCreateSelectionSetWidget"));
    setWindowTitle(tr("Create Selection Sets"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(tr("Group by Properties"), this);
    header->setObjectName(QStringLiteral("labelProperties"));
    layout->addWidget(header);
    m_properties = new QListWidget(this);
    m_properties->setObjectName(QStringLiteral("listWidgetProperties"));
    layout->addWidget(m_properties);

    const auto box = [this](const QString& text, const char* name, bool checked) {
        auto* check = new QCheckBox(text, this);
        check->setObjectName(QLatin1String(name));
        check->setChecked(checked);
        return check;
    };
    // Starts unchecked, which matches the other boxes being enabled. The slot runs only when the
    // state changes, so a checked start would also need a direct call to it.
    m_smartSet = box(tr("Create Smart Set"), "checkBoxSmartSet", false);
    m_compositeParts = box(tr("Consider Composite Parts"), "checkBoxConsiderCompositeParts", false);
    m_parts = box(tr("Consider Parts"), "checkBoxConsiderParts", false);
    m_openings = box(tr("Consider Openings"), "checkBoxConsiderOpenings", false);
    m_interval = box(tr("Group Numbers in Intervals of"), "checkBoxInterval", false);
    m_intervalSize = new QDoubleSpinBox(this);
    m_intervalSize->setObjectName(QStringLiteral("doubleSpinBoxIntervalSize"));
    // The decimals have to be set before the range: the spin box rounds its limits to the decimals
    // in force, and with the default of two the minimum of 0.001 would become 0.
    m_intervalSize->setDecimals(3);
    m_intervalSize->setRange(0.001, 1e9);
    m_intervalSize->setValue(0.5);
    auto* options = new QGridLayout;
    options->addWidget(m_smartSet, 0, 0, 1, 2);
    options->addWidget(m_compositeParts, 1, 0, 1, 2);
    options->addWidget(m_parts, 2, 0, 1, 2);
    options->addWidget(m_openings, 3, 0, 1, 2);
    options->addWidget(m_interval, 4, 0);
    options->addWidget(m_intervalSize, 4, 1);
    layout->addLayout(options);
    m_create = new QPushButton(tr("Create"), this);
    m_create->setObjectName(QStringLiteral("pushButtonCreate"));
    layout->addWidget(m_create);

    connect(m_create, &QPushButton::clicked, this,
        &ProjectStructureCreateSelectionSetWidget::onClickedButtonCreate);
    connect(m_smartSet, &QCheckBox::toggled, this,
        &ProjectStructureCreateSelectionSetWidget::onCreateSmartSetClicked);
}

// Replaces the earlier keys and items together, and every item starts out checked, so check marks
// set before are lost. The list must not be sorted or filtered on its own, as row n has to stay
// the item of key n.
void ProjectStructureCreateSelectionSetWidget::setPropertyTypeKeys(
    const QList<model::PropertyTypeKey>& keys)
{
    m_keys = keys;
    m_properties->clear();
    for (const model::PropertyTypeKey& key : keys) {
        // Filling both places in one arg() call keeps a name that itself contains %2 from being
        // filled in again.
        auto* item = new QListWidgetItem(QStringLiteral("%1 [%2]").arg(key.getName(),
                                             model::dataTypeToString(key.getDataType())),
            m_properties);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

QList<model::PropertyTypeKey> ProjectStructureCreateSelectionSetWidget::checkedKeys() const
{
    QList<model::PropertyTypeKey> checked;
    // The second limit keeps the lookup in range should the list hold more rows than there are
    // keys.
    for (int row = 0; row < m_properties->count() && row < m_keys.size(); ++row)
        if (m_properties->item(row)->checkState() == Qt::Checked)
            checked.append(m_keys.at(row));
    return checked;
}

domainGeometry3D::GroupByPropertyListConfig
ProjectStructureCreateSelectionSetWidget::readGroupingOptions()
{
    m_last.maxItems = m_maxItems;
    m_last.considerCompositeParts = m_compositeParts->isChecked();
    m_last.considerOpenings = m_openings->isChecked();
    m_last.considerParts = m_parts->isChecked();
    // A size of -1 means no intervals. It can't be mistaken for a size from the spin box, whose
    // smallest value is 0.001.
    m_last.intervalSize = m_interval->isChecked() ? m_intervalSize->value() : -1.0;
    return m_last;
}

// Disabling leaves the check marks as they are, so they show again unchanged when the smart set is
// switched off.
void ProjectStructureCreateSelectionSetWidget::onCreateSmartSetClicked(bool checked)
{
    for (QCheckBox* option : {m_parts, m_openings, m_compositeParts, m_interval})
        option->setEnabled(!checked);
}

void ProjectStructureCreateSelectionSetWidget::onClickedButtonCreate()
{
    // The popup closes on every click, even when there is no project and nothing is created.
    hide();
    if (!m_project)
        return;
    const QList<model::PropertyTypeKey> keys = checkedKeys();
    domainGeometry3D::SelectionSetTree& sets = m_project->getSelectionSets();
    model::IGlobalProject* global = m_project->getGlobalProject();
    basic::IProgress* progress = global ? global->progress() : nullptr;

    if (m_smartSet->isChecked()) {
        domainGeometry3D::SmartSetContainer* set
            = sets.createSmartSet(sets.getRoot(), QString(), QString());
        set->config() = readGroupingOptions();
        QString name;
        // Keys named Level and Material give the name /Level/Material; with no key checked the
        // name stays empty.
        for (const model::PropertyTypeKey& key : keys)
            name += QLatin1Char('/') + key.getName();
        set->setName(name);
        // A rule is added only if it has something to work with, so the smart set gets between
        // none and two rules: one for the checked properties, one for the filters of the project.
        if (!keys.isEmpty()) {
            auto rule = std::make_unique<domainGeometry3D::RulePropertyList>();
            rule->setProperties(keys);
            set->appendRule(std::move(rule));
        }
        const QList<model::Filter> filters = m_project->getFilterModel()->getFilters();
        if (!filters.isEmpty()) {
            auto rule = std::make_unique<domainGeometry3D::RuleFilter>();
            rule->setFilterItems(filters);
            set->appendRule(std::move(rule));
        }
        // Evaluation comes after the name, options and rules are all in place, and the layout
        // change is sent last so that views see the finished set.
        set->evaluate(sets);
        sets.getHierarchy()->sendLayoutChanged();
        return;
    }

    const domainGeometry3D::GroupByPropertyListConfig options = readGroupingOptions();
    domainGeometry3D::GroupingOptions grouping;
    grouping.considerCompositeParts = options.considerCompositeParts;
    grouping.considerParts = options.considerParts;
    grouping.considerOpenings = options.considerOpenings;
    QSet<model::Element*> candidates;
    m_project->collectVisibleCandidateElements(candidates, grouping);
    // The grouping places the objects in the order given: by identifier, the same every run.
    QList<model::Element*> elements = candidates.values();
    // Taken from a set, the candidates come in no fixed order, so they are sorted before the
    // grouping sees them.
    std::sort(elements.begin(), elements.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    sets.createSelectionSetsFromProperties(
        elements, keys, 0, options.intervalSize, QString(), QSet<QString>(), progress, nullptr);
}

} // namespace velmarCoreGui
