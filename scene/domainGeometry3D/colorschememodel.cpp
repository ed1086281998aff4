/*
 * Owns the colour schemes and moves colours between them and the elements in both directions.
 * Recording stores the unlocked elements whose material differs from their original one;
 * activating resets the unlocked elements and then puts the recorded materials back. Colour coding
 * changes elements only, and building a scheme from a set colours first and records afterwards.
 * The active scheme is remembered by name rather than by pointer, so renaming and deleting have to
 * keep that name in step. Edits mark the model as modified and notify the views, partly through
 * the table's setData.
 */
#include "colorschememodel.h"

#include "elementcollection.h"
#include "geometriccontainer.h"
#include "geometricelement.h"
#include "geometryproject.h"
#include "material.h"
#include "materialmodel.h"
#include "selectionsetscontainer.h"

#include <basic/filenumbers.h>
#include <basic/textutils.h>
#include <basicGui/promptservice.h>
#include <model/idmapping.h>
#include <model/objecthierarchy.h>
#include <model/property.h>

#include <QHash>
#include <QRegExp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace domainGeometry3D {

namespace {

const QString EmptyKey = QStringLiteral("(empty)");

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
GeometricContainer* findContainer(const model::IContainer* container, const QString& id)
{
    // Ends the recursion for a missing root as well as for children that are no containers, whose
    // cast below gives null.
    if (!container)
        return nullptr;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        auto* found = dynamic_cast<GeometricContainer*>(child);
        if (found && found->getID() == id)
            return found;
        // A child is compared before its own descendants, and these before the next sibling; the
        // first match in that order is returned.
        if (GeometricContainer* below = findContainer(dynamic_cast<model::IContainer*>(child), id))
            return below;
    }
    return nullptr;
}

QSet<QString> namesOf(const QList<ColorScheme*>& schemes)
{
    QSet<QString> names;
    for (const ColorScheme* scheme : schemes)
        names.insert(scheme->getName());
    return names;
}

} // namespace

ColorSchemeModel::ColorSchemeModel(Project* project, MaterialModel* materials, QObject* parent)
    : basic::TableModel(parent)
    , m_project(project)
    , m_materials(materials)
{
}

ColorSchemeModel::~ColorSchemeModel()
{
    qDeleteAll(m_schemes);
}

ColorScheme* ColorSchemeModel::getColorScheme(const QString& name) const
{
    for (ColorScheme* scheme : m_schemes) {
        if (scheme->getName().compare(name, Qt::CaseInsensitive) == 0)
            return scheme;
    }
    return nullptr;
}

QSet<GeometricElement*> ColorSchemeModel::lockedElements() const
{
    QSet<GeometricElement*> locked;
    m_project->getLockedElements(locked);
    return locked;
}

ColorScheme* ColorSchemeModel::applyColorScheme(const QString& name, bool emitApplied)
{
    // This comparison minds case, the lookup does not: with "Walls" active, "walls" skips this
    // branch and applies the scheme again. With no active scheme the empty name enters here, and
    // unless a scheme has an empty name, null is returned without a signal.
    if (name == m_activeSchemeName) {
        ColorScheme* active = getColorScheme(name);
        if (!active)
            return nullptr;
        QList<GeometricElement*> elements;
        collectGeometricElements(m_project->getProjectStructureRoot(), elements, 2, 0);
        // One element that has lost its recorded material is enough to fall through and apply the
        // scheme anew.
        const bool deviates = std::any_of(elements.cbegin(), elements.cend(),
            [active](GeometricElement* element) { return active->hasDeviatingElement(element); });
        if (!deviates)
            return active;
    } else if (name.isEmpty()) {
        // Only the name is forgotten; the elements keep the materials they show.
        m_activeSchemeName.clear();
        if (emitApplied)
            emit colorSchemeApplied(QString());
        return nullptr;
    }

    ColorScheme* scheme = getColorScheme(name);
    if (!scheme) {
        // An unknown name still resets the unlocked elements. Only the exact lower-case "reset"
        // asks for the announcement.
        m_materials->resetMaterials(lockedElements(), name == QLatin1String("reset"));
        return nullptr;
    }
    activate(scheme, name == QLatin1String("reset"), emitApplied);
    return scheme;
}

