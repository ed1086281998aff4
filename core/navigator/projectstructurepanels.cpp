/*
 * Builds two button popups and a text panel that describes one tree node. The popups are assembled
 * from the same two helpers, and their buttons do no work themselves: a click closes the popup and
 * is passed on as a signal for the owner to handle. The details panel turns a node into lines of
 * plain text and keeps a raw pointer to it without owning it, so whoever destroys nodes has to
 * have the panel cleared first.
 */
#include "projectstructurepanels.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/element.h>

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmarCoreGui {

namespace {

QToolButton* popupButton(
    QWidget* popup, QVBoxLayout* layout, const QString& text, const char* name, const QString& icon)
{
    auto* button = new QToolButton(popup);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(button);
    // This is connected before the constructors connect the popup's own signals, and Qt runs slots
    // in the order of connection. The popup is therefore hidden before a handler runs, which
    // matters when that handler opens a message box.
    QObject::connect(button, &QToolButton::clicked, popup, &QWidget::hide);
    return button;
}

QVBoxLayout* popupLayout(QWidget* popup)
{
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    return layout;
}

// The first cast that succeeds decides the text, so a derived class has to be tested before its
// base. A new kind must be placed with that in mind.
QString kindOf(model::IContainerObject* node)
{
    if (dynamic_cast<domainGeometry3D::ModelRootContainer*>(node))
        return ProjectStructureDetailsWidget::tr("Model");
    // Composite is a state of a container and not a class of its own, so the text can change for
    // the same object.
    if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(node))
        return container->isComposite() ? ProjectStructureDetailsWidget::tr("Composite")
                                        : ProjectStructureDetailsWidget::tr("Container");
    if (dynamic_cast<domainGeometry3D::GeometricProxy*>(node))
        return ProjectStructureDetailsWidget::tr("Proxy");
    if (dynamic_cast<domainGeometry3D::GeometricElement*>(node))
        return ProjectStructureDetailsWidget::tr("Geometric Element");
    if (dynamic_cast<domainGeometry3D::GenericElement*>(node))
        return ProjectStructureDetailsWidget::tr("Object");
    // Reached by a node that matches none of the casts above.
    return ProjectStructureDetailsWidget::tr("Item");
}

} // namespace

ProjectStructureCreateItemWidget::ProjectStructureCreateItemWidget(
    QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("ProjectStructureCreateItemWidget"));
    QVBoxLayout* layout = popupLayout(this);
    m_model = popupButton(this, layout, tr("Create Model"), "toolButtonCreateModel",
        QStringLiteral(":/items/Resources/items/model_registry_16x16.png"));
    m_container = popupButton(this, layout, tr("Create Container"), "toolButtonCreateContainer",
        QStringLiteral(":/items/Resources/items/folder_open_16x16.png"));
    m_object = popupButton(this, layout, tr("Create Object"), "toolButtonCreateObject",
        QStringLiteral(":/items/Resources/items/object_blue_16x16.png"));
    connect(m_model, &QToolButton::clicked, this, &ProjectStructureCreateItemWidget::createModel);
    connect(m_container, &QToolButton::clicked, this,
        &ProjectStructureCreateItemWidget::createContainer);
    connect(m_object, &QToolButton::clicked, this, &ProjectStructureCreateItemWidget::createObject);
}

ProjectStructureDeleteItemWidget::ProjectStructureDeleteItemWidget(
    QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("ProjectStructureDeleteItemWidget"));
    QVBoxLayout* layout = popupLayout(this);
    m_elements = popupButton(this, layout, tr("Delete Elements"), "toolButtonDeleteElements",
        QStringLiteral(":/addremove/Resources/addremove/remove_red_16x16.png"));
    m_models = popupButton(this, layout, tr("Delete Model"), "toolButtonDeleteModels",
        QStringLiteral(":/items/Resources/items/model_registry_16x16_dirty.png"));
    connect(
        m_elements, &QToolButton::clicked, this, &ProjectStructureDeleteItemWidget::deleteElements);
    connect(m_models, &QToolButton::clicked, this, &ProjectStructureDeleteItemWidget::deleteModels);
}

ProjectStructureDetailsWidget::ProjectStructureDetailsWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProjectStructureDetailsWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("labelDetails"));
    // Names are user text; as plain text, a name such as "<b>A</b>" is displayed literally and not
    // rendered as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
}

void ProjectStructureDetailsWidget::showNode(model::IContainerObject* node)
{
    // Stored before the object is checked, so node() returns the given node even when it has no
    // object and the label stays empty.
    m_node = node;
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object) {
        m_label->clear();
        return;
    }
    // Each line fills its own placeholder. In one chained string, a name containing "%2" would be
    // altered by the next arg call.
    QStringList lines {tr("Name: %1").arg(object->getName()), tr("Kind: %1").arg(kindOf(node)),
        tr("Identifier: %1").arg(object->getID())};
    // A node that is no container ends with three lines; an empty container still gets the fourth,
    // with the count 0.
    if (auto* container = dynamic_cast<model::IContainer*>(node))
        lines << tr("Contained items: %1").arg(container->childCount());
    m_label->setText(lines.join(QLatin1Char('\n')));
}

void ProjectStructureDetailsWidget::clear()
{
    // Drops the pointer along with the text, so no reference to a node remains that may be about
    // to go away.
    m_node = nullptr;
    m_label->clear();
}

QString ProjectStructureDetailsWidget::text() const
{
    return m_label->text();
}

} // namespace velmarCoreGui
