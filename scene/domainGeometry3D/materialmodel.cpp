/*
 * Shows the project's display materials as table rows and lets them be edited, sorted, created and
 * removed. Materials join the list through append(), and those made here also go to the default
 * model, which must exist first. Taking a material out involves the colour schemes and the
 * elements that show it, which helper functions find in the default, geometry and post-processing
 * models. A cell edit runs through setData(), which changes the material, announces the change and
 * then records a modification in the geometry model that holds it. List positions serve as row
 * numbers throughout.
 */
#include "materialmodel.h"

#include "colorschememodel.h"
#include "geometriccontainer.h"
#include "geometricelement.h"
#include "geometrymodel.h"
#include "geometryproject.h"
#include "material.h"
#include "modelrootcontainer.h"

#include <basic/filenumbers.h>
#include <basic/mathutils.h>
#include <model/repository.h>

#include <QPixmap>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <limits>

namespace domainGeometry3D {

namespace {

// The default case stands for the specular colour, so callers pass only one of the three colour
// columns. The result refers into the material and shows later changes made by its setters.
const basic::Color4& colourOf(const Material& material, int column)
{
    switch (column) {
    case MaterialModel::ColumnAmbient:
        return material.getAmbient();
    case MaterialModel::ColumnDiffuse:
        return material.getDiffuse();
    default:
        return material.getSpecular();
    }
}

// Alpha is left out. QString::asprintf writes a decimal point whatever the locale, so 0.5, 0, 1
// gives "0.500/0.000/1.000", which setColour() can split at the slashes again.
QString colourText(const basic::Color4& colour)
{
    return QString::asprintf(
        "%.3f/%.3f/%.3f", double(colour.r), double(colour.g), double(colour.b));
}

// The nearest 1/255 step (the integer part of value × 255 + 0.5); false for a value that is no
// finite number.
bool toColourStep(const QString& text, float& component)
{
    // For "0.5" this is 127.5 + 0.5 = 128, so the component becomes 128/255, about 0.502.
    const double step = std::trunc(basic::plainNumber(text) * 255.0 + 0.5) / 255.0;
    // The negated comparison also catches NaN, for which every ordered comparison is false;
    // infinities and values too large for a float fail it as well. The component is left untouched
    // then.
    if (!(std::abs(step) <= double(std::numeric_limits<float>::max())))
        return false;
    component = float(step);
    return true;
}

// Relies on the ambient, diffuse and specular columns standing next to each other in the Column
// enumeration.
bool isColourColumn(int column)
{
    return column >= MaterialModel::ColumnAmbient && column <= MaterialModel::ColumnSpecular;
}

// Whether some geometric element below the model's root, where resetting materials looks,
// keeps the material as its original one or still shows it (an element that the repository
// does not list is not reset by a deletion).
bool holdsMaterial(const Model* model, const Material* material)
{
    // heldModels() can pass on a null default or post-processing model, so null simply holds
    // nothing.
    if (!model)
        return false;
    QList<GeometricElement*> elements;
    collectGeometricElements(model->getRoot(), elements);
    return std::any_of(
        elements.begin(), elements.end(), [material](const GeometricElement* element) {
            return element->getOriginalMaterial() == material || element->getMaterial() == material;
        });
}

// Searches the repository, not the element tree that holdsMaterial() walks, and looks only at the
// material shown now, not at the original one.
void collectElementsUsing(
    const Model* model, const Material* material, QList<GeometricElement*>& elements)
{
    if (!model)
        return;
    const QList<model::Element*> objects = model->getRepository()->getObjects();
    for (model::Element* object : objects) {
        auto* element = dynamic_cast<GeometricElement*>(object);
        if (element && element->getMaterial() == material)
            elements.append(element);
    }
}

// Every model the project holds whose elements may show its materials: the default model, the
// models of the list and the model lent for post-processing.
QList<const Model*> heldModels(const Project& project)
{
    QList<const Model*> models {project.getDefaultModel()};
    for (const Model* model : project.getGeometricModels())
        models.append(model);
    const Model* lent = project.getPostProcessModel();
    // A lent model that is already in the list is not added again; otherwise its elements would be
    // found twice. Entries may be null, which the functions that take them have to allow for.
    if (!models.contains(lent))
        models.append(lent);
    return models;
}

} // namespace

Model* findModelOfMaterial(
    const Project& project, const Material* material, bool includeDefaultModel)
{
    for (Model* model : project.getGeometricModels()) {
        if (model->hasMaterial(material))
            return model;
    }
    Model* defaultModel = project.getDefaultModel();
    if (includeDefaultModel && defaultModel && defaultModel->hasMaterial(material))
        return defaultModel;
    return nullptr;
}

// The result is a finished list, so callers can reset the materials of the elements while walking
// it without disturbing the search.
QList<GeometricElement*> getElementsUsingMaterial(const Project& project, const Material* material)
{
    QList<GeometricElement*> elements;
    for (const Model* model : heldModels(project))
        collectElementsUsing(model, material, elements);
    return elements;
}

MaterialModel::MaterialModel(Project* project, QObject* parent)
    : basic::TableModel(parent)
    , m_project(project)
{
    // Lets the pointer type travel through queued connections of materialChanged().
    qRegisterMetaType<Material*>();
}

// Names are not kept unique here: createMaterial() and a rename in the table both accept a name
// already in use. The first match in the current list order wins.
Material* MaterialModel::getMaterialByName(const QString& name) const
{
    for (Material* material : m_materials) {
        if (material->getName() == name)
            return material;
    }
    return nullptr;
}

Material* MaterialModel::getMaterialById(const QString& id) const
{
    for (Material* material : m_materials) {
        if (material->getID() == id)
            return material;
    }
    return nullptr;
}

// The hook runs after the insertion, so it already finds the material in the list. Nothing checks
// for duplicates: a material added twice takes two rows.
void MaterialModel::append(Material* material)
{
    m_materials.append(material);
    if (m_addedHook)
        m_addedHook(material);
}

void MaterialModel::addMaterial(Material* material)
{
    append(material);
    setCachedRowCount(m_materials.size());
}

void MaterialModel::addMaterials(const QList<Material*>& materials)
{
    for (Material* material : materials)
        append(material);
    // One reset after the whole batch, not one per material.
    resetModel();
}

// Needs a default model, which both callers check before they create anything. The added hook runs
// inside append(), at a point where the default model has not been given the material yet.
void MaterialModel::adopt(Material* material)
{
    append(material);
    m_project->getDefaultModel()->addMaterial(material);
    resetModel();
}

Material* MaterialModel::createMaterial(const QString& name)
{
    if (!m_project->getDefaultModel())
        return nullptr;
    auto* material = new Material(nullptr);
    material->setName(name);
    const basic::Color4 colour(
        float(basic::random()), float(basic::random()), float(basic::random()), 1.0f);
    // Only ambient and diffuse take the random colour; specular stays at its initial white and the
    // transparency at 0.
    material->setAmbient(colour);
    material->setDiffuse(colour);
    adopt(material);
    return material;
}

Material* MaterialModel::getOrCreateMaterial(
    const QString& name, const QColor& colour, double transparency)
{
    // An existing material is returned as it is; the colour and transparency asked for are not
    // applied to it.
    if (Material* material = getMaterialByName(name))
        return material;
    if (!m_project->getDefaultModel())
        return nullptr;
    auto* material = new Material(nullptr);
    material->setName(name);
    const basic::Color4 colour4(float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
        float(colour.alphaF()));
    material->setAmbient(colour4);
    material->setDiffuse(colour4);
    // Comes after the colours because setting the transparency also rewrites their alpha: a colour
    // of alpha 0.5 with transparency 0.2 ends up with alpha 0.8.
    material->setTransparency(float(transparency));
    adopt(material);
    return material;
}

// The list given must not be the table's own, as returned by reference from getMaterials(),
// because the loop removes entries from that one while walking. The mappings go first, so the
// schemes have dropped the materials before any element is reset.
void MaterialModel::removeMaterials(const QList<Material*>& materials)
{
    if (m_colorSchemes)
        m_colorSchemes->removeMaterialMappings(materials);
    for (Material* material : materials) {
        // removeAll() takes out repeated entries together, so the hook is called once per
        // material, and not at all for one that was not listed.
        if (m_materials.removeAll(material) > 0 && m_removedHook)
            m_removedHook(material);
        for (GeometricElement* element : getElementsUsingMaterial(*m_project, material))
            element->resetMaterial();
    }
    resetModel();
}

bool MaterialModel::deleteMaterial(Material* material, int& errorCode)
{
    errorCode = 0;
    Model* defaultModel = m_project->getDefaultModel();
    if (!material || !defaultModel || !defaultModel->hasMaterial(material)) {
        errorCode = -1;
        return false;
    }
    // First pass: elements showing the material are sent back to their original one. An element
    // that still shows it afterwards cannot let go of it, so the deletion stops before anything
    // has been removed.
    for (GeometricElement* element : getElementsUsingMaterial(*m_project, material)) {
        element->resetMaterial();
        if (element->getMaterial() == material) {
            errorCode = -2;
            return false;
        }
    }
    // An element showing another material now (under a colour scheme, say) may still return
    // to this one; one that no repository lists still shows it.
    const QList<const Model*> models = heldModels(*m_project);
    if (std::any_of(models.begin(), models.end(),
            [material](const Model* model) { return holdsMaterial(model, material); })) {
        errorCode = -2;
        return false;
    }
    // From here on nothing can fail. The default model, the table and the colour schemes let go of
    // the material before it is destroyed, and the removed hook still receives a living object.
    defaultModel->removeMaterial(material);
    if (m_materials.removeAll(material) > 0 && m_removedHook)
        m_removedHook(material);
    resetModel();
    if (m_colorSchemes)
        m_colorSchemes->removeMaterialMappings({material});
    delete material;
    return true;
}

// Applies the scheme once, which resets the materials without activating a scheme again: one level.
// NOLINTNEXTLINE(misc-no-recursion)
void MaterialModel::resetMaterials(const QSet<GeometricElement*>& keep, bool emitApplied)
{
    // Covers the geometry models of the list only, whereas removal and deletion also reach
    // elements of the default and post-processing models.
    for (Model* model : m_project->getGeometricModels())
        model->resetMaterials(keep);
    if (m_colorSchemes)
        m_colorSchemes->applyColorScheme(QString(), emitApplied);
}

// Only empties the table: the removed hook is not called, no element is reset and no material is
// destroyed.
void MaterialModel::clear()
{
    m_materials.clear();
    resetModel();
}

// Null for an invalid index and for a row past the end of the list, such as an index kept from
// before a removal. data(), setData() and itemData() rely on this check.
Material* MaterialModel::materialAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_materials.size())
        return nullptr;
    return m_materials.at(index.row());
}