void ColorSchemeModel::activate(ColorScheme* scheme, bool announceReset, bool emitApplied)
{
    // Both steps use the same set, so an element is either reset and recoloured or left alone
    // altogether.
    const QSet<GeometricElement*> locked = lockedElements();
    // Without the reset, elements that the scheme does not list would keep the colours of whatever
    // was shown before.
    m_materials->resetMaterials(locked, announceReset);
    scheme->applyMappings(locked);
    m_activeSchemeName = scheme->getName();
    if (emitApplied)
        emit colorSchemeApplied(m_activeSchemeName);
}

ColorScheme* ColorSchemeModel::addColorScheme(const QString& name, bool emitApplied)
{
    auto* scheme = new ColorScheme(name);
    scheme->setLegend(true);
    m_schemes.append(scheme);
    resetModel();
    // Recording must precede activation, whose reset wipes the very colours to be recorded.
    updateColorScheme(scheme, false);
    // The new scheme itself, also when an earlier one has the name in another case.
    activate(scheme, false, emitApplied);
    return scheme;
}

bool ColorSchemeModel::activateColorSchemaByName(const QString& name)
{
    return applyColorScheme(name, true) != nullptr;
}

int ColorSchemeModel::deleteColorSchema(const QString& namePattern)
{
    // The whole name has to match: "Wall*" takes "Wall 1", but neither "wall 1" nor "Outer Wall".
    const QRegExp pattern(namePattern, Qt::CaseSensitive, QRegExp::Wildcard);
    QList<ColorScheme*> matching;
    for (ColorScheme* scheme : qAsConst(m_schemes)) {
        if (scheme->getName() != m_activeSchemeName && pattern.exactMatch(scheme->getName()))
            matching.append(scheme);
    }
    // The matches were gathered first because deleteColorScheme takes entries out of m_schemes,
    // which would upset a loop over that list.
    for (ColorScheme* scheme : qAsConst(matching))
        deleteColorScheme(scheme);
    return matching.size();
}

QString ColorSchemeModel::createColorSchemaFromCurrentMaterials(
    const QString& name, bool updateExisting, const QVariantMap& options)
{
    ColorScheme* scheme = getColorScheme(name);
    if (scheme && updateExisting) {
        updateColorScheme(scheme, true);
    } else {
        // The lookup above ignores case, while namesOf holds exact spellings: an existing "Walls"
        // leads here for "walls", yet is no equal name in the set.
        const QString unique
            = scheme ? basic::makeUniqueName(name, namesOf(m_schemes), QLatin1Char('~')) : name;
        scheme = addColorScheme(unique, true);
    }
    // A missing option reads as false. As addColorScheme turns the legend on, a new scheme made
    // without the option has it turned off again below.
    const bool legend = options.value(QStringLiteral("legend")).toBool();
    if (legend != scheme->hasLegend()) {
        // Recording has just made new mappings with a count of -1, so they are counted before
        // setData announces the legend.
        if (legend)
            scheme->computeCounts(*m_project);
        const QModelIndex cell = index(m_schemes.indexOf(scheme), ColumnLegend);
        setData(cell, basic::boolToYesNo(legend), Qt::EditRole);
    }
    return scheme->getName();
}

void ColorSchemeModel::updateColorScheme(ColorScheme* scheme, bool emitUpdated)
{
    // Starting from nothing also drops elements that have been locked, or have gone back to their
    // original material, since the last recording.
    scheme->clearMappings();
    const QSet<GeometricElement*> locked = lockedElements();
    QList<GeometricElement*> elements;
    m_project->getAllGeometricElements(elements);
    for (GeometricElement* element : qAsConst(elements)) {
        if (locked.contains(element))
            continue;
        Material* current = element->getMaterial();
        // Elements in their original material need no entry, since the reset before applying
        // restores them. Of 10 unlocked elements with 3 recoloured in one material, a single
        // mapping with 3 elements results.
        if (current && current != element->getOriginalMaterial())
            scheme->addMapping(current)->addElement(element);
    }
    forwardDataChanged();
    setModified(true);
    if (emitUpdated)
        emit colorSchemeUpdated(scheme->getName());
}

bool ColorSchemeModel::removeColorScheme(const QString& name)
{
    ColorScheme* scheme = getColorScheme(name);
    if (!scheme)
        return false;
    deleteColorScheme(scheme);
    return true;
}

