/*
 * Builds a small popup panel with two tool buttons and a scale box, and carries the user's choices
 * into the shared CreateObjectOptions instance. Edits in the box are stored there as they happen,
 * while a button click hides the panel, stores the object type and then runs the callback handed
 * to the constructor. The values flow the other way when the panel is shown: the box is loaded
 * from the options with its signals blocked. Type and current scale are not held in members of the
 * panel, so whatever else changes the options is picked up at the next showing.
 */
#include "toolsprojectstructurewidget.h"

#include "createobjectoptions.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace velmarCoreGui {

namespace {

// The context is the bare class name. tr() inside the class would look under the name with its
// namespace and miss the entries stored here. A text without a translation comes back unchanged.
QString formText(const char* text)
{
    return QCoreApplication::translate("ToolsProjectStructureWidget", text);
}

QLabel* sectionLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Works on a copy of the label's own font, so family and size stay as they are and only the
    // weight differs.
    QFont font = label->font();
    font.setWeight(75);
    label->setFont(font);
    label->setMinimumHeight(28);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

QToolButton* toolButton(
    const QString& name, const QString& toolTip, const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    // A tool button shows just its icon by default, so the dots stay out of sight while an icon is
    // set.
    button->setText(QStringLiteral("..."));
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setMinimumSize(96, 48);
    button->setCheckable(true);
    button->setAutoRaise(false);
    return button;
}

} // namespace

// An empty action is accepted. Each child widget is given a parent, so Qt deletes the children
// with the panel and the raw pointers need no cleanup.
ToolsProjectStructureWidget::ToolsProjectStructureWidget(
    std::function<void()> toolAction, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_toolAction(std::move(toolAction))
{
    setObjectName(QStringLiteral("ToolsProjectStructureWidget"));
    setWindowTitle(formText("Form"));
    resize(192, 150);
    // The sheet finds widgets by object name, so frameMain has to keep the name set below, or the
    // section labels lose their border.
    setStyleSheet(
        QStringLiteral("QFrame, QToolButton { background: #fff; } QToolButton { border: none; } "
                       "QToolButton:hover { background: #e5f2cc; } "
                       "QFrame#frameMain QLabel { background: #fff; border: 1px solid #ddd; } "
                       "QLabel#labelScale { border: none; }"));
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* main = new QFrame(this);
    main->setObjectName(QStringLiteral("frameMain"));
    main->setFrameShape(QFrame::NoFrame);
    main->setFrameShadow(QFrame::Plain);
    outer->addWidget(main, 0, 0);

    // One column of four rows: a heading, the two buttons, a second heading and the scale frame.
    auto* grid = new QGridLayout(main);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(
        sectionLabel(QStringLiteral("labelCreate"), formText("Create Elements"), main), 0, 0);
    auto* tools = new QFrame(main);
    tools->setObjectName(QStringLiteral("horizontalFrameShape"));
    auto* toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setObjectName(QStringLiteral("horizontalLayout"));
    toolsLayout->setSpacing(0);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    auto* box = toolButton(QStringLiteral("toolButtonCreateBox"),
        formText("Create Cube (Changes Navigation Mode)"),
        QStringLiteral(":/items/Resources/items/object_cube_green_32x32.png"), tools);
    auto* pin = toolButton(QStringLiteral("toolButtonCreatePin"),
        formText("Create Pin (Changes Navigation Mode)"),
        QStringLiteral(":/misc/Resources/misc/pin2_32x32.png"), tools);
    toolsLayout->addWidget(box);
    toolsLayout->addWidget(pin);
    grid->addWidget(tools, 1, 0);
    grid->addWidget(sectionLabel(QStringLiteral("labelOptions"), formText("Options"), main), 2, 0);
    auto* scaleFrame = new QFrame(main);
    scaleFrame->setObjectName(QStringLiteral("frameScale"));
    scaleFrame->setFrameShape(QFrame::StyledPanel);
    scaleFrame->setFrameShadow(QFrame::Raised);
    auto* scaleLayout = new QGridLayout(scaleFrame);
    scaleLayout->setObjectName(QStringLiteral("gridLayout_3"));
    auto* scaleLabel = new QLabel(formText("Scale"), scaleFrame);
    scaleLabel->setObjectName(QStringLiteral("labelScale"));
    m_doubleSpinBoxScale = new QDoubleSpinBox(scaleFrame);
    m_doubleSpinBoxScale->setObjectName(QStringLiteral("doubleSpinBoxScale"));
    m_doubleSpinBoxScale->setMinimum(0.01);
    // Set before the signal is connected, so this starting value does not overwrite the scale in
    // the options.
    m_doubleSpinBoxScale->setValue(0.2);
    scaleLayout->addWidget(scaleLabel, 0, 0);
    scaleLayout->addWidget(m_doubleSpinBoxScale, 0, 1);
    grid->addWidget(scaleFrame, 3, 0);

    // Hiding first: a click closes the popup, then picks the tool.
    connect(box, &QToolButton::clicked, this, &QWidget::hide);
    connect(pin, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_doubleSpinBoxScale, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
        &ToolsProjectStructureWidget::onScaleChanged);
    // Direct slots of one signal run in the order they were connected. Moved above the two hide
    // connections, these would run the tool action while the popup is still open.
    connect(pin, &QToolButton::clicked, this, &ToolsProjectStructureWidget::onPinClicked);
    connect(box, &QToolButton::clicked, this, &ToolsProjectStructureWidget::onBoxClicked);
}

ToolsProjectStructureWidget::~ToolsProjectStructureWidget() = default;

void ToolsProjectStructureWidget::showEvent(QShowEvent* event)
{
    // Showing only shows: the box's range and decimals must not change a scale that a script
    // or a project set.
    const QSignalBlocker quiet(m_doubleSpinBoxScale);
    // The box keeps the default maximum of 99.99 and two decimals, so a stored 250 shows as 99.99
    // and a stored 0.001 as 0.01. The options keep their own number until the user edits the box.
    m_doubleSpinBoxScale->setValue(velmarCore::CreateObjectOptions::instance().scale);
    QWidget::showEvent(event);
}

// Reached by edits in the box, as showEvent() blocks the signal for its own update. Keyboard
// tracking is on by default, so a half typed number is stored too.
void ToolsProjectStructureWidget::onScaleChanged(double value)
{
    velmarCore::CreateObjectOptions::instance().scale = value;
}

void ToolsProjectStructureWidget::onBoxClicked()
{
    pick(velmarCore::CreateObjectOptions::Box);
}

void ToolsProjectStructureWidget::onPinClicked()
{
    pick(velmarCore::CreateObjectOptions::Pin);
}

// Without an action the stored type stays as it was. Otherwise the type is written first, because
// the action takes no argument and can learn the picked tool from the options alone.
void ToolsProjectStructureWidget::pick(int type)
{
    if (!m_toolAction)
        return;
    velmarCore::CreateObjectOptions::instance().type = type;
    m_toolAction();
}

} // namespace velmarCoreGui
