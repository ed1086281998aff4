#include "clashdetectiondetailswidget.h"

#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>

#include <model/metadata.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace domainClashDetectionGui {

namespace {

using Options = domainClashDetection::ClashDetectionRunOptions;

struct FlagControl
{
    const char* name;
    const char* label;
    bool Options::*option;
};

struct NumberControl
{
    const char* name;
    const char* label;
    double Options::*option;
    double minimum;
    double maximum;
};

// The options that the editor shows; clspCreateObjects has no control.
const FlagControl flagControls[] = {
    {"checkClashes",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Clashes"),
        &Options::checkClashes},
    {"cutLines",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Intersection Lines"),
        &Options::cutLines},
    {"checkInclusionLeft",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Inclusions LEFT"),
        &Options::checkInclusionLeft},
    {"checkInclusionRight",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Inclusions RIGHT"),
        &Options::checkInclusionRight},
    {"checkEqualObjects",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Equal Objects"),
        &Options::checkEqualObjects},
    {"clspCheckLeft",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Clearance Spaces LEFT"),
        &Options::clspCheckLeft},
    {"clspCheckRight",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Clearance Spaces RIGHT"),
        &Options::clspCheckRight},
    {"clspAutosize",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Automatic Extrusion"),
        &Options::clspAutosize},
    {"contact",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Calculate Contacts"),
        &Options::contact},
    {"contact_ckTop",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Top"),
        &Options::contact_ckTop},
    {"contact_ckBottom",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Bottom"),
        &Options::contact_ckBottom},
    {"contact_ckLateral",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Lateral"),
        &Options::contact_ckLateral},
    {"contact_asObj",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Contacts as Objects"),
        &Options::contact_asObj},
    {"checkDistances",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Distances"),
        &Options::checkDistances},
    {"horizontalOnly",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Horizontal Only"),
        &Options::horizontalOnly},
    {"checkMinDist",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Minimum Distance"),
        &Options::checkMinDist},
    {"checkMaxDist",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Maximum Distance"),
        &Options::checkMaxDist},
    {"cReportLeft",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Report LEFT without results"),
        &Options::cReportLeft},
    {"cReportRight",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Report RIGHT without results"),
        &Options::cReportRight},
    {"cReportInverseOnly",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Only items without results"),
        &Options::cReportInverseOnly},
};

const NumberControl numberControls[] = {
    {"epsClash",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Eps Clashes"),
        &Options::epsClash, -10.0, 10.0},
    {"epsInclusion",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Eps Inclusions"),
        &Options::epsInclusion, -10.0, 10.0},
    {"epsEqualObjects",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Eps Equal Objects"),
        &Options::epsEqualObjects, 0.0, 10.0},
    {"clspExtrusion",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Extrusion"),
        &Options::clspExtrusion, 0.0, 100.0},
    {"contact_distTol",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Distance Tolerance"),
        &Options::contact_distTol, 0.0, 10.0},
    {"contact_angleDev",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Maximum deviation"),
        &Options::contact_angleDev, 0.0, 90.0},
    {"minDist",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Minimum Distance"),
        &Options::minDist, 0.0, 1000.0},
    {"maxDist",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Maximum Distance"),
        &Options::maxDist, 0.0, 1000.0},
};

} // namespace

