/*
 * Edits the scale, translation and rotation of root containers and applies them to the geometry
 * models. A record per container holds its inputs as integers in millionths, and collectValues
 * merges the targets' records into one value set per input. A set with exactly one value is common
 * to the targets and can be shown, compared and applied; any other size shows as "..." and leaves
 * the containers' own values alone. Edits pass through onInputChanged into the sets and records,
 * and transform turns the sets into a transformation for each target.
 */
#include "scaletranslaterotatewidget.h"

#include "measurehandler.h"

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/cuttingobjectsmodel.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <basicGui/promptservice.h>

#include <basic/filenumbers.h>
#include <basic/mathutils.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace domainGeometry3DGui {

using domainGeometry3D::GeometricContainer;
using geometry3D::Point;
using Input = TransformationInput::Input;

namespace {

constexpr double million = 1000000.0;
// Stands in a field whose input has no single common value. It does not read as a number, so
// onInputChanged skips such a field.
const QString notShown = QStringLiteral("...");

QString noTargetText()
{
    return ScaleTranslateRotateWidget::tr(
        "Nothing to move: select an object in the view, then open the panel again. It moves "
        "the part of the model (root container) that holds the object.");
}

// Whole millionths make inputs comparable with == after rounding: 1.25 becomes 1250000. The value
// must be finite and its millionths must fit into 64 bits.
qint64 toMillionths(double value)
{
    return qint64(std::llround(value * million));
}

double fromMillionths(qint64 value)
{
    return double(value) / million;
}

// The field's number, read with the German locale and then with the C locale; none when
// neither reads it.
std::optional<qint64> readNumber(const QString& text)
{
    bool ok = false;
    double value = basic::plainLocaleNumber(QLocale(QLocale::German), text, &ok);
    if (!ok)
        value = basic::plainLocaleNumber(QLocale::c(), text, &ok);
    // Texts that read as infinity or not-a-number must stop here, because llround has no defined
    // result for them.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return toMillionths(value);
}

// The L in the pattern applies the default locale, so 1250000 shows as "1,250000" when that is
// German. Six decimals show the stored value in full; fewer round it.
QString showNumber(qint64 value, int decimals = 6)
{
    return QStringLiteral("%L1").arg(fromMillionths(value), 0, 'f', decimals);
}

geometry3D::STR identity()
{
    geometry3D::STR transformation;
    transformation.reset();
    return transformation;
}

// The rotation inputs of a matrix built as R1 · Rz: the axis, the first angle and the Z angle,
// in micro-degrees.
void rotationInputs(const geometry3D::STR& t, qint64& axis, qint64& first, qint64& zAngle)
{
    const auto m = [&t](int i, int j) { return t.rotation.at(i, j); };
    const auto angle = [](double cosine, double sine) {
        return toMillionths(basic::radToDeg(basic::angleFromSinCos(cosine, sine)));
    };
    // For a first rotation about X by a, element (0, 2) is 0; about Y it is -sin a. A Y rotation
    // of 30 degrees gives -0.5 and thus axis 2. The threshold absorbs rounding noise, and a matrix
    // without a first rotation reads as axis 1.
    axis = std::abs(m(0, 2)) > 0.0001 ? 2 : 1;
    if (axis == 1) {
        first = angle(m(2, 2), m(1, 2));
        zAngle = angle(m(0, 0), m(0, 1));
    } else {
        // Element (0, 2) holds the negative sine here, hence the sign in front. These element
        // positions mirror the matrices in buildTransformation, so the two must change together.
        first = -angle(m(2, 2), m(0, 2));
        zAngle = angle(m(1, 1), -m(1, 0));
    }
}

// Root containers are the direct children of the model's top container, not that container itself.
bool isRootContainer(const domainGeometry3D::Model* model, const GeometricContainer* container)
{
    return container && model && container->getParent() == model->getRootContainer();
}

} // namespace

// These values describe no change: scale 1, everything else 0. The axis is 1 because
// rotationInputs reports 1 for a matrix without rotation, so a fresh record matches an
// untransformed container.
TransformationInput::TransformationInput()
{
    values.fill(0);
    values[ScaleX] = values[ScaleY] = values[ScaleZ] = toMillionths(1.0);
    values[Axis] = 1;
}

ScaleTranslateRotateWidget::ScaleTranslateRotateWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // The controls must exist before updateFields writes to them. No values are collected yet, so
    // the fields start with "...".
    buildControls();
    updateFields();
    m_apply->setEnabled(false);
}

