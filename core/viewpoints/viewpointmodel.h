#pragma once

#include <xqtgl/xqglviewmodel.h>

#include <basic/errorcode.h>

#include <QList>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {
class IProgress;
}
namespace domainBim {
class BimProject;
}
namespace domainGeometry3D {
class Project;
}
namespace model {
class Element;
}
namespace xqtgl {
class ViewpointData;
class xQGLView;
class xQGLWidget;
} // namespace xqtgl

namespace velmarCore {

// The saved viewpoints of the open project. Beside the generic viewpoint table it keeps a
// preview image file per viewpoint in the project's viewpoints folder, records the visible and
// selected objects of the geometry project in a viewpoint and brings them back when the
// viewpoint is activated, shows the last review status of a viewpoint in two columns and a tool
// tip, and reads and writes the project viewpoint file and the ".vpxml" exchange file.
//
// The project that made the model owns it; the model reaches the geometry project and the 3D
// view through it.
class ViewPointModel : public xqtgl::xQGLViewModel
{
    Q_OBJECT

public:
    explicit ViewPointModel(domainBim::BimProject* project);
    ~ViewPointModel() override;

    // ---- Exchange
    // Writes the viewpoints into a ".vpxml" file, whole; false when it cannot be written.
    bool exportViewpoints(
        const QString& fileName, const QList<xqtgl::xQGLView*>& viewpoints) override;
    // BCF is not supported: the result is a failure with its reason, and nothing is written.
    QStringList exportBcf(basic::ErrorCode& result, const QList<xqtgl::xQGLView*>& viewpoints,
        const QString& folder, int bcfVersion, bool oneArchiveEach, bool overwrite) override;
    void exportBcfTopics(basic::ErrorCode& result, const QList<xqtgl::xQGLView*>& viewpoints,
        const QString& archive, int bcfVersion) override;
    // Adds the viewpoints of a ".vpxml" file (suffix in any letter case). -1 with the reason
    // for a missing, damaged or BCF file or another suffix, which change nothing; 1 otherwise.
    void importViewpoints(basic::ErrorCode& result, const QString& fileName) override;

    // ---- The viewpoint document: root "vpList" with its sections
    // Writes the sections of the viewpoints, in the given order, into the open root element;
    // each viewpoint's image file, when there is one, becomes its large thumbnail first. The
    // progress sink, when given, hears one status line per stage.
    void writeViewpointFile(QXmlStreamWriter& writer, const QVector<xqtgl::xQGLView*>& viewpoints,
        basic::IProgress* progress);
    // Reads the sections until the end of "vpList" or of the input, adding the viewpoints and
    // their objects, measure items and status entries to the model. Viewpoints whose
    // identifier the model uses already get new ones; objects that the geometry project does
    // not know are passed over.
    void readViewpointFile(QXmlStreamReader& reader);
    // Reads a viewpoint document file and resets the model: 1 read, -1 the file cannot be
    // opened, -2 it is damaged (nothing of it was added), each with its reason.
    basic::ErrorCode readViewpointDocument(const QString& fileName);

    // ---- Preview image files "vp_<ID>.png" in the project's viewpoints folder
    bool saveImage(const QString& id, const QPixmap& image) override;
    void removeImage(const QString& id) override;
    QPixmap loadImage(const QString& id) override;
    // The image file of the identifier; empty without a viewpoints folder, or when the
    // identifier would name a file outside it.
    QString imagePath(const QString& id) const;

    // ---- Columns and texts
    // "Assigned to", "Verbal Status".
    QStringList getExtraColumnHeaders() const override;
    // From the last status entry: the assignee with the time and assigner, or the verbal
    // status; empty without status entries.
    QString getExtraColumnText(const xqtgl::xQGLView* viewpoint, int column) const override;
    QString getExtraSearchText(const xqtgl::xQGLView* viewpoint) const override;
    // The tool tip is an HTML table of name, identifier and last status; every other role is
    // the base's.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // ---- Objects stored with viewpoints
    QSet<xqtgl::xQGLView*> getViewpointsWithSelection() const override;
    // The visible set holds the visible and the locked objects. A viewpoint of the list makes
    // the list modified.
    void storeElementSets(xqtgl::xQGLView* viewpoint) override;
    // Takes the objects out of every viewpoint's stored sets; the list is modified when a set
    // held one.
    void removeObjectsFromViewpoints(const QList<model::Element*>& objects);

    // ---- Map form for scripts
    // A new viewpoint from the map ("name", "ID", "createdBy" and the viewpoint's own keys);
    // a taken name or identifier is replaced by a free one. Answers the identifier; the code
    // is 1.
    QString fromJsonObject(basic::ErrorCode& result, const QVariantMap& map);
    // "vptVEList" and "vptSEList" (identifiers, sorted) and "vptStatusList", less the keys left
    // out.
    static void viewpointDataToVariantMap(
        QVariantMap& map, const xqtgl::ViewpointData& data, const QStringList& excludeKeys);
    // Replaces the visible and the selected set by the objects of the map's lists that the
    // geometry project knows; true when the map has either list.
    bool viewpointDataFromVariantMap(xqtgl::ViewpointData& data, const QVariantMap& map) const;

public slots:
    // Restores the stored visibility, selection and measure items of the viewpoint that the
    // 3D view has just applied.
    void onViewPointActivated(xqtgl::xQGLView* viewpoint);

private:
    domainGeometry3D::Project* geometryProject() const;
    xqtgl::xQGLWidget* view() const;
    // The object of the identifier in the geometry project, or null.
    model::Element* findElement(const QString& id) const;
    void applyMeasureItems(const xqtgl::xQGLView& viewpoint) const;

    domainBim::BimProject* m_project;
};

} // namespace velmarCore
