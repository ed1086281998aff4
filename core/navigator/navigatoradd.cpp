#include "boqformats.h"
#include "ifcmodules.h"
#include "navigatorproject.h"

#include <datamodelCityGML/readbounds.h>
#include <ifcShared/importmodule.h>
#include <datamodelLandXML/landxmlpoints.h>

#include <datamodelZr2/datazr2.h>
#include <datamodelZri/datazri.h>
#include <datamodelZri/zriactivitysectionreader.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainDB/databasemodel.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskmodel.h>

#include <domainWorkScope/workscopemodel.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/gausskrueger.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/scenegraph.h>

#include <model/globalproject.h>

#include <basicGui/promptservice.h>

#include <db/connectiondata.h>

#include <basic/identifiers.h>
#include <basic/platform.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmarCore {

namespace {

// No site, not even a road or rail line planned in one project, spans more metres than this;
// a model farther from the rest of the project stands where no reference system meant it.
constexpr double maxSiteSpan = 1.0e6;

using domainBim::Document;
using domainBim::ImportOptions;

// How the offset of a model route is preset before its import.
enum class OffsetPreset {
    None,
    // The project's global point less its model point.
    Default,
    // The default, with x and y from the root container of a zrixml file.
    Zrixml,
    // The default, with x and y from the header of a zr2 file.
    Zr2,
    // The default, with x and y from the placement of the IFC file's site.
    Ifc,
    // The default, with x and y from the minimum of the CityGML envelope.
    CityGml,
    // The default, with x and y from the first point of a LandXML file when it lies far out.
    LandXml
};

// The namespace presets of a model route.
enum class NamePreset {
    None,
    // Interactive: the file's complete base name, blanks as "_".
    Interactive,
    // Apply to all with "Use Filename as Namespace": the same name.
    ApplyToAll,
    Ifc,
    CityGml,
    ObjSwap,
    FbxSwap,
    DaeSwap,
    BlankSeparator
};

// The change records of a route: status above 0 gives the first text, else the second (none:
// a failure is not recorded).
struct RecordTexts
{
    const char* added;
    const char* failed;
};

const RecordTexts fileRecord {QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "File added: [%1]"),
    QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "File [%1] could not be added")};
// Point clouds: the importer's dialog has told of a failure.
const RecordTexts scanRecord {
    QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "File added: [%1]"), nullptr};
const RecordTexts scheduleRecord {
    QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "Time schedule added: [%1]"),
    QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "Time schedule [%1] could not be added")};
const RecordTexts pplRecord {
    QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "Timeschedule added: [%1]"),
    QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "Timeschedule [%1] could not be added")};
const RecordTexts boqRecord {
    QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "Bill of Quantity added: [%1]"),
    QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", "Bill of Quantity [%1] could not be added")};

// One row of the route table: the file suffixes (or the detected type of an ".xml" file) it
// takes, the label of the model name, the presets, the importer ("zrixml", "csv", "zrb", "zr2"
// and "tsxml" are the navigator's own, any other key a registered importer), the records, the
// message of taking over global coordinates (none: no global step) and whether the model is a
// geometry model.
struct Route
{
    QStringList suffixes;
    QString xmlType;
    const char* label;
    OffsetPreset offset;
    NamePreset names;
    QString importer;
    RecordTexts record;
    const char* globalMessage;
    bool interactiveImport;
};

#define NAV_TR(text) QT_TRANSLATE_NOOP("velmarCore::NavigatorProject", text)