ScaleTranslateRotateWidget::~ScaleTranslateRotateWidget() = default;

void ScaleTranslateRotateWidget::buildControls()
{
    setWindowTitle(tr("Scale/Translate/Rotate"));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(tr("<html><head/><body><p>Scale / Translate / Rotate Objects in Root "
                                 "Containers</p></body></html>"),
        this);
    header->setObjectName(QStringLiteral("labelHeader"));
    layout->addWidget(header);
    m_rootContainers = new QLabel(noTargetText(), this);
    m_rootContainers->setObjectName(QStringLiteral("labelRC"));
    m_rootContainers->setWordWrap(true);
    layout->addWidget(m_rootContainers);

    // Files the edit under its input number, the index that field() and the value sets share. The
    // signal editingFinished comes on Return or loss of focus, so a half-typed number is not
    // stored.
    const auto makeField = [this](int input, const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        m_fields[size_t(input)] = edit;
        connect(
            edit, &QLineEdit::editingFinished, this, &ScaleTranslateRotateWidget::onInputChanged);
        return edit;
    };
    const auto title = [this, layout](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        layout->addWidget(label);
    };

    title("labelScale", tr("1. Scale"));
    auto* scale = new QGridLayout;
    const char* scaleNames[3] = {"lineEditScaleX", "lineEditScaleY", "lineEditScaleZ"};
    const QString scaleLabels[3] = {tr("Scale X"), tr("Scale Y"), tr("Scale Z")};
    // Adding i to an X input relies on the X, Y and Z inputs being consecutive in the enumeration;
    // the loops for the points and the pivot do the same.
    for (int i = 0; i < 3; ++i) {
        scale->addWidget(new QLabel(scaleLabels[i], this), i, 0);
        scale->addWidget(makeField(Input::ScaleX + i, scaleNames[i]), i, 1);
    }
    // Scale fields also react to each keystroke. textEdited is emitted for user input but not for
    // setText, so copying the text to the other two fields does not call back.
    connect(field(Input::ScaleX), &QLineEdit::textEdited, this,
        &ScaleTranslateRotateWidget::onScaleXEdited);
    connect(field(Input::ScaleY), &QLineEdit::textEdited, this,
        &ScaleTranslateRotateWidget::onScaleYEdited);
    connect(field(Input::ScaleZ), &QLineEdit::textEdited, this,
        &ScaleTranslateRotateWidget::onScaleZEdited);
    m_lockScaling = new QToolButton(this);
    m_lockScaling->setObjectName(QStringLiteral("toolButtonLockScaling"));
    m_lockScaling->setCheckable(true);
    // setChecked emits no clicked signal, so lockScaling copies the state into m_uniformScaling
    // only after a user's click.
    m_lockScaling->setChecked(true);
    m_lockScaling->setText(tr("Uniform"));
    m_lockScaling->setToolTip(tr("Uniform scaling on/off"));
    connect(m_lockScaling, &QToolButton::clicked, this, &ScaleTranslateRotateWidget::lockScaling);
    scale->addWidget(m_lockScaling, 0, 2, 3, 1);
    layout->addLayout(scale);

    title("labelTranslate", tr("2. Translate"));
    auto* translate = new QGridLayout;
    const char* startNames[3]
        = {"lineEditSourceTranslateX", "lineEditSourceTranslateY", "lineEditSourceTranslateZ"};
    const char* endNames[3]
        = {"lineEditTargetTranslateX", "lineEditTargetTranslateY", "lineEditTargetTranslateZ"};
    const QString axes[3] = {tr("X"), tr("Y"), tr("Z")};
    for (int i = 0; i < 3; ++i) {
        translate->addWidget(new QLabel(axes[i], this), i, 0);
        translate->addWidget(makeField(Input::StartX + i, startNames[i]), i, 1);
        translate->addWidget(makeField(Input::EndX + i, endNames[i]), i, 2);
    }
    m_copyFirst = new QToolButton(this);
    m_copyFirst->setObjectName(QStringLiteral("toolButtonCopyFromDimensionsP1"));
    m_copyFirst->setText(tr("Copy First Point"));
    m_copyFirst->setToolTip(tr("Copy First Point from Dimensions"));
    connect(m_copyFirst, &QToolButton::clicked, this,
        &ScaleTranslateRotateWidget::copyTranslationStartPoint);
    m_copyLast = new QToolButton(this);
    m_copyLast->setObjectName(QStringLiteral("toolButtonCopyFromDimensionsP2"));
    m_copyLast->setText(tr("Copy Last Point"));
    m_copyLast->setToolTip(tr("Copy Last Point from Dimensions"));
    connect(m_copyLast, &QToolButton::clicked, this,
        &ScaleTranslateRotateWidget::copyTranslationEndPoint);
    translate->addWidget(m_copyFirst, 3, 1);
    translate->addWidget(m_copyLast, 3, 2);
    layout->addLayout(translate);

    title("labelRotate", tr("3. Rotate"));
    auto* rotate = new QGridLayout;
    m_axis = new QComboBox(this);
    m_axis->setObjectName(QStringLiteral("comboBoxAxisXY"));
    // The item positions are the stored axis codes, 1 for X and 2 for Y. Position 0 stands for no
    // common axis, so the order must not change.
    m_axis->addItems({notShown, tr("X - Axis"), tr("Y - Axis")});
    // activated reports a user's choice and not setCurrentIndex, so updateFields can set the box
    // without starting onInputChanged again.
    connect(m_axis, QOverload<int>::of(&QComboBox::activated), this,
        &ScaleTranslateRotateWidget::onInputChanged);
    rotate->addWidget(m_axis, 0, 0);
    rotate->addWidget(makeField(Input::FirstAngle, "lineEditRotationXY"), 0, 1);
    rotate->addWidget(new QLabel(tr("Z - Axis"), this), 1, 0);
    rotate->addWidget(makeField(Input::ZAngle, "lineEditRotationZ"), 1, 1);
    auto* around = new QLabel(tr("Rotate around ( X' / Y' / Z' )"), this);
    around->setObjectName(QStringLiteral("labelRotateAround"));
    rotate->addWidget(around, 2, 0, 1, 2);
    const char* pivotNames[3]
        = {"lineEditRotatePointX", "lineEditRotatePointY", "lineEditRotatePointZ"};
    const QString pivotLabels[3] = {tr("X'"), tr("Y'"), tr("Z'")};
    const QString pivotTips[3]
        = {tr("Rotation Point X"), tr("Rotation Point Y"), tr("Rotation Point Z")};
    for (int i = 0; i < 3; ++i) {
        rotate->addWidget(new QLabel(pivotLabels[i], this), 3 + i, 0);
        QLineEdit* edit = makeField(Input::PivotX + i, pivotNames[i]);
        edit->setToolTip(pivotTips[i]);
        rotate->addWidget(edit, 3 + i, 1);
    }
    m_copyRotation = new QToolButton(this);
    m_copyRotation->setObjectName(QStringLiteral("toolButtonCopyFromDimensionsPRot"));
    m_copyRotation->setText(tr("Copy Last Point"));
    m_copyRotation->setToolTip(tr("Copy Last Point from Dimensions"));
    connect(m_copyRotation, &QToolButton::clicked, this,
        &ScaleTranslateRotateWidget::copyRotationPoint);
    rotate->addWidget(m_copyRotation, 3, 2, 3, 1);
    layout->addLayout(rotate);

    m_progressLabel = new QLabel(notShown, this);
    m_progressLabel->setObjectName(QStringLiteral("labelProgress"));
    layout->addWidget(m_progressLabel);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setValue(0);
    layout->addWidget(m_progressBar);

    auto* buttons = new QHBoxLayout;
    m_reset = new QPushButton(tr("Reset"), this);
    m_reset->setObjectName(QStringLiteral("pushButtonReset"));
    m_reset->setToolTip(tr("Reset Settings"));
    connect(m_reset, &QPushButton::clicked, this, &ScaleTranslateRotateWidget::resetTransformation);
    m_copyPaste = new QPushButton(tr("Copy"), this);
    m_copyPaste->setObjectName(QStringLiteral("pushButtonCopyPaste"));
    m_copyPaste->setToolTip(tr("Copy/Paste Settings"));
    connect(m_copyPaste, &QPushButton::clicked, this,
        &ScaleTranslateRotateWidget::copyPasteTransformation);
    m_apply = new QPushButton(tr("Apply"), this);
    m_apply->setObjectName(QStringLiteral("pushButtonApply"));
    connect(m_apply, &QPushButton::clicked, this, &ScaleTranslateRotateWidget::transform);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("pushButtonCancel"));
    connect(m_close, &QPushButton::clicked, this, &ScaleTranslateRotateWidget::cancel);
    buttons->addWidget(m_reset);
    buttons->addWidget(m_copyPaste);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    // The copy buttons stay off until onNavigationModeChanged reports the measuring mode.
    for (QToolButton* button : {m_copyFirst, m_copyLast, m_copyRotation})
        button->setEnabled(false);
}