QVariant MaterialModel::data(const QModelIndex& index, int role) const
{
    const Material* material = materialAt(index);
    if (!material)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case ColumnName:
            return material->getName();
        case ColumnAmbient:
        case ColumnDiffuse:
        case ColumnSpecular:
            return colourText(colourOf(*material, column)) + QStringLiteral("        ");
        case ColumnTransparency:
            return double(material->getTransparency());
        case ColumnTexture:
            return material->hasTexture() ? QVariant(material->getTexture()) : QVariant();
        case ColumnShininess:
            return double(material->getShininess());
        default:
            return QVariant();
        }
    case Qt::BackgroundRole:
        if (isColourColumn(column)) {
            const basic::Color4& colour = colourOf(*material, column);
            // Alpha is left out, so the cell shows the plain colour even for a fully transparent
            // material.
            return QColor::fromRgbF(double(colour.r), double(colour.g), double(colour.b));
        }
        return QVariant();
    case Qt::ForegroundRole:
        if (isColourColumn(column)) {
            const basic::Color4& colour = colourOf(*material, column);
            const QColor background
                = QColor::fromRgbF(double(colour.r), double(colour.g), double(colour.b));
            // black() is the K of CMYK, 255 minus the largest component, so the text turns white
            // only when all three components are dark. Grey 0.2 gives 255 - 51 = 204 and white
            // text; pure blue gives 0 and black text.
            return QColor(background.black() < 161 ? Qt::black : Qt::white);
        }
        return QVariant();
    case Qt::DecorationRole:
        if (column == ColumnTexture && material->hasTexture())
            return material->getTexture();
        return QVariant();
    case Qt::SizeHintRole:
        return column == ColumnTexture ? QVariant(QSize(50, 22)) : QVariant();
    case Qt::ToolTipRole:
        if (column == ColumnName) {
            QString text = material->getName() + QLatin1Char('\n') + material->getID();
            if (const Model* model = findModelOfMaterial(*m_project, material, true))
                text += QLatin1Char('\n') + tr("Model: %1").arg(model->getName());
            return text;
        }
        return QVariant();
    case MaterialRole:
        return true;
    default:
        return QVariant();
    }
}

