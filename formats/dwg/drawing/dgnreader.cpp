/*
 * A DGN v7 file is turned into a drawing Database here, with GDAL doing the parsing.
 * readDgnDrawing first rejects what it cannot read, then has cutOffReason walk the raw bytes for a
 * truncated end, and finally passes the features one by one to DgnConverter. The converter copies
 * geometry, text and colour into entities of a single model space block and makes a layer for each
 * level it meets. Its finish() has to follow the last feature, as only then are the extents and
 * the index worked out. The caller's database is filled on success alone.
 */
#include "drawingdatabase.h"

#include <basic/nesting.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLibrary>
#include <QRegularExpression>

#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace drawing {

namespace {

// The functions of GDAL that the DGN reader calls. GDAL, with the many libraries it brings, is
// loaded at the first DGN file rather than with the program; `loaded` is false when it could
// not be loaded or lacks one of them.
struct GdalFunctions
{
    // Each pointer takes its type from GDAL's own header, so calls are checked by the compiler. A
    // function added here also needs its resolve line in gdal(), or it stays null while loaded is
    // true.
    decltype(&::GDALAllRegister) GDALAllRegister = nullptr;
    decltype(&::GDALOpenEx) GDALOpenEx = nullptr;
    decltype(&::GDALClose) GDALClose = nullptr;
    decltype(&::GDALDatasetGetLayerCount) GDALDatasetGetLayerCount = nullptr;
    decltype(&::GDALDatasetGetLayer) GDALDatasetGetLayer = nullptr;
    decltype(&::OGR_L_GetFeatureCount) OGR_L_GetFeatureCount = nullptr;
    decltype(&::OGR_L_ResetReading) OGR_L_ResetReading = nullptr;
    decltype(&::OGR_L_GetNextFeature) OGR_L_GetNextFeature = nullptr;
    decltype(&::OGR_F_Destroy) OGR_F_Destroy = nullptr;
    decltype(&::OGR_F_GetGeometryRef) OGR_F_GetGeometryRef = nullptr;
    decltype(&::OGR_F_GetStyleString) OGR_F_GetStyleString = nullptr;
    decltype(&::OGR_F_GetFieldAsString) OGR_F_GetFieldAsString = nullptr;
    decltype(&::OGR_F_GetFieldIndex) OGR_F_GetFieldIndex = nullptr;
    decltype(&::OGR_F_GetFieldAsInteger) OGR_F_GetFieldAsInteger = nullptr;
    decltype(&::OGR_G_GetGeometryType) OGR_G_GetGeometryType = nullptr;
    decltype(&::OGR_G_GetGeometryCount) OGR_G_GetGeometryCount = nullptr;
    decltype(&::OGR_G_GetGeometryRef) OGR_G_GetGeometryRef = nullptr;
    decltype(&::OGR_G_GetPointCount) OGR_G_GetPointCount = nullptr;
    decltype(&::OGR_G_GetPoint) OGR_G_GetPoint = nullptr;
    decltype(&::OGR_GT_Flatten) OGR_GT_Flatten = nullptr;
    bool loaded = false;
};

const GdalFunctions& gdal()
{
    // The static is initialised once, on the first call, and a failure is remembered too: later
    // calls do not try to load again. The QLibrary object ends with the lambda, but its destructor
    // does not unload the library, so the pointers stay valid.
    static const GdalFunctions loadedFunctions = [] {
        GdalFunctions functions;
        QLibrary library(QStringLiteral(VELMAR_GDAL_LIBRARY));
        if (!library.load())
            return functions;
        bool complete = true;
        const auto resolve = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                library.resolve(name));
            // One missing name makes this false for good, whatever is resolved after it.
            complete = complete && function;
        };
        resolve(functions.GDALAllRegister, "GDALAllRegister");
        resolve(functions.GDALOpenEx, "GDALOpenEx");
        resolve(functions.GDALClose, "GDALClose");
        resolve(functions.GDALDatasetGetLayerCount, "GDALDatasetGetLayerCount");
        resolve(functions.GDALDatasetGetLayer, "GDALDatasetGetLayer");
        resolve(functions.OGR_L_GetFeatureCount, "OGR_L_GetFeatureCount");
        resolve(functions.OGR_L_ResetReading, "OGR_L_ResetReading");
        resolve(functions.OGR_L_GetNextFeature, "OGR_L_GetNextFeature");
        resolve(functions.OGR_F_Destroy, "OGR_F_Destroy");
        resolve(functions.OGR_F_GetGeometryRef, "OGR_F_GetGeometryRef");
        resolve(functions.OGR_F_GetStyleString, "OGR_F_GetStyleString");
        resolve(functions.OGR_F_GetFieldAsString, "OGR_F_GetFieldAsString");
        resolve(functions.OGR_F_GetFieldIndex, "OGR_F_GetFieldIndex");
        resolve(functions.OGR_F_GetFieldAsInteger, "OGR_F_GetFieldAsInteger");
        resolve(functions.OGR_G_GetGeometryType, "OGR_G_GetGeometryType");
        resolve(functions.OGR_G_GetGeometryCount, "OGR_G_GetGeometryCount");
        resolve(functions.OGR_G_GetGeometryRef, "OGR_G_GetGeometryRef");
        resolve(functions.OGR_G_GetPointCount, "OGR_G_GetPointCount");
        resolve(functions.OGR_G_GetPoint, "OGR_G_GetPoint");
        resolve(functions.OGR_GT_Flatten, "OGR_GT_Flatten");
        // Registering the drivers is itself a call through a resolved pointer, so it is made only
        // when none is null.
        if (complete)
            functions.GDALAllRegister();
        functions.loaded = complete;
        return functions;
    }();
    return loadedFunctions;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("drawing::DgnReader", text);
}

