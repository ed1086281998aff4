#pragma once

#include <QObject>

namespace model {

class IProject;

// The filter state of a domain project. Filter changes nest; the end of the outermost one
// emits filterChanged(). The filters themselves and their runs join this class with the filter
// conditions.
class FilterModel : public QObject
{
    Q_OBJECT

public:
    // Follows the project's visibility changes: any of them outside a filter change empties
    // the filter list.
    explicit FilterModel(IProject* project);
    ~FilterModel() override;

    int changeDepth() const { return m_changeDepth; }

signals:
    void filterChanged();

public slots:
    void startFilterChange();
    void finishFilterChange();
    // Nothing during a filter change.
    void resetFilterList();
    // Back to idle without a signal (project reset).
    void clearModel();
    // Nothing during a filter change; otherwise shows every object of the project.
    void clearFilterAndShowAll();

private:
    IProject* m_project;
    int m_changeDepth = 0;
};

} // namespace model