void ScaleTranslateRotateWidget::setGLWidget(xqtgl::xQGLWidget* view)
{
    // Without this, mode changes of the former view would keep switching the copy buttons.
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    // The signal tells only of later changes, so the present mode is taken over here. No view
    // counts as not measuring.
    onNavigationModeChanged(view ? view->navigationMode() : QString());
    if (view)
        connect(view, &xqtgl::xQGLWidget::navigationModeChanged, this,
            &ScaleTranslateRotateWidget::onNavigationModeChanged);
}

void ScaleTranslateRotateWidget::onNavigationModeChanged(const QString& mode)
{
    const bool measuring = mode == QLatin1String("measure3DGL");
    for (QToolButton* button : {m_copyFirst, m_copyLast, m_copyRotation})
        button->setEnabled(measuring);
}

// The first model that has the container as a root container and stores a transformation for it
// decides. Without a project or a stored transformation the identity is returned.
geometry3D::STR ScaleTranslateRotateWidget::currentTransformation(
    GeometricContainer* container) const
{
    if (m_project) {
        for (domainGeometry3D::Model* model : m_project->getGeometricModels()) {
            if (isRootContainer(model, container) && model->hasTransformation(container))
                return model->getTransformation(container);
        }
    }
    return identity();
}

// A transformation holds a shift but no start and end points. The shift goes into the End inputs
// while Start stays 0: a translation of 12.5 along x gives StartX 0 and EndX 12500000.
TransformationInput ScaleTranslateRotateWidget::inputOf(const geometry3D::STR& t)
{
    TransformationInput input;
    auto& v = input.values;
    v[Input::ScaleX] = toMillionths(t.scale.x);
    v[Input::ScaleY] = toMillionths(t.scale.y);
    v[Input::ScaleZ] = toMillionths(t.scale.z);
    v[Input::PivotX] = toMillionths(t.center.x);
    v[Input::PivotY] = toMillionths(t.center.y);
    v[Input::PivotZ] = toMillionths(t.center.z);
    v[Input::EndX] = toMillionths(t.translation.x);
    v[Input::EndY] = toMillionths(t.translation.y);
    v[Input::EndZ] = toMillionths(t.translation.z);
    rotationInputs(t, v[Input::Axis], v[Input::FirstAngle], v[Input::ZAngle]);
    return input;
}