const QList<Route>& routes()
{
    static const QList<Route> table {
        {{"3ds"}, {}, "3DS [", OffsetPreset::Default, NamePreset::Interactive, "3ds", fileRecord,
            nullptr, true},
        {{"zrixml"}, {}, "ZRI XML [", OffsetPreset::Zrixml, NamePreset::ApplyToAll, "zrixml",
            fileRecord, NAV_TR("Global coordinates set from ZRIXML file!"), true},
        {{"csv"}, {}, "CSV [", OffsetPreset::None, NamePreset::None, "csv", fileRecord, nullptr,
            false},
        {{"zrb"}, {}, "ZRB [", OffsetPreset::None, NamePreset::None, "zrb", fileRecord, nullptr,
            false},
        {{"zr2"}, {}, "ZR2 [", OffsetPreset::Zr2, NamePreset::ApplyToAll, "zr2", fileRecord,
            NAV_TR("Global coordinates set from ZR2 file!"), true},
        {{"ifc"}, {}, "IFC [", OffsetPreset::Ifc, NamePreset::Ifc, "ifc", fileRecord,
            NAV_TR("Global coordinates set from IFC file!"), true},
        {{"dwg"}, {}, "DWG [", OffsetPreset::Default, NamePreset::ApplyToAll, "dwg", fileRecord,
            NAV_TR("Global coordinates set from DWG user transformation!"), true},
        {{"dxf"}, {}, "DXF [", OffsetPreset::Default, NamePreset::ApplyToAll, "dwg", fileRecord,
            NAV_TR("Global coordinates set from DWG user transformation!"), true},
        {{"dgn"}, {}, "DGN [", OffsetPreset::Default, NamePreset::ApplyToAll, "dwg", fileRecord,
            NAV_TR("Global coordinates set from DWG user transformation!"), true},
        {{"dwf", "dwfx"}, {}, "DWF [", OffsetPreset::Default, NamePreset::ApplyToAll, "dwf",
            fileRecord, nullptr, true},
        {{"obj"}, {}, "OBJ [", OffsetPreset::Default, NamePreset::ObjSwap, "obj", fileRecord,
            nullptr, true},
        {{"fbx"}, {}, "FBX [", OffsetPreset::Default, NamePreset::FbxSwap, "fbx", fileRecord,
            nullptr, true},
        {{"dae"}, {}, "DAE [", OffsetPreset::Default, NamePreset::DaeSwap, "fbx", fileRecord,
            nullptr, true},
        {{"skp"}, {}, "SKP [", OffsetPreset::None, NamePreset::ApplyToAll, "skp", fileRecord,
            nullptr, true},
        {{"wrl"}, {}, "VMRL [", OffsetPreset::None, NamePreset::Interactive, "wrl", fileRecord,
            nullptr, true},
        {{"d45", "d49", "d58"}, {}, "REB [", OffsetPreset::Default, NamePreset::Interactive, "reb",
            fileRecord, nullptr, true},
        {{"txt", "pts", "e57"}, {}, "LaserScan [", OffsetPreset::Default, NamePreset::None,
            "laserscan", scanRecord, nullptr, true},
        {{"xyz"}, {}, "LaserScan [", OffsetPreset::Default, NamePreset::BlankSeparator, "laserscan",
            scanRecord, nullptr, true},
        {{"ply"}, {}, "PolygonFileFormat [", OffsetPreset::Default, NamePreset::None, "laserscan",
            fileRecord, nullptr, true},
        {{"zrls"}, {}, "PointCloud [", OffsetPreset::None, NamePreset::None, "laserscan",
            fileRecord, nullptr, false},
        {{}, "LandXML", "LandXML [", OffsetPreset::LandXml, NamePreset::Interactive, "landxml",
            fileRecord, NAV_TR("Global coordinates set from LandXML user transformation!"), true},
        {{"geojson"}, "AlkisXML", "GIS Data [", OffsetPreset::Default, NamePreset::Interactive,
            "shapexml", fileRecord,
            NAV_TR("Global coordinates set from GeoJSON user transformation!"), true},
        {{"gml"}, "CityGML", "CityGML [", OffsetPreset::CityGml, NamePreset::CityGml, "citygml",
            fileRecord, NAV_TR("Global coordinates set from CityGML user transformation!"), true},
        {{"jpg", "tif", "tiff", "bmp", "png"}, {}, "Ortho-Image [", OffsetPreset::Default,
            NamePreset::None, "orthoimage", fileRecord,
            NAV_TR("Global coordinates set from Ortho-Image World File!"), true},
        {{"mpp"}, {}, "MS Project MPP [", OffsetPreset::None, NamePreset::None, "mpp",
            scheduleRecord, nullptr, true},
        {{}, "MSProject", "MS Project XML [", OffsetPreset::None, NamePreset::None, "mpx",
            scheduleRecord, nullptr, true},
        {{}, "Tilos", "Tilos Project XML [", OffsetPreset::None, NamePreset::None, "tilos",
            scheduleRecord, nullptr, true},
        {{"ppl"}, {}, "pro-Plan PPL [", OffsetPreset::None, NamePreset::None, "ppl", pplRecord,
            nullptr, true},
        {{"pp"}, {}, "Asta PowerProject [", OffsetPreset::None, NamePreset::None, "astapp",
            scheduleRecord, nullptr, true},
        {{"tsxml"}, {}, "velmar XML [", OffsetPreset::None, NamePreset::None, "tsxml",
            scheduleRecord, nullptr, false},
        {{}, "VelmarBoQ", "VELMAR BOQ [", OffsetPreset::None, NamePreset::ApplyToAll, "velmarboq",
            boqRecord, nullptr, true},
    };
    return table;
}

const Route gaebRoute {{}, {}, "GAEB BOQ [", OffsetPreset::None, NamePreset::ApplyToAll, "gaeb",
    boqRecord, nullptr, true};

#undef NAV_TR

using GeometryImport = ImportOptions (ProjectBase::*)(
    const QString&, const ImportOptions&, domainGeometry3D::Model*&, bool, int&);
using ScheduleImport = ImportOptions (NavigatorProject::*)(
    const QString&, const ImportOptions&, domainActivities::TaskModel*&, bool, int&);

// The geometry import of a route's importer key; null for the other keys.
GeometryImport geometryImport(const QString& importer)
{
    static const QHash<QString, GeometryImport> imports {
        {QStringLiteral("3ds"), &ProjectBase::import3ds},
        {QStringLiteral("dwg"), &ProjectBase::importDwg},
        {QStringLiteral("dwf"), &ProjectBase::importDwf},
        {QStringLiteral("obj"), &ProjectBase::importObj},
        {QStringLiteral("fbx"), &ProjectBase::importFbx},
        {QStringLiteral("skp"), &ProjectBase::importSkp},
        {QStringLiteral("wrl"), &ProjectBase::importVrml},
        {QStringLiteral("reb"), &ProjectBase::importReb},
        {QStringLiteral("landxml"), &ProjectBase::importLandXml},
        {QStringLiteral("shapexml"), &ProjectBase::importShapeXml},
        {QStringLiteral("citygml"), &ProjectBase::importCityGml},
    };
    return imports.value(importer, nullptr);
}

// The schedule import of a route's importer key; null for the other keys.
ScheduleImport scheduleImport(const QString& importer)
{
    static const QHash<QString, ScheduleImport> imports {
        {QStringLiteral("mpp"), &NavigatorProject::importMpp},
        {QStringLiteral("mpx"), &NavigatorProject::importMpx},
        {QStringLiteral("tilos"), &NavigatorProject::importTilos},
        {QStringLiteral("ppl"), &NavigatorProject::importPpl},
        {QStringLiteral("astapp"), &NavigatorProject::importAstaPowerProject},
    };
    return imports.value(importer, nullptr);
}

const Route* findRoute(const QString& suffix, const QString& xmlType)
{
    for (const Route& route : routes()) {
        if (route.suffixes.contains(suffix)
            || (suffix == QLatin1String("xml") && !route.xmlType.isEmpty()
                && route.xmlType == xmlType))
            return &route;
    }
    return isGaebSuffix(suffix) ? &gaebRoute : nullptr;
}

// The route of a file whose suffix no route names, by the type of its XML content (a CityGML
// file named ".citygml", an MS Project XML file under another suffix); null for other files.
const Route* findContentRoute(const QString& xmlType)
{
    if (xmlType.isEmpty())
        return nullptr;
    for (const Route& route : routes()) {
        if (route.xmlType == xmlType)
            return &route;
    }
    return nullptr;
}

// Formats that are met beside the ones read, named when a file of theirs is refused, with why
// where a reader of a kindred format is there.
struct UnreadFormat
{
    const char* suffix;
    const char* name;
    const char* why;
};

const char* const mpxWhy = QT_TRANSLATE_NOOP("velmarCore::NavigatorProject",
    "the schedule readers take MS Project's XML exchange files and "
    "its .mpp files, not its older text exchange format; saved "
    "from MS Project as XML, the plan is added");