void ColorSchemeModel::deleteColorScheme(ColorScheme* scheme)
{
    // A scheme that is not in the list is neither deleted nor announced.
    if (!m_schemes.removeOne(scheme))
        return;
    // A copy, because the name is still needed once the scheme is deleted.
    const QString name = scheme->getName();
    // Receivers run while the scheme object still exists, but a lookup by name no longer finds it
    // in the list.
    emit colorSchemeDeleted(name);
    delete scheme;
    setModified(true);
    resetModel();
    // The empty name takes the branch that only ends the active scheme, so the elements are not
    // reset.
    if (m_activeSchemeName == name)
        applyColorScheme(QString(), true);
}

void ColorSchemeModel::clearColorSchemes()
{
    // Unlike deleteColorScheme, this emits neither colorSchemeDeleted nor colorSchemeApplied;
    // views learn of it through the model reset.
    qDeleteAll(m_schemes);
    m_schemes.clear();
    m_activeSchemeName.clear();
    setModified(false);
    resetModel();
}

void ColorSchemeModel::removeElements(const QList<model::Element*>& objects)
{
    QSet<GeometricElement*> elements;
    for (model::Element* object : objects) {
        // The cast needs objects that are still alive, so this has to be called before they are
        // destroyed.
        if (auto* element = dynamic_cast<GeometricElement*>(object))
            elements.insert(element);
    }
    for (ColorScheme* scheme : qAsConst(m_schemes))
        scheme->removeElements(elements);
    setModified(true);
    forwardDataChanged();
}

void ColorSchemeModel::removeMaterialMappings(const QList<Material*>& materials)
{
    bool removed = false;
    for (const Material* material : materials) {
        // The call stands left of the "||" on purpose: the other way round, the first success
        // would short-circuit the rest and leave their mappings in place.
        for (ColorScheme* scheme : qAsConst(m_schemes))
            removed = scheme->removeMapping(material) || removed;
    }
    if (removed)
        setModified(true);
    forwardDataChanged();
}

QList<GeometricElement*> ColorSchemeModel::elementsToCode(
    const QList<GeometricElement*>& elements) const
{
    if (!elements.isEmpty())
        return elements;
    QList<GeometricElement*> all;
    m_project->getAllGeometricElements(all);
    return all;
}

Material* ColorSchemeModel::materialNamed(const QString& name) const
{
    Material* material = m_materials->getMaterialByName(name);
    return material ? material : m_materials->createMaterial(name);
}

template <typename KeyOfValue>
void ColorSchemeModel::colorCode(const QList<GeometricElement*>& elements,
    const QString& propertyName, int dataType, KeyOfValue keyOfValue)
{
    const QList<GeometricElement*> coded = elementsToCode(elements);
    // Spares a search by name per element: 1000 elements with 3 different values ask materialNamed
    // 3 times.
    QHash<QString, Material*> materialOfKey;
    // Has to be paired with endUpdate, so the loop passes over elements with continue and must not
    // return early.
    m_materials->beginUpdate();
    for (GeometricElement* element : coded) {
        if (!element)
            continue;
        const model::IProperty* value
            = m_project->getProperty(element, propertyName, dataType, true, nullptr);
        const QString key = value ? keyOfValue(*value) : EmptyKey;
        auto cached = materialOfKey.find(key);
        if (cached == materialOfKey.end())
            cached = materialOfKey.insert(key, materialNamed(key));
        element->setMaterial(cached.value());
    }
    m_materials->endUpdate();
}

void ColorSchemeModel::colorCodeByValue(
    const QList<GeometricElement*>& elements, const QString& propertyName, int dataType)
{
    colorCode(elements, propertyName, dataType,
        [](const model::IProperty& value) { return value.toString(); });
}

void ColorSchemeModel::colorCodeByInterval(const QList<GeometricElement*>& elements,
    const QString& propertyName, int dataType, double width)
{
    // Written as a negation so that NaN, for which each comparison is false, is turned away along
    // with zero and negative widths.
    if (!(width > 0.0))
        return;
    colorCode(elements, propertyName, dataType, [width](const model::IProperty& value) {
        // With width 2.5 the value 7 gives floor(2.8) = 2 and "[5.000/7.500]", and 7.5 belongs to
        // the next interval. Rounding down also holds below zero: -1 gives -1 and
        // "[-2.500/0.000]". The text is the key, so intervals that agree to three decimals share a
        // material.
        const double i = std::floor(basic::plainNumber(value.getValue()) / width);
        // Adding 0 turns a lower bound of -0 into 0.
        return QString::asprintf("[%.3f/%.3f]", i * width + 0.0, (i + 1.0) * width + 0.0);
    });
}