// DGN v8 files are compound documents.
const char compoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// The DGN element type that heads the elements of a cell, which come as features of their
// own. (GDAL gives a complex chain or shape as one feature of its header's type.)
const int cellHeader = 2;

// The value of a key of an OGR style part such as LABEL(t:"Text",a:30,s:2.5g).
QString styleValue(const QString& style, const QString& tool, const QString& key)
{
    const int start = style.indexOf(tool + QLatin1Char('('));
    if (start < 0)
        return QString();
    // The key has to follow "(" or ",", which keeps "c" from matching inside "fc:". The quoted
    // alternative comes first so that commas and brackets in a text do not end it: LABEL(t:"A,
    // b",a:30) gives "A, b" with its quotes for t, and 30 for a.
    const QRegularExpression pattern(
        QStringLiteral("[(,]") + key + QStringLiteral(":(\"(?:[^\"\\\\]|\\\\.)*\"|[^,)]*)"));
    const QRegularExpressionMatch match = pattern.match(style, start);
    if (!match.hasMatch())
        return QString();
    QString value = match.captured(1);
    // The enclosing quotes are dropped first, then each escaped quote inside becomes a plain one.
    if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')) && value.size() >= 2)
        value = value.mid(1, value.size() - 2).replace(QLatin1String("\\\""), QLatin1String("\""));
    return value;
}