void ScaleTranslateRotateWidget::setTargets(
    domainGeometry3D::Project* project, const QList<GeometricContainer*>& targets)
{
    m_project = project;
    // Apply stays off until the new targets' inputs have been compared with what the models hold.
    m_apply->setEnabled(false);
    if (!project || targets.isEmpty()) {
        m_targets.clear();
        updateFields();
        m_rootContainers->setText(noTargetText());
        return;
    }
    m_targets = targets;
    for (GeometricContainer* target : targets) {
        // An existing record is kept, so values typed but not applied survive a change of
        // selection. Only a container seen for the first time is read from the models.
        if (!m_records.contains(target))
            m_records.insert(target, inputOf(currentTransformation(target)));
    }
    collectValues();
    updateFields();
    QStringList names;
    for (GeometricContainer* target : targets)
        names.append(target->getName());
    m_rootContainers->setText(tr("Moves %n root container(s): %1", nullptr, targets.size())
                                  .arg(names.join(QStringLiteral(", "))));
    // Kept records can differ from the models, in which case Apply is available at once.
    m_apply->setEnabled(hasPendingChanges());
}

// Puts only the panel's records back to the defaults and leaves the models untouched. Containers
// without a record are skipped; setTargets reads their transformation when they become targets.
void ScaleTranslateRotateWidget::resetTransformations(const QList<GeometricContainer*>& containers)
{
    if (!m_project)
        return;
    for (GeometricContainer* container : containers) {
        if (m_records.contains(container))
            m_records[container] = TransformationInput();
    }
    collectValues();
    updateFields();
    m_apply->setEnabled(false);
}