QString ColorSchemeModel::createColorSchemeFromSet(
    const QString& setContainerId, const QString& name)
{
    const QString unique = basic::makeUniqueName(name, namesOf(m_schemes), QLatin1Char('~'));
    // The scheme is recorded from what the elements show at the end, so colours from before must
    // go first or they would be recorded too. The empty set exempts no element from this reset.
    m_materials->resetMaterials(QSet<GeometricElement*>(), false);
    // A container of the models, or one of the selection sets.
    GeometricContainer* set
        = dynamic_cast<GeometricContainer*>(m_project->findObject(setContainerId, nullptr));
    if (!set) {
        const model::IObjectHierarchy* sets = m_project->getSecondObjectHierarchy();
        set = findContainer(sets ? sets->getRootContainer() : nullptr, setContainerId);
    }
    if (!set)
        return QString();

    QSet<GeometricContainer*> visited;
    QSet<GeometricContainer*> leaves;
    collectLeafContainers(set, visited, &leaves, true);
    // Only containers below the set count; were the set itself collected as a leaf, it would
    // otherwise get a material of its own.
    leaves.remove(set);
    // Sorted by path, so that materials are made in the same order every time.
    QList<QPair<QString, GeometricContainer*>> leavesByPath;
    for (GeometricContainer* leaf : qAsConst(leaves))
        leavesByPath.append(qMakePair(model::objectPath(leaf), leaf));
    std::sort(leavesByPath.begin(), leavesByPath.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    // An element reached from two leaves keeps the material set last, that of the leaf whose path
    // sorts later.
    for (const auto& leaf : qAsConst(leavesByPath)) {
        Material* material = materialNamed(leaf.first);
        if (!material)
            continue;
        auto* leafSet = dynamic_cast<SelectionSetsContainer*>(leaf.second);
        // A container of the models holds its parts directly, so there are no references to
        // follow.
        if (!leafSet) {
            setMaterialOfChildren(leaf.second, material);
            continue;
        }
        // The members are references: each colours the object it stands for, a composite
        // container its parts.
        QSet<model::Element*> members;
        collectSelectionSetElements(leafSet, members);
        for (model::Element* member : qAsConst(members)) {
            if (auto* element = dynamic_cast<GeometricElement*>(member))
                element->setMaterial(material);
            else if (auto* composite = dynamic_cast<GeometricContainer*>(member))
                setMaterialOfChildren(composite, material);
        }
    }

    ColorScheme* scheme = addColorScheme(unique, false);
    scheme->setLegend(true);
    return unique;
}

void ColorSchemeModel::registerElementIds(model::IdIndexMapper& mapper) const
{
    // Numbering starts afresh, so a mapper used before keeps nothing of its former content.
    mapper.clear();
    for (const ColorScheme* scheme : m_schemes) {
        for (const MaterialMapping* mapping : scheme->getMaterials()) {
            // getIndex is called for the number it assigns; the returned value is not needed.
            // Going by identifier makes the numbering repeatable, which the unordered set would
            // not.
            for (const GeometricElement* element : mapping->sortedElements())
                mapper.getIndex(element->getID());
        }
    }
}

// --- Table ---

QVariant ColorSchemeModel::data(const QModelIndex& index, int role) const
{
    // QList::value gives null for a row outside the list, so stale indexes end in an empty result.
    const ColorScheme* scheme = index.isValid() ? m_schemes.value(index.row()) : nullptr;
    if (!scheme)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (index.column()) {
        case ColumnName:
            return scheme->getName();
        case ColumnLegend:
            return basic::boolToYesNo(scheme->hasLegend());
        case ColumnMaterials:
            return scheme->materialCount();
        default:
            return QVariant();
        }
    }
    if (role == Qt::ToolTipRole && index.column() == ColumnMaterials) {
        QStringList lines;
        for (const MaterialMapping* mapping : scheme->getMaterials()) {
            // This is the number of elements recorded, whether visible or not, and so independent
            // of computeCounts.
            lines.append(mapping->getMaterial()->getName() + QLatin1Char(' ')
                + tr("(%1 objects stored)").arg(mapping->getElements().size()));
        }
        return lines.join(QLatin1Char('\n'));
    }
    return QVariant();
}