double styleNumber(const QString& style, const QString& tool, const QString& key)
{
    // "2.5g" gives 2.5; a text that is no finite number gives 0, so callers cannot tell a missing
    // value from a zero.
    QString value = styleValue(style, tool, key);
    // Sizes in ground units carry a "g".
    if (value.endsWith(QLatin1Char('g')))
        value.chop(1);
    bool ok = false;
    const double number = basic::plainNumber(value, &ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

// The pen's or label's colour as a true colour.
bool styleColor(const QString& style, Color& color)
{
    // The pen's colour wins over the label's, and the label's over the brush's fill colour.
    QString value = styleValue(style, QStringLiteral("PEN"), QStringLiteral("c"));
    if (value.isEmpty())
        value = styleValue(style, QStringLiteral("LABEL"), QStringLiteral("c"));
    if (value.isEmpty())
        value = styleValue(style, QStringLiteral("BRUSH"), QStringLiteral("fc"));
    // Only the six digits after "#" are read and further ones are ignored: #FF8000 gives red 255,
    // green 128 and blue 0. On failure the colour is left untouched, so the caller's colour index
    // stays in force.
    if (!value.startsWith(QLatin1Char('#')) || value.size() < 7)
        return false;
    bool ok = false;
    const uint rgb = basic::plainUnsigned(value.midRef(1, 6), &ok, 16);
    if (!ok)
        return false;
    color.hasTrueColor = true;
    color.red = quint8(rgb >> 16);
    color.green = quint8(rgb >> 8);
    color.blue = quint8(rgb);
    return true;
}

std::vector<Point> pointsOf(OGRGeometryH geometry)
{
    std::vector<Point> points;
    const int count = gdal().OGR_G_GetPointCount(geometry);
    for (int i = 0; i < count; ++i) {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        gdal().OGR_G_GetPoint(geometry, i, &x, &y, &z);
        // Points with an infinite or undefined coordinate are dropped, so the result can be
        // shorter than the geometry's own count, or empty.
        if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z))
            points.emplace_back(x, y, z);
    }
    return points;
}

// Collects the features of one file into a database that it refers to but does not own. add() is
// called per feature and finish() once at the end.
class DgnConverter
{
public:
    explicit DgnConverter(Database& database)
        : m_db(database)
    {
        m_db.header.acadVersion = QStringLiteral("DGN7");
        m_db.header.version = 7;
        // This block has to be the first one, since newEntity puts its entities into the front
        // block and takes their owner handle from it.
        m_db.blocks.emplace_back();
        BlockRecord& space = m_db.blocks.back();
        space.handle = QStringLiteral("1F");
        space.name = QStringLiteral("*Model_Space");
    }

    void add(OGRFeatureH feature)
    {
        const int type = field(feature, "Type");
        if (type == cellHeader)
            return;
        // The geometry belongs to the feature and dies with it, so its points are copied out
        // before the caller destroys the feature.
        OGRGeometryH geometry = gdal().OGR_F_GetGeometryRef(feature);
        if (!geometry)
            return;
        const QString style = QString::fromUtf8(gdal().OGR_F_GetStyleString(feature));
        Color color;
        // The index is forced into 1 to 255: a missing field reads as 0 and becomes 1, and 300
        // becomes 255. A colour found in the style is set beside the index and does not replace
        // it.
        color.index = std::min(std::max(field(feature, "ColorIndex"), 1), 255);
        styleColor(style, color);
        // The layer is made before the geometry is looked at, so a level can get a layer even when
        // its features add no entity.
        const QString layer = levelLayer(field(feature, "Level"));
        const QString text = QString::fromUtf8(
            gdal().OGR_F_GetFieldAsString(feature, gdal().OGR_F_GetFieldIndex(feature, "Text")));
        addGeometry(geometry, color, layer, text, style);
    }

    void finish()
    {
        // A file that gave no layer still gets one, with handle L0 and name "Level 0".
        if (m_db.layers.empty())
            levelLayer(0);
        for (const Point& p : m_extents) {
            Header& h = m_db.header;
            h.extentsMin = Point(std::min(h.extentsMin.x, p.x), std::min(h.extentsMin.y, p.y),
                std::min(h.extentsMin.z, p.z));
            h.extentsMax = Point(std::max(h.extentsMax.x, p.x), std::max(h.extentsMax.y, p.y),
                std::max(h.extentsMax.z, p.z));
        }
        // Indexing comes last, when no more layers or entities will be added.
        m_db.index();
    }

private:
    static int field(OGRFeatureH feature, const char* name)
    {
        const int index = gdal().OGR_F_GetFieldIndex(feature, name);
        // A feature without the field reads as 0, the same as a stored 0.
        return index < 0 ? 0 : gdal().OGR_F_GetFieldAsInteger(feature, index);
    }