void ScaleTranslateRotateWidget::collectValues()
{
    // Without targets the sets keep their content.
    if (m_targets.isEmpty())
        return;
    for (QVector<qint64>& set : m_valueSets)
        set.clear();
    for (GeometricContainer* target : qAsConst(m_targets)) {
        const TransformationInput& record = m_records[target];
        for (int i = 0; i < TransformationInput::Count; ++i) {
            // Keeps distinct values: two targets with ScaleX 1 and 2 give a set of two and show
            // "...", while two with ScaleX 1 give a single 1000000.
            if (!m_valueSets[size_t(i)].contains(record.values[size_t(i)]))
                m_valueSets[size_t(i)].append(record.values[size_t(i)]);
        }
    }
}

// Rewrites the fields from the sets, so text that could not be read gives way to the stored value.
// setText emits neither editingFinished nor textEdited, which lets onInputChanged end with this
// call.
void ScaleTranslateRotateWidget::updateFields()
{
    for (int i = 0; i < TransformationInput::Count; ++i) {
        if (i == Input::Axis)
            continue;
        const QVector<qint64>& set = m_valueSets[size_t(i)];
        field(i)->setText(set.size() == 1 ? showNumber(set.first()) : notShown);
        // Removes the red border that onScaleEdited sets, but only for a common scale other than
        // zero. The comparison relies on the scale inputs coming first in the enumeration.
        if (i <= Input::ScaleZ && set.size() == 1 && set.first() != 0)
            field(i)->setStyleSheet(QString());
    }
    const QVector<qint64>& axis = m_valueSets[Input::Axis];
    m_axis->setCurrentIndex(
        axis.size() == 1 && (axis.first() == 1 || axis.first() == 2) ? int(axis.first()) : 0);
}

// Inputs without a common value are passed over, because buildTransformation would leave them
// unchanged in the container.
bool ScaleTranslateRotateWidget::matchesTransformation(
    const TransformationInput& record, const geometry3D::STR& transformation) const
{
    const TransformationInput current = inputOf(transformation);
    const auto single = [this](int input) { return m_valueSets[size_t(input)].size() == 1; };
    for (int input : {Input::ScaleX, Input::ScaleY, Input::ScaleZ, Input::PivotX, Input::PivotY,
             Input::PivotZ, Input::Axis, Input::ZAngle}) {
        if (single(input) && record.values[size_t(input)] != current.values[size_t(input)])
            return false;
    }
    // The current angle is recomputed from sine and cosine and may be off in the last digits.
    // Against 30000000, a value of 30000002 still matches and 30000003 does not.
    if (single(Input::FirstAngle)
        && std::abs(record.values[Input::FirstAngle] - current.values[Input::FirstAngle]) > 2)
        return false;
    // Only the difference of the points matters, and inputOf has put the whole shift into End.
    // Start 5 and End 17.5 therefore match a translation of 12.5.
    for (int axis = 0; axis < 3; ++axis) {
        if (single(Input::StartX + axis) && single(Input::EndX + axis)
            && record.values[size_t(Input::EndX + axis)]
                    - record.values[size_t(Input::StartX + axis)]
                != current.values[size_t(Input::EndX + axis)])
            return false;
    }
    return true;
}

bool ScaleTranslateRotateWidget::hasPendingChanges() const
{
    for (GeometricContainer* target : m_targets) {
        if (!matchesTransformation(m_records.value(target), currentTransformation(target)))
            return true;
    }
    return false;
}

