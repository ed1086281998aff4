#pragma once

#include <geometry/str.h>

#include <basic/progress.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace xqtgl {
class xQGLWidget;
} // namespace xqtgl

namespace domainGeometry3D {
class GeometricContainer;
class Model;
class Project;
} // namespace domainGeometry3D

namespace domainGeometry3DGui {

// The fifteen inputs of one root container, in millionths (micrometres, millionths of a
// scale, micro-degrees); the rotation axis is 1 for X and 2 for Y.
struct TransformationInput
{
    enum Input {
        ScaleX,
        ScaleY,
        ScaleZ,
        StartX,
        StartY,
        StartZ,
        EndX,
        EndY,
        EndZ,
        Axis,
        FirstAngle,
        ZAngle,
        PivotX,
        PivotY,
        PivotZ,
        Count
    };
    // The identity: scales 1, axis X, everything else 0.
    TransformationInput();
    std::array<qint64, Count> values;
};

// Per input, the distinct values of the targets in the order first met.
using InputValueSets = std::array<QVector<qint64>, TransformationInput::Count>;

// The panel that scales, translates and rotates whole root containers of the geometric models.
// For each input it shows a value only when all selected containers agree on it, "..."
// otherwise; an input left at "..." keeps each container's own value when applied. The start
// and end of the translation and the rotation point can be taken from the measuring tool while
// it is the view's mode. The panel is the progress sink of the model operations it starts.
class ScaleTranslateRotateWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    explicit ScaleTranslateRotateWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ScaleTranslateRotateWidget() override;

    void setGLWidget(xqtgl::xQGLWidget* view);
    void setTargets(domainGeometry3D::Project* project,
        const QList<domainGeometry3D::GeometricContainer*>& targets);
    void resetTransformations(const QList<domainGeometry3D::GeometricContainer*>& containers);
    bool hasPendingChanges() const;

    // The transformation the panel builds from a container's current one and the value sets.
    static geometry3D::STR buildTransformation(
        const geometry3D::STR& current, const InputValueSets& sets);
    // The record of a transformation (start 0, end the translation).
    static TransformationInput inputOf(const geometry3D::STR& transformation);

    // basic::IProgress
    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void status(const QString& text) override;

signals:
    void coordinatesTransformed();

private slots:
    void transform();
    void resetTransformation();
    void copyPasteTransformation();
    void cancel();
    void onInputChanged();
    void onScaleXEdited(const QString& text);
    void onScaleYEdited(const QString& text);
    void onScaleZEdited(const QString& text);
    void copyTranslationEndPoint();
    void copyTranslationStartPoint();
    void copyRotationPoint();
    void onNavigationModeChanged(const QString& mode);
    void lockScaling();
    void resetProgress();

private:
    void buildControls();
    void collectValues();
    void updateFields();
    void onScaleEdited(int index, const QString& text);
    geometry3D::STR currentTransformation(domainGeometry3D::GeometricContainer* container) const;
    bool matchesTransformation(
        const TransformationInput& record, const geometry3D::STR& transformation) const;
    void writePoint(int firstInput, const geometry3D::Point& point);
    bool measuredPoint(bool end, geometry3D::Point& point) const;
    QLineEdit* field(int input) const { return m_fields[size_t(input)]; }

    QPointer<domainGeometry3D::Project> m_project;
    QList<domainGeometry3D::GeometricContainer*> m_targets;
    QHash<domainGeometry3D::GeometricContainer*, TransformationInput> m_records;
    InputValueSets m_valueSets;
    std::optional<InputValueSets> m_copyBuffer;
    QPointer<xqtgl::xQGLWidget> m_view;
    bool m_uniformScaling = true;

    std::array<QLineEdit*, TransformationInput::Count> m_fields {};
    QComboBox* m_axis = nullptr;
    QLabel* m_rootContainers = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QToolButton* m_lockScaling = nullptr;
    QToolButton* m_copyFirst = nullptr;
    QToolButton* m_copyLast = nullptr;
    QToolButton* m_copyRotation = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_copyPaste = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace domainGeometry3DGui
