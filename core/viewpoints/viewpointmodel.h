#pragma once

#include <xqtgl/xqglviewmodel.h>

#include <geometry/point3d.h>

#include <basic/errorcode.h>
#include <basic/serializable.h>

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <optional>

class QFileInfo;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace basic {
class IProgress;
}
namespace domainBim {
class BimProject;
}
namespace domainGeometry {
class LocationData;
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

// What a BCF topic brought that its viewpoint does not hold itself, so that an export of the
// topic gives it back: the topic's other viewpoints with their snapshots, as they came, and of
// the viewpoint read the components of objects that the project does not hold and the
// colourings.
struct BcfTopicExtras
{
    struct Viewpoint
    {
        QString guid;
        // Empty for an entry that brings only a snapshot.
        QString fileName;
        QByteArray content;
        QString snapshotName;
        QByteArray snapshot;
    };
    QList<Viewpoint> otherViewpoints;
    // Component maps ("IfcGuid", "OriginatingSystem", "AuthoringToolId").
    QVariantList foreignSelection;
    QVariantList foreignExceptions;
    // The default visibility the foreign exceptions are exceptions to.
    bool exceptionsDefaultVisible = false;
    // The "Coloring" element as it was read.
    QVariant coloring;
    // The camera numbers of the visualisation read, in the file's coordinates: an export writes
    // them again while the viewpoint keeps the camera they made, so that they come back as
    // they were and not as what the arithmetic of the camera makes of them.
    struct Camera
    {
        bool orthographic = false;
        geometry3D::Point eye;
        geometry3D::Point direction;
        geometry3D::Point up;
    };
    std::optional<Camera> camera;

    bool isEmpty() const
    {
        return otherViewpoints.isEmpty() && foreignSelection.isEmpty()
            && foreignExceptions.isEmpty() && !coloring.isValid() && !camera;
    }
};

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
    // One BCF topic folder per viewpoint in the folder (made when missing), "bcf.version" beside
    // them; with oneArchiveEach every topic is packed into an archive of its own beside the
    // folder ("<ID>.bcf" for 2.1, ".bcfzip" otherwise; a taken name gets "~1", "~2", ... unless
    // overwrite is set) and its folder removed. Answers the topic folders or the archives. A
    // topic or file that cannot be written stops the export with code -1 naming it, and nothing
    // of the export takes its place: the files are staged and moved into place only when all
    // were written.
    QStringList exportBcf(basic::ErrorCode& result, const QList<xqtgl::xQGLView*>& viewpoints,
        const QString& folder, int bcfVersion, bool oneArchiveEach, bool overwrite) override;
    // Every viewpoint a topic of the one archive, assembled in a private temporary folder; the
    // archive is written only when every topic was.
    void exportBcfTopics(basic::ErrorCode& result, const QList<xqtgl::xQGLView*>& viewpoints,
        const QString& archive, int bcfVersion) override;
    // Adds the viewpoints of a ".vpxml" file or updates and adds those of a BCF archive (a
    // suffix beginning with "bcf"), suffixes in any letter case. -1 with the reason for a
    // missing or damaged file or another suffix, which change nothing; 1 otherwise.
    void importViewpoints(basic::ErrorCode& result, const QString& fileName) override;

    // ---- BCF export (topic layout: bcf.h)
    // Writes the topic folder "<parent>/<ID>" with its markup, visualisation, snapshot and
    // extension files (and for 1.0 the visible-objects file), backing up the standard files
    // that are there already, and "bcf.version" into the parent. Answers the topic folder;
    // empty on failure, with the reason in error.
    QString writeBcfTopic(xqtgl::xQGLView* viewpoint, const QString& parentFolder, int bcfVersion,
        QString* error = nullptr);
    // Each writer answers whether the file was written whole; the visualisation answers the
    // viewpoint GUID it wrote through viewpointGuid.
    bool writeBcfViewpointFile(const xqtgl::xQGLView* viewpoint, const QString& path,
        int bcfVersion, QString* viewpointGuid = nullptr);
    // The markup names the snapshot only withSnapshot, when the topic has one.
    bool writeBcfMarkupFile(const xqtgl::xQGLView* viewpoint, const QString& viewpointGuid,
        const QString& path, int bcfVersion, bool withSnapshot = true);
    bool writeBcfVisibleObjectsFile(const xqtgl::xQGLView* viewpoint, const QString& path);
    bool writeBcfExtensionFile(
        const xqtgl::xQGLView* viewpoint, const QString& viewpointGuid, const QString& path);
    // The keyed maps of "markup.bcf" and "viewpoint.bcfv" (keys "<nnnnn><separator><name>").
    QVariantMap bcfMarkupToVariantMap(const xqtgl::xQGLView* viewpoint,
        const QString& viewpointGuid, int bcfVersion, const QString& separator,
        bool withSnapshot = true) const;
    QVariantMap bcfVisualizationInfoToVariantMap(const xqtgl::xQGLView* viewpoint,
        const QString& viewpointGuid, int bcfVersion, const QString& separator) const;
    // Adds "Components" to the map when the element sets (and, for 2.1, what the topic brought
    // of objects the project does not hold) give it any content.
    void bcfComponentsToVariantMap(QVariantMap& map, const QSet<QString>& visible,
        const QSet<QString>& selected, int bcfVersion, basic::XmlKeyCounter& keys,
        const BcfTopicExtras* extras = nullptr) const;
    // What the import of the topic kept beside its viewpoint; null when nothing.
    const BcfTopicExtras* bcfTopicExtras(const QString& topicId) const;
    // Replaces what is kept beside the topic's viewpoint; empty extras remove it.
    void setBcfTopicExtras(const QString& topicId, const BcfTopicExtras& extras);