// Starts from the container's current transformation and replaces just the common inputs, so
// targets that differ in an input each keep their own value for it.
geometry3D::STR ScaleTranslateRotateWidget::buildTransformation(
    const geometry3D::STR& current, const InputValueSets& sets)
{
    geometry3D::STR t = current;
    const auto single = [&sets](int input) { return sets[size_t(input)].size() == 1; };
    const auto value = [&sets](int input) { return sets[size_t(input)].first(); };
    double* scale[3] = {&t.scale.x, &t.scale.y, &t.scale.z};
    double* centre[3] = {&t.center.x, &t.center.y, &t.center.z};
    double* translation[3] = {&t.translation.x, &t.translation.y, &t.translation.z};
    for (int i = 0; i < 3; ++i) {
        if (single(Input::ScaleX + i))
            *scale[i] = fromMillionths(value(Input::ScaleX + i));
        if (single(Input::PivotX + i))
            *centre[i] = fromMillionths(value(Input::PivotX + i));
        // The shift needs both points; when either is mixed, the current translation along this
        // axis stays.
        if (single(Input::StartX + i) && single(Input::EndX + i))
            *translation[i] = fromMillionths(value(Input::EndX + i) - value(Input::StartX + i));
    }
    qint64 axis = 1;
    qint64 first = 0;
    qint64 zAngle = 0;
    // The rotation is one matrix, so it is split into axis and angles first. A mixed angle then
    // keeps its current value while the other parts are replaced.
    rotationInputs(current, axis, first, zAngle);
    if (single(Input::Axis))
        axis = value(Input::Axis);
    if (single(Input::FirstAngle))
        first = value(Input::FirstAngle);
    if (single(Input::ZAngle))
        zAngle = value(Input::ZAngle);
    const double a = basic::degToRad(fromMillionths(first));
    const double g = basic::degToRad(fromMillionths(zAngle));
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    // The matrices are written row by row. With 90 degrees about X, elements (1, 2) and (2, 2)
    // become 1 and 0, from which rotationInputs reads 90 degrees again.
    const double r1x[9] = {1, 0, 0, 0, ca, sa, 0, -sa, ca};
    const double r1y[9] = {ca, 0, -sa, 0, 1, 0, sa, 0, ca};
    const double* r1 = axis == 1 ? r1x : r1y;
    const double rz[9] = {std::cos(g), std::sin(g), 0, -std::sin(g), std::cos(g), 0, 0, 0, 1};
    double m[9];
    // Multiplies R1 by Rz in this order. Swapping the factors would give another rotation, which
    // rotationInputs could not split correctly.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i * 3 + j] = 0.0;
            for (int k = 0; k < 3; ++k)
                m[i * 3 + j] += r1[i * 3 + k] * rz[k * 3 + j];
        }
    }
    t.rotation = vmp::aMatrix(3, 3, m);
    return t;
}

void ScaleTranslateRotateWidget::transform()
{
    for (int input : {Input::ScaleX, Input::ScaleY, Input::ScaleZ}) {
        // A zero scale would flatten the geometry. One zero among mixed values is enough to
        // refuse, and so is 0.0000004, which rounds to zero millionths. The check runs before any
        // model is changed.
        if (m_valueSets[size_t(input)].contains(0)) {
            basicGui::prompts().message(this, basicGui::IPromptService::Icon::Critical,
                tr("Scale/Translate/Rotate"), tr("Invalid transformation data!"), QMessageBox::Ok,
                QMessageBox::Ok);
            return;
        }
    }
    if (!m_project)
        return;
    m_project->resetCoordsTransformation();
    for (domainGeometry3D::Model* model : m_project->getGeometricModels()) {
        for (GeometricContainer* target : qAsConst(m_targets)) {
            // The targets can belong to different models, so each model takes just its own root
            // containers.
            if (!isRootContainer(model, target))
                continue;
            const geometry3D::STR current
                = model->hasTransformation(target) ? model->getTransformation(target) : identity();
            const geometry3D::STR transformation = buildTransformation(current, m_valueSets);
            status(tr("Processing container [%1]").arg(target->getName()) + QStringLiteral(" ..."));
            // The model tells the project's cutting lines itself.
            model->applyTransformation(target, transformation, this);
        }
    }
    // The records need no update here, because onInputChanged has already written the same values
    // into them.
    m_apply->setEnabled(false);
    status(tr("Transformation applied."));
    // The final message stays for three seconds. With the widget as context object, the timer call
    // is dropped if the widget is destroyed before then.
    QTimer::singleShot(3000, this, &ScaleTranslateRotateWidget::resetProgress);
    // Emitted after the loops, so receivers find the transformations of all targets applied.
    emit coordinatesTransformed();
}

void ScaleTranslateRotateWidget::resetTransformation()
{
    if (!m_project)
        return;
    m_project->resetCoordsTransformation();
    for (domainGeometry3D::Model* model : m_project->getGeometricModels()) {
        for (GeometricContainer* target : qAsConst(m_targets)) {
            // Containers without a stored transformation need no work in the model, but their
            // records are still set back below, which discards typed values.
            if (!isRootContainer(model, target) || !model->hasTransformation(target))
                continue;
            status(tr("Processing container [%1]").arg(target->getName()) + QStringLiteral(" ..."));
            model->resetTransformation(target, this);
        }
    }
    for (GeometricContainer* target : qAsConst(m_targets))
        m_records[target] = TransformationInput();
    status(tr("Transformation reset."));
    QTimer::singleShot(3000, this, &ScaleTranslateRotateWidget::resetProgress);
    collectValues();
    updateFields();
    m_apply->setEnabled(false);
    emit coordinatesTransformed();
}