const char* const gaeb2000Why = QT_TRANSLATE_NOOP("velmarCore::NavigatorProject",
    "the GAEB reader takes GAEB DA XML (X81 to X86, X89) and "
    "GAEB 90 (D81 to D86), not the GAEB 2000 text format; "
    "exported as GAEB DA XML, the bill is added");

const UnreadFormat unreadFormats[] = {
    {"xer", "Primavera P6 XER", nullptr},
    {"pmxml", "Primavera P6 XML", nullptr},
    {"gan", "GanttProject", nullptr},
    {"planner", "Planner", nullptr},
    {"mpx", "MPX (MS Project exchange text)", mpxWhy},
    {"p81", "GAEB 2000", gaeb2000Why},
    {"p82", "GAEB 2000", gaeb2000Why},
    {"p83", "GAEB 2000", gaeb2000Why},
    {"p84", "GAEB 2000", gaeb2000Why},
    {"p85", "GAEB 2000", gaeb2000Why},
    {"p86", "GAEB 2000", gaeb2000Why},
};

// The suffixes of the files that are added, and the XML types known by their content.
QString readFormatsText()
{
    QStringList suffixes;
    QStringList types;
    for (const Route& route : routes()) {
        for (const QString& suffix : route.suffixes)
            suffixes << QLatin1Char('.') + suffix;
        if (!route.xmlType.isEmpty())
            types << route.xmlType;
    }
    suffixes << QStringLiteral(".x81-.x86") << QStringLiteral(".x89") << QStringLiteral(".d81-.d86")
             << QStringLiteral(".mdb") << QStringLiteral(".accdb") << QStringLiteral(".db");
    return QCoreApplication::translate(
        "velmarCore::NavigatorProject", "%1, and XML files of the types %2 under any suffix")
        .arg(suffixes.join(QStringLiteral(", ")), types.join(QStringLiteral(", ")));
}

} // namespace

QString NavigatorProject::modelFileFilter()
{
    QStringList patterns;
    for (const Route& route : routes()) {
        for (const QString& suffix : route.suffixes)
            patterns << QStringLiteral("*.") + suffix;
    }
    for (const char* range : {"*.x8", "*.d8"}) {
        for (int i = 1; i <= 6; ++i)
            patterns << QLatin1String(range) + QString::number(i);
    }
    patterns << QStringLiteral("*.x89") << QStringLiteral("*.mdb") << QStringLiteral("*.accdb")
             << QStringLiteral("*.db") << QStringLiteral("*.xml") << QStringLiteral("*.citygml");
    patterns.removeDuplicates();
    return tr("Model files (%1)").arg(patterns.join(QLatin1Char(' '))) + QStringLiteral(";;")
        + tr("All files (*)");
}