bool MaterialModel::setColour(Material* material, int column, const QVariant& value, int role)
{
    const basic::Color4& current = colourOf(*material, column);
    // Starts as a copy, so the alpha is kept and a text that fails at its second or third part
    // leaves the material unchanged.
    basic::Color4 colour = current;
    if (role == Qt::EditRole) {
        const QStringList parts = value.toString().split(QLatin1Char('/'));
        if (parts.size() != 3)
            return false;
        if (!toColourStep(parts.at(0), colour.r) || !toColourStep(parts.at(1), colour.g)
            || !toColourStep(parts.at(2), colour.b))
            return false;
    } else {
        const QColor given = value.value<QColor>();
        colour.r = float(given.red() / 255.0);
        colour.g = float(given.green() / 255.0);
        colour.b = float(given.blue() / 255.0);
    }
    // Opening and closing an editor should not count as an edit. A component of 128/255 is shown
    // as 0.502, and 0.502 × 255 + 0.5 = 128.51 is cut back to 128, the same step.
    if (colour == current)
        return false;
    if (column == ColumnAmbient)
        material->setAmbient(colour);
    else if (column == ColumnDiffuse)
        material->setDiffuse(colour);
    else
        material->setSpecular(colour);
    return true;
}

// Returns true only when the material really changed; an equal value, a refused one or a column
// without a case here emits nothing and records no modification.
bool MaterialModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Material* material = materialAt(index);
    if (!material || (role != Qt::EditRole && role != MaterialRole))
        return false;
    bool accepted = false;
    switch (index.column()) {
    case ColumnName: {
        const QString name = value.toString();
        accepted = name != material->getName();
        if (accepted)
            material->setName(name);
        break;
    }
    case ColumnAmbient:
    case ColumnDiffuse:
    case ColumnSpecular:
        accepted = setColour(material, index.column(), value, role);
        break;
    case ColumnTransparency: {
        const float transparency = basic::plainFloat(value);
        // NaN passes the inequality but fails both range comparisons, so it is refused.
        accepted = transparency != material->getTransparency() && transparency >= 0.0f
            && transparency <= 1.0f;
        if (accepted)
            material->setTransparency(transparency);
        break;
    }
    case ColumnShininess: {
        const float shininess = basic::plainFloat(value);
        accepted = shininess != material->getShininess();
        if (accepted)
            material->setShininess(shininess);
        break;
    }
    default:
        break;
    }
    if (!accepted)
        return false;
    // The edited cell is enough even for the transparency, which also changes the colours' alpha,
    // because the colour cells do not show alpha.
    emit dataChanged(index, index);
    emit materialChanged(material);
    // The default model is left out of this search, so editing a material that no geometry model
    // of the list holds records no modification.
    if (Model* model = findModelOfMaterial(*m_project, material, false))
        model->getMetaData().addModification();
    return true;
}