int ColorSchemeModel::rename(ColorScheme* scheme, const QString& name)
{
    const QString title = tr("Rename Color Scheme");
    // The name is reserved in any case, since applyColorScheme takes "reset" as a command and
    // looks schemes up without regard to case.
    if (name.toLower() == QLatin1String("reset")) {
        basicGui::information(nullptr, title, tr("The name '%1' is not allowed!").arg(name));
        return -1;
    }
    if (name.isEmpty()) {
        basicGui::information(nullptr, title, tr("Empty names are not allowed!"));
        return -1;
    }
    // Has to come before the lookup, which would find this very scheme and refuse its unchanged
    // name as already in use.
    if (name == scheme->getName())
        return 0;
    if (getColorScheme(name)) {
        basicGui::information(nullptr, title,
            tr("Name '%1' is already in use.\nPlease choose a different name!").arg(name));
        return -1;
    }
    // Compared before setName, while the scheme still has its old name; afterwards the active
    // scheme could no longer be recognised.
    if (m_activeSchemeName == scheme->getName())
        m_activeSchemeName = name;
    scheme->setName(name);
    return 1;
}

bool ColorSchemeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    ColorScheme* scheme = index.isValid() ? m_schemes.value(index.row()) : nullptr;
    if (!scheme || role != Qt::EditRole)
        return false;
    if (index.column() == ColumnName) {
        // A refusal (-1) returns false and an unchanged name (0) returns true, both without
        // signals; only a real renaming (1) goes on to mark and announce the change.
        const int status = rename(scheme, value.toString());
        if (status <= 0)
            return status == 0;
    } else if (index.column() == ColumnLegend) {
        const bool legend = basic::isYes(value.toString());
        if (legend == scheme->hasLegend())
            return false;
        scheme->setLegend(legend);
    } else {
        return false;
    }
    setModified(true);
    emit dataChanged(index, index);
    emit colorSchemeUpdated(scheme->getName());
    return true;
}

Qt::ItemFlags ColorSchemeModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags defaults = basic::TableModel::flags(index);
    return index.column() == ColumnName || index.column() == ColumnLegend
        ? defaults | Qt::ItemIsEditable
        : defaults;
}

void ColorSchemeModel::sort(int column, Qt::SortOrder order)
{
    std::function<bool(const ColorScheme*, const ColorScheme*)> lessThan;
    switch (column) {
    case ColumnName:
        lessThan = [](const ColorScheme* a, const ColorScheme* b) {
            return a->getName().compare(b->getName(), Qt::CaseInsensitive) < 0;
        };
        break;
    case ColumnLegend:
        lessThan = [](const ColorScheme* a, const ColorScheme* b) {
            // False sorts before true, so ascending order puts the schemes without a legend first.
            return !a->hasLegend() && b->hasLegend();
        };
        break;
    case ColumnMaterials:
        lessThan = [](const ColorScheme* a, const ColorScheme* b) {
            return a->materialCount() < b->materialCount();
        };
        break;
    default:
        return;
    }
    // Descending order swaps the arguments instead of negating the result. For two schemes with 3
    // materials each, a negation would call each less than the other, which is no valid sort
    // order; swapped, both comparisons stay false.
    if (order == Qt::DescendingOrder)
        sortShownItems(
            m_schemes, [&](const ColorScheme* a, const ColorScheme* b) { return lessThan(b, a); });
    else
        sortShownItems(m_schemes, lessThan);
}

const QStringList& ColorSchemeModel::headerLabels() const
{
    // Translated once, at the first call; a language chosen later does not change these labels.
    static const QStringList labels {tr("Name"), tr("Legend"), tr("# Materials")};
    return labels;
}

void ColorSchemeModel::swapItems(int i, int j)
{
    m_schemes.swapItemsAt(i, j);
}

QString ColorSchemeModel::itemText(int i) const
{
    const ColorScheme* scheme = m_schemes.value(i);
    return scheme ? scheme->getName() : QString();
}

} // namespace domainGeometry3D
