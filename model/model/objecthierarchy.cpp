#include "objecthierarchy.h"

#include "containersort.h"
#include "model.h"
#include "project.h"
#include "property.h"
#include "resourceicons.h"
#include "valuepreview.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QSize>

namespace model {

namespace {

const QColor HiddenText(150, 150, 150);
const QColor InheritedText(240, 160, 160);
const QColor FormulaText(150, 150, 150);
const QColor LockedText(150, 0, 250);
const QColor WiredText(155, 0, 150);
const QColor TopLevelBackground(QStringLiteral("#e5f2cc"));
const QColor SelectedBackground(255, 255, 0);

// A numeric cell whose text starts with "=" shows a formula, whatever the formula is.
bool isFormula(const IProperty* value)
{
    return isNumericDataType(value->getDataType())
        && value->toString().startsWith(QLatin1Char('='));
}

Element* elementOf(IContainerObject* node)
{
    return node ? dynamic_cast<Element*>(node->getObject()) : nullptr;
}

QVariant colorOrNothing(const QColor& color)
{
    return color.isValid() ? QVariant(color) : QVariant();
}

} // namespace

IObjectHierarchy::IObjectHierarchy(
    IContainer* root, const QString& name, IProject* project, QObject* parent)
    : ContainerModel(root, name, project, parent)
{
    if (project) {
        connect(project, &IProject::visibilityChangeFinished, this,
            &ContainerModel::onVisibilityChanged);
        connect(
            project, &IProject::selectionChangeFinished, this, &ContainerModel::onSelectionChanged);
    }
}

IObjectHierarchy::~IObjectHierarchy() = default;

void IObjectHierarchy::startReset()
{
    if (++m_resetDepth == 1)
        beginResetModel();
}

void IObjectHierarchy::finishReset()
{
    if (m_resetDepth < 1 || --m_resetDepth > 0)
        return;
    if (IProject* project = getProject()) {
        project->beginUpdate();
        project->endUpdate();
    }
    endResetModel();
    emit modelResetFinished();
}

void IObjectHierarchy::clear()
{
    startReset();
    ContainerModel::clear();
    m_evaluateFormulas = false;
    resetContainerSort();
    finishReset();
}

void IObjectHierarchy::setEvaluateFormulas(bool on, bool announce)
{
    if (on == m_evaluateFormulas)
        return;
    m_evaluateFormulas = on;
    sendDataChanged();
    if (announce)
        emit evaluateFormulasChanged(on);
}

void IObjectHierarchy::setObjectModified(IContainerObject* item)
{
    Element* element = elementOf(item);
    IProject* project = getProject();
    if (!element || !project)
        return;
    if (IModel* model = project->getModelOfObject(element))
        model->getMetaData().addModification();
}

// --- Cells -----------------------------------------------------------------------------------

QVariant IObjectHierarchy::nameAndPropertyData(const QModelIndex& index, int role) const
{
    auto* node = static_cast<IContainerObject*>(index.internalPointer());
    IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return QVariant();
    const bool nameColumn = index.column() < getFixedColumnCount();
    if (nameColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return object->getName();
    if (nameColumn && role == Qt::DecorationRole)
        return decorationData(object);
    if (!nameColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return propertyData(index, role);
    return IObjectHierarchy::data(index, role);
}

QVariant IObjectHierarchy::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::FontRole:
        return fontData(index);
    case Qt::BackgroundRole:
        return backgroundData(index);
    case Qt::ForegroundRole:
        return foregroundData(index);
    case Qt::SizeHintRole:
        return itemRowHeight() > 0 ? QVariant(QSize(100, itemRowHeight())) : QVariant();
    default:
        return QVariant();
    }
}

QVariant IObjectHierarchy::propertyData(const QModelIndex& index, int role) const
{
    const PropertyTypeKey key = getPropertyColumnKey(index.column());
    IContainerObject* node = nodeOf(index);
    IProject* project = getProject();
    if (!key.isValid() || !node || !project)
        return QVariant();
    if (role == Qt::EditRole) {
        const IProperty* value
            = project->getProperty(node, key.getName(), key.getDataType(), false, nullptr);
        return value ? QVariant(value->toString()) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    // A fresh set of skipped formulas per cell: nothing is cached in the model.
    return project->getPropertyValue(node, key, m_evaluateFormulas, true, nullptr, true, {});
}

QVariant IObjectHierarchy::foregroundData(const QModelIndex& index) const
{
    Element* element = elementOf(nodeOf(index));
    IProject* project = getProject();
    if (!element || !project)
        return QVariant();
    if (project->isVisible(element) < 0)
        return HiddenText;
    if (index.column() < getFixedColumnCount()) {
        if (project->isLocked(element) == 1)
            return LockedText;
        if (project->isWired(element) == 1)
            return WiredText;
        return QColor(0, 0, 0);
    }
    const PropertyTypeKey key = getPropertyColumnKey(index.column());
    if (!key.isValid())
        return QVariant();
    bool inherited = false;
    const IProperty* value
        = project->getProperty(nodeOf(index), key.getName(), key.getDataType(), true, &inherited);
    if (!value)
        return QVariant();
    if (isFormula(value)) {
        if (m_evaluateFormulas)
            return project->getFormulaColor(value->toString());
        return inherited ? InheritedText : FormulaText;
    }
    return inherited ? QVariant(InheritedText) : colorOrNothing(value->getColor2());
}

QVariant IObjectHierarchy::backgroundData(const QModelIndex& index) const
{
    IContainerObject* node = nodeOf(index);
    IProject* project = getProject();
    if (!node || !node->getObject() || !project)
        return QVariant();
    if (node->getParent() == getRootContainer())
        return TopLevelBackground;
    Element* element = elementOf(node);
    if (!element)
        return QVariant();
    if (project->isSelected(element) == 1)
        return SelectedBackground;
    const PropertyTypeKey key = getPropertyColumnKey(index.column());
    if (!key.isValid())
        return QVariant();
    const IProperty* value
        = project->getProperty(node, key.getName(), key.getDataType(), true, nullptr);
    return value ? colorOrNothing(value->getColor()) : QVariant();
}

QVariant IObjectHierarchy::fontData(const QModelIndex& index) const
{
    IContainerObject* node = nodeOf(index);
    if (!node || index.column() >= getFixedColumnCount())
        return QVariant();
    const auto* container = dynamic_cast<const IContainer*>(node);
    const bool topLevel = node->getParent() == getRootContainer();
    if (!topLevel && !(container && container->childCount() > 0))
        return QVariant();
    QFont font = QGuiApplication::font();
    font.setBold(true);
    return font;
}

QString IObjectHierarchy::decorationPath(IObject* object) const
{
    IProject* project = getProject();
    auto* element = dynamic_cast<Element*>(object);
    IModel* model = project && element ? project->getModelOfObject(element) : nullptr;
    if (!model)
        return QString();
    if (project->isVisible(element) != 1)
        return QStringLiteral(":/items/Resources/items/registry_hidden_16x16.png");
    const bool writable
        = (model->getDefaultAccessRights() & PropertyAccessRights::AccessChangeValues) != 0;
    const bool modified = model->getMetaData().isModified();
    if (writable) {
        return modified ? QStringLiteral(":/items/Resources/items/registry_16x16_dirty.png")
                        : QStringLiteral(":/items/Resources/items/registry_16x16.png");
    }
    return modified ? QStringLiteral(":/items/Resources/items/model_registry_16x16_dirty.png")
                    : QStringLiteral(":/items/Resources/items/model_registry_16x16.png");
}

QVariant IObjectHierarchy::decorationData(IObject* object) const
{
    const QString path = decorationPath(object);
    return path.isEmpty() ? QVariant() : QVariant(QIcon(path));
}

bool IObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const PropertyTypeKey key = getPropertyColumnKey(index.column());
    IObject* object = nodeOf(index) ? nodeOf(index)->getObject() : nullptr;
    IProject* project = getProject();
    if (!key.isValid() || !object || !project)
        return false;
    if (project->setPropertyValue(object->getID(), key.getName(), key.getDataType(), value) <= 0)
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags IObjectHierarchy::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled;
    IContainerObject* node = nodeOf(index);
    const PropertyTypeKey key = getPropertyColumnKey(index.column());
    IProject* project = getProject();
    if (!elementOf(node) || !key.isValid() || !project)
        return flags;
    if (project->getObjectAccessRights(node, key) & PropertyAccessRights::AccessChangeValues)
        flags |= Qt::ItemIsEditable;
    if (node->acceptsDrop(key.getName()))
        flags |= Qt::ItemIsDropEnabled;
    return flags;
}

void IObjectHierarchy::filterColumn(int column, const QString& pattern, bool checkInh)
{
    filterPropertyColumn(*this, column, pattern, checkInh);
}

void IObjectHierarchy::getColumnValues(int column, QStringList& values, int maxValues, bool& more,
    bool& hiddenExist, bool withInherited, basic::IProgress* progress)
{
    getPropertyColumnValues(
        *this, column, values, maxValues, more, hiddenExist, withInherited, progress);
}

} // namespace model