    // One layer per DGN level.
    QString levelLayer(int level)
    {
        // Level 5 gets the handle "L5". As L is no hexadecimal digit, it cannot equal an entity's
        // handle.
        const QString handle = QStringLiteral("L%1").arg(level);
        if (!m_levels.contains(level)) {
            m_levels.insert(level, handle);
            Layer layer;
            layer.handle = handle;
            layer.name = QStringLiteral("Level %1").arg(level);
            m_db.layers.push_back(layer);
        }
        return handle;
    }

    Entity& newEntity(EntityType type, const char* dxfName, const char* className,
        const Color& color, const QString& layer)
    {
        auto entity = std::make_unique<Entity>();
        entity->type = type;
        entity->dxfName = QLatin1String(dxfName);
        entity->className = QLatin1String(className);
        // Counting goes on from the model space block's own handle 1F, so the first entity gets
        // "20".
        entity->handle = QString::number(++m_handles, 16).toUpper();
        entity->ownerHandle = m_db.blocks.front().handle;
        entity->layerHandle = layer;
        entity->color = color;
        m_db.blocks.front().entities.push_back(std::move(entity));
        // The entity has its own place on the heap, so the reference stays good when the list
        // grows.
        return *m_db.blocks.front().entities.back();
    }

    void addCurve(
        const std::vector<Point>& points, bool closed, const Color& color, const QString& layer)
    {
        // A single point, or what is left after unusable points were dropped, makes no curve.
        if (points.size() < 2)
            return;
        if (points.size() == 2 && !closed) {
            Entity& line = newEntity(EntityType::Line, "LINE", "AcDbLine", color, layer);
            line.points = points;
            line.shape.points = points;
        } else {
            Entity& polyline
                = newEntity(EntityType::Polyline3d, "POLYLINE", "AcDb3dPolyline", color, layer);
            polyline.points = points;
            // A ring that repeats its first point closes by it.
            if (closed && points.size() > 2 && (points.front() - points.back()).length() <= 1e-12)
                polyline.points.pop_back();
            polyline.closed = closed;
            // One bulge per vertex, 0 for a straight edge. This has to follow the removal of the
            // repeated point, or the two lists would differ in length.
            polyline.bulges.assign(polyline.points.size(), 0.0);
            polyline.shape.points = polyline.points;
        }
        m_extents.insert(m_extents.end(), points.begin(), points.end());
    }

