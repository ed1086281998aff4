#pragma once

#include <domainGeometry3D/material.h>

#include <basic/tablemodel.h>

#include <QColor>
#include <QList>
#include <QSet>

#include <functional>

namespace domainGeometry3D {

class ColorSchemeModel;
class GeometricElement;
class Model;
class Project;

// The first geometry model of the project's list that holds the material; else, when asked,
// the default model when it holds it; else null.
Model* findModelOfMaterial(
    const Project& project, const Material* material, bool includeDefaultModel);
// The geometric elements that show the material now: those of the default model first, then
// those of every geometry model and of the post-processing model, each from its repository.
QList<GeometricElement*> getElementsUsingMaterial(const Project& project, const Material* material);

// The geometry project's table of all display materials in use: those of its models and those it
// makes for itself. Edits in the table change the materials; materials are created by name and
// deleted here, and elements get their original materials back through it. The table owns no
// material: they belong to the models' material sets.
class MaterialModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column {
        ColumnName,
        ColumnAmbient,
        ColumnDiffuse,
        ColumnSpecular,
        ColumnTransparency,
        ColumnTexture,
        ColumnShininess
    };
    // Colour cells take a QColor and answer true in this role; itemData carries the drag
    // payload "<mat>id</mat>" in it.
    static constexpr int MaterialRole = Qt::UserRole;

    // Called with each material right after it joined or left the list.
    using MaterialHook = std::function<void(Material* material)>;

    explicit MaterialModel(Project* project, QObject* parent = nullptr);

    // The colour schemes that drop removed materials and end with a reset; none at first.
    void setColorSchemeModel(ColorSchemeModel* colorSchemes) { m_colorSchemes = colorSchemes; }
    void setAddedHook(const MaterialHook& hook) { m_addedHook = hook; }
    void setRemovedHook(const MaterialHook& hook) { m_removedHook = hook; }

    const QList<Material*>& getMaterials() const { return m_materials; }
    // Exact, case-sensitive name.
    Material* getMaterialByName(const QString& name) const;
    Material* getMaterialById(const QString& id) const;

    // Appends without a reset of the table.
    void addMaterial(Material* material);
    void addMaterials(const QList<Material*>& materials);
    // A new material of the name with a random opaque ambient and diffuse colour, added to the
    // project's default model. Null, and nothing made, while the project has no default model
    // to own it.
    Material* createMaterial(const QString& name);
    // The material of the name; else a new one of the colour and transparency, added to the
    // default model (null without one, as above).
    Material* getOrCreateMaterial(const QString& name, const QColor& colour, double transparency);
    // When a model leaves: the colour schemes drop the materials, and the elements showing
    // one get their original material back. The materials are not destroyed.
    void removeMaterials(const QList<Material*>& materials);
    // Destroys a material the project made itself. errorCode -1: not one of the default
    // model's; -2: some element has it as its original material (elements met before that one
    // stay reset).
    bool deleteMaterial(Material* material, int& errorCode);
    // Every unlocked element of every geometry model but those kept gets its original
    // material back, then the active colour scheme ends (announced with `emitApplied`).
    void resetMaterials(const QSet<GeometricElement*>& keep, bool emitApplied);
    void clear();
    // For writers other than the table.
    void emitMaterialChanged(Material* material) { emit materialChanged(material); }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_materials.size(); }
    // The name followed by the ambient, diffuse and specular "r/g/b" texts.
    QString itemText(int i) const override;

signals:
    void materialChanged(domainGeometry3D::Material* material);

private:
    Material* materialAt(const QModelIndex& index) const;
    bool setColour(Material* material, int column, const QVariant& value, int role);
    void append(Material* material);
    // Hands the new material to the default model and the table.
    void adopt(Material* material);

    Project* m_project;
    ColorSchemeModel* m_colorSchemes = nullptr;
    QList<Material*> m_materials;
    MaterialHook m_addedHook;
    MaterialHook m_removedHook;
};

} // namespace domainGeometry3D

Q_DECLARE_METATYPE(domainGeometry3D::Material*)