// Reads every input and not just the sender's, so a caller can fill several fields and commit them
// with one call. Fields without a readable number are skipped.
void ScaleTranslateRotateWidget::onInputChanged()
{
    static const int order[] = {Input::ScaleX, Input::ScaleY, Input::ScaleZ, Input::PivotX,
        Input::PivotY, Input::PivotZ, Input::Axis, Input::FirstAngle, Input::ZAngle, Input::StartX,
        Input::StartY, Input::StartZ, Input::EndX, Input::EndY, Input::EndZ};
    bool changed = false;
    for (int input : order) {
        std::optional<qint64> value;
        if (input == Input::Axis) {
            // Position 0 means that no axis is chosen, so the targets keep theirs.
            if (m_axis->currentIndex() > 0)
                value = m_axis->currentIndex();
        } else {
            value = readNumber(field(input)->text());
        }
        if (!value)
            continue;
        QVector<qint64>& set = m_valueSets[size_t(input)];
        // A mixed set counts as changed even if the typed value equals one of its members, since
        // the other targets will get a new value.
        if (set.size() != 1 || set.first() != *value)
            changed = true;
        // The typed value becomes common to the targets: ScaleX 1 and 2 with 3 typed leaves the
        // set at 3000000 and writes it into both records.
        set = {*value};
        for (GeometricContainer* target : qAsConst(m_targets))
            m_records[target].values[size_t(input)] = *value;
    }
    updateFields();
    if (changed)
        m_apply->setEnabled(true);
}

void ScaleTranslateRotateWidget::onScaleEdited(int index, const QString& text)
{
    const std::optional<qint64> value = readNumber(text);
    // Unreadable text counts as 0 here, so both it and a scale that rounds to zero millionths get
    // the red border.
    const QString style
        = std::abs(value.value_or(0)) < 1 ? QStringLiteral("border: 1px solid red") : QString();
    field(index)->setStyleSheet(style);
    if (!m_uniformScaling)
        return;
    // Only text and border are copied while typing. The three values reach the sets and records
    // together when editing finishes.
    for (int other = Input::ScaleX; other <= Input::ScaleZ; ++other) {
        if (other == index)
            continue;
        field(other)->setText(text);
        field(other)->setStyleSheet(style);
    }
}

void ScaleTranslateRotateWidget::onScaleXEdited(const QString& text)
{
    onScaleEdited(Input::ScaleX, text);
}

void ScaleTranslateRotateWidget::onScaleYEdited(const QString& text)
{
    onScaleEdited(Input::ScaleY, text);
}

void ScaleTranslateRotateWidget::onScaleZEdited(const QString& text)
{
    onScaleEdited(Input::ScaleZ, text);
}

// The button alternates between two steps. The first click stores the common values and the second
// writes them into the fields and empties the buffer, so a copy can be pasted once, also onto
// other targets.
void ScaleTranslateRotateWidget::copyPasteTransformation()
{
    if (!m_copyBuffer) {
        InputValueSets buffer;
        for (int i = 0; i < TransformationInput::Count; ++i) {
            if (m_valueSets[size_t(i)].size() == 1)
                buffer[size_t(i)] = m_valueSets[size_t(i)];
        }
        m_copyBuffer = buffer;
        m_copyPaste->setText(tr("Paste"));
        return;
    }
    const InputValueSets buffer = *m_copyBuffer;
    for (int i = 0; i < TransformationInput::Count; ++i) {
        if (i == Input::Axis)
            continue;
        // Pasting goes through the displayed text and can round the angles: a first angle of
        // 30.123456 is written as 30.123 and stored as 30123000.
        const int decimals = i == Input::FirstAngle ? 3 : (i == Input::ZAngle ? 5 : 6);
        // An input that was mixed when copied is written as "...", so onInputChanged skips it and
        // updateFields brings back the present targets' value.
        field(i)->setText(buffer[size_t(i)].size() == 1
                ? showNumber(buffer[size_t(i)].first(), decimals)
                : notShown);
    }
    const QVector<qint64>& axis = buffer[Input::Axis];
    m_axis->setCurrentIndex(axis.size() == 1 ? int(axis.first()) : 0);
    m_copyBuffer.reset();
    m_copyPaste->setText(tr("Copy"));
    // Stores the pasted fields in the records of the present targets. The models change only when
    // transform runs.
    onInputChanged();
}