    void addGeometry(OGRGeometryH geometry, const Color& color, const QString& layer,
        const QString& text, const QString& style)
    {
        // Collections nested deeper than any drawing holds are left out.
        const basic::NestingLevel level(m_geometryDepth);
        if (!level.withinLimit())
            return;
        // Flattening removes the Z and M variants of a type, so a 3D point is handled by the same
        // case as a flat one.
        switch (gdal().OGR_GT_Flatten(gdal().OGR_G_GetGeometryType(geometry))) {
        case wkbPoint: {
            const std::vector<Point> points = pointsOf(geometry);
            if (points.empty())
                return;
            m_extents.push_back(points.front());
            // The feature's Text field goes before the text in the label style; a point with
            // neither becomes a plain POINT.
            const QString label = text.isEmpty()
                ? styleValue(style, QStringLiteral("LABEL"), QStringLiteral("t"))
                : text;
            if (label.isEmpty()) {
                Entity& point = newEntity(EntityType::Point, "POINT", "AcDbPoint", color, layer);
                point.points = points;
                point.shape.points = points;
                return;
            }
            Entity& entity = newEntity(EntityType::Text, "TEXT", "AcDbText", color, layer);
            entity.text = label;
            entity.insertion = points.front();
            // The label's size is the height, so s:2.5g gives 2.5. The angle comes in degrees and
            // is stored in radians: a:30 gives about 0.524.
            entity.height = styleNumber(style, QStringLiteral("LABEL"), QStringLiteral("s"));
            entity.rotation
                = styleNumber(style, QStringLiteral("LABEL"), QStringLiteral("a")) * M_PI / 180.0;
            return;
        }
        case wkbLineString:
            addCurve(pointsOf(geometry), false, color, layer);
            return;
        case wkbLinearRing:
            addCurve(pointsOf(geometry), true, color, layer);
            return;
        case wkbPolygon:
            // Outer and inner rings are treated alike: each becomes a closed polyline of its own.
            for (int i = 0; i < gdal().OGR_G_GetGeometryCount(geometry); ++i)
                addCurve(pointsOf(gdal().OGR_G_GetGeometryRef(geometry, i)), true, color, layer);
            return;
        case wkbMultiLineString: {
            // The pieces of a complex chain, each starting where the one before ends: one
            // polyline.
            std::vector<Point> chain;
            bool joined = true;
            for (int i = 0; i < gdal().OGR_G_GetGeometryCount(geometry) && joined; ++i) {
                const std::vector<Point> piece = pointsOf(gdal().OGR_G_GetGeometryRef(geometry, i));
                if (piece.empty())
                    continue;
                // A gap of more than 1e-9 ends the attempt. The chain gathered so far is then
                // discarded and the pieces are added one by one below.
                if (!chain.empty() && (chain.back() - piece.front()).length() > 1e-9)
                    joined = false;
                // Later pieces leave out their first point, which the chain already ends with:
                // pieces of 3 and 4 points make a chain of 6.
                chain.insert(chain.end(), piece.begin() + (chain.empty() ? 0 : 1), piece.end());
            }
            if (joined) {
                addCurve(chain, false, color, layer);
                return;
            }
            for (int i = 0; i < gdal().OGR_G_GetGeometryCount(geometry); ++i)
                addGeometry(gdal().OGR_G_GetGeometryRef(geometry, i), color, layer, text, style);
            return;
        }
        case wkbMultiPoint:
        case wkbMultiPolygon:
        case wkbGeometryCollection:
            // The members share the colour, layer, text and style of the feature, so each point of
            // a labelled multipoint becomes a text with the same content.
            for (int i = 0; i < gdal().OGR_G_GetGeometryCount(geometry); ++i)
                addGeometry(gdal().OGR_G_GetGeometryRef(geometry, i), color, layer, text, style);
            return;
        default:
            // Other geometry types add neither an entity nor extents.
            return;
        }
    }

    Database& m_db;
    QHash<int, QString> m_levels;
    // Points of the entities added, gathered until finish() folds them into the header's extents.
    std::vector<Point> m_extents;
    qint64 m_handles = 0x1F;
    // The levels of the geometry collections that addGeometry is in.
    int m_geometryDepth = 0;
};

// Why the element chain of a DGN v7 file ends before the file's structure does, or an empty
// text when it ends whole: the second word of every element counts the words that follow it,
// and the chain ends with the end-of-design word 0xFFFF, or with the file where a writer left
// that word out (seed files of other programs do) and the last element ends with it.
QString cutOffReason(const QByteArray& bytes)
{
    // Reads two bytes at a byte offset without a range check; the callers below compare with the
    // size first.
    const auto word = [&bytes](qint64 at) {
        return basic::plainFromLittleEndian<quint16>(bytes.constData() + at);
    };
    const qint64 size = bytes.size();
    qint64 position = 0;
    for (int element = 1;; ++element) {
        // The test for a later element keeps an empty file from counting as whole; it goes on to
        // the next check and is reported as ending after element 0.
        if (position == size && element > 1)
            return QString();
        if (position + 2 > size)
            return tr("The file ends after element %1 without its end-of-design mark")
                .arg(element - 1);
        // This has to come before the header check, because the mark may be the last two bytes of
        // the file. What follows the mark is not examined.
        if (word(position) == 0xFFFF)
            return QString();
        if (position + 4 > size)
            return tr("The file ends inside the header of element %1").arg(element);
        // Two words of header plus the counted words, at two bytes each: a count of 766 gives 4 +
        // 1532 = 1536 bytes. The length is at least 4, so the walk always moves forward and ends.
        const qint64 length = 4 + 2 * qint64(word(position + 2));
        if (position + length > size)
            return tr("Element %1 at byte %2 is %3 bytes long, but the file ends after %4 of them")
                .arg(element)
                .arg(position)
                .arg(length)
                .arg(size - position);
        position += length;
    }
}

} // namespace