    // ---- BCF import
    // Reads every topic of the archive into the list: a topic updates the viewpoint of its
    // identifier or adds a new one. 1 when at least one topic was read; -1 when the archive
    // cannot be extracted (also an entry that would leave the extraction folder), is of a
    // version the program does not read, or holds no readable topic. Skipped topics are named on
    // the project's message line.
    basic::ErrorCode importBcf(const QString& archive);
    // 21 for "2.1", 20 for "2.0", 10 for "1.0" or a file without a version; -1 for any other
    // version, which the import refuses.
    static int readBcfVersion(const QString& path);
    // False when the topic was skipped: no markup file, or a damaged markup. A topic without a
    // visualisation file comes with its comments and without a viewpoint, and so does one whose
    // camera holds a number beyond any real site or none. beyondSite counts the viewpoints and
    // clipping planes left out for such numbers.
    bool importBcfTopic(const QFileInfo& folder, int bcfVersion, int& beyondSite);
    // False when the markup is damaged (unreadable, malformed, without its root or with a
    // topic GUID that is no GUID); the reason goes to the message line.
    bool readBcfMarkup(xqtgl::xQGLView* view, const QString& path, int bcfVersion);
    bool readBcfMarkup2(
        xqtgl::xQGLView* view, xqtgl::ViewpointData* data, const QString& path, int bcfVersion);
    void readBcfAssignment(xqtgl::xQGLView* view, const QString& path);
    // False, the view left as it was and beyondSite counted up, when a coordinate of the camera
    // (its eye, direction or up vector) is no number or beyond any real site; a clipping plane
    // with such a coordinate is left out and counted. A scale or field of view that is no number
    // or beyond the site keeps the camera's own. True otherwise, also for a file that cannot be
    // read (said on the message line).
    bool readBcfViewpoint(
        xqtgl::xQGLView* view, const QString& path, int bcfVersion, int& beyondSite);
    bool readBcfVisualizationInfo2(xqtgl::xQGLView* view, xqtgl::ViewpointData* data,
        const QString& path, int bcfVersion, int& beyondSite);
    // The elements of the components: with defaultOn every element but those named, otherwise
    // those named with the direct element children of composite containers among them. The
    // identifiers of named components the project does not have go into unresolved.
    QSet<model::Element*> bcfComponentsToElements(const QVariantList& components, bool defaultOn,
        int bcfVersion, bool selection, QSet<QString>* unresolved = nullptr) const;
    void readBcfExtension(xqtgl::xQGLView* view, const QString& path, bool isNew);
    // Keeps the topic's other viewpoints and, when visualizationRead, the foreign components and
    // colourings of the visualisation (2.1 only). Another viewpoint with a number beyond any
    // real site or none keeps only its snapshot; beyondSite counts it.
    void keepBcfTopicExtras(const xqtgl::xQGLView* view, const QString& folder,
        const QString& markup, const QString& visualization, bool visualizationRead, int bcfVersion,
        int& beyondSite);
    void readBcfVisibleObjects(xqtgl::xQGLView* view, const QString& path);

    // ---- The viewpoint document: root "vpList" with its sections
    // Writes the sections of the viewpoints, in the given order, into the open root element,
    // the last ("bcfExtrasList") with what BCF topics brought beside their viewpoints;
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
    // opened, -2 it is damaged (the viewpoints read whole before the damage were added, without
    // the sections after it), each with its reason.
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

    // The object of the identifier in the geometry project, or null.
    model::Element* findElement(const QString& id) const;

public slots:
    // Restores the stored visibility, selection and measure items of the viewpoint that the
    // 3D view has just applied.
    void onViewPointActivated(xqtgl::xQGLView* viewpoint);

private:
    domainGeometry3D::Project* geometryProject() const;
    xqtgl::xQGLWidget* view() const;
    void applyMeasureItems(const xqtgl::xQGLView& viewpoint) const;
    // The model and global reference points of the geometry project's location.
    const domainGeometry::LocationData& location() const;
    // Fills the element table of the 1.0 reader from the geometry project.
    void rebuildBcfElementTable();

    domainBim::BimProject* m_project;
    // Element identifiers, with and without namespace, to the elements of the geometry project
    // at the start of the topic being imported.
    QHash<QString, model::Element*> m_bcfElementTable;
    // By topic identifier.
    QHash<QString, BcfTopicExtras> m_bcfExtras;
};

} // namespace velmarCore