// Closing undoes nothing: applied transformations stay and the records keep typed values.
void ScaleTranslateRotateWidget::cancel()
{
    m_progressBar->setValue(0);
    close();
}

// The switch affects later typing and does not align scales that already differ.
void ScaleTranslateRotateWidget::lockScaling()
{
    m_uniformScaling = m_lockScaling->isChecked();
}

void ScaleTranslateRotateWidget::resetProgress()
{
    m_progressLabel->setText(QString());
    m_progressBar->setValue(0);
}

// Fails only when the view's current tool is not the measuring tool. With the tool active but
// nothing clicked or measured, it succeeds with the origin.
bool ScaleTranslateRotateWidget::measuredPoint(bool end, Point& point) const
{
    auto* tool = m_view
        ? qobject_cast<domainGeometry3DGL::MeasureHandler*>(m_view->currentHandler())
        : nullptr;
    if (!tool)
        return false;
    const Point* last = tool->lastClickedPoint();
    point = last ? *last : Point(0, 0, 0);
    if (tool->measureMode() == domainGeometry3DGL::MeasureHandler::Points
        && !tool->pointItems().isEmpty()) {
        point = tool->pointItems().last().point;
    } else if (tool->measureMode() == domainGeometry3DGL::MeasureHandler::Lines
        && !tool->lineItems().isEmpty()) {
        const domainGeometry3DGL::MeasureLineItem& line = tool->lineItems().last();
        // A last click away from the last line's end has begun a new line and is used for both
        // ends. For a line from x 0 to 5 with the last click at 5, start gives 0 and end gives 5;
        // after a click at 8 both give 8.
        const bool newLineBegun = last && geometry3D::distance(*last, line.end) >= 0.00001;
        point = newLineBegun ? *last : (end ? line.end : line.start);
    }
    return true;
}

// firstInput must be the X input of a point, as Y and Z are taken from the next two. setText alone
// stores nothing, so the closing call commits the three coordinates together.
void ScaleTranslateRotateWidget::writePoint(int firstInput, const Point& point)
{
    field(firstInput)->setText(showNumber(toMillionths(point.x)));
    field(firstInput + 1)->setText(showNumber(toMillionths(point.y)));
    field(firstInput + 2)->setText(showNumber(toMillionths(point.z)));
    onInputChanged();
}

void ScaleTranslateRotateWidget::copyTranslationStartPoint()
{
    Point point;
    if (measuredPoint(false, point))
        writePoint(Input::StartX, point);
}

void ScaleTranslateRotateWidget::copyTranslationEndPoint()
{
    Point point;
    if (measuredPoint(true, point))
        writePoint(Input::EndX, point);
}

// Takes the last click in any measuring mode and ignores the measured items, unlike measuredPoint.
// Without a click the pivot becomes the origin.
void ScaleTranslateRotateWidget::copyRotationPoint()
{
    auto* tool = m_view
        ? qobject_cast<domainGeometry3DGL::MeasureHandler*>(m_view->currentHandler())
        : nullptr;
    if (!tool)
        return;
    const Point* last = tool->lastClickedPoint();
    writePoint(Input::PivotX, last ? *last : Point(0, 0, 0));
}

// Expects a fraction from 0 to 1 and cuts off the rest: 0.256 shows as 25. Handling events lets
// the bar repaint while the caller keeps the GUI thread busy.
void ScaleTranslateRotateWidget::setProgress(double fraction)
{
    m_progressBar->setValue(int(fraction * 100.0));
    QCoreApplication::processEvents();
}

void ScaleTranslateRotateWidget::message(const QString& text)
{
    status(text);
}

// QLabel recognises the font tag as rich text, so markup in the text is interpreted too.
void ScaleTranslateRotateWidget::error(const QString& text)
{
    message(QStringLiteral("<font color=\"#f00\">") + text + QStringLiteral("</font>"));
}

// Pending events, user input included, are handled before this returns, so the label is repainted
// between the steps of a long operation.
void ScaleTranslateRotateWidget::status(const QString& text)
{
    m_progressLabel->setText(text);
    QCoreApplication::processEvents();
}

} // namespace domainGeometry3DGui