namespace {

// Why a file that no route takes is not added: its format, when it is a known one, and the
// formats that are read.
QString notReadText(const QString& file, const QString& suffix)
{
    const auto translate = [](const char* text) {
        return QCoreApplication::translate("velmarCore::NavigatorProject", text);
    };
    for (const UnreadFormat& format : unreadFormats) {
        if (suffix != QLatin1String(format.suffix))
            continue;
        if (format.why)
            return translate("File [%1] not added: %2 files are not read: %3. Formats read: %4.")
                .arg(file, QLatin1String(format.name), translate(format.why), readFormatsText());
        return translate("File [%1] not added: %2 files are not read. Formats read: %3.")
            .arg(file, QLatin1String(format.name), readFormatsText());
    }
    if (suffix == QLatin1String("xml"))
        return translate("File [%1] not added: its XML type is none that is read. Formats read: "
                         "%2.")
            .arg(file, readFormatsText());
    if (suffix.isEmpty())
        return translate("File [%1] not added: files without a suffix are read only by their XML "
                         "content, and this one is none that is read. Formats read: %2.")
            .arg(file, readFormatsText());
    return translate("File [%1] not added: files of the type \".%2\" are not read. Formats "
                     "read: %3.")
        .arg(file, suffix, readFormatsText());
}

// The minimum of a city model's envelope, or its first point when it has no envelope of its
// own (the envelopes of its city objects do not count).
bool readEnvelopeMinimum(const QString& file, double& x, double& y, double& z)
{
    geometry3D::BoundingBox box;
    if (!datamodelCityGML::readBounds(file, box) || !box.isValid())
        return datamodelCityGML::readFirstPoint(file, x, y, &z);
    x = box.minX;
    y = box.minY;
    z = box.minZ;
    return true;
}

// The first alignment start, surface point or survey point of a LandXML file, in this order,
// when one is read and both its x and y are at least 100000 (a georeferenced file).
bool readFarFirstPoint(const QString& file, double& x, double& y)
{
    geometry3D::Point point;
    if (!datamodelLandXML::readFirstAlignmentStart(file, point)
        && !datamodelLandXML::readFirstSurfacePoint(file, point)
        && !datamodelLandXML::readFirstCgPoint(file, point))
        return false;
    if (point.x < 100000.0 || point.y < 100000.0)
        return false;
    x = point.x;
    y = point.y;
    return true;
}

QString fileNamespace(const QString& file)
{
    return QFileInfo(file).completeBaseName().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString translated(const char* text)
{
    return QCoreApplication::translate("velmarCore::NavigatorProject", text);
}

// One call of addDocuments: the working options and the file at hand.
class DocumentAdder
{
    Q_DECLARE_TR_FUNCTIONS(velmarCore::NavigatorProject)

public:
    // Imports ask a person only in an interactive call; the project's setting is given back
    // at the end.
    DocumentAdder(NavigatorProject& navigator, bool interactive, const ImportOptions& options)
        : m_navigator(navigator)
        , m_interactive(interactive)
        , m_options(options)
        , m_importsMayAsk(navigator.importsMayAsk())
    {
        m_navigator.setImportsMayAsk(m_importsMayAsk && interactive);
    }
    ~DocumentAdder() { m_navigator.setImportsMayAsk(m_importsMayAsk); }
    DocumentAdder(const DocumentAdder&) = delete;
    DocumentAdder& operator=(const DocumentAdder&) = delete;

    // Whether the file was added.
    bool add(const QString& file, int index, int count);

private:
    bool isDuplicate(const QString& file) const;
    // Tells why a file is not added, in the status line and a warning box; false.
    bool refused(const QString& title, const QString& text) const;
    bool addModel(const Route& route, const QString& file, bool last);
    // The note of an ortho image while texture drawing is off.
    void noteDisabledTextures();
    // The status of the route's importer; the model, when one was added.
    int runImport(const Route& route, const QString& file, model::IModel*& model);
    // Whether an object of the new geometry model has the identifier of an object of another
    // geometry model of the project; found objects would then be the other model's.
    bool sharesIdentifiers(const model::IModel* model) const;
    // Takes the model out again and, for the formats whose readers put a namespace before the
    // identifiers, imports the file once more under the namespace of its file name. A model
    // that still shares identifiers, or one of another format, is refused with an error line.
    // The status of the second import, or -1 when the file was refused.
    int addUnderNamespace(const Route& route, const QString& file, model::IModel*& model);
    void takeModelOut(model::IModel* model);
    void presetOffset(const Route& route, const QString& file);
    void presetNames(const Route& route, const QString& file);
    void takeGlobalPoint(const Route& route, const QString& file);
    // The warning line that the file has set the project's global point, with the point; in
    // an interactive add also a message box.
    void noteGlobalPoint(const QString& file);
    // For a file that names its reference system: the system its coordinates are carried
    // into (the Gauss-Krueger zone of the project's global point, or without one the metres
    // that hold the file's first point best) and the offset that puts them into the model.
    // The file stays as it is, with a warning, when PROJ knows no way.
    void carryIntoProjectSystem(const QString& file, geometry3D::Point& offset);
    // A city model that names no reference system, added to a project whose global point lies
    // in a Gauss-Krueger zone, is taken in the zone its eastings name when that is another
    // and carried into the project's zone, with a warning; in the same zone it stays as it is.
    void takeSystemFromEastings(const QString& file);
    // Sets the project's GPS position, and its global point where the file was carried into
    // Gauss-Krueger metres, from the file's first point in its reference system; false when
    // the system gives no position.
    bool takeGlobalPointByReference(const Route& route, const QString& file);
    // Warns when the added geometry model lies farther from the rest of the project (the
    // other geometry models, and the global point while one is set) than any site spans: a
    // file placed by a reference system of another continent, or of none.
    void warnIfBeyondAnySite(const QString& file, const model::IModel* added);
    void importActivityMappings(const QString& file, model::IModel* schedule);
    bool addAccessDatabase(const QString& file);
    bool addDefaultDatabase(const QString& file);
    void addDatabaseDocument(const QString& file);
    void record(const QString& text) { model::appendChangeRecord(&m_navigator, text); }
    void rememberFolder(const QString& file)
    {
        m_navigator.setLastUsedFolder(QFileInfo(file).absolutePath());
    }
    domainGeometry::LocationData& location() const
    {
        return m_navigator.getDomainGeometry()->getProject()->getLocationData();
    }

    NavigatorProject& m_navigator;
    bool m_interactive;
    ImportOptions m_options;
    const bool m_importsMayAsk;
    // The reference system of the file at hand, for the formats that name one.
    datamodelCityGML::CoordinateReference m_fileReference;
    // The file's first point (the minimum of its envelope) as it stands, and the system in
    // metres the import carries the file into.
    geometry3D::Point m_filePoint;
    QString m_carriedSystem;
};

bool DocumentAdder::add(const QString& file, int index, int count)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    m_navigator.progressMessage(tr("%1/%2 Document [%3] ...").arg(index + 1).arg(count).arg(file));
    if (isDuplicate(file))
        return false;
    QString xmlType;
    if (suffix == QLatin1String("xml")) {
        QString version;
        ProjectBase::detectXmlFileType(file, xmlType, version);
    }
    if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb"))
        return addAccessDatabase(file);
    if (suffix == QLatin1String("db"))
        return addDefaultDatabase(file);
    const Route* route = findRoute(suffix, xmlType);
    if (!route && suffix != QLatin1String("xml")) {
        QString version;
        ProjectBase::detectXmlFileType(file, xmlType, version);
        route = findContentRoute(xmlType);
    }
    if (route)
        return addModel(*route, file, index == count - 1);
    m_navigator.progressError(notReadText(file, suffix));
    if (suffix == QLatin1String("xml"))
        basicGui::information(nullptr, tr("Open Model/Schedule/Document"),
            tr("Xml file type could not be detected. Import aborted."));
    return false;
}

bool DocumentAdder::isDuplicate(const QString& file) const
{
    const domainBim::DocumentModel* documents = m_navigator.getDocumentModel();
    const QFileInfo info(file);
    QString text;
    if (documents->findDocumentByFileName(info.absoluteFilePath(), true)) {
        text = tr("Document [%1] already added.").arg(file);
    } else if (const Document* document = documents->findDocumentByFileName(file, false)) {
        text = tr("Document with filename [%1] already added.")
                   .arg(QFileInfo(document->getMetaData().getExportFileName()).fileName());
    } else if (documents->findDocumentByModelFileName(file)) {
        text = tr("Document with same base name [%1] already added.").arg(info.baseName());
    }
    if (text.isEmpty())
        return false;
    refused(tr("Add Document"), text);
    return true;
}

bool DocumentAdder::refused(const QString& title, const QString& text) const
{
    // The status line says it too, for a caller (a script, the remote channel) that answers
    // with the reason.
    m_navigator.progressError(text);
    basicGui::warning(m_navigator.getViewWidget(), title, text);
    return false;
}

bool DocumentAdder::addModel(const Route& route, const QString& file, bool last)
{
    m_fileReference = route.offset == OffsetPreset::CityGml
        ? datamodelCityGML::readCoordinateReference(file)
        : datamodelCityGML::CoordinateReference();
    m_carriedSystem.clear();
    if (!m_options.applyToAll)
        presetOffset(route, file);
    m_options.modelName
        = QLatin1String(route.label) + QFileInfo(file).fileName() + QLatin1Char(']');
    presetNames(route, file);
    model::IModel* model = nullptr;
    // An identifier an import chose for its model must not pass on to the next file's model.
    const QString modelId = m_options.modelId;
    int status = runImport(route, file, model);
    m_options.modelId = modelId;
    if (status > 0 && !m_interactive && sharesIdentifiers(model)) {
        // The namespace belongs to this file alone, not to the files after it.
        const QString nameSpace = m_options.nameSpace;
        const bool containersOnly = m_options.namespaceForContainersOnly;
        status = addUnderNamespace(route, file, model);
        m_options.modelId = modelId;
        m_options.nameSpace = nameSpace;
        m_options.namespaceForContainersOnly = containersOnly;
    }
    if (const char* text = status > 0 ? route.record.added : route.record.failed)
        record(translated(text).arg(file));
    if (route.globalMessage && status > 0)
        takeGlobalPoint(route, file);
    if (status > 0)
        warnIfBeyondAnySite(file, model);
    rememberFolder(file);
    if (route.importer == QLatin1String("tsxml") && model)
        importActivityMappings(file, model);
    if (route.importer == QLatin1String("orthoimage") && last)
        noteDisabledTextures();
    return status > 0;
}

bool DocumentAdder::sharesIdentifiers(const model::IModel* model) const
{
    const auto* added = dynamic_cast<const domainGeometry3D::Model*>(model);
    if (!added)
        return false;
    const QList<model::IModel*>& models
        = m_navigator.getDomainGeometry()->getProject()->getModels();
    const QList<model::Element*> objects = added->getRepository()->getObjects();
    for (const model::IModel* other : models) {
        const auto* geometry = dynamic_cast<const domainGeometry3D::Model*>(other);
        if (!geometry || geometry == added)
            continue;
        for (const model::Element* object : objects) {
            if (geometry->getRepository()->getObject(object->getID()))
                return true;
        }
    }
    return false;
}

void DocumentAdder::takeModelOut(model::IModel* model)
{
    // The document goes without its model, so that the change log does not record a removal
    // of what was never added.
    domainBim::DocumentModel* documents = m_navigator.getDocumentModel();
    if (Document* document = documents->findDocumentByModel(model)) {
        document->model = nullptr;
        documents->removeDocument(document);
    }
    m_navigator.removeModel(model, false);
}

int DocumentAdder::addUnderNamespace(const Route& route, const QString& file, model::IModel*& model)
{
    takeModelOut(model);
    model = nullptr;
    const QString nameSpace = fileNamespace(file);
    const bool readsNamespace = route.importer == QLatin1String("zrixml")
        || route.importer == QLatin1String("zr2") || route.importer == QLatin1String("ifc");
    if (readsNamespace && m_options.nameSpace != nameSpace) {
        m_options.nameSpace = nameSpace;
        m_options.namespaceForContainersOnly = false;
        const int status = runImport(route, file, model);
        if (status <= 0 || !sharesIdentifiers(model)) {
            if (status > 0)
                m_navigator.progressMessage(
                    tr("The identifiers of [%1] are already in the project; the model was added "
                       "under the namespace [%2].")
                        .arg(file, nameSpace));
            return status;
        }
        takeModelOut(model);
        model = nullptr;
    }
    m_navigator.progressError(tr("The identifiers of [%1] are already in the project; the file "
                                 "was not added. Add it with a namespace of its own.")
                                  .arg(file));
    return -1;
}

void DocumentAdder::noteDisabledTextures()
{
    if (m_navigator.getDomainGeometry()->getProject()->getPainterOptions().drawTextures)
        return;
    basicGui::information(nullptr, tr("Import Ortho-Image"),
        tr("Note: Drawing of textures is disabled.") + QStringLiteral("\n\n")
            + tr("To display ortho-images correctly, please enable drawing of textures in menu "
                 "view, drawing options!"));
}

int DocumentAdder::runImport(const Route& route, const QString& file, model::IModel*& model)
{
    const bool interactive = m_interactive && route.interactiveImport;
    const QString& importer = route.importer;
    // The native formats and IFC answer with a status of code and message.
    using NativeImport = domainBim::ImportOptions (ProjectBase::*)(const QString&,
        const domainBim::ImportOptions&, domainGeometry3D::Model*&, bool, basic::ErrorCode&);
    const auto runGeometryImport = [&](NativeImport method) {
        domainGeometry3D::Model* geometry = nullptr;
        basic::ErrorCode status;
        m_options = (m_navigator.*method)(file, m_options, geometry, interactive, status);
        model = geometry;
        return status.code;
    };
    if (importer == QLatin1String("zrixml") || importer == QLatin1String("csv"))
        return runGeometryImport(&ProjectBase::importZri);
    if (importer == QLatin1String("zr2"))
        return runGeometryImport(&ProjectBase::importZr2);
    if (importer == QLatin1String("ifc"))
        return runGeometryImport(&ProjectBase::importIfc);
    if (importer == QLatin1String("zrb")) {
        domainGeometry3D::Model* geometry = nullptr;
        basic::ErrorCode status;
        m_navigator.importZrb(file, m_options, geometry, status);
        model = geometry;
        return status.code;
    }
    int status = 0;
    if (importer == QLatin1String("tsxml")) {
        domainActivities::TaskModel* schedule = nullptr;
        m_navigator.importScheduleZri(file, m_options, schedule, status);
        model = schedule;
        return status;
    }
    if (const GeometryImport call = geometryImport(importer)) {
        domainGeometry3D::Model* geometry = nullptr;
        m_options = (m_navigator.*call)(file, m_options, geometry, interactive, status);
        model = geometry;
        return status;
    }
    if (const ScheduleImport call = scheduleImport(importer)) {
        domainActivities::TaskModel* schedule = nullptr;
        m_options = (m_navigator.*call)(file, m_options, schedule, interactive, status);
        model = schedule;
        return status;
    }
    if (importer == QLatin1String("laserscan")) {
        m_options = m_navigator.importLaserScan(file, m_options, model, interactive, status);
        return status;
    }
    if (importer == QLatin1String("orthoimage")) {
        domainGeometry3D::Model* image = nullptr;
        basic::ErrorCode result;
        m_options = m_navigator.importOrthoImage(file, m_options, image, interactive, result);
        model = image;
        return result.code;
    }
    if (importer == QLatin1String("gaeb")) {
        domainWorkScope::WorkScopeModel* boq = nullptr;
        m_options = m_navigator.importGaeb(file, m_options, boq, interactive, status);
        model = boq;
        return status;
    }
    const QString formatName = QString::fromLatin1(route.label).chopped(2);
    m_options = m_navigator.importRegistered(
        importer, formatName, file, m_options, model, interactive, status);
    return status;
}

void DocumentAdder::presetOffset(const Route& route, const QString& file)
{
    if (route.offset == OffsetPreset::None)
        return;
    const domainGeometry::LocationData& place = location();
    geometry3D::Point offset(place.globalRefPoint().x - place.modelRefPoint().x,
        place.globalRefPoint().y - place.modelRefPoint().y,
        place.globalRefPoint().z - place.modelRefPoint().z);
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    geometry3D::Point site;
    if (route.offset == OffsetPreset::CityGml) {
        m_options.referenceSystem.clear();
        m_options.fileReferenceSystem.clear();
    }
    const bool read = (route.offset == OffsetPreset::Zrixml
                          && datamodelZri::readRootContainerTransformationFromZrixml(file, x, y, z))
        || (route.offset == OffsetPreset::Zr2
            && datamodelZr2::DataZr2::readTransformation(file, x, y, z))
        || (route.offset == OffsetPreset::Ifc && ifcImportModule()
            && ifcImportModule()->readSiteTranslation(file, site)
            && ((x = site.x), (y = site.y), true))
        || (route.offset == OffsetPreset::CityGml && readEnvelopeMinimum(file, x, y, z))
        || (route.offset == OffsetPreset::LandXml && readFarFirstPoint(file, x, y));
    m_filePoint = geometry3D::Point(x, y, z);
    if (read && place.globalRefPointSet() && !m_fileReference.srsName().isEmpty()
        && m_fileReference.source() != datamodelCityGML::CoordinateReference::Source::Name)
        m_navigator.progressError(
            tr("Warning: the reference system %2 of [%1] is unknown; its coordinates are taken "
               "as the project's global coordinates.")
                .arg(file, m_fileReference.srsName()));
    if (read && m_fileReference.source() == datamodelCityGML::CoordinateReference::Source::Name)
        carryIntoProjectSystem(file, offset);
    else if (read && route.offset == OffsetPreset::CityGml && place.globalRefPointSet()
        && m_fileReference.srsName().isEmpty())
        takeSystemFromEastings(file);
    else if (read && !place.globalRefPointSet()) {
        offset.x = x;
        offset.y = y;
        // A city model's heights stand above sea level: its lowest point goes to the project's
        // ground, as its corner goes to the origin.
        if (route.offset == OffsetPreset::CityGml)
            offset.z = z;
    }
    m_options.offset = offset;
}

void DocumentAdder::carryIntoProjectSystem(const QString& file, geometry3D::Point& offset)
{
    const domainGeometry::LocationData& place = location();
    using datamodelCityGML::CoordinateReference;
    QString system;
    if (place.globalRefPointSet()) {
        system = CoordinateReference::gaussKruegerSystemOf(place.globalRefPoint().x);
    } else {
        double latitude = 0.0;
        double longitude = 0.0;
        if (CoordinateReference::toWgs84(
                m_fileReference.srsName(), m_filePoint.x, m_filePoint.y, latitude, longitude))
            system = CoordinateReference::metricSystemAt(latitude, longitude);
    }
    const QString fileSystem = CoordinateReference::projName(m_fileReference.srsName());
    double x = m_filePoint.x;
    double y = m_filePoint.y;
    datamodelCityGML::ReferenceCarrier carrier;
    const bool same = !system.isEmpty() && system == fileSystem;
    if (!same && (system.isEmpty() || !carrier.open(m_fileReference.srsName(), system)
            || !carrier.carry(x, y))) {
        m_navigator.progressError(
            tr("Warning: the coordinates of [%1] (%2) have no way into the project's global "
               "coordinates; the model stands where its coordinates put it.")
                .arg(file, m_fileReference.srsName()));
        if (!place.globalRefPointSet())
            offset = m_filePoint;
        return;
    }
    m_options.referenceSystem = same ? QString() : system;
    // Without global coordinates the file's first point, in the system it is carried into,
    // becomes the model's origin; its height is carried as it stands.
    if (!place.globalRefPointSet())
        offset = geometry3D::Point(x, y, m_filePoint.z);
    m_carriedSystem = system;
}

void DocumentAdder::takeSystemFromEastings(const QString& file)
{
    using datamodelCityGML::CoordinateReference;
    const QString project
        = CoordinateReference::gaussKruegerSystemOf(location().globalRefPoint().x);
    const QString zone = CoordinateReference::gaussKruegerSystemOf(m_filePoint.x);
    double latitude = 0.0;
    double longitude = 0.0;
    // Eastings of another national grid with a leading digit of 2 to 5 lie outside Germany.
    if (project.isEmpty() || zone.isEmpty() || zone == project
        || !CoordinateReference::toWgs84(zone, m_filePoint.x, m_filePoint.y, latitude, longitude)
        || !CoordinateReference::withinGaussKruegerZones(latitude, longitude))
        return;
    m_options.fileReferenceSystem = zone;
    m_options.referenceSystem = project;
    m_navigator.progressError(
        tr("Warning: [%1] names no reference system; its system was taken from the zone of its "
           "eastings, Gauss-Krueger zone %2 (%3), and its coordinates are carried into the "
           "project's zone %4 (%5).")
            .arg(file)
            .arg(int(std::floor(m_filePoint.x / 1e6)))
            .arg(zone)
            .arg(int(std::floor(location().globalRefPoint().x / 1e6)))
            .arg(project));
}

void DocumentAdder::presetNames(const Route& route, const QString& file)
{
    const bool applyToAll = m_options.applyToAll;
    switch (route.names) {
    case NamePreset::None:
        break;
    case NamePreset::Interactive:
        if (m_interactive)
            m_options.nameSpace = fileNamespace(file);
        break;
    case NamePreset::ApplyToAll:
        if (applyToAll && m_options.namespaceFromFileName)
            m_options.nameSpace = fileNamespace(file);
        break;
    case NamePreset::Ifc:
        if (!applyToAll && m_interactive) {
            m_options.namespaceFromFileName = true;
            m_options.nameSpace.clear();
            m_options.namespaceForContainersOnly = true;
            m_options.importOpenings = true;
            m_options.importGenericObjects = false;
            m_options.ifcImportAnnotations = false;
            m_options.ifcImportAlignments = true;
        }
        break;
    case NamePreset::CityGml:
        if (m_interactive) {
            m_options.namespaceFromFileName = false;
            m_options.namespaceForContainersOnly = false;
        }
        break;
    case NamePreset::ObjSwap:
    case NamePreset::FbxSwap:
    case NamePreset::DaeSwap:
        if (m_interactive) {
            m_options.nameSpace = fileNamespace(file);
            // A batch under "Apply to all" keeps the axes chosen for its first file.
            if (applyToAll)
                break;
            const bool dae = route.names == NamePreset::DaeSwap;
            m_options.axisIndex[0] = 0;
            m_options.axisIndex[1] = dae ? 1 : -3;
            m_options.axisIndex[2] = dae ? 2 : 1;
        }
        break;
    case NamePreset::BlankSeparator:
        m_options.columnSeparator = QLatin1Char(' ');
        break;
    }
}

void DocumentAdder::takeGlobalPoint(const Route& route, const QString& file)
{
    domainGeometry::LocationData& place = location();
    if (place.globalRefPointSet())
        return;
    if (takeGlobalPointByReference(route, file))
        return;
    const geometry3D::Point& offset = m_options.offset;
    place.setGlobalRefPoint(offset.x, offset.y, offset.z);
    const basic::GeoLocation gps
        = domainGeometry::gaussKruegerToWgs84(offset.x, offset.y, offset.z, 2);
    place.setGpsPosition(gps.latitude, gps.longitude);
    const bool always = route.importer == QLatin1String("orthoimage");
    if (always || offset.x != 0.0 || offset.y != 0.0) {
        m_navigator.progressMessage(translated(route.globalMessage));
        noteGlobalPoint(file);
    }
}

void DocumentAdder::noteGlobalPoint(const QString& file)
{
    const geometry3D::Point& point = location().globalRefPoint();
    const QString note
        = tr("Note: [%1] has set the project's global coordinates to X %2, Y %3, Z %4. The models "
             "of the project are placed against this point from now on.")
              .arg(file)
              .arg(point.x, 0, 'f', 3)
              .arg(point.y, 0, 'f', 3)
              .arg(point.z, 0, 'f', 3);
    m_navigator.progressError(note);
    // The status line passes by: the person who added the file is told in a box.
    if (m_interactive)
        basicGui::information(m_navigator.getViewWidget(), tr("Global Coordinates"), note);
}

bool DocumentAdder::takeGlobalPointByReference(const Route& route, const QString& file)
{
    if (m_fileReference.source() != datamodelCityGML::CoordinateReference::Source::Name)
        return false;
    double latitude = 0.0;
    double longitude = 0.0;
    if (!datamodelCityGML::CoordinateReference::toWgs84(
            m_fileReference.srsName(), m_filePoint.x, m_filePoint.y, latitude, longitude))
        return false;
    domainGeometry::LocationData& place = location();
    place.setGpsPosition(latitude, longitude);
    const geometry3D::Point& offset = m_options.offset;
    if (!m_carriedSystem.isEmpty()
        && m_carriedSystem
            == datamodelCityGML::CoordinateReference::gaussKruegerSystemOf(offset.x)) {
        place.setGlobalRefPoint(offset.x, offset.y, offset.z);
        m_navigator.progressMessage(translated(route.globalMessage));
        noteGlobalPoint(file);
        return true;
    }
    const QString position
        = tr("latitude %1, longitude %2").arg(latitude, 0, 'f', 7).arg(longitude, 0, 'f', 7);
    m_navigator.progressMessage(m_carriedSystem.isEmpty()
            ? tr("GPS position set from the file's reference system %1 (%2). The project's "
                 "global coordinates, Gauss-Krueger metres, cannot hold the file's coordinates "
                 "and stay unset.")
                  .arg(m_fileReference.srsName(), position)
            : tr("GPS position set from the file's reference system %1 (%2). The place lies "
                 "outside the Gauss-Krueger zones 2 to 5 of the project's global coordinates, "
                 "which stay unset; the model is drawn in the metres of %3.")
                  .arg(m_fileReference.srsName(), position, m_carriedSystem));
    return true;
}

void DocumentAdder::warnIfBeyondAnySite(const QString& file, const model::IModel* added)
{
    const auto* model = dynamic_cast<const domainGeometry3D::Model*>(added);
    const geometry3D::BoundingBox box = model ? model->getBoundingBox() : geometry3D::BoundingBox();
    if (!box.isValid())
        return;
    domainGeometry3D::Project* geometry = m_navigator.getDomainGeometry()->getProject();
    geometry3D::BoundingBox project;
    if (location().globalRefPointSet())
        project.extend(geometry3D::Point(0.0, 0.0, 0.0));
    for (const model::IModel* other : geometry->getModels()) {
        const auto* placed = dynamic_cast<const domainGeometry3D::Model*>(other);
        if (!placed || placed == model || placed == geometry->getDefaultModel())
            continue;
        const geometry3D::BoundingBox held = placed->getBoundingBox();
        if (held.isValid())
            project.extend(held);
    }
    if (!project.isValid())
        return;
    // The gap between the two boxes, nothing where they overlap.
    const double dx = std::max({0.0, box.minX - project.maxX, project.minX - box.maxX});
    const double dy = std::max({0.0, box.minY - project.maxY, project.minY - box.maxY});
    const double dz = std::max({0.0, box.minZ - project.maxZ, project.minZ - box.maxZ});
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= maxSiteSpan)
        return;
    const QString text
        = tr("Warning: [%1] lies %2 km from the rest of the project, farther than any site "
             "spans. Check the file's reference system and the project's global coordinates.")
              .arg(file)
              .arg(distance / 1000.0, 0, 'f', 0);
    m_navigator.progressError(text);
    if (m_interactive)
        basicGui::warning(m_navigator.getViewWidget(), tr("Add Document"), text);
}