Qt::ItemFlags MaterialModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags defaults = basic::TableModel::flags(index);
    return index.isValid() ? defaults | Qt::ItemIsEditable | Qt::ItemIsDragEnabled : defaults;
}

QMap<int, QVariant> MaterialModel::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = basic::TableModel::itemData(index);
    // Qt's own itemData() gathers only roles below Qt::UserRole, so the drag payload has to be
    // inserted by hand. It differs from what data() answers in the same role.
    if (const Material* material = materialAt(index))
        roles.insert(MaterialRole, QStringLiteral("<mat>%1</mat>").arg(material->getID()));
    return roles;
}

void MaterialModel::sort(int column, Qt::SortOrder order)
{
    std::function<bool(const Material*, const Material*)> lessThan;
    switch (column) {
    case ColumnName:
        lessThan = [](const Material* a, const Material* b) {
            // Ignores case, unlike getMaterialByName(): "Steel" and "steel" rank as equal here.
            return a->getName().toLower() < b->getName().toLower();
        };
        break;
    case ColumnTransparency:
        lessThan = [](const Material* a, const Material* b) {
            return a->getTransparency() < b->getTransparency();
        };
        break;
    case ColumnTexture:
        lessThan = [](const Material* a, const Material* b) {
            // Ascending order puts the materials without a texture first.
            return !a->hasTexture() && b->hasTexture();
        };
        break;
    case ColumnShininess:
        lessThan = [](const Material* a, const Material* b) {
            return a->getShininess() < b->getShininess();
        };
        break;
    // The colour columns have no order; sorting by one leaves the rows as they are.
    default:
        return;
    }
    // Descending order swaps the arguments instead of negating the result. Negation would call two
    // equal materials less than each other, which is not a valid ordering for a sort.
    if (order == Qt::DescendingOrder)
        sortShownItems(
            m_materials, [&](const Material* a, const Material* b) { return lessThan(b, a); });
    else
        sortShownItems(m_materials, lessThan);
}

const QStringList& MaterialModel::headerLabels() const
{
    // The order must follow the Column enumeration. The texts are translated once, at the first
    // call, and kept.
    static const QStringList labels {tr("Name"), tr("Ambient"), tr("Diffuse"), tr("Specular"),
        tr("Transparency"), tr("Texture"), tr("Shininess")};
    return labels;
}

// Exchanges the list entries only, without any signal; both positions must be valid.
void MaterialModel::swapItems(int i, int j)
{
    m_materials.swapItemsAt(i, j);
}

QString MaterialModel::itemText(int i) const
{
    // value() gives null for a position outside the list, which leads to an empty text.
    const Material* material = m_materials.value(i);
    if (!material)
        return QString();
    // The parts are joined without separators: an all-white "Steel" begins
    // "Steel1.000/1.000/1.0001.000/".
    return material->getName() + colourText(material->getAmbient())
        + colourText(material->getDiffuse()) + colourText(material->getSpecular());
}

} // namespace domainGeometry3D
