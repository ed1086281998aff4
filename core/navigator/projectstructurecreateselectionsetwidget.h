#pragma once

#include <domainGeometry3D/groupbypropertylistconfig.h>

#include <model/propertytype.h>

#include <QList>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QPushButton;

namespace domainGeometry3D {
class Project;
}

namespace velmarCoreGui {

// The popup in which the user picks property types and grouping options, then creates in the
// geometry project's selection-set tree either a tree of sets that groups the visible objects
// by the values of the checked properties, or one smart set whose rules do so.
class ProjectStructureCreateSelectionSetWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectStructureCreateSelectionSetWidget(domainGeometry3D::Project* project,
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    // One checked item per key, "name [xs:type]", in the list's order.
    void setPropertyTypeKeys(const QList<model::PropertyTypeKey>& keys);
    // The keys whose items are checked, in list order.
    QList<model::PropertyTypeKey> checkedKeys() const;
    // The options of the controls, kept as the last options read.
    domainGeometry3D::GroupByPropertyListConfig readGroupingOptions();
    const domainGeometry3D::GroupByPropertyListConfig& lastOptions() const { return m_last; }

    QListWidget* propertyList() const { return m_properties; }
    QCheckBox* smartSetBox() const { return m_smartSet; }
    QCheckBox* compositePartsBox() const { return m_compositeParts; }
    QCheckBox* partsBox() const { return m_parts; }
    QCheckBox* openingsBox() const { return m_openings; }
    QCheckBox* intervalBox() const { return m_interval; }
    QDoubleSpinBox* intervalSizeBox() const { return m_intervalSize; }
    QPushButton* createButton() const { return m_create; }

private slots:
    void onClickedButtonCreate();
    void onCreateSmartSetClicked(bool checked);

private:
    domainGeometry3D::Project* m_project;
    QList<model::PropertyTypeKey> m_keys;
    // Handed on as the options' question threshold; no control changes it.
    int m_maxItems = 0;
    domainGeometry3D::GroupByPropertyListConfig m_last;
    QListWidget* m_properties;
    QCheckBox* m_smartSet;
    QCheckBox* m_compositeParts;
    QCheckBox* m_parts;
    QCheckBox* m_openings;
    QCheckBox* m_interval;
    QDoubleSpinBox* m_intervalSize;
    QPushButton* m_create;
};

} // namespace velmarCoreGui