void DocumentAdder::importActivityMappings(const QString& file, model::IModel* schedule)
{
    const QFileInfo info(file);
    const QString mappingFile = info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(".tsmap");
    if (!QFileInfo::exists(mappingFile))
        return;
    m_navigator.progressMessage(tr("Read Object-Activity Mappings ..."));
    datamodelZri::ZriActivitySectionReader reader;
    reader.importMappingFile(mappingFile, QStringLiteral("import-"),
        static_cast<domainActivities::TaskModel*>(schedule),
        m_navigator.getDomainGeometry()->getProject(),
        m_navigator.getDomainActivities()->getProject(), m_navigator.progress());
    record(tr("Activity-Object Mappings imported: [%1]").arg(file));
}

bool DocumentAdder::addAccessDatabase(const QString& file)
{
    domainDB::DataBaseModel* database = m_navigator.getDataBaseModel();
    if (database->isOpen()) {
        return refused(tr("Add Database"),
            tr("Could not add Access Database. Database [%1] has already been added.")
                .arg(database->getConnectionData().FileName));
    }
    domainBim::DocumentModel* documents = m_navigator.getDocumentModel();
    for (const char* suffix : {"mdb", "accdb"}) {
        while (!documents->getDocumentsBySuffix(QLatin1String(suffix)).isEmpty())
            documents->removeDocumentByExtension(QLatin1String(suffix));
    }
    db::ConnectionData connection;
    connection.FileName = file;
    connection.setDbType(db::ConnectionData::DbTypeAccess);
    basic::ErrorCode result;
    database->openDatabase(result, connection, false);
    if (result.failed() || !database->isOpen()) {
        m_navigator.progressError(result.message());
        record(translated(fileRecord.failed).arg(file));
        return false;
    }
    addDatabaseDocument(file);
    rememberFolder(file);
    record(translated(fileRecord.added).arg(file));
    return true;
}