ClashDetectionDetailsWidget::ClashDetectionDetailsWidget(
    domainClashDetection::ClashDetectionProject* project, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_header(new QLabel(this))
    , m_creationMode(new QSpinBox(this))
    , m_leftKeep(new QCheckBox(tr("Keep Composites LEFT"), this))
    , m_rightKeep(new QCheckBox(tr("Keep Composites RIGHT"), this))
    , m_code(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    auto* form = new QFormLayout;
    for (const FlagControl& control : flagControls) {
        auto* box = new QCheckBox(tr(control.label), this);
        box->setObjectName(QLatin1String(control.name));
        connect(box, &QCheckBox::toggled, this, &ClashDetectionDetailsWidget::applyOptions);
        m_flags.insert(QLatin1String(control.name), box);
        form->addRow(box);
    }
    for (const NumberControl& control : numberControls) {
        auto* field = new QDoubleSpinBox(this);
        field->setObjectName(QLatin1String(control.name));
        field->setDecimals(4);
        field->setRange(control.minimum, control.maximum);
        connect(field, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ClashDetectionDetailsWidget::applyOptions);
        m_numbers.insert(QLatin1String(control.name), field);
        form->addRow(tr(control.label), field);
    }
    m_creationMode->setObjectName(QStringLiteral("clspCreationMode"));
    m_creationMode->setRange(0, 1);
    connect(m_creationMode, QOverload<int>::of(&QSpinBox::valueChanged), this,
        &ClashDetectionDetailsWidget::applyOptions);
    form->addRow(tr("Creation Mode"), m_creationMode);
    for (QCheckBox* box : {m_leftKeep, m_rightKeep}) {
        connect(box, &QCheckBox::toggled, this, &ClashDetectionDetailsWidget::applyOptions);
        form->addRow(box);
    }
    m_leftKeep->setObjectName(QStringLiteral("leftKeepComposites"));
    m_rightKeep->setObjectName(QStringLiteral("rightKeepComposites"));
    layout->addLayout(form);
    m_code->setObjectName(QStringLiteral("code"));
    connect(m_code, &QPlainTextEdit::textChanged, this, &ClashDetectionDetailsWidget::setCode);
    layout->addWidget(m_code);
    setObject(nullptr);
}

void ClashDetectionDetailsWidget::setObject(model::IObject* object)
{
    m_run = dynamic_cast<domainClashDetection::ClashDetectionRun*>(object);
    m_header->setText(object ? object->getName().toHtmlEscaped() : QString());
    fillOptions();
}

void ClashDetectionDetailsWidget::fillOptions()
{
    m_filling = true;
    const Options options = m_run ? m_run->getOptions() : Options();
    for (const FlagControl& control : flagControls)
        m_flags.value(QLatin1String(control.name))->setChecked(options.*(control.option));
    for (const NumberControl& control : numberControls)
        m_numbers.value(QLatin1String(control.name))->setValue(options.*(control.option));
    m_creationMode->setValue(options.clspCreationMode);
    m_leftKeep->setChecked(m_run ? m_run->getLeftKeepComposites() : true);
    m_rightKeep->setChecked(m_run ? m_run->getRightKeepComposites() : true);
    m_code->setPlainText(m_run ? m_run->getCode() : QString());
    m_flags.value(QStringLiteral("cReportInverseOnly"))
        ->setEnabled(options.cReportLeft || options.cReportRight);
    m_numbers.value(QStringLiteral("clspExtrusion"))->setEnabled(!options.clspAutosize);
    m_numbers.value(QStringLiteral("minDist"))->setEnabled(options.checkMinDist);
    m_numbers.value(QStringLiteral("maxDist"))->setEnabled(options.checkMaxDist);
    setEnabled(m_run != nullptr);
    m_filling = false;
}

void ClashDetectionDetailsWidget::applyOptions()
{
    if (m_filling || !m_run)
        return;
    // Starting from the run's own record keeps the options that have no control.
    Options options = m_run->getOptions();
    for (const FlagControl& control : flagControls)
        options.*(control.option) = m_flags.value(QLatin1String(control.name))->isChecked();
    for (const NumberControl& control : numberControls)
        options.*(control.option) = m_numbers.value(QLatin1String(control.name))->value();
    options.clspCreationMode = m_creationMode->value();
    m_flags.value(QStringLiteral("cReportInverseOnly"))
        ->setEnabled(options.cReportLeft || options.cReportRight);
    const bool keepLeft = m_leftKeep->isChecked();
    const bool keepRight = m_rightKeep->isChecked();
    const Options old = m_run->getOptions();
    const bool changed = old != options || keepLeft != m_run->getLeftKeepComposites()
        || keepRight != m_run->getRightKeepComposites();
    if (!changed)
        return;
    m_run->setOptions(options);
    m_run->setLeftKeepComposites(keepLeft);
    m_run->setRightKeepComposites(keepRight);
    markChanged();
}

void ClashDetectionDetailsWidget::setCode()
{
    if (m_filling || !m_run || m_code->toPlainText() == m_run->getCode())
        return;
    m_run->setCode(m_code->toPlainText());
    markChanged();
}

void ClashDetectionDetailsWidget::markChanged()
{
    m_run->setState(2);
    if (domainClashDetection::ClashDetectionModel* model
        = m_project ? m_project->getModelOfElement(m_run) : nullptr)
        model->getMetaData().addModification();
}

} // namespace domainClashDetectionGui