Error readDgnDrawing(const QString& fileName, std::unique_ptr<Database>& database)
{
    // Emptied first, so that the caller holds no old drawing after an error.
    database.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Error {eCantOpenFile, tr("Cannot open the file: %1").arg(file.errorString())};
    // The bytes are kept in memory because they serve twice: for the signature here and for the
    // walk along the elements after GDAL has opened the file.
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith(QByteArray(compoundSignature, 8)))
        return Error {eDgnV8NotSupported, tr("DGN v8 file")};
    file.close();
    if (!gdal().loaded)
        return Error {eNotApplicable, tr("GDAL, which reads DGN files, could not be loaded")};
    // The list ends with a null pointer and names one driver, so GDAL does not try the file as
    // another format.
    const char* const drivers[] = {"DGN", nullptr};
    const QByteArray path = QFile::encodeName(fileName);
    GDALDatasetH dataset = gdal().GDALOpenEx(
        path.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    if (!dataset)
        return Error {eNotDrawingFile, tr("The file is no DGN v7 file")};
    // GDAL reads a cut file up to its last whole element and says nothing.
    const QString cutOff = cutOffReason(bytes);
    // Checked only after GDAL has accepted the file, so that a file of another kind is reported as
    // no drawing and not as a cut one. The dataset is open by now and has to be closed before
    // returning.
    if (!cutOff.isEmpty()) {
        gdal().GDALClose(dataset);
        return Error {eEndOfFile, cutOff};
    }
    auto result = std::make_unique<Database>();
    DgnConverter converter(*result);
    const int layers = gdal().GDALDatasetGetLayerCount(dataset);
    // One step of the meter per element.
    ProgressMeter* meter = progressMeter();
    // Counting can mean an extra pass over the file, so it is done only when there is a meter to
    // use it.
    if (meter) {
        qint64 elements = 0;
        for (int i = 0; i < layers; ++i)
            elements += std::max<GIntBig>(
                0, gdal().OGR_L_GetFeatureCount(gdal().GDALDatasetGetLayer(dataset, i), 1));
        // GDAL may answer a negative count for unknown, which was taken as 0 above. The limit is
        // then kept between 1 and INT_MAX, so the meter never divides by 0.
        meter->setMeterLimit(int(std::min<qint64>(std::max<qint64>(elements, 1), INT_MAX)));
        meter->start();
    }
    for (int i = 0; i < layers; ++i) {
        OGRLayerH layer = gdal().GDALDatasetGetLayer(dataset, i);
        // Reading starts again from the first feature, wherever the counting left the layer.
        gdal().OGR_L_ResetReading(layer);
        while (OGRFeatureH feature = gdal().OGR_L_GetNextFeature(layer)) {
            // The step is taken before the conversion, so skipped features such as cell headers
            // count too, as they do in the limit.
            if (meter)
                meter->advance();
            converter.add(feature);
            // Each feature handed out by GDAL belongs to the caller and would leak without this.
            gdal().OGR_F_Destroy(feature);
        }
    }
    gdal().GDALClose(dataset);
    if (meter)
        meter->stop();
    // This works on copied data alone, so the dataset can already be closed. The result is handed
    // over only afterwards, when it is complete.
    converter.finish();
    database = std::move(result);
    return Error();
}

} // namespace drawing