bool DocumentAdder::addDefaultDatabase(const QString& file)
{
    domainDB::DataBaseModel* database = m_navigator.getDataBaseModel();
    const QString title = tr("Add Default Database");
    if (!m_navigator.getDocumentModel()->getDocumentsBySuffix(QStringLiteral("db")).isEmpty()) {
        return refused(
            title, tr("Could not add Default Database. Database has already been added."));
    }
    if (database->isOpen()) {
        return refused(title,
            tr("Could not add Default Database. Database [%1] has already been opened.")
                .arg(database->getConnectionData().FileName));
    }
    db::ConnectionData connection;
    connection.FileName = file;
    connection.setDbType(db::ConnectionData::DbTypeSqlite);
    basic::ErrorCode result;
    database->openDatabase(result, connection, false);
    if (result.failed()) {
        const QString text = tr("ERROR: Could not open database [%1]").arg(file);
        record(text);
        m_navigator.progressError(text);
        return false;
    }
    if (!database->isOpen())
        return false;
    addDatabaseDocument(file);
    rememberFolder(file);
    record(tr("Database added: [%1]").arg(file));
    return true;
}

void DocumentAdder::addDatabaseDocument(const QString& file)
{
    auto* document = new Document;
    document->kind = Document::KindPropertyDatabase;
    model::MetaData& metaData = document->getMetaData();
    metaData.setExportFileName(file);
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
    m_navigator.getDocumentModel()->addDocument(document);
}

} // namespace

