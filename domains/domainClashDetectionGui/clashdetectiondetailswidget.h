#pragma once

#include <QHash>
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

namespace model {
class IObject;
}

namespace domainClashDetection {
class ClashDetectionProject;
class ClashDetectionRun;
struct ClashDetectionRunOptions;
} // namespace domainClashDetection

namespace domainClashDetectionGui {

// The run editor beside the clash tree: the options of the run shown, each control editing its
// option directly, the keep-composites switches of both sets and the post-processing script.
// An edit changes only the options that have a control and marks the run and its model
// changed.
class ClashDetectionDetailsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ClashDetectionDetailsWidget(
        domainClashDetection::ClashDetectionProject* project, QWidget* parent = nullptr);

    // Shows the object: a run gets its options into the controls; anything else (or null)
    // leaves the controls without a run.
    void setObject(model::IObject* object);
    domainClashDetection::ClashDetectionRun* getRun() const { return m_run; }

public slots:
    // The controls' values into the run's options; the options without a control keep theirs.
    void applyOptions();
    // The script editor's text becomes the run's script.
    void setCode();

private:
    void fillOptions();
    void markChanged();

    domainClashDetection::ClashDetectionProject* m_project;
    domainClashDetection::ClashDetectionRun* m_run = nullptr;
    bool m_filling = false;
    QLabel* m_header;
    QHash<QString, QCheckBox*> m_flags;
    QHash<QString, QDoubleSpinBox*> m_numbers;
    QSpinBox* m_creationMode;
    QCheckBox* m_leftKeep;
    QCheckBox* m_rightKeep;
    QPlainTextEdit* m_code;
};

} // namespace domainClashDetectionGui
