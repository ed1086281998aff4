#pragma once

#include <domainGeometry3D/colorscheme.h>

#include <basic/errorcode.h>
#include <basic/tablemodel.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class Element;
class IdIndexMapper;
} // namespace model

namespace domainGeometry3D {

class GeometricElement;
class Material;
class MaterialModel;
class Project;

// The geometry project's colour schemes as a table (name, legend, number of materials). It
// records the current colouring of the elements into schemes, applies and resets them (locked
// elements keep their material and are never recorded), colours elements by property values,
// keeps the schemes consistent when elements or materials go, and reads and writes them.
class ColorSchemeModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column { ColumnName, ColumnLegend, ColumnMaterials };

    // Both are the owning project's and outlive the model.
    ColorSchemeModel(Project* project, MaterialModel* materials, QObject* parent = nullptr);
    ~ColorSchemeModel() override;

    const QList<ColorScheme*>& getColorSchemes() const { return m_schemes; }
    // The first scheme of the name, ignoring case.
    ColorScheme* getColorScheme(const QString& name) const;
    const QString& getActiveSchemeName() const { return m_activeSchemeName; }

    // Applies the scheme of the name after resetting the unlocked elements; the empty name ends
    // the active scheme, "reset" resets and announces the end. The active scheme again changes
    // nothing while its elements still show its materials. Null when no scheme has the name.
    ColorScheme* applyColorScheme(const QString& name, bool emitApplied);
    // Records the current colouring into a new scheme with a legend and applies it. The name is
    // taken as it is.
    ColorScheme* addColorScheme(const QString& name, bool emitApplied);
    // Records the current colouring of the unlocked elements into the scheme afresh.
    void updateColorScheme(ColorScheme* scheme, bool emitUpdated);
    // False when no scheme has the name (ignoring case).
    bool removeColorScheme(const QString& name);
    // Deletes a listed scheme; the elements keep their colours.
    void deleteColorScheme(ColorScheme* scheme);
    // Deletes every scheme; the model is unmodified afterwards.
    void clearColorSchemes();
    // The geometric elements among the objects leave every scheme.
    void removeElements(const QList<model::Element*>& objects);
    // The materials' mappings leave every scheme.
    void removeMaterialMappings(const QList<Material*>& materials);

    // Gives each element (every geometric element of the project for an empty list) the material
    // named after its property value, "(empty)" without a value; materials are reused by name
    // and made with a random colour when missing. No scheme changes.
    void colorCodeByValue(
        const QList<GeometricElement*>& elements, const QString& propertyName, int dataType);
    // The same with the interval "[lower/upper]" of the given width that holds the numeric
    // value. A width of zero or below codes nothing.
    void colorCodeByInterval(const QList<GeometricElement*>& elements, const QString& propertyName,
        int dataType, double width);
    // Colours what the members of each leaf set below the selection set stand for by a material
    // named after the leaf's path, then records and applies that as a new scheme of the name,
    // made unique with "~". The unique name, or empty when the project has no such set.
    QString createColorSchemeFromSet(const QString& setContainerId, const QString& name);

    // --- For the automation scripts ---
    // Applies the scheme of the name with announcement; true when a scheme has the name
    // (ignoring case).
    bool activateColorSchemaByName(const QString& name);
    // Removes every scheme but the active one whose whole name matches the case-sensitive
    // wildcard pattern ("*", "?", "[...]"); the number removed.
    int deleteColorSchema(const QString& namePattern);
    // Records the current colouring: into the scheme of the name (ignoring case) when it exists
    // and updateExisting is set (announced as updated), else into a new scheme under the name,
    // made unique with "~" against the exact names when a scheme has it ignoring case, which is
    // applied with announcement. The option "legend" (absent: false) then sets the legend flag,
    // counting first when it turns on. The scheme's name.
    QString createColorSchemaFromCurrentMaterials(
        const QString& name, bool updateExisting, const QVariantMap& options = QVariantMap());

    // Numbers the identifiers of every element of every scheme, in writing order.
    void registerElementIds(model::IdIndexMapper& mapper) const;

    // --- The colour-scheme file ---
    // The "IDMapping" and "mmsList" elements of the schemes.
    void writeColorSchemes(QXmlStreamWriter& writer, const QList<ColorScheme*>& schemes) const;
    // Reads a "materialMappingList" document up to its end element into new schemes that
    // replace all schemes; mappings of unknown materials are skipped and counted in the
    // result. A document that ends early or is not well-formed gives code -7 and the schemes
    // whole before the damage. The number of schemes of the last "mmsList".
    int readColorSchemes(QXmlStreamReader& reader, basic::ErrorCode& result);
    // The whole file, root "materialMappingList" with its "saved" stamp; the model is unmodified
    // after a successful write. A failed write keeps the former file and gives code -1.
    basic::ErrorCode writeColorSchemeFile(const QString& path);
    // -1 when the file cannot be opened; otherwise readColorSchemes.
    basic::ErrorCode readColorSchemeFile(const QString& path);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_schemes.size(); }
    QString itemText(int i) const override;

signals:
    void colorSchemeApplied(const QString& name);
    void colorSchemeUpdated(const QString& name);
    void colorSchemeDeleted(const QString& name);

private:
    QSet<GeometricElement*> lockedElements() const;
    QList<GeometricElement*> elementsToCode(const QList<GeometricElement*>& elements) const;
    // Codes each element with the material of the key computed from its property value.
    template <typename KeyOfValue>
    void colorCode(const QList<GeometricElement*>& elements, const QString& propertyName,
        int dataType, KeyOfValue keyOfValue);
    Material* materialNamed(const QString& name) const;
    // -1 refused (with a message box), 0 the same name, 1 renamed.
    int rename(ColorScheme* scheme, const QString& name);
    // Resets the unlocked elements (announcing the end of the active scheme when asked), then
    // gives them the scheme's materials and makes it the active scheme.
    void activate(ColorScheme* scheme, bool announceReset, bool emitApplied);

    Project* m_project;
    MaterialModel* m_materials;
    QList<ColorScheme*> m_schemes;
    QString m_activeSchemeName;
};

} // namespace domainGeometry3D