basic::ErrorCode NavigatorProject::addDocuments(
    const QStringList& files, bool interactive, const domainBim::ImportOptions& options)
{
    // The error lines of the adding are its answer to the caller as well.
    m_addErrors.begin(progress());
    setProgress(&m_addErrors);
    if (progress())
        progressSetPrefix(tr("Adding files ... "));
    domainBim::DocumentModel* documents = getDocumentModel();
    const int geometryModels = documents->countGeometryModels();
    QStringList failed;
    {
        DocumentAdder adder(*this, interactive, options);
        for (int index = 0; index < files.size(); ++index) {
            if (!adder.add(files.at(index), index, files.size()))
                failed.append(files.at(index));
        }
    }
    if (geometryModels == 0 && documents->countGeometryModels() > 0) {
        if (domainGeometry3D::SceneGraph* scene = domainGeometry3D::SceneGraph::instance())
            scene->updateBoundingBox();
        if (xqtgl::xQGLWidget* view = getViewWidget())
            view->zoomAll();
    }
    progressSetPrefix(QString());
    removeProgress(&m_addErrors);
    if (failed.isEmpty())
        return basic::ErrorCode(1, QString());
    QStringList lines = m_addErrors.lines();
    if (lines.isEmpty()) {
        for (const QString& file : qAsConst(failed))
            lines.append(translated(fileRecord.failed).arg(file));
    }
    return basic::ErrorCode(-1, lines.join(QLatin1Char('\n')));
}

basic::ErrorCode NavigatorProject::addDocument(
    const QString& file, bool interactive, const domainBim::ImportOptions& options)
{
    return addDocuments(QStringList {file}, interactive, options);
}

domainBim::ImportOptions NavigatorProject::importScheduleZri(const QString& file,
    const domainBim::ImportOptions& options, domainActivities::TaskModel*& model, int& status)
{
    model = nullptr;
    domainBim::ImportOptions copy = options;
    if (copy.modelId.isEmpty())
        copy.modelId = basic::createGuid();
    if (copy.modelName.isEmpty())
        copy.modelName = QFileInfo(file).fileName();
    datamodelZri::ZriActivitySectionReader reader;
    reader.setOptions(copy);
    reader.setRenewIds(true);
    domainActivities::ActivityProject* activities = getDomainActivities()->getProject();
    std::unique_ptr<domainActivities::TaskModel> schedule(
        reader.importScheduleFile(file, activities, progress()));
    if (!schedule) {
        status = -1;
        return copy;
    }
    // A file that broke off adds the tasks read before the damage, and says so.
    if (!reader.readToEnd())
        progressError(tr("The file [%1] could not be read whole; the schedule holds the tasks "
                         "read before the damage.")
                          .arg(file));
    model = schedule.release();
    domainBim::Document* document = createDocumentForModel(model);
    copy = reader.options();
    document->modelID = model->getID();
    document->modelName = model->getName();
    document->importOptions = copy;
    getDocumentModel()->addDocument(document);
    // Links of the file between tasks the project did not hold yet are made now.
    activities->resolvePendingLinks();
    progressMessage(tr("Model imported."));
    status = 1;
    return copy;
}

} // namespace velmarCore
