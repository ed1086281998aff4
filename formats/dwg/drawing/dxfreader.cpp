/*
 * Parses DXF data into a database of layers, blocks and entities. Parsing goes section by section:
 * the groups of one entity are gathered up to the next group 0 and become an entity with its own
 * fields and a shape to draw. Until the end of the run entities name their layers by name and
 * their blocks by owner handle; then blocks are put together, entities placed, handles given and
 * layer names exchanged for layer handles. With a stream, model space entities can be handed on
 * one by one, provided that a look ahead shows that the rest of the data changes no table or
 * block. Progress goes to one meter shared by all readers, which has to be set before reading
 * starts.
 */
#include "drawingdatabase.h"
#include "dxftags.h"

#include <basic/platform.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <unordered_set>

namespace drawing {

namespace {

// The meter the readers report to.
ProgressMeter* currentMeter = nullptr;

// The class names of the entity kinds by DXF name.
struct KindName
{
    // Compared byte for byte with the trimmed name in the file, so upper and lower case matter.
    const char* dxfName;
    EntityType type;
    const char* className;
};

// makeEntity keeps a list of the same names as QStrings and uses one index for both, so the order
// is shared between them. Kinds given as Other get their common properties but no shape from
// readGeometry. POLYLINE starts as a 2D polyline until readPolyline knows its flags, and DIMENSION
// takes its final class from dimensionClasses.
const KindName kindNames[] = {
    {"POINT", EntityType::Point, "AcDbPoint"},
    {"LINE", EntityType::Line, "AcDbLine"},
    {"CIRCLE", EntityType::Circle, "AcDbCircle"},
    {"ARC", EntityType::Arc, "AcDbArc"},
    {"ELLIPSE", EntityType::Ellipse, "AcDbEllipse"},
    {"SPLINE", EntityType::Spline, "AcDbSpline"},
    {"LWPOLYLINE", EntityType::LwPolyline, "AcDbPolyline"},
    {"POLYLINE", EntityType::Polyline2d, "AcDb2dPolyline"},
    {"3DFACE", EntityType::Face, "AcDbFace"},
    {"SOLID", EntityType::Solid, "AcDbSolid"},
    {"TRACE", EntityType::Trace, "AcDbTrace"},
    {"TEXT", EntityType::Text, "AcDbText"},
    {"MTEXT", EntityType::MText, "AcDbMText"},
    {"ATTRIB", EntityType::Attribute, "AcDbAttribute"},
    {"ATTDEF", EntityType::AttributeDefinition, "AcDbAttributeDefinition"},
    {"INSERT", EntityType::BlockReference, "AcDbBlockReference"},
    {"DIMENSION", EntityType::Dimension, "AcDbRotatedDimension"},
    {"HATCH", EntityType::Hatch, "AcDbHatch"},
    {"LEADER", EntityType::Leader, "AcDbLeader"},
    {"MULTILEADER", EntityType::MLeader, "AcDbMLeader"},
    {"MLINE", EntityType::Mline, "AcDbMline"},
    {"IMAGE", EntityType::RasterImage, "AcDbRasterImage"},
    {"WIPEOUT", EntityType::Wipeout, "AcDbWipeout"},
    {"VIEWPORT", EntityType::Viewport, "AcDbViewport"},
    {"3DSOLID", EntityType::Other, "AcDb3dSolid"},
    {"BODY", EntityType::Other, "AcDbBody"},
    {"REGION", EntityType::Other, "AcDbRegion"},
    {"MESH", EntityType::SubDMesh, "AcDbSubDMesh"},
    {"XLINE", EntityType::Other, "AcDbXline"},
    {"RAY", EntityType::Other, "AcDbRay"},
    {"SHAPE", EntityType::Other, "AcDbShape"},
    {"TOLERANCE", EntityType::Other, "AcDbFcf"},
    {"MPOLYGON", EntityType::MPolygon, "AcDbMPolygon"},
    {"ARC_DIMENSION", EntityType::Dimension, "AcDbArcDimension"},
    {"LARGE_RADIAL_DIMENSION", EntityType::Dimension, "AcDbRadialDimensionLarge"},
    {"ACAD_PROXY_ENTITY", EntityType::Proxy, "AcDbProxyEntity"},
    {"OLE2FRAME", EntityType::Other, "AcDbOle2Frame"},
    {"SURFACE", EntityType::Other, "AcDbSurface"},
    {"PLANESURFACE", EntityType::Other, "AcDbPlaneSurface"},
};

// Indexed by the low three bits of a DIMENSION's group 70, so the order is that of the file
// format. A flag value of 164 gives 164 & 7 = 4, the radial dimension. The bits can also give 7,
// which has no entry here and must be ruled out before indexing.
const char* const dimensionClasses[] = {"AcDbRotatedDimension", "AcDbAlignedDimension",
    "AcDb2LineAngularDimension", "AcDbDiametricDimension", "AcDbRadialDimension",
    "AcDb3PointAngularDimension", "AcDbOrdinateDimension"};

// Gives 0 for a version text that the table does not list; "AC1015" gives 23.
int versionNumber(const QString& acadVersion)
{
    static const QHash<QString, int> numbers {{"AC1006", 14}, {"AC1009", 16}, {"AC1012", 19},
        {"AC1014", 21}, {"AC1015", 23}, {"AC1018", 25}, {"AC1021", 27}, {"AC1024", 29},
        {"AC1027", 31}, {"AC1032", 33}};
    return numbers.value(acadVersion, 0);
}

// The context text is the key under which translations are looked up; with another one the
// messages would stay untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("drawing::DxfReader", text);
}

// The groups of one entity or table entry, up to the next group 0.
using Groups = std::vector<Tag>;

// Reads one drawing, once: the maps, indexes and the stream's state grow over the run and are not
// reset, so another drawing needs another parser. Layers and blocks are referred to by their index
// in the database's vectors. Layers are only appended, but a block put at the front moves the
// indexes of all blocks after it.
class DxfParser
{
public:
    // The database is held by reference and the stream by pointer, so both must outlive the
    // parser. The stream may be null, and then everything ends up in the database.
    DxfParser(const QByteArray& data, Database& database, EntityStream* stream)
        : m_reader(data)
        , m_db(database)
        , m_stream(stream)
    {
        // The codec until the header names another. text uses it without a check, hence the second
        // choice, which Qt brings along on its own.
        m_codec = QTextCodec::codecForName(basic::systemCodePage());
        if (!m_codec)
            m_codec = QTextCodec::codecForName("windows-1252");
    }

    Error parse();

private:
    // A BLOCK up to its ENDBLK as it was read. prepareBlocks later merges it with the entry of the
    // block table that it belongs to.
    struct BlockDefinition
    {
        BlockRecord record;
        // Group 330 of the BLOCK. prepareBlocks matches it against the handles of the block table
        // first and tries the name only when that fails.
        QString recordHandle;
        // A name, not a handle: layers get their final handles in finish, or in beginStream when
        // streaming.
        QString beginLayerName;
    };
    // An entity without its block yet. The paper space flag (group 67) decides where it goes when
    // its owner handle leads to no block, or leads a paper space entity to the model space.
    struct LooseEntity
    {
        std::unique_ptr<Entity> entity;
        bool paperSpace = false;
    };

    Error fail(int code, const QString& description) const { return Error {code, description}; }
    Error damaged() const;
    bool readGroups(Groups& groups);
    QString text(const Tag& tag) const;
    // The same text for the same bytes, made once: names and handles that many entities share.
    const QString& sharedText(const Tag& tag, bool handle);
    void readHeader();
    void readClasses();
    void readTables();
    void readLayer(const Groups& groups);
    void readBlockRecord(const Groups& groups);
    bool readBlocks();
    bool readEntitySection();
    // Reads entities up to the group 0 with the end name (ENDBLK or ENDSEC), which it eats;
    // each complete entity is placed as the entity section's (placeSectionEntity) when asked.
    bool readEntities(const char* endName, std::vector<LooseEntity>& entities, Groups* endGroups,
        bool placeAsRead);
    std::unique_ptr<Entity> makeEntity(const std::string_view& dxfName, const Groups& groups,
        bool& paperSpace, bool& attributesFollow);
    void readCommon(Entity& entity, const Groups& groups, bool& paperSpace);
    void readGeometry(Entity& entity, const Groups& groups);
    void readPolyline(Entity& entity, const Groups& header, const std::vector<Groups>& vertices);
    void readHatch(Entity& entity, const Groups& groups);
    void readDimensionStyle(const Groups& groups);
    void readLeader(Entity& entity, const Groups& groups);
    void readMLeader(Entity& entity, const Groups& groups);
    void readProxy(Entity& entity, const Groups& groups);
    void readMline(Entity& entity, const Groups& groups);
    // One step of the meter per 4 KiB read.
    void advanceMeter();
    // The meter counts these steps and not bytes, since its limit is an int and a large file's
    // byte count might not fit.
    static const qint64 meterStep = 4096;
    // The number of steps announced to the meter, at least 1.
    qint64 m_meterLimit = 0;
    // Steps passed on so far; advanceMeter keeps it at or below the limit.
    qint64 m_stepsReported = 0;
    void readText(Entity& entity, const Groups& groups);
    void readMText(Entity& entity, const Groups& groups);
    void readSubDMesh(Entity& entity, const Groups& groups);
    void finish();
    void skipSection();
    // The block records in the order of the block table, then the blocks it does not list,
    // with the model space ensured; once, before the model space's entities are handed on or
    // when the drawing is read.
    void prepareBlocks();
    int ensureBlock(const QString& name, bool front);
    // Streaming the model space: whether the rest of the file reads in one pass (and the
    // highest handle of the entity section's entities), the start of the stream, and one
    // entity of the model space taken by the stream or kept.
    bool modelSpaceFirst() const;
    bool scanAhead(quint64& highest) const;
    void beginStream();
    void offerModelEntity(std::unique_ptr<Entity> entity, bool ownEntity);
    void placeSectionEntity(LooseEntity entity);

    // Gives one tag after another and can take the last one back. scanAhead works on a copy of it,
    // which leaves this one where it stands.
    TagReader m_reader;
    Database& m_db;
    // Decodes texts as long as m_utf8 is not set. Qt owns the codec, so it is not deleted here.
    QTextCodec* m_codec = nullptr;
    // Set by $ACADVER from AC1021 on; from then on the code page in the header has no effect on
    // texts.
    bool m_utf8 = false;
    // From the classes section: the class name by DXF name, for entity kinds that kindNames does
    // not list.
    QHash<QString, QString> m_classNames;
    // The classes in the order of the section: DXF name, class name, application.
    struct ClassEntry
    {
        QString dxfName;
        QString className;
        QString application;
    };
    // The position counts: a proxy names its class as 500 plus the index in this list, so entries
    // without names are kept as well.
    std::vector<ClassEntry> m_classes;
    // Index 0 holds names and index 1 handles, since the same bytes give different texts: handles
    // are put in upper case. std::less<> allows a search by string view without making a string
    // first, and the nodes of a map stay in place, so references handed out remain good as it
    // grows.
    std::map<std::string, QString, std::less<>> m_sharedTexts[2];
    // The index in the database's layers by upper-case name. The first layer of a name keeps the
    // entry.
    QHash<QString, int> m_layersByName;
    // The arrow size, the scale, whether an arrow block of its own is named (and its block
    // record's handle), the gap around texts and whether texts stand above the line, by
    // dimension style name (upper case).
    struct DimensionStyle
    {
        // These defaults count when a style leaves the group out, and for a leader whose style is
        // not in the table.
        double arrowSize = 0.18;
        double scale = 1.0;
        bool ownArrow = false;
        QString arrowBlock;
        double gap = 0.09;
        int textAbove = 0;
    };
    QHash<QString, DimensionStyle> m_dimensionStyles;
    // Handle and name of each block record in the order of the table. This order becomes the order
    // of the database's blocks.
    std::vector<std::pair<QString, QString>> m_recordOrder;
    // prepareBlocks moves the records out of here, so anything that wants the definitions' names
    // must look before that, as modelSpaceFirst and scanAhead do.
    std::vector<BlockDefinition> m_definitions;
    // The entity section's entities that wait for finish. Besides those of the model space these
    // are the ones of paper space and of other owners.
    std::vector<LooseEntity> m_modelEntities;
    // The blocks by upper-case name and by handle once prepared, their begin layers' names
    // and the model space's index.
    bool m_prepared = false;
    // Also covers blocks added later: ensureBlock keeps it in step with the vector, including the
    // shift by one when it inserts at the front.
    QHash<QString, int> m_blocksByName;
    // Filled once the model space is in place, as a block put at the front would make its indexes
    // wrong. Blocks added afterwards are appended and leave them valid.
    QHash<QString, int> m_blocksByHandle;
    // Runs parallel to the database's blocks, so whatever adds a block must add an entry here at
    // the same place.
    std::vector<QString> m_beginLayers;
    int m_modelIndex = -1;
    // The stream: not asked, streaming, keeping the model space's entities once one could not
    // be streamed (and every one after it), or not streaming.
    enum class StreamState { NotAsked, Streaming, Keeping, Off };
    // Null when the caller wants no stream.
    EntityStream* m_stream = nullptr;
    // beginStream moves it from NotAsked to Off or to Streaming, and offerModelEntity from
    // Streaming to Keeping. There is no way back, so the stream holds an unbroken first part of
    // the model space.
    StreamState m_streamState = StreamState::NotAsked;
    // The handles given so far while streaming: the highest, the numbers and the other texts.
    quint64 m_highestHandle = 0;
    // Handles by value and not by spelling, so that "1f" and "001F" count as the same.
    std::unordered_set<quint64> m_usedNumbers;
    QSet<QString> m_usedTexts;
};

// For use after a read has failed: a reader that reports a malformed group gives its position,
// otherwise the data is said to have ended too early.
Error DxfParser::damaged() const
{
    return fail(m_reader.failed() ? eBadDxfSequence : eEndOfFile,
        m_reader.failed() ? tr("Malformed group at line %1").arg(m_reader.position())
                          : tr("Unexpected end of file"));
}

// Gathers tags up to the next group 0 and leaves that one to be read again. With the tags 8, 62
// and 0 LINE ahead, groups holds 8 and 62 and the next read gives 0 LINE. The result is false when
// the data ends first; the tags read until then stay in groups.
bool DxfParser::readGroups(Groups& groups)
{
    groups.clear();
    Tag tag;
    while (m_reader.next(tag)) {
        if (tag.code == 0) {
            m_reader.pushBack();
            return true;
        }
        groups.push_back(tag);
    }
    return false;
}

// Decodes the bytes as UTF-8 or by the code page and then resolves the escapes in the result.
// Spaces at the ends are kept, so callers that want a bare name trim it themselves.
QString DxfParser::text(const Tag& tag) const
{
    const std::string_view raw = tag.text;
    QString value = m_utf8 ? QString::fromUtf8(raw.data(), int(raw.size()))
                           : m_codec->toUnicode(raw.data(), int(raw.size()));
    // Characters beyond the code page: \U+XXXX.
    int at = value.indexOf(QLatin1String("\\U+"), 0, Qt::CaseInsensitive);
    // An escape is seven characters long, "\U+" and four hexadecimal digits; what follows them is
    // ordinary text, so "\U+00D850" becomes the diameter-like letter with code 00D8 and then "50".
    // A character beyond FFFF takes two escapes, whose halves end up side by side as UTF-16 needs
    // them.
    while (at >= 0 && at + 7 <= value.size()) {
        bool ok = false;
        const uint code = basic::plainUnsigned(value.midRef(at + 3, 4), &ok, 16);
        if (ok) {
            value.replace(at, 7, QChar(ushort(code)));
            // Goes on behind the character just put in, so that a backslash made by an escape does
            // not start another one.
            at = value.indexOf(QLatin1String("\\U+"), at + 1, Qt::CaseInsensitive);
        } else {
            // No hexadecimal digits: the text stays as it is, and the search goes on behind this
            // "\U+" or it would find it for ever.
            at = value.indexOf(QLatin1String("\\U+"), at + 3, Qt::CaseInsensitive);
        }
    }
    return value;
}

QString handleText(const Tag& tag);

// The value of a handle of up to 16 hexadecimal digits.
bool hexValue(const QString& handle, quint64& value)
{
    // Sixteen digits fill the 64 bits of the value. A longer text counts as no number, even if it
    // only has more leading zeros. The value means something only when the result is true: it is
    // untouched here and holds a partial number after a wrong digit.
    if (handle.isEmpty() || handle.size() > 16)
        return false;
    value = 0;
    for (const QChar c : handle) {
        const ushort u = c.unicode();
        int digit = -1;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        if (digit < 0)
            return false;
        // Each digit moves the earlier ones up by four bits: "2A" gives 2 and then 2 * 16 + 10 =
        // 42.
        value = (value << 4) | quint64(digit);
    }
    return true;
}

// The highest handle that the layers, blocks and their entities have; 0 when none has one.
quint64 highestHandle(const Database& db)
{
    quint64 highest = 0;
    // Empty handles and texts that are no hexadecimal number leave the maximum as it is.
    const auto see = [&highest](const QString& handle) {
        quint64 value = 0;
        if (hexValue(handle, value))
            highest = std::max(highest, value);
    };
    for (const Layer& layer : db.layers)
        see(layer.handle);
    for (const BlockRecord& block : db.blocks) {
        see(block.handle);
        for (const auto& entity : block.entities)
            see(entity->handle);
    }
    return highest;
}

// Looks the bytes up before decoding them, so a layer name that thousands of entities share is
// decoded once. Names are found by their untrimmed bytes but returned trimmed. The text keeps the
// decoding of its first use, so the header must have set the code page before.
const QString& DxfParser::sharedText(const Tag& tag, bool handle)
{
    std::map<std::string, QString, std::less<>>& texts = m_sharedTexts[handle ? 1 : 0];
    const std::string_view key = handle ? tag.trimmed() : tag.text;
    auto found = texts.find(key);
    if (found == texts.end())
        found
            = texts.emplace(std::string(key), handle ? handleText(tag) : text(tag).trimmed()).first;
    return found->second;
}

// Puts the letters a to z in upper case so that handles can be compared as texts. Leading zeros
// stay: "0a" becomes "0A", which as a text still differs from "A"; hexValue is what makes the two
// equal.
QString handleText(const Tag& tag)
{
    const std::string_view value = tag.trimmed();
    QString result(int(value.size()), Qt::Uninitialized);
    QChar* out = result.data();
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        out[i] = QLatin1Char(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    return result;
}

// Ignores spaces around the name but not its case.
bool isName(const Tag& tag, const char* name)
{
    return tag.trimmed() == std::string_view(name);
}

// Reads section after section up to EOF and then lets finish join what they gave. Sections are
// taken in the order of the file, so those that others build on have to come first: the header for
// the decoding of texts, classes for proxies, tables for dimension styles. The first error ends
// the reading and leaves the database half filled.
Error DxfParser::parse()
{
    Tag tag;
    bool ended = false;
    // The meter takes an int, hence the upper bound, and gets at least one step. Data of 10000
    // bytes makes 10000 / 4096 = 2 steps; 1000 bytes would make 0 and gets 1.
    m_meterLimit = std::max<qint64>(1, std::min<qint64>(m_reader.size() / meterStep, INT_MAX));
    if (currentMeter) {
        currentMeter->setMeterLimit(int(m_meterLimit));
        currentMeter->start();
    }
    while (m_reader.next(tag)) {
        // Group 999 is a comment in DXF and may stand between sections.
        if (tag.code == 999)
            continue;
        if (tag.code != 0)
            return fail(
                eBadDxfSequence, tr("Group 0 expected at line %1").arg(m_reader.position()));
        if (isName(tag, "EOF")) {
            ended = true;
            break;
        }
        if (!isName(tag, "SECTION"))
            return fail(
                eBadDxfSequence, tr("SECTION expected at line %1").arg(m_reader.position()));
        // A section's name is the group 2 directly after its group 0; without it the contents
        // could not be told apart.
        Tag name;
        if (!m_reader.next(name) || name.code != 2)
            return damaged();
        const std::string_view section = name.trimmed();
        if (section == "HEADER") {
            readHeader();
        } else if (section == "CLASSES") {
            readClasses();
        } else if (section == "TABLES") {
            readTables();
        } else if (section == "BLOCKS") {
            if (!readBlocks())
                return damaged();
        } else if (section == "ENTITIES") {
            if (!readEntitySection())
                return damaged();
        } else {
            // Has to be eaten up to its ENDSEC, or the loop would meet the section's contents
            // where it expects a SECTION.
            skipSection();
        }
        // The readers of the header, classes and tables return without a result when reading
        // stops, so a malformed group is noticed here.
        if (m_reader.failed())
            return damaged();
    }
    if (m_reader.failed())
        return damaged();
    // Data that ends without EOF and gave no version, no block and no entity is taken for
    // something other than DXF. With one of them found it counts as a drawing that was cut off,
    // which is the error after this one.
    if (!ended && m_db.header.acadVersion.isEmpty() && m_definitions.empty()
        && m_modelEntities.empty())
        return fail(eNotDrawingFile, tr("The file is no DXF file"));
    // A drawing ends with its group "0 EOF": without it the file was cut off, inside a section
    // or between two.
    if (!ended)
        return fail(eEndOfFile, tr("The file ends before its end group (0 EOF)"));
    finish();
    return Error();
}

// Returns quietly if the data ends first; parse then reports that the end group is absent.
void DxfParser::skipSection()
{
    Tag tag;
    while (m_reader.next(tag)) {
        if (tag.code == 0 && isName(tag, "ENDSEC"))
            return;
    }
}

// A variable is its name in group 9 and then its value in one or more groups, so the name is
// remembered while the values pass. A point takes three rounds of the loop: $EXTMIN, then 10, 20
// and 30.
void DxfParser::readHeader()
{
    Tag tag;
    QString variable;
    Header& header = m_db.header;
    while (m_reader.next(tag)) {
        if (tag.code == 0) {
            // The header has no ENDSEC. The group goes back to parse, which carries on if it is a
            // SECTION or EOF and reports an error if not.
            if (!isName(tag, "ENDSEC"))
                m_reader.pushBack();
            return;
        }
        if (tag.code == 9) {
            variable = text(tag).trimmed();
            continue;
        }
        // Sets only the coordinate that the current group stands for; the other two keep what
        // earlier rounds gave them.
        const auto coordinate = [&](Point& p) {
            if (tag.code == 10)
                p.x = tag.toDouble();
            else if (tag.code == 20)
                p.y = tag.toDouble();
            else if (tag.code == 30)
                p.z = tag.toDouble();
        };
        if (variable == QLatin1String("$ACADVER")) {
            header.acadVersion = text(tag).trimmed();
            header.version = versionNumber(header.acadVersion);
            // Comparing as texts works because the version codes have the same length: "AC1018"
            // sorts before "AC1021", and "AC1032" after it.
            m_utf8 = header.acadVersion >= QLatin1String("AC1021");
        } else if (variable == QLatin1String("$DWGCODEPAGE")) {
            // Qt knows these code pages by another name: "ANSI_1252" loses its first five
            // characters and becomes "WINDOWS-1252" in effect, as Qt ignores the case. For a page
            // that Qt does not know the codec stays as it was.
            QString page = text(tag).trimmed().toUpper();
            if (page.startsWith(QLatin1String("ANSI_")))
                page = QStringLiteral("windows-") + page.mid(5);
            if (QTextCodec* codec = QTextCodec::codecForName(page.toLatin1()))
                m_codec = codec;
        } else if (variable == QLatin1String("$INSBASE")) {
            coordinate(header.insertionBase);
        } else if (variable == QLatin1String("$EXTMIN")) {
            coordinate(header.extentsMin);
        } else if (variable == QLatin1String("$EXTMAX")) {
            coordinate(header.extentsMax);
        } else if (variable == QLatin1String("$INSUNITS")) {
            header.insertionUnits = int(tag.toInteger());
        } else if (variable == QLatin1String("$MEASUREMENT")) {
            header.measurement = int(tag.toInteger());
        } else if (variable == QLatin1String("$LATITUDE")) {
            header.latitude = tag.toDouble();
        } else if (variable == QLatin1String("$LONGITUDE")) {
            header.longitude = tag.toDouble();
        } else if (variable == QLatin1String("$ELEVATION") && tag.code == 40) {
            header.altitude = tag.toDouble();
        }
    }
}

// Each group 0 in the section starts a class, made of its DXF name (1), class name (2) and
// application (3).
void DxfParser::readClasses()
{
    Tag tag;
    Groups groups;
    while (m_reader.next(tag)) {
        if (tag.code != 0)
            continue;
        if (isName(tag, "ENDSEC"))
            return;
        // The data has ended within the class. It is dropped, and parse finds the end for itself.
        if (!readGroups(groups))
            return;
        QString dxfName;
        QString className;
        QString application;
        for (const Tag& group : groups) {
            if (group.code == 1)
                dxfName = text(group).trimmed();
            else if (group.code == 2)
                className = text(group).trimmed();
            else if (group.code == 3)
                application = text(group).trimmed();
        }
        // Added even with empty names: leaving one out would shift the number of every class after
        // it, by which proxies find theirs.
        m_classes.push_back(ClassEntry {dxfName, className, application});
        if (!dxfName.isEmpty() && !className.isEmpty())
            m_classNames.insert(dxfName, className);
    }
}

// Takes the tables as one flat run of records: the heads and ends of the tables pass through like
// entries of no interest. Three kinds of records are used, the groups of the others are read and
// dropped so that the loop arrives at the next group 0.
void DxfParser::readTables()
{
    Tag tag;
    Groups groups;
    while (m_reader.next(tag)) {
        if (tag.code != 0)
            continue;
        if (isName(tag, "ENDSEC"))
            return;
        const bool layer = isName(tag, "LAYER");
        const bool blockRecord = isName(tag, "BLOCK_RECORD");
        const bool dimensionStyle = isName(tag, "DIMSTYLE");
        if (!readGroups(groups))
            return;
        if (dimensionStyle)
            readDimensionStyle(groups);
        else if (layer)
            readLayer(groups);
        else if (blockRecord)
            readBlockRecord(groups);
    }
}

// Takes in one layer. An entry without a name is dropped, and so is a second one with the same
// name in whatever case, because entities find their layer by its upper-case name.
void DxfParser::readLayer(const Groups& groups)
{
    Layer layer;
    bool inDescription = false;
    int strings = 0;
    for (const Tag& tag : groups) {
        switch (tag.code) {
        case 5:
            layer.handle = handleText(tag);
            break;
        case 2:
            layer.name = text(tag).trimmed();
            break;
        case 70:
            // The bit of value 1 is the frozen state; the other flags are not kept.
            layer.frozen = (tag.toInteger() & 1) != 0;
            break;
        case 62: {
            const int index = int(tag.toInteger());
            // The sign of the colour number carries the on and off state: -3 is a layer that is
            // off and has colour 3.
            layer.off = index < 0;
            layer.color.index = std::abs(index);
            break;
        }
        case 420: {
            // One number with a byte for each colour: 16711680 is FF0000 in hexadecimal and gives
            // red 255, green 0 and blue 0.
            const quint32 rgb = quint32(tag.toInteger());
            layer.color.hasTrueColor = true;
            layer.color.red = quint8(rgb >> 16);
            layer.color.green = quint8(rgb >> 8);
            layer.color.blue = quint8(rgb);
            break;
        }
        case 430:
            layer.color.name = text(tag);
            break;
        case 1001:
            // The description has no group of its own but stands in the extended data of this
            // application, as the second string (1000) after its name (1001). The count starts
            // again with each application name.
            inDescription = text(tag) == QLatin1String("AcAecLayerStandard");
            strings = 0;
            break;
        case 1000:
            if (inDescription && ++strings == 2)
                layer.description = text(tag);
            break;
        default:
            break;
        }
    }
    if (layer.name.isEmpty() || m_layersByName.contains(layer.name.toUpper()))
        return;
    m_layersByName.insert(layer.name.toUpper(), int(m_db.layers.size()));
    m_db.layers.push_back(layer);
}

// Notes handle and name only; origin, flags and entities come from the blocks section. Repeated
// names are sorted out in prepareBlocks.
void DxfParser::readBlockRecord(const Groups& groups)
{
    QString handle;
    QString name;
    for (const Tag& tag : groups) {
        if (tag.code == 5)
            handle = handleText(tag);
        else if (tag.code == 2)
            name = text(tag).trimmed();
    }
    if (!name.isEmpty())
        m_recordOrder.emplace_back(handle, name);
}

// Turns each BLOCK and the entities up to its ENDBLK into a definition. The result is true only
// once ENDSEC has been reached, so parse reports data that ends within the section.
bool DxfParser::readBlocks()
{
    Tag tag;
    Groups groups;
    while (m_reader.next(tag)) {
        if (tag.code != 0)
            continue;
        if (isName(tag, "ENDSEC"))
            return true;
        if (!isName(tag, "BLOCK")) {
            // A record that stands outside a block is passed over with its groups. If the data
            // ends here, the next read of the loop notices it.
            readGroups(groups);
            continue;
        }
        if (!readGroups(groups))
            return false;
        BlockDefinition definition;
        BlockRecord& record = definition.record;
        for (const Tag& group : groups) {
            switch (group.code) {
            case 330:
                definition.recordHandle = handleText(group);
                break;
            case 2:
                record.name = text(group).trimmed();
                break;
            case 8:
                definition.beginLayerName = text(group).trimmed();
                break;
            case 62:
                record.beginColor.index = int(group.toInteger());
                break;
            case 440:
                record.beginTransparency = quint32(group.toInteger());
                break;
            case 70: {
                const qint64 flags = group.toInteger();
                // The bits add up: 12 is 4 + 8, an external reference that is also an overlay, and
                // not anonymous.
                record.anonymous = (flags & 1) != 0;
                record.isXref = (flags & 4) != 0;
                record.isOverlay = (flags & 8) != 0;
                break;
            }
            case 1:
                record.xrefPath = text(group);
                break;
            case 4:
                record.comments = text(group);
                break;
            case 10:
                record.origin.x = group.toDouble();
                break;
            case 20:
                record.origin.y = group.toDouble();
                break;
            case 30:
                record.origin.z = group.toDouble();
                break;
            default:
                break;
            }
        }
        std::vector<LooseEntity> entities;
        if (!readEntities("ENDBLK", entities, nullptr, false))
            return false;
        // The paper space flags are dropped on purpose: what stands inside a block belongs to that
        // block.
        for (LooseEntity& entity : entities)
            record.entities.push_back(std::move(entity.entity));
        m_definitions.push_back(std::move(definition));
    }
    return false;
}

// Asks once whether the section can be streamed, at the latest possible moment: the tables and
// blocks before it have been read, and none of its entities has.
bool DxfParser::readEntitySection()
{
    if (m_stream && m_streamState == StreamState::NotAsked)
        beginStream();
    if (m_streamState != StreamState::Streaming && m_streamState != StreamState::Keeping)
        return readEntities("ENDSEC", m_modelEntities, nullptr, false);
    // Holds no more than the entity being read, with its attributes, since readEntities places an
    // entity as soon as the next one begins.
    std::vector<LooseEntity> entities;
    return readEntities("ENDSEC", entities, nullptr, true);
}

void DxfParser::placeSectionEntity(LooseEntity loose)
{
    // Where finish would put it: the owner's block, the model space by default.
    int index = m_blocksByHandle.value(loose.entity->ownerHandle, -1);
    // A paper space entity that names the model space as its owner goes to paper space, as in
    // finish; -1 keeps it out of the stream.
    if (index == m_modelIndex && loose.paperSpace)
        index = -1;
    if (index < 0 && !loose.paperSpace)
        index = m_modelIndex;
    // Only model space entities are offered. Those of paper space wait for finish, which can still
    // make their block if there is none.
    if (index == m_modelIndex && m_streamState == StreamState::Streaming)
        offerModelEntity(std::move(loose.entity), false);
    else
        m_modelEntities.push_back(std::move(loose));
}

namespace {

// What finish gives an entity's handle: kept when it is a fresh number or a fresh other text.
bool keepsHandle(const QString& handle, const std::unordered_set<quint64>& numbers,
    const QSet<QString>& texts, quint64* number)
{
    quint64 value = 0;
    if (hexValue(handle, value)) {
        // Reported even when the number is already taken; left alone when the handle is no number.
        if (number)
            *number = value;
        // Compared by value, so "0A" is refused once "A" has been given. An empty handle is no
        // number and no fresh text either, so it is refused below.
        return numbers.find(value) == numbers.end();
    }
    return !handle.isEmpty() && !texts.contains(handle);
}

// The key under which m_layersByName has a layer. An entity that names none lies on layer 0.
QString layerKey(const QString& name)
{
    return (name.isEmpty() ? QStringLiteral("0") : name).toUpper();
}

} // namespace

// Hands a model space entity to the stream or keeps it for finish. To be streamed it must lie on
// known layers, with its attributes, have a handle that is still free and be no proxy, because
// only then does it already look the way finish would leave it. ownEntity says where a kept one
// waits: in the model space's block, where it was defined, or among the entities of the section.
void DxfParser::offerModelEntity(std::unique_ptr<Entity> entity, bool ownEntity)
{
    if (m_streamState == StreamState::Streaming) {
        quint64 number = 0;
        const bool numbered = hexValue(entity->handle, number);
        // At this point layerHandle still holds the layer's name, which serves as the key.
        const int layer = m_layersByName.value(layerKey(entity->layerHandle), -1);
        // The attributes of a reference lie on layers of their own.
        std::vector<int> attributeLayers;
        for (const auto& attribute : entity->attributes)
            attributeLayers.push_back(m_layersByName.value(layerKey(attribute->layerHandle), -1));
        const bool layersKnown = layer >= 0
            && std::find(attributeLayers.begin(), attributeLayers.end(), -1)
                == attributeLayers.end();
        // A proxy's graphics name layers by their place in the table, which is complete only
        // at the end.
        if (layersKnown && entity->type != EntityType::Proxy
            && keepsHandle(entity->handle, m_usedNumbers, m_usedTexts, nullptr)) {
            // Remembers the handle, so that a later entity with the same one is not streamed and
            // finish does not give it again.
            if (numbered)
                m_usedNumbers.insert(number);
            else
                m_usedTexts.insert(entity->handle);
            // From here on it is the work of finish done early, as finish will not see this
            // entity. The layers and the model space already have their handles from beginStream.
            entity->layerHandle = m_db.layers[size_t(layer)].handle;
            for (size_t i = 0; i < attributeLayers.size(); ++i)
                entity->attributes[i]->layerHandle = m_db.layers[size_t(attributeLayers[i])].handle;
            entity->ownerHandle = m_db.blocks[size_t(m_modelIndex)].handle;
            // The entity is destroyed when this method returns, so the stream has to take what it
            // needs during the call.
            m_stream->modelSpaceEntity(*entity);
            return;
        }
        // From the first entity that cannot be streamed all later ones are kept too. The stream
        // thus has the beginning of the model space in file order and the database the rest.
        m_streamState = StreamState::Keeping;
    }
    if (ownEntity)
        m_db.blocks[size_t(m_modelIndex)].entities.push_back(std::move(entity));
    else
        m_modelEntities.push_back(LooseEntity {std::move(entity), false});
}

// Tells whether prepareBlocks will put the model space at index 0. With definitions "A" and then
// "*Model_Space" and no block table it would come second, so the result is false.
bool DxfParser::modelSpaceFirst() const
{
    const QString model = QStringLiteral("*MODEL_SPACE");
    if (!m_recordOrder.empty())
        return m_recordOrder.front().second.toUpper() == model;
    // Without a block table the definitions make the blocks in their order, and a model space
    // that none defines comes first.
    if (m_definitions.empty() || m_definitions.front().record.name.toUpper() == model)
        return true;
    // If no definition is the model space, ensureBlock will insert it at the front.
    return std::none_of(
        m_definitions.begin(), m_definitions.end(), [&](const BlockDefinition& definition) {
            return definition.record.name.toUpper() == model;
        });
}

// Runs through the rest of the data on a copy of the reader, without making entities, to learn
// whether streaming gives the same drawing as reading it whole. It has to follow the grouping
// rules of readEntities and readCommon; a change there needs the same change here. Anything that
// would alter a table or a block, or use the model space as a block, gives false. The highest
// handle covers the whole section only when the result is true.
bool DxfParser::scanAhead(quint64& highest) const
{
    TagReader reader = m_reader;
    const QByteArray modelName("*MODEL_SPACE");
    // The blocks that entities may name as their owner, by handle, and the model space's
    // handle (the block table's first record).
    const QString modelHandle = m_recordOrder.empty() ? QString() : m_recordOrder.front().first;
    QHash<QString, QString> blockNames;
    for (const auto& [handle, name] : m_recordOrder) {
        // The first block with a handle keeps it here, and the block table goes before the
        // definitions.
        if (!blockNames.contains(handle))
            blockNames.insert(handle, name);
    }
    for (const BlockDefinition& definition : m_definitions) {
        if (!blockNames.contains(definition.recordHandle))
            blockNames.insert(definition.recordHandle, definition.record.name);
    }
    // Compares the raw bytes without decoding them, as this is asked for each group 2 of the
    // section.
    const auto sameName = [&](const std::string_view& value) {
        if (int(value.size()) != modelName.size())
            return false;
        for (size_t i = 0; i < value.size(); ++i) {
            const char c = value[i];
            if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != modelName[int(i)])
                return false;
        }
        return true;
    };
    // Entities on layers that the table does not list make them when the drawing is read.
    std::map<std::string, bool, std::less<>> layerNames;
    // Remembers the answer by the raw bytes, so each distinct name is decoded and looked up once.
    // Layer 0 counts as known even if the table lacks it, because prepareBlocks adds it.
    const auto knownLayer = [&](const Tag& tag) {
        auto found = layerNames.find(tag.text);
        if (found == layerNames.end()) {
            const QString key = layerKey(text(tag).trimmed());
            found = layerNames
                        .emplace(std::string(tag.text),
                            key == QLatin1String("0") || m_layersByName.contains(key))
                        .first;
        }
        return found->second;
    };
    Tag tag;
    bool inAttributes = false;
    // The entity section as readEntities reads it.
    for (;;) {
        if (!reader.next(tag) || tag.code != 0)
            return false;
        const std::string_view name = tag.trimmed();
        if (name == "EOF") {
            // readEntities accepts a section that ends at EOF, so this does too. Once put back,
            // the EOF is found by the loop over the later sections, which ends with true.
            reader.pushBack();
            break;
        }
        const bool sectionEnd = name == "ENDSEC";
        const bool vertex = name == "VERTEX";
        const bool sequenceEnd = name == "SEQEND";
        // An ATTRIB outside a reference's attributes is an entity of its own, as in readEntities,
        // and goes through the checks below.
        const bool attribute = name == "ATTRIB" && inAttributes;
        const bool insert = name == "INSERT";
        QString handle;
        QString owner;
        bool attributesFollow = false;
        bool inApplicationGroup = false;
        bool grouped = false;
        while (reader.next(tag)) {
            if (tag.code == 0) {
                reader.pushBack();
                grouped = true;
                break;
            }
            // A reference to the model space, by name or as an arrow block by handle.
            if ((tag.code == 2 && sameName(tag.trimmed()))
                || ((tag.code == 342 || tag.code == 1005) && !modelHandle.isEmpty()
                    && handleText(tag) == modelHandle))
                return false;
            if (tag.code == 66)
                attributesFollow = tag.toInteger() != 0;
            if (tag.code == 102) {
                // The same rule as in readCommon, or the handle and owner found here would differ
                // from those that the entity will get.
                inApplicationGroup = tag.trimmed().substr(0, 1) == "{";
                continue;
            }
            if (inApplicationGroup || tag.code >= 1000)
                continue;
            if (tag.code == 5)
                handle = handleText(tag);
            else if (tag.code == 8 && !knownLayer(tag))
                return false;
            else if (tag.code == 330 && owner.isEmpty())
                owner = handleText(tag);
        }
        if (sectionEnd)
            break;
        if (!grouped)
            return false;
        // Vertices do not become entities, so their handles and owners do not matter. Their layers
        // and references have been checked in the loop above.
        if (vertex)
            continue;
        if (sequenceEnd || attribute) {
            inAttributes = inAttributes && !sequenceEnd;
            continue;
        }
        // Attributes follow only a block reference that announces them with a group 66 other than
        // 0.
        inAttributes = insert && attributesFollow;
        quint64 value = 0;
        if (hexValue(handle, value))
            highest = std::max(highest, value);
        // An entity with the handle of a block that comes after the model space takes it from
        // the block, which entities name by its handle.
        const auto named = blockNames.constFind(handle);
        if (!handle.isEmpty() && named != blockNames.constEnd()
            && named->compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) != 0)
            return false;
        // An entity of the section owned by a block definition changes that block.
        const auto block = blockNames.constFind(owner);
        // Paper space blocks may be named, since placeSectionEntity leaves their entities for
        // finish. Comparing the beginning of the name includes the numbered ones such as
        // "*Paper_Space0".
        if (!owner.isEmpty() && block != blockNames.constEnd()
            && block->compare(QLatin1String("*Model_Space"), Qt::CaseInsensitive) != 0
            && !block->startsWith(QLatin1String("*Paper_Space"), Qt::CaseInsensitive))
            return false;
    }
    // The sections after it as parse reads them: none may change tables or blocks.
    while (reader.next(tag)) {
        if (tag.code == 999)
            continue;
        if (tag.code != 0)
            return false;
        if (isName(tag, "EOF"))
            return !reader.failed();
        if (!isName(tag, "SECTION"))
            return false;
        Tag name;
        if (!reader.next(name) || name.code != 2)
            return false;
        const std::string_view section = name.trimmed();
        // A second section of one of these kinds could still change the decoding, a table, a block
        // or the model space after entities have been handed on.
        if (section == "HEADER" || section == "CLASSES" || section == "TABLES"
            || section == "BLOCKS" || section == "ENTITIES")
            return false;
        bool closed = false;
        while (reader.next(tag)) {
            if (tag.code == 0 && isName(tag, "ENDSEC")) {
                closed = true;
                break;
            }
        }
        if (!closed)
            return false;
    }
    // The data ends without EOF, so parse is going to return an error. No entity may have been
    // streamed by then.
    return false;
}

// Decides on streaming and, if it comes to that, does in advance what finish would do for the
// layers and the model space. The checks make sure that nothing read later can alter what the
// stream has been told.
void DxfParser::beginStream()
{
    // Each early return below leaves the state at this, and the section is then read in the
    // ordinary way.
    m_streamState = StreamState::Off;
    quint64 highest = 0;
    // Once the rest of the file is known to change no table or block, the blocks are as
    // finish would make them.
    if (!modelSpaceFirst() || !scanAhead(highest))
        return;
    prepareBlocks();
    std::vector<BlockRecord>& blocks = m_db.blocks;
    // finish gives handles block by block. Only as the first block does the model space get its
    // handle directly after the layers, which is the order used here.
    if (m_modelIndex != 0)
        return;
    BlockRecord& model = blocks[size_t(m_modelIndex)];
    // What the blocks hold must not place the model space (its expansion needs all of it),
    // nor lie on a layer that the table does not list.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!m_layersByName.contains(layerKey(m_beginLayers[i])))
            return;
        for (const auto& entity : blocks[i].entities) {
            if ((!entity->blockName.isEmpty()
                    && m_blocksByName.value(entity->blockName.toUpper(), -1) == m_modelIndex)
                || (!entity->arrowBlockHandle.isEmpty() && entity->arrowBlockHandle == model.handle)
                || !m_layersByName.contains(layerKey(entity->layerHandle)))
                return;
        }
    }
    for (const DimensionStyle& style : qAsConst(m_dimensionStyles)) {
        if (!style.arrowBlock.isEmpty() && style.arrowBlock == model.handle)
            return;
    }
    // The handles as finish gives them: layers first, then the model space (the first block).
    highest = std::max(highest, highestHandle(m_db));
    // A fresh handle is kept, otherwise the next number above the highest is taken: after 2FF
    // comes 300. It needs no test of its own, as nothing has a higher one.
    const auto give = [&](QString& handle) {
        quint64 value = 0;
        if (keepsHandle(handle, m_usedNumbers, m_usedTexts, &value)) {
            if (hexValue(handle, value))
                m_usedNumbers.insert(value);
            else
                m_usedTexts.insert(handle);
            return;
        }
        value = ++highest;
        handle = QString::number(value, 16).toUpper();
        m_usedNumbers.insert(value);
    };
    for (Layer& layer : m_db.layers)
        give(layer.handle);
    give(model.handle);
    m_highestHandle = highest;
    // Entities name blocks by their handles: every other block must keep its own, after the
    // model space's own entities and the blocks before it with theirs.
    std::unordered_set<quint64> numbers = m_usedNumbers;
    QSet<QString> texts = m_usedTexts;
    const auto use = [&](const QString& handle) {
        quint64 value = 0;
        if (hexValue(handle, value))
            numbers.insert(value);
        else if (!handle.isEmpty())
            texts.insert(handle);
    };
    for (const auto& entity : model.entities)
        use(entity->handle);
    for (size_t i = 1; i < blocks.size(); ++i) {
        // The block would lose its handle in finish, and streamed entities that refer to it by
        // handle would then point at nothing.
        if (!keepsHandle(blocks[i].handle, numbers, texts, nullptr))
            return;
        use(blocks[i].handle);
        for (const auto& entity : blocks[i].entities)
            use(entity->handle);
    }
    const int beginLayer = m_layersByName.value(layerKey(m_beginLayers[size_t(m_modelIndex)]), -1);
    if (beginLayer < 0)
        return;
    // The stream sees the database before finish has run, so the model space's begin layer must be
    // filled in already.
    model.beginLayerHandle = m_db.layers[size_t(beginLayer)].handle;
    m_db.index();
    // The stream may decline; the state is then still Off and everything goes to the database.
    if (!m_stream->beginModelSpace(m_db))
        return;
    m_streamState = StreamState::Streaming;
    // Entities that stand in the model space's own block definition come first, as they do when
    // finish appends those of the section behind them. The list is emptied beforehand because
    // offerModelEntity puts back the ones that it keeps.
    std::vector<std::unique_ptr<Entity>> own = std::move(model.entities);
    model.entities.clear();
    for (auto& entity : own)
        offerModelEntity(std::move(entity), true);
}

// Turns records into entities until the end name. An entity may take several records: a POLYLINE
// owns the VERTEX records after it and an INSERT its ATTRIB records. So the last entity in the
// list stays open until the next one, SEQEND or the end of the section closes it.
bool DxfParser::readEntities(
    const char* endName, std::vector<LooseEntity>& entities, Groups* endGroups, bool placeAsRead)
{
    Tag tag;
    Groups groups;
    // Points into an entity of the list, which holds it by unique_ptr, so it does not move when
    // the list grows.
    Entity* polyline = nullptr;
    Groups polylineHeader;
    std::vector<Groups> vertices;
    bool inAttributes = false;
    // An entity is complete once the next one begins (its vertices and attributes read).
    const auto closePolyline = [&]() {
        // Comes before the placing: a streamed entity is gone afterwards, and without this its
        // vertices would not be in it yet.
        if (polyline)
            readPolyline(*polyline, polylineHeader, vertices);
        polyline = nullptr;
        vertices.clear();
        if (placeAsRead) {
            for (LooseEntity& entity : entities)
                placeSectionEntity(std::move(entity));
            entities.clear();
        }
    };
    while (m_reader.next(tag)) {
        if (tag.code != 0)
            return false;
        const std::string_view name = tag.trimmed();
        if (name == endName) {
            closePolyline();
            Groups rest;
            // Eats the groups of the end record itself, such as the handle and layer of an ENDBLK,
            // so that the caller finds a group 0 next.
            readGroups(rest);
            if (endGroups)
                *endGroups = rest;
            return true;
        }
        if (name == "ENDSEC" || name == "EOF") {
            // A block left open: take what it held.
            closePolyline();
            // Put back for the callers: ENDSEC ends the loop of readBlocks, and EOF after the
            // entity section ends parse.
            m_reader.pushBack();
            return true;
        }
        if (!readGroups(groups))
            return false;
        advanceMeter();
        if (name == "VERTEX") {
            // Copied, as groups is filled anew for each record. A vertex without a polyline is
            // dropped.
            if (polyline)
                vertices.push_back(groups);
            continue;
        }
        if (name == "SEQEND") {
            closePolyline();
            inAttributes = false;
            continue;
        }
        if (name == "ATTRIB" && inAttributes) {
            // The attribute joins the reference before it. Its own paper space flag is read and
            // dropped, since it lies wherever the reference lies.
            if (!entities.empty()) {
                bool paperSpace = false;
                bool attributesFollow = false;
                entities.back().entity->attributes.push_back(
                    makeEntity(name, groups, paperSpace, attributesFollow));
            }
            continue;
        }
        // The new record is no part of the previous entity, which is complete now and may be
        // placed.
        closePolyline();
        inAttributes = false;
        bool paperSpace = false;
        bool attributesFollow = false;
        std::unique_ptr<Entity> entity = makeEntity(name, groups, paperSpace, attributesFollow);
        if (entity->dxfName == QLatin1String("POLYLINE")) {
            polyline = entity.get();
            // Kept for closePolyline, because the polyline's flags can be evaluated only together
            // with its vertices.
            polylineHeader = groups;
        }
        inAttributes = attributesFollow;
        entities.push_back(LooseEntity {std::move(entity), paperSpace});
    }
    closePolyline();
    // The data ended before the end name. Without a malformed group that is still true here: the
    // caller's next read meets the end and the error comes from there.
    return !m_reader.failed();
}

// Makes one entity from its groups: the kind by name, then the common properties, then the
// geometry. The order matters because the geometry needs the normal and the thickness that
// readCommon sets. attributesFollow is changed only for a block reference with a group 66.
std::unique_ptr<Entity> DxfParser::makeEntity(
    const std::string_view& dxfName, const Groups& groups, bool& paperSpace, bool& attributesFollow)
{
    auto entity = std::make_unique<Entity>();
    // The names of the kinds, made once and shared by their entities.
    static const std::vector<std::pair<QString, QString>> names = [] {
        std::vector<std::pair<QString, QString>> result;
        for (const KindName& kind : kindNames)
            result.emplace_back(QLatin1String(kind.dxfName), QLatin1String(kind.className));
        return result;
    }();
    entity->type = EntityType::Other;
    bool known = false;
    for (size_t i = 0; i < std::size(kindNames); ++i) {
        if (dxfName == kindNames[i].dxfName) {
            entity->type = kindNames[i].type;
            entity->dxfName = names[i].first;
            entity->className = names[i].second;
            known = true;
            break;
        }
    }
    if (!known) {
        // An unlisted kind keeps its name from the file and takes its class from the classes
        // section. If that does not know it either, the class name is put together: "FOO" becomes
        // "AcDbFOO".
        entity->dxfName = QString::fromLatin1(dxfName.data(), int(dxfName.size()));
        entity->className = m_classNames.value(entity->dxfName);
    }
    if (entity->className.isEmpty())
        entity->className = QStringLiteral("AcDb") + entity->dxfName;
    readCommon(*entity, groups, paperSpace);
    if (entity->type == EntityType::BlockReference) {
        for (const Tag& tag : groups) {
            if (tag.code == 66)
                attributesFollow = tag.toInteger() != 0;
        }
    }
    // A polyline's points are in the vertex records after it, so readPolyline makes its shape once
    // those are read.
    if (entity->type != EntityType::Polyline2d)
        readGeometry(*entity, groups);
    return entity;
}

// Reads the properties that entities of every kind share. Groups of no interest here are passed
// over, since the readers of the geometry go through the same list again.
void DxfParser::readCommon(Entity& entity, const Groups& groups, bool& paperSpace)
{
    bool inApplicationGroup = false;
    for (const Tag& tag : groups) {
        if (tag.code == 102) {
            // A 102 starting with "{" opens an application's group and the next 102, a "}", closes
            // it. Handles in between, such as a 330 for a reactor, are not the entity's own owner.
            // Codes from 1000 on are extended data and are left out for the same reason.
            inApplicationGroup = tag.trimmed().substr(0, 1) == "{";
            continue;
        }
        if (inApplicationGroup || tag.code >= 1000)
            continue;
        switch (tag.code) {
        case 5:
            entity.handle = handleText(tag);
            break;
        case 330:
            // Only the first 330 names the owner; a hatch, for one, goes on with 330 groups for
            // its boundary objects.
            if (entity.ownerHandle.isEmpty())
                entity.ownerHandle = sharedText(tag, true);
            break;
        case 8:
            // The layer's name until the tables are complete.
            entity.layerHandle = sharedText(tag, false);
            break;
        case 62:
            entity.color.index = int(tag.toInteger());
            break;
        case 420: {
            const quint32 rgb = quint32(tag.toInteger());
            entity.color.hasTrueColor = true;
            entity.color.red = quint8(rgb >> 16);
            entity.color.green = quint8(rgb >> 8);
            entity.color.blue = quint8(rgb);
            break;
        }
        case 430:
            entity.color.name = text(tag);
            break;
        case 440:
            entity.transparency = quint32(tag.toInteger());
            break;
        case 60:
            // Group 60 holds 0 for visible, so the meaning is turned round.
            entity.visible = tag.toInteger() == 0;
            break;
        case 67:
            paperSpace = tag.toInteger() != 0;
            break;
        case 39:
            entity.thickness = tag.toDouble();
            break;
        case 210:
            entity.normal.x = tag.toDouble();
            break;
        case 220:
            entity.normal.y = tag.toDouble();
            break;
        case 230:
            entity.normal.z = tag.toDouble();
            break;
        default:
            break;
        }
    }
    // The sign has a meaning only for layers (see readLayer); an entity keeps the plain number.
    if (entity.color.index < 0)
        entity.color.index = std::abs(entity.color.index);
}

// The value of a coordinate group (10 to 18 x, 20 to 28 y, 30 to 38 z) into the point list of
// its first digit, a new point starting at every x.
void collectPoints(const Groups& groups, int xCode, std::vector<Point>& points)
{
    for (const Tag& tag : groups) {
        // With xCode 10 the groups 10=1, 20=2, 10=3, 20=4 give (1, 2, 0) and (3, 4, 0). A y or z
        // before the first x has no point to go to and is dropped; one that is left out stays 0.
        if (tag.code == xCode)
            points.emplace_back(tag.toDouble(), 0.0, 0.0);
        else if (tag.code == xCode + 10 && !points.empty())
            points.back().y = tag.toDouble();
        else if (tag.code == xCode + 20 && !points.empty())
            points.back().z = tag.toDouble();
    }
}

// Reads one point and stops at the second x, so repeated points do not mix. The fallback counts
// only when there is no x at all; a lone x gives y and z of 0.
Point firstPoint(const Groups& groups, int xCode, const Point& fallback = Point())
{
    Point point;
    bool found = false;
    for (const Tag& tag : groups) {
        if (tag.code == xCode) {
            if (found)
                break;
            found = true;
            point.x = tag.toDouble();
        } else if (found && tag.code == xCode + 10) {
            point.y = tag.toDouble();
        } else if (found && tag.code == xCode + 20) {
            point.z = tag.toDouble();
        }
    }
    return found ? point : fallback;
}

// The first group of the code wins, also where an entity repeats the code for its later parts.
double firstReal(const Groups& groups, int code, double fallback)
{
    for (const Tag& tag : groups) {
        if (tag.code == code)
            return tag.toDouble();
    }
    return fallback;
}

qint64 firstInteger(const Groups& groups, int code, qint64 fallback)
{
    for (const Tag& tag : groups) {
        if (tag.code == code)
            return tag.toInteger();
    }
    return fallback;
}

// A spline's degree, which is below the count of its control points and so below the count of
// its tags; -1, which no spline has, for one beyond them.
int splineDegree(const Groups& groups, int code)
{
    // An entity without the group counts as cubic.
    const auto degree = basic::fileCount(firstInteger(groups, code, 3), qint64(groups.size()));
    return degree ? degree->toInt() : -1;
}

// An angle or parameter of a closed curve brought into [0, 2 pi); 0 for what is no number.
double normalizedAngle(double angle)
{
    if (!std::isfinite(angle))
        return 0.0;
    // fmod keeps the sign of the angle, so -90 degrees stays negative and is lifted by a full turn
    // to 270.
    const double turned = std::fmod(angle, 2.0 * M_PI);
    return turned < 0.0 ? turned + 2.0 * M_PI : turned;
}

// The end of a piece above its start, less than a full turn further.
double normalizedEnd(double start, double end)
{
    // An arc from 350 to 10 degrees has a difference of -340, which becomes 20, so it ends at 370.
    // Equal angles give a difference of 0 and therefore a full turn.
    double result = start + normalizedAngle(end - start);
    if (result <= start)
        result = start + 2.0 * M_PI;
    return result;
}

// Fills the entity's own fields and the shape that is drawn, kind by kind. The fields mostly keep
// the coordinates of the file, which for flat kinds such as arcs, solids and light polylines are
// object coordinates; the shape is in world coordinates. readCommon must have run, for the normal
// and the thickness.
void DxfParser::readGeometry(Entity& entity, const Groups& groups)
{
    Shape& shape = entity.shape;
    const Point& normal = entity.normal;
    // The thickness as a vector along the z axis of the object coordinates. It is applied at the
    // end, when the shape is complete.
    const Point extrusion = [&]() {
        Point ax;
        Point ay;
        Point az;
        ocsAxes(normal, ax, ay, az);
        return az * entity.thickness;
    }();
    switch (entity.type) {
    case EntityType::Point:
        entity.points.push_back(firstPoint(groups, 10));
        shape.points = entity.points;
        break;
    case EntityType::Line:
        entity.points.push_back(firstPoint(groups, 10));
        entity.points.push_back(firstPoint(groups, 11));
        shape.points = entity.points;
        break;
    case EntityType::Circle:
    case EntityType::Arc: {
        entity.center = firstPoint(groups, 10);
        entity.radius = firstReal(groups, 40, 0.0);
        Point ax;
        Point ay;
        Point az;
        ocsAxes(normal, ax, ay, az);
        EllipseArc arc;
        arc.center = entity.centerWcs();
        // A circle is kept as an ellipse with two axes as long as the radius. Angles count from
        // the object x axis, so the same vectors serve arcs.
        arc.major = ax * entity.radius;
        arc.minor = ay * entity.radius;
        if (entity.type == EntityType::Arc) {
            // The file has degrees. The end is put above the start, so an arc that passes through
            // 0 degrees is one piece.
            entity.startAngle = normalizedAngle(firstReal(groups, 50, 0.0) * M_PI / 180.0);
            entity.endAngle = normalizedEnd(
                entity.startAngle, normalizedAngle(firstReal(groups, 51, 0.0) * M_PI / 180.0));
            arc.start = entity.startAngle;
            arc.end = entity.endAngle;
        } else {
            arc.end = 2.0 * M_PI;
        }
        shape.arcs.push_back(arc);
        break;
    }
    case EntityType::Ellipse: {
        entity.center = firstPoint(groups, 10);
        entity.majorAxis = firstPoint(groups, 11);
        entity.ratio = firstReal(groups, 40, 1.0);
        const double start = firstReal(groups, 41, 0.0);
        const double end = firstReal(groups, 42, 2.0 * M_PI);
        // Asked before the angles are brought into one turn: a rounding error there could leave
        // start and end a tiny bit apart and turn a full ellipse into a sliver.
        const bool full = std::fabs(end - start - 2.0 * M_PI) <= 1e-12;
        entity.startParameter = normalizedAngle(start);
        entity.endParameter = full ? entity.startParameter + 2.0 * M_PI
                                   : normalizedEnd(entity.startParameter, normalizedAngle(end));
        Point ax;
        Point ay;
        Point az;
        ocsAxes(normal, ax, ay, az);
        EllipseArc arc;
        // An ellipse has its centre and major axis in world coordinates, so unlike a circle's
        // centre they are not converted.
        arc.center = entity.center;
        arc.major = entity.majorAxis;
        // At right angles to the major axis in the plane of the normal: a major axis (4, 0, 0)
        // with normal (0, 0, 1) and ratio 0.5 gives (0, 2, 0).
        arc.minor = az.cross(entity.majorAxis) * entity.ratio;
        arc.start = entity.startParameter;
        arc.end = entity.endParameter;
        shape.arcs.push_back(arc);
        break;
    }
    case EntityType::Spline: {
        SplineCurve& curve = entity.spline;
        curve.degree = splineDegree(groups, 71);
        for (const Tag& tag : groups) {
            if (tag.code == 40)
                curve.knots.push_back(tag.toDouble());
            else if (tag.code == 41)
                curve.weights.push_back(tag.toDouble());
        }
        collectPoints(groups, 10, curve.controlPoints);
        // Weights belong to control points one to one. If the counts differ they cannot be
        // assigned, and the curve is taken without weights.
        if (!curve.weights.empty() && curve.weights.size() != curve.controlPoints.size())
            curve.weights.clear();
        if (curve.controlPoints.empty()) {
            // Only fit points: the cubic curve through them, with the end tangents where the
            // entity gives them both.
            std::vector<Point> fit;
            collectPoints(groups, 11, fit);
            const Point start = firstPoint(groups, 12);
            const Point end = firstPoint(groups, 13);
            // A tangent left out reads as a zero vector, so its length tells whether it was given.
            const bool tangents = start.length() > 0.0 && end.length() > 0.0;
            curve = SplineCurve::throughFitPoints(
                fit, tangents ? start : Point(), tangents ? end : Point());
        }
        shape.splines.push_back(curve);
        break;
    }
    case EntityType::LwPolyline: {
        std::vector<Point> vertices;
        std::vector<double> bulges;
        const double elevation = firstReal(groups, 38, 0.0);
        for (const Tag& tag : groups) {
            if (tag.code == 10) {
                vertices.emplace_back(tag.toDouble(), 0.0, elevation);
                // Each vertex starts with a bulge of 0, so the two lists stay equally long; a 42
                // then changes the one of the latest vertex.
                bulges.push_back(0.0);
            } else if (tag.code == 20 && !vertices.empty()) {
                vertices.back().y = tag.toDouble();
            } else if (tag.code == 42 && !bulges.empty()) {
                bulges.back() = tag.toDouble();
            }
        }
        entity.closed = (firstInteger(groups, 70, 0) & 1) != 0;
        shape.addPolyline(vertices, bulges, entity.closed, normal);
        entity.points = vertices;
        entity.bulges = bulges;
        break;
    }
    case EntityType::Face:
        // The four corners are in world coordinates and go into the shape as they are, unlike
        // those of a solid.
        collectPoints(groups, 10, entity.points);
        collectPoints(groups, 11, entity.points);
        collectPoints(groups, 12, entity.points);
        collectPoints(groups, 13, entity.points);
        shape.points = entity.points;
        break;
    case EntityType::Solid:
    case EntityType::Trace: {
        // The corners have the x codes 10, 11, 12 and 13. One that is left out adds no point, so a
        // solid may have fewer than four.
        for (int code = 10; code <= 13; ++code) {
            std::vector<Point> corner;
            collectPoints(groups, code, corner);
            if (!corner.empty())
                entity.points.push_back(corner.front());
        }
        // entity.points stays in object coordinates; only the shape is converted.
        for (const Point& p : entity.points)
            shape.points.push_back(ocsToWcs(p, normal));
        break;
    }
    case EntityType::BlockReference:
    case EntityType::Dimension: {
        for (const Tag& tag : groups) {
            if (tag.code == 2 && entity.blockName.isEmpty())
                entity.blockName = text(tag).trimmed();
        }
        if (entity.type == EntityType::BlockReference) {
            entity.insertion = firstPoint(groups, 10);
            // Factors left out count as 1, which places the block in its own size; columns and
            // rows left out make a single copy.
            entity.scale = Point(
                firstReal(groups, 41, 1.0), firstReal(groups, 42, 1.0), firstReal(groups, 43, 1.0));
            entity.rotation = firstReal(groups, 50, 0.0) * M_PI / 180.0;
            entity.columns = int(firstInteger(groups, 70, 1));
            entity.rows = int(firstInteger(groups, 71, 1));
            entity.columnSpacing = firstReal(groups, 44, 0.0);
            entity.rowSpacing = firstReal(groups, 45, 0.0);
        } else {
            // The dimension's picture block is placed by its insertion point alone.
            entity.insertion = firstPoint(groups, 12);
            // Replaces the normal that readCommon took from the groups, so that it does not turn
            // the picture.
            entity.normal = Point(0, 0, 1);
            const int kind = int(firstInteger(groups, 70, 0) & 7);
            // The two dimension kinds with DXF names of their own keep the class from kindNames,
            // and so does a kind of 7, which has no entry in dimensionClasses.
            if (entity.dxfName == QLatin1String("DIMENSION") && kind < 7)
                entity.className = QLatin1String(dimensionClasses[kind]);
        }
        break;
    }
    case EntityType::Hatch:
    case EntityType::MPolygon:
    case EntityType::Wipeout:
    case EntityType::RasterImage:
        if (entity.type == EntityType::Hatch || entity.type == EntityType::MPolygon) {
            readHatch(entity, groups);
        } else {
            const Point origin = firstPoint(groups, 10);
            const Point u = firstPoint(groups, 11);
            const Point v = firstPoint(groups, 12);
            const Point size = firstPoint(groups, 13);
            // u is the width of one pixel as a vector and size.x the number of pixels: (0.5, 0, 0)
            // with 200 pixels spans (100, 0, 0).
            const Point uEnd = u * size.x;
            const Point vEnd = v * size.y;
            // The pixel vectors span the picture from the corner of its first pixel.
            shape.points = {origin, origin + uEnd, origin + vEnd, origin + uEnd + vEnd};
        }
        break;
    case EntityType::Leader:
        readLeader(entity, groups);
        break;
    case EntityType::Mline:
        readMline(entity, groups);
        break;
    case EntityType::SubDMesh:
        readSubDMesh(entity, groups);
        break;
    case EntityType::Polyline2d:
    case EntityType::Polyline3d:
    case EntityType::PolyFaceMesh:
    case EntityType::PolygonMesh:
    case EntityType::Text:
    case EntityType::Attribute:
    case EntityType::AttributeDefinition:
        readText(entity, groups);
        break;
    case EntityType::MText:
        readMText(entity, groups);
        break;
    case EntityType::MLeader:
        readMLeader(entity, groups);
        break;
    case EntityType::Proxy:
        readProxy(entity, groups);
        break;
    case EntityType::Viewport:
    case EntityType::Other:
        break;
    }
    // Only these kinds have a thickness that shows. Polylines made of vertex records are not among
    // them, as readPolyline extrudes those itself.
    if (entity.thickness != 0.0 && !shape.isEmpty()
        && (entity.type == EntityType::Line || entity.type == EntityType::Circle
            || entity.type == EntityType::Arc || entity.type == EntityType::Point
            || entity.type == EntityType::LwPolyline || entity.type == EntityType::Solid
            || entity.type == EntityType::Trace))
        shape.extrude(extrusion);
}

// Completes a POLYLINE after its vertices are read: settles its kind, collects the points or faces
// and makes the shape.
void DxfParser::readPolyline(
    Entity& entity, const Groups& header, const std::vector<Groups>& vertices)
{
    const qint64 flags = firstInteger(header, 70, 0);
    // The first flag that fits decides: 64 a mesh of faces, 16 a grid, 8 a 3D polyline, none of
    // them a 2D polyline.
    if (flags & 64) {
        entity.type = EntityType::PolyFaceMesh;
        entity.className = QStringLiteral("AcDbPolyFaceMesh");
    } else if (flags & 16) {
        entity.type = EntityType::PolygonMesh;
        entity.className = QStringLiteral("AcDbPolygonMesh");
    } else if (flags & 8) {
        entity.type = EntityType::Polyline3d;
        entity.className = QStringLiteral("AcDb3dPolyline");
    } else {
        entity.type = EntityType::Polyline2d;
        entity.className = QStringLiteral("AcDb2dPolyline");
    }
    entity.closed = (flags & 1) != 0;
    // Flag 4 is a spline-fit polyline, whose group 75 is 5 for the quadratic curve (2 here); other
    // values count as 3. Flag 2, fitted with arcs, gives 1.
    if (flags & 4)
        entity.curveKind = firstInteger(header, 75, 0) == 5 ? 2 : 3;
    else if (flags & 2)
        entity.curveKind = 1;
    if (entity.type == EntityType::PolygonMesh) {
        entity.meshM = int(firstInteger(header, 71, 0));
        entity.meshN = int(firstInteger(header, 72, 0));
        // In a grid flag 1 closes the M direction and 32 the N direction, so the general closed
        // mark set above is taken back.
        entity.closedM = (flags & 1) != 0;
        entity.closedN = (flags & 32) != 0;
        entity.closed = false;
    }
    std::vector<Point> points;
    std::vector<double> bulges;
    // A 2D polyline has one height for all its vertices, the z of the header's point.
    const double elevation = firstPoint(header, 10).z;
    for (const Groups& vertex : vertices) {
        const qint64 vertexFlags = firstInteger(vertex, 70, 0);
        // Face records of a polyface mesh have no place: they give the faces by the vertex
        // numbers counted from 1 (negative for an invisible edge); spline frame points are
        // not drawn.
        if (entity.type == EntityType::PolyFaceMesh && !(vertexFlags & 64)) {
            std::vector<int> face;
            for (int code = 71; code <= 74; ++code) {
                // Corners 71=1, 72=-2, 73=3 give the face {0, 1, 2}: the sign only hides an edge,
                // and 0 is an unused corner. The cap keeps the number within an int.
                const qint64 number = std::llabs(firstInteger(vertex, code, 0));
                if (number > 0)
                    face.push_back(int(std::min<qint64>(number, 1 << 30)) - 1);
            }
            // Fewer than three corners make no face.
            if (face.size() >= 3)
                entity.faces.push_back(face);
            continue;
        }
        if (vertexFlags & 16)
            continue;
        Point p = firstPoint(vertex, 10);
        if (entity.type == EntityType::Polyline2d)
            p.z = elevation;
        points.push_back(p);
        bulges.push_back(firstReal(vertex, 42, 0.0));
    }
    entity.points = points;
    entity.bulges = bulges;
    if (entity.type == EntityType::PolygonMesh
        && qint64(entity.meshM) * qint64(entity.meshN) != qint64(points.size())) {
        entity.meshM = 0;
        entity.meshN = 0;
    }
    if (entity.type == EntityType::Polyline2d) {
        // The shape takes object coordinates and the normal, and is extruded after that. The other
        // kinds have world coordinates and only give their points.
        entity.shape.addPolyline(points, bulges, (flags & 1) != 0, entity.normal);
        if (entity.thickness != 0.0) {
            Point ax;
            Point ay;
            Point az;
            ocsAxes(entity.normal, ax, ay, az);
            entity.shape.extrude(az * entity.thickness);
        }
    } else {
        entity.shape.points = points;
    }
}

void DxfParser::readText(Entity& entity, const Groups& groups)
{
    // In object coordinates: the first alignment point (10), the height (40), the angle in
    // degrees (50); the text (1) and an attribute's tag (2).
    for (const Tag& tag : groups) {
        // The first non-empty text and tag win; later groups of the same code do not replace them.
        if (tag.code == 1 && entity.text.isEmpty())
            entity.text = decodeSpecialCharacters(text(tag));
        else if (tag.code == 2 && entity.type != EntityType::Text && entity.tag.isEmpty())
            entity.tag = text(tag).trimmed();
    }
    // The position is converted to world coordinates here, while the rotation still counts within
    // the plane of the normal.
    entity.insertion = ocsToWcs(firstPoint(groups, 10), entity.normal);
    entity.height = firstReal(groups, 40, 0.0);
    entity.rotation = firstReal(groups, 50, 0.0) * M_PI / 180.0;
}

void DxfParser::readMText(Entity& entity, const Groups& groups)
{
    // The text in pieces of 250 characters (3) before its end (1); the position (10) and the
    // direction of the lines (11) in world coordinates, or an angle (50, degrees).
    QString pieces;
    // Kept apart from the pieces, so that the end of the text comes last whatever the order of the
    // groups.
    QString last;
    for (const Tag& tag : groups) {
        if (tag.code == 3)
            pieces += text(tag);
        else if (tag.code == 1)
            last = text(tag);
    }
    entity.text = pieces + last;
    entity.insertion = firstPoint(groups, 10);
    entity.height = firstReal(groups, 40, 0.0);
    entity.attachment = int(firstInteger(groups, 71, 1));
    entity.lineSpacing = firstReal(groups, 44, 1.0);
    // A direction takes precedence over the angle, and it is brought to length 1. Only without one
    // is the angle turned into a direction in the plane of the normal.
    const Point direction = firstPoint(groups, 11, Point());
    if (direction.length() > 0.0) {
        entity.direction = direction * (1.0 / direction.length());
    } else {
        Point ax;
        Point ay;
        Point az;
        ocsAxes(entity.normal, ax, ay, az);
        const double angle = firstReal(groups, 50, 0.0) * M_PI / 180.0;
        entity.direction = ax * std::cos(angle) + ay * std::sin(angle);
    }
    Point ax;
    Point ay;
    Point az;
    ocsAxes(entity.normal, ax, ay, az);
    // Worked out from the direction in both cases, so the two always agree. With the normal (0, 0,
    // 1), a direction of (0, 1, 0) gives 90 degrees in radians.
    entity.rotation = std::atan2(entity.direction.dot(ay), entity.direction.dot(ax));
}

void DxfParser::readMline(Entity& entity, const Groups& groups)
{
    // After the start point (10): per vertex its place (11), direction (12) and miter (13),
    // then per element the count of its parameters (74) and the parameters (41), the first
    // the element's offset along the miter, and its fill parameters (75, 42).
    entity.closed = (firstInteger(groups, 71, 0) & 2) != 0;
    // True between an element's group 74 and its first 41. The 41 groups after that one are other
    // parameters and must not overwrite the offset.
    bool firstParameter = false;
    for (const Tag& tag : groups) {
        switch (tag.code) {
        case 11:
        case 21:
        case 31:
            if (tag.code == 11) {
                // Points, miters and offsets grow together, one entry per vertex, because the loop
                // at the end goes through them with one index.
                entity.points.emplace_back(tag.toDouble(), 0.0, 0.0);
                entity.miters.emplace_back();
                entity.elementOffsets.emplace_back();
            } else if (!entity.points.empty()) {
                (tag.code == 21 ? entity.points.back().y : entity.points.back().z) = tag.toDouble();
            }
            break;
        case 13:
            if (!entity.miters.empty())
                entity.miters.back().x = tag.toDouble();
            break;
        case 23:
            if (!entity.miters.empty())
                entity.miters.back().y = tag.toDouble();
            break;
        case 33:
            if (!entity.miters.empty())
                entity.miters.back().z = tag.toDouble();
            break;
        case 74:
            // Each 74 opens a new element; one without parameters keeps the offset 0.
            if (!entity.elementOffsets.empty())
                entity.elementOffsets.back().push_back(0.0);
            break;
        case 41:
            // Only the first parameter of an element is its offset.
            if (!entity.elementOffsets.empty() && !entity.elementOffsets.back().empty()
                && firstParameter) {
                entity.elementOffsets.back().back() = tag.toDouble();
                firstParameter = false;
            }
            break;
        default:
            break;
        }
        if (tag.code == 74)
            firstParameter = true;
    }
    // Drawn of its elements; the vertices where it has none.
    for (size_t i = 0; i < entity.points.size(); ++i) {
        // A vertex (10, 0) with miter (0, 1) and an offset of -0.5 gives the point (10, -0.5).
        for (double offset : entity.elementOffsets[i])
            entity.shape.points.push_back(entity.points[i] + entity.miters[i] * offset);
    }
    if (entity.shape.points.empty())
        entity.shape.points = entity.points;
}

void DxfParser::readSubDMesh(Entity& entity, const Groups& groups)
{
    // The vertex count (92) and vertices (10), then the size of the face list (93) and its
    // entries (90): per face its corner count and the corners' vertex indices.
    size_t i = 0;
    const size_t count = groups.size();
    // The index only moves forwards through the groups, as codes such as 90 also occur elsewhere
    // with another meaning. If a part is not found, the mesh keeps what it has until then.
    while (i < count && groups[i].code != 92)
        ++i;
    if (i == count)
        return;
    const qint64 vertexCount = groups[i++].toInteger();
    // The count is reached as soon as the last vertex's x is in, which is why its y and z are read
    // after the loop. Another code ends the loop early if there are fewer vertices than announced.
    for (; i < count && qint64(entity.points.size()) < vertexCount; ++i) {
        if (groups[i].code == 10)
            entity.points.emplace_back(groups[i].toDouble(), 0.0, 0.0);
        else if (groups[i].code == 20 && !entity.points.empty())
            entity.points.back().y = groups[i].toDouble();
        else if (groups[i].code == 30 && !entity.points.empty())
            entity.points.back().z = groups[i].toDouble();
        else
            break;
    }
    // The last vertex's y and z.
    for (; i < count && (groups[i].code == 20 || groups[i].code == 30); ++i)
        (groups[i].code == 20 ? entity.points.back().y : entity.points.back().z)
            = groups[i].toDouble();
    while (i < count && groups[i].code != 93)
        ++i;
    if (i == count)
        return;
    // Counts numbers, not faces: two faces of four corners take 2 * (1 + 4) = 10 entries. Each
    // number read is taken off, so a wrong corner count cannot run beyond the list.
    qint64 entries = groups[i++].toInteger();
    while (entries > 0 && i < count && groups[i].code == 90) {
        const qint64 corners = groups[i++].toInteger();
        --entries;
        std::vector<int> face;
        for (qint64 k = 0; k < corners && entries > 0 && i < count && groups[i].code == 90; ++k) {
            const qint64 index = groups[i++].toInteger();
            --entries;
            // An index that has no vertex is left out. The face goes on without that corner and is
            // dropped if fewer than three remain.
            if (index >= 0 && index < qint64(entity.points.size()))
                face.push_back(int(index));
        }
        if (face.size() >= 3)
            entity.faces.push_back(face);
    }
    entity.shape.points = entity.points;
}

void DxfParser::readHatch(Entity& entity, const Groups& groups)
{
    // The boundary paths, in object coordinates at the elevation of the hatch, then the style
    // and the pattern lines. A multi-polygon keeps its solid-fill flag in 71 (70 is its
    // version).
    HatchData& hatch = entity.hatch;
    const bool multiPolygon = entity.type == EntityType::MPolygon;
    // The first point group of a hatch carries its height in z; the boundary has only x and y.
    const double elevation = firstPoint(groups, 10).z;
    const Affine toWorld = Affine::fromOcs(entity.normal);
    Shape& shape = entity.shape;
    size_t i = 0;
    const size_t count = groups.size();
    // Moves forwards only and stops at the next group of the code, or at the end, where later
    // searches fail too. So each search must come in the order of the file.
    const auto find = [&](int code) {
        while (i < count && groups[i].code != code)
            ++i;
        return i < count;
    };
    hatch.solidFill = firstInteger(groups, multiPolygon ? 71 : 70, 0) != 0;
    if (!find(91))
        return;
    const qint64 paths = groups[i++].toInteger();
    // Ends with the count or with the data, whichever comes first, so an exaggerated count does no
    // more than search to the end.
    for (qint64 path = 0; path < paths && find(92); ++path) {
        HatchLoop loop;
        loop.flags = int(groups[i++].toInteger());
        if (loop.isPolyline()) {
            // A polyline: 72 has bulges, 93 vertex count, then 10, 20 (and 42). A boundary is
            // a closed loop whatever its flag 73 says.
            bool hasBulges = false;
            qint64 vertexCount = 0;
            for (; i < count && groups[i].code != 10; ++i) {
                if (groups[i].code == 72)
                    hasBulges = groups[i].toInteger() != 0;
                else if (groups[i].code == 93)
                    vertexCount = groups[i].toInteger();
            }
            std::vector<Point>& vertices = loop.vertices;
            std::vector<double>& bulges = loop.bulges;
            // Goes on after the last x that counts, since its y and bulge follow it. The loop ends
            // at the next 10 or at a code that is no part of a vertex.
            for (; i < count && qint64(vertices.size()) <= vertexCount; ++i) {
                const int code = groups[i].code;
                if (code == 10) {
                    if (qint64(vertices.size()) == vertexCount)
                        break;
                    vertices.emplace_back(groups[i].toDouble(), 0.0, elevation);
                    bulges.push_back(0.0);
                } else if (code == 20 && !vertices.empty()) {
                    vertices.back().y = groups[i].toDouble();
                } else if (code == 42 && hasBulges && !bulges.empty()) {
                    // Bulges count only if group 72 announced them; otherwise the 42 is passed
                    // over.
                    bulges.back() = groups[i].toDouble();
                } else if (code != 42) {
                    break;
                }
            }
            shape.addPolyline(vertices, bulges, true, entity.normal);
            hatch.loops.push_back(std::move(loop));
            continue;
        }
        if (!find(93))
            break;
        const qint64 edges = groups[i++].toInteger();
        for (qint64 e = 0; e < edges && find(72); ++e) {
            HatchEdge edge;
            edge.kind = int(groups[i++].toInteger());
            // The groups of this edge alone, up to the next edge (72), the next path (92) or a 97.
            // firstPoint and firstReal can then search without finding a neighbour's values.
            Groups part;
            for (;
                 i < count && groups[i].code != 72 && groups[i].code != 92 && groups[i].code != 97;
                 ++i)
                part.push_back(groups[i]);
            // Puts a boundary point at the height of the hatch, as the edge gives only x and y.
            const auto ocs = [&](const Point& p) { return Point(p.x, p.y, elevation); };
            if (edge.kind == 1) {
                edge.start = ocs(firstPoint(part, 10));
                edge.end = ocs(firstPoint(part, 11));
                shape.points.push_back(toWorld.apply(edge.start));
                shape.points.push_back(toWorld.apply(edge.end));
            } else if (edge.kind == 2 || edge.kind == 3) {
                EllipseArc arc;
                arc.center = ocs(firstPoint(part, 10));
                // Group 73 is 1 for counterclockwise, also the default, and 0 for clockwise.
                edge.clockwise = firstInteger(part, 73, 1) == 0;
                double start = 0.0;
                double end = 0.0;
                if (edge.kind == 2) {
                    const double r = firstReal(part, 40, 0.0);
                    arc.major = Point(r, 0, 0);
                    arc.minor = Point(0, r, 0);
                    start = firstReal(part, 50, 0.0) * M_PI / 180.0;
                    end = firstReal(part, 51, 0.0) * M_PI / 180.0;
                } else {
                    const Point major = firstPoint(part, 11);
                    const double ratio = firstReal(part, 40, 1.0);
                    arc.major = Point(major.x, major.y, 0.0);
                    // The major axis turned by 90 degrees and shortened: (3, 0) with ratio 1/3
                    // gives (0, 1).
                    arc.minor = Point(-major.y, major.x, 0.0) * ratio;
                    start = firstReal(part, 50, 0.0) * M_PI / 180.0;
                    end = firstReal(part, 51, 0.0) * M_PI / 180.0;
                    // Elliptic edges store angles; the parameters follow from the ratio.
                    start = std::atan2(std::sin(start) / ratio, std::cos(start));
                    end = std::atan2(std::sin(end) / ratio, std::cos(end));
                }
                // A clockwise edge from 30 to 90 degrees is thus the arc from -90 to -30 degrees,
                // counterclockwise like the others. Which way the edge runs remains known from its
                // clockwise mark.
                if (edge.clockwise) {
                    // Clockwise edges store the angles mirrored; the arc runs from the
                    // mirrored start backwards to the mirrored end.
                    const double from = -end;
                    end = -start;
                    start = from;
                }
                // Decided by the degrees in the file: after the steps above, the ends of a full
                // turn can be equal or differ by a rounding error.
                const bool full = std::fabs(firstReal(part, 51, 0.0) - firstReal(part, 50, 0.0))
                    >= 360.0 - 1e-9;
                arc.start = start;
                arc.end = full ? start + 2.0 * M_PI : normalizedEnd(start, end);
                // Taken before the conversion, so the edge keeps object coordinates while the
                // shape gets world coordinates. The axes are vectors and must not be shifted,
                // hence applyLinear.
                edge.arc = arc;
                arc.center = toWorld.apply(arc.center);
                arc.major = toWorld.applyLinear(arc.major);
                arc.minor = toWorld.applyLinear(arc.minor);
                shape.arcs.push_back(arc);
            } else if (edge.kind == 4) {
                SplineCurve& curve = edge.spline;
                curve.degree = splineDegree(part, 94);
                for (const Tag& tag : part) {
                    if (tag.code == 40)
                        curve.knots.push_back(tag.toDouble());
                    else if (tag.code == 42)
                        curve.weights.push_back(tag.toDouble());
                }
                std::vector<Point> controls;
                collectPoints(part, 10, controls);
                for (Point& p : controls)
                    p = ocs(p);
                curve.controlPoints = controls;
                // As for a spline entity: weights that do not match the control points one to one
                // are dropped.
                if (curve.weights.size() != curve.controlPoints.size())
                    curve.weights.clear();
                // A copy for the shape, so that the loop's edge stays in object coordinates.
                SplineCurve world = curve;
                for (Point& p : world.controlPoints)
                    p = toWorld.apply(p);
                shape.splines.push_back(world);
            }
            loop.edges.push_back(edge);
        }
        hatch.loops.push_back(std::move(loop));
    }
    // After the loops: 75 the style, 78 the number of pattern lines, each 53 angle, 43 and 44
    // base, 45 and 46 offset, 79 the number of dashes and a 49 per dash.
    for (; i < count; ++i) {
        // The index stands behind the last loop here, so groups of the boundaries with the same
        // codes are not taken for the style or the pattern.
        const Tag& tag = groups[i];
        if (tag.code == 75) {
            hatch.style = int(tag.toInteger());
        } else if (tag.code == 53) {
            // Each 53 opens a pattern line and the groups after it belong to that line. Before the
            // first one there is no line to take them, and they are passed over.
            hatch.pattern.emplace_back();
            hatch.pattern.back().angle = tag.toDouble() * M_PI / 180.0;
        } else if (!hatch.pattern.empty()) {
            PatternLine& line = hatch.pattern.back();
            if (tag.code == 43)
                line.base.x = tag.toDouble();
            else if (tag.code == 44)
                line.base.y = tag.toDouble();
            else if (tag.code == 45)
                line.offset.x = tag.toDouble();
            else if (tag.code == 46)
                line.offset.y = tag.toDouble();
            else if (tag.code == 49)
                line.dashes.push_back(tag.toDouble());
        }
    }
}

// Finds the class that the proxy stands for, puts its graphics together and draws them by
// exploding the entity. The names stay empty when the class number leads to no entry.
void DxfParser::readProxy(Entity& entity, const Groups& groups)
{
    // 91 the class it stands for (500 the first of the classes section); its graphics: the
    // size (92, from 2013 on 160), then the data in chunks (310), hexadecimal in ASCII files.
    const qint64 classId = firstInteger(groups, 91, 0) - 500;
    // A number of 502 is the third class, index 2. Without a group 91 the index is -500 and fails
    // this test.
    if (classId >= 0 && classId < qint64(m_classes.size())) {
        const ClassEntry& entry = m_classes[size_t(classId)];
        entity.proxyClassName = entry.className;
        entity.proxyDxfName = entry.dxfName;
        entity.proxyApplication = entry.application;
    }
    QByteArray data;
    bool inGraphics = false;
    qint64 size = -1;
    for (const Tag& tag : groups) {
        // Only the first size counts and starts the graphics; groups before it are passed over.
        if (size < 0 && (tag.code == 92 || tag.code == 160)) {
            size = tag.toInteger();
            inGraphics = true;
            continue;
        }
        if (!inGraphics)
            continue;
        // The first other group ends the graphics. 310 groups further on hold other data of the
        // entity and must not be appended.
        if (tag.code != 310)
            break;
        const QByteArray chunk(tag.text.data(), int(tag.text.size()));
        data += m_reader.isBinary() ? chunk : QByteArray::fromHex(chunk.trimmed());
    }
    // The chunks may hold more than the stated size; the surplus is cut off.
    if (size >= 0 && size < data.size())
        data.truncate(int(size));
    // Has to be set before explode, which makes its pieces from these graphics.
    entity.proxyGraphics = data;
    std::vector<std::unique_ptr<Entity>> pieces;
    // The entity stays in the drawing with its graphics but without a shape.
    if (entity.explode(pieces) != eOk)
        return;
    for (const std::unique_ptr<Entity>& piece : pieces) {
        // Texts add nothing to the shape; of the other pieces the points and arcs are taken over.
        if (piece->type == EntityType::Text)
            continue;
        const Shape& part = piece->shape;
        entity.shape.points.insert(
            entity.shape.points.end(), part.points.begin(), part.points.end());
        entity.shape.arcs.insert(entity.shape.arcs.end(), part.arcs.begin(), part.arcs.end());
    }
}

// Reads the values that leaders need, by upper-case style name. A second style with the same name
// replaces the first.
void DxfParser::readDimensionStyle(const Groups& groups)
{
    DimensionStyle style;
    QString name;
    for (const Tag& tag : groups) {
        if (tag.code == 2)
            name = text(tag).trimmed().toUpper();
        else if (tag.code == 40)
            style.scale = tag.toDouble();
        else if (tag.code == 41)
            style.arrowSize = tag.toDouble();
        else if (tag.code == 341) {
            // An empty handle or "0" names no block; the leader then gets the standard arrowhead.
            style.ownArrow = !tag.trimmed().empty() && tag.trimmed() != "0";
            style.arrowBlock = style.ownArrow ? handleText(tag) : QString();
        } else if (tag.code == 147) {
            style.gap = tag.toDouble();
        } else if (tag.code == 77) {
            style.textAbove = int(tag.toInteger());
        }
    }
    if (!name.isEmpty())
        m_dimensionStyles.insert(name, style);
}

namespace {

// A leader's closed filled arrowhead: a 2D solid of three corners (in the object coordinates
// of the normal) with its tip at the point, pointing away from the point before it.
void addArrowhead(Entity& entity, const Point& tip, const Point& from, double size)
{
    Point ax;
    Point ay;
    Point az;
    ocsAxes(entity.normal, ax, ay, az);
    // The coordinates of both points along the object axes, so that the arrowhead can be built in
    // the plane. The z of the tip is used for all corners.
    const Point t(tip.dot(ax), tip.dot(ay), tip.dot(az));
    const Point f(from.dot(ax), from.dot(ay), from.dot(az));
    // The direction from the point before to the tip. If the two coincide, atan2 gives 0 and the
    // arrow points along the x axis.
    const double angle = std::atan2(t.y - f.y, t.x - f.x);
    // The enclosing angle of the standard arrowhead, in degrees.
    const double half = std::sin(18.924644 / 2.0 * M_PI / 180.0) * size;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto corner
        = [&](double x, double y) { return Point(t.x + c * x - s * y, t.y + s * x + c * y, t.z); };
    // With the tip at (0, 0), the point before at (1, 0) and size 1 the corners are (1, -0.164),
    // (0, 0) and (1, 0.164): the base lies one arrow size back on the leader.
    const std::vector<Point> corners {corner(-size, half), t, corner(-size, -half)};
    entity.arrowheads.push_back(corners);
    for (const Point& p : corners)
        entity.shape.points.push_back(ocsToWcs(p, entity.normal));
}

} // namespace

void DxfParser::readLeader(Entity& entity, const Groups& groups)
{
    // Vertices (10) in world coordinates; 71 arrowhead (default on); the dimension style (3)
    // gives the arrow size and scale, the arrow block, the text gap and whether texts stand
    // above, which the XDATA of ACAD's DSTYLE may override (1070 41 arrow size, 1070 40 scale,
    // 1070 341 an arrow block of its own, 1070 147 the gap, 1070 77 texts above). A leader of
    // a text (73 = 0) with a hook line (75, default on) ends in one: from the last vertex
    // along the horizontal direction (211), against it when 74 is 1 (the default; the DXF
    // reference swaps the two meanings), as long as the text is wide (41) and the gap, when
    // texts stand above the line.
    collectPoints(groups, 10, entity.points);
    entity.hasArrowhead = firstInteger(groups, 71, 1) != 0;
    // Style names are looked up in what readTables gathered, so the tables must come before the
    // leaders. An unknown name leaves the defaults.
    DimensionStyle style;
    for (const Tag& tag : groups) {
        if (tag.code == 3)
            style = m_dimensionStyles.value(text(tag).trimmed().toUpper(), style);
    }
    // The group code whose new value comes next, 0 when none is awaited. Overrides come in pairs:
    // 1070 with 41 and then 1040 with 0.25 sets the arrow size to 0.25. As the value may itself be
    // a 1070, a group is taken for a code only while this is 0.
    int overridden = 0;
    bool inOverrides = false;
    for (const Tag& tag : groups) {
        // Another string switches the overrides off again, and so does the name of the next
        // application.
        if (tag.code == 1000)
            inOverrides = text(tag).trimmed() == QLatin1String("DSTYLE");
        else if (tag.code == 1001)
            inOverrides = false;
        else if (inOverrides && tag.code == 1070 && overridden == 0)
            overridden = int(tag.toInteger());
        else if (inOverrides && overridden != 0) {
            if (overridden == 41)
                style.arrowSize = tag.toDouble();
            else if (overridden == 40)
                style.scale = tag.toDouble();
            else if (overridden == 341) {
                style.ownArrow = tag.trimmed() != "0";
                style.arrowBlock = style.ownArrow ? handleText(tag) : QString();
            } else if (overridden == 147) {
                style.gap = tag.toDouble();
            } else if (overridden == 77) {
                style.textAbove = int(tag.toInteger());
            }
            overridden = 0;
        }
    }
    // A scale of 0 is no factor to multiply by; it would make arrow and gap vanish, so it counts
    // as 1.
    const double scale = style.scale == 0.0 ? 1.0 : style.scale;
    const double textWidth = firstReal(groups, 41, 0.0);
    if (firstInteger(groups, 73, 3) == 0 && firstInteger(groups, 75, 1) != 0 && style.textAbove != 0
        && textWidth > 0.0 && !entity.points.empty()) {
        Point horizontal = firstPoint(groups, 211, Point(1, 0, 0));
        // Also the default, so without a group 74 the hook runs against the horizontal direction.
        if (firstInteger(groups, 74, 1) == 1)
            horizontal = horizontal * -1.0;
        // A gap of 0.09 at scale 2 and a text 5 wide give a hook 0.18 + 5 = 5.18 long. The text
        // width is not scaled.
        const Point hook = horizontal * (style.gap * scale + textWidth);
        if (std::isfinite(hook.x) && std::isfinite(hook.y) && std::isfinite(hook.z))
            entity.points.push_back(entity.points.back() + hook);
    }
    // Copied once the hook is added and before the arrowhead, whose corners addArrowhead appends
    // to the shape only.
    entity.shape.points = entity.points;
    entity.arrowSize = style.arrowSize * scale;
    // A block of its own is only noted by handle; its picture is not added to the shape.
    if (entity.hasArrowhead && style.ownArrow && entity.points.size() >= 2
        && std::isfinite(entity.arrowSize))
        entity.arrowBlockHandle = style.arrowBlock;
    // The standard head needs the second point for its direction, and its tip is at the first
    // vertex.
    if (entity.hasArrowhead && !style.ownArrow && entity.points.size() >= 2
        && entity.arrowSize > 0.0 && std::isfinite(entity.arrowSize))
        addArrowhead(entity, entity.points[0], entity.points[1], entity.arrowSize);
}

void DxfParser::readMLeader(Entity& entity, const Groups& groups)
{
    // The context data (300 "CONTEXT_DATA{" to 301 "}") holds the arrow size (140), the
    // text (304, at 12 with height 41, direction 13, rotation 42, attachment 171) and the
    // leaders (302 "LEADER{" to 303 "}"): each its last point (10), dogleg direction (11) and
    // length (40), and its lines (304 "LEADER_LINE{" to 305 "}") of vertices (10). After the
    // context: 170 the leader kind (0 none), 342 an arrow block of its own.
    int level = 0;
    // Together with level it tells what a group means: level 0 is outside the context, 1 inside
    // it, 2 inside a leader, and within that this marks a line. The same code has several
    // meanings, such as 10 for a vertex or for the leader's last point.
    bool inLine = false;
    Point lastPoint;
    Point dogleg;
    double doglegLength = 0.0;
    bool hasDogleg = false;
    // Where the current leader's lines begin in the common list, so that endLeader completes these
    // and not the lines of earlier leaders.
    size_t firstLine = 0;
    bool hasText = false;
    const auto endLeader = [&]() {
        // Called at the leader's end, when its last point is certainly known: each of its lines
        // runs into that point.
        for (size_t k = firstLine; k < entity.leaderLines.size(); ++k)
            entity.leaderLines[k].push_back(lastPoint);
        // Landings are stored in pairs of start and end: a last point (5, 5), a dogleg direction
        // (1, 0) and a length of 2 give (5, 5) and (7, 5).
        if (hasDogleg && doglegLength != 0.0) {
            entity.landings.push_back(lastPoint);
            entity.landings.push_back(lastPoint + dogleg * doglegLength);
        }
    };
    int leaderKind = 1;
    bool ownArrow = false;
    QString arrowBlock;
    for (size_t i = 0; i < groups.size(); ++i) {
        const Tag& tag = groups[i];
        const int code = tag.code;
        if (code == 300 && tag.trimmed() == "CONTEXT_DATA{") {
            level = 1;
            continue;
        }
        // Outside the context only the leader kind and the arrow block are of interest; the same
        // codes inside must not reach them.
        if (level == 0) {
            if (code == 170)
                leaderKind = int(tag.toInteger());
            else if (code == 342) {
                ownArrow = !tag.trimmed().empty() && tag.trimmed() != "0";
                arrowBlock = ownArrow ? handleText(tag) : QString();
            }
            continue;
        }
        if (code == 301) {
            level = 0;
            continue;
        }
        if (level == 1 && code == 302) {
            level = 2;
            lastPoint = Point();
            dogleg = Point();
            doglegLength = 0.0;
            hasDogleg = false;
            firstLine = entity.leaderLines.size();
            continue;
        }
        if (level == 2 && code == 304) {
            inLine = true;
            entity.leaderLines.emplace_back();
            continue;
        }
        if (level == 2 && code == 305) {
            inLine = false;
            continue;
        }
        if (level == 2 && code == 303) {
            endLeader();
            level = 1;
            continue;
        }
        // Reads the y and z directly after an x and moves the index past them, so the loop does
        // not see them again. If one of them is left out it stays 0 and no other group is skipped.
        const auto point = [&](int xCode) {
            Point p(tag.toDouble(), 0.0, 0.0);
            if (i + 1 < groups.size() && groups[i + 1].code == xCode + 10)
                p.y = groups[++i].toDouble();
            if (i + 1 < groups.size() && groups[i + 1].code == xCode + 20)
                p.z = groups[++i].toDouble();
            return p;
        };
        if (level == 2 && inLine) {
            if (code == 10)
                entity.leaderLines.back().push_back(point(10));
        } else if (level == 2) {
            if (code == 10)
                lastPoint = point(10);
            else if (code == 11)
                dogleg = point(11);
            else if (code == 40)
                doglegLength = tag.toDouble();
            else if (code == 291)
                hasDogleg = tag.toInteger() != 0;
        } else {
            switch (code) {
            case 140:
                entity.arrowSize = tag.toDouble();
                break;
            case 290:
                // Once a group has said that there is a text, a later 290 of 0 does not take it
                // back.
                if (!hasText)
                    hasText = tag.toInteger() != 0;
                break;
            // Within a leader the same code opens a line, which the test further up has already
            // dealt with.
            case 304:
                entity.text = text(tag);
                break;
            case 12:
                entity.insertion = point(12);
                break;
            case 13:
                entity.direction = point(13);
                break;
            case 41:
                entity.height = tag.toDouble();
                break;
            case 42:
                entity.rotation = tag.toDouble();
                break;
            case 171: {
                const qint64 attachment = tag.toInteger();
                // Another value leaves the attachment as it was.
                if (attachment >= 1 && attachment <= 9)
                    entity.attachment = int(attachment);
                break;
            }
            default:
                break;
            }
        }
    }
    // Decided after the loop, because the flag may come after the text.
    if (!hasText)
        entity.text.clear();
    const double directionLength = entity.direction.length();
    // Direction and rotation are made to agree: a usable direction sets the rotation, otherwise
    // the rotation, which is in radians, sets the direction. A direction (0, 2, 0) becomes (0, 1,
    // 0) with a rotation of 90 degrees.
    if (directionLength > 0.0 && std::isfinite(directionLength)) {
        entity.direction = entity.direction * (1.0 / directionLength);
        entity.rotation = std::atan2(entity.direction.y, entity.direction.x);
    } else {
        entity.direction = Point(std::cos(entity.rotation), std::sin(entity.rotation), 0.0);
    }
    // Kind 0 draws no leader lines; landings already noted stay.
    if (leaderKind == 0)
        entity.leaderLines.clear();
    // Lines with a single point are left out, since the arrowheads below use the first two points
    // of each. A line of one vertex is long enough, as endLeader has added the last point.
    std::vector<std::vector<Point>> lines;
    for (std::vector<Point>& line : entity.leaderLines) {
        if (line.size() >= 2)
            lines.push_back(std::move(line));
    }
    entity.leaderLines = std::move(lines);
    for (const std::vector<Point>& line : entity.leaderLines) {
        for (const Point& p : line)
            entity.shape.points.push_back(p);
    }
    for (const Point& p : entity.landings)
        entity.shape.points.push_back(p);
    // Stands for the standard head only; with an arrow block of its own the entity has the block's
    // handle instead.
    entity.hasArrowhead = !ownArrow && entity.arrowSize > 0.0 && std::isfinite(entity.arrowSize);
    if (ownArrow && std::isfinite(entity.arrowSize))
        entity.arrowBlockHandle = arrowBlock;
    for (const std::vector<Point>& line : entity.leaderLines) {
        if (entity.hasArrowhead)
            addArrowhead(entity, line[0], line[1], entity.arrowSize);
    }
}

// Builds the database's blocks from the block table and the definitions. beginStream and finish
// both call it and the later call does nothing, as the definitions have been used up by the first.
void DxfParser::prepareBlocks()
{
    if (m_prepared)
        return;
    m_prepared = true;
    // Layer 0 always exists.
    if (!m_layersByName.contains(QStringLiteral("0"))) {
        // It has no handle yet and gets one with the other layers.
        Layer zero;
        zero.name = QStringLiteral("0");
        m_layersByName.insert(zero.name, int(m_db.layers.size()));
        m_db.layers.push_back(zero);
    }
    // Block records in the order of the block table, then blocks it does not list.
    std::vector<BlockRecord>& blocks = m_db.blocks;
    QHash<QString, int>& byName = m_blocksByName;
    // Only for matching definitions here. m_blocksByHandle is filled separately at the end, when
    // the indexes are final.
    QHash<QString, int> byHandle;
    for (const auto& [handle, name] : m_recordOrder) {
        // The first record of a name wins; names differ only if they differ in upper case too.
        if (byName.contains(name.toUpper()))
            continue;
        BlockRecord record;
        record.handle = handle;
        record.name = name;
        byName.insert(name.toUpper(), int(blocks.size()));
        if (!handle.isEmpty())
            byHandle.insert(handle, int(blocks.size()));
        blocks.push_back(std::move(record));
    }
    std::vector<QString>& beginLayers = m_beginLayers;
    beginLayers.resize(blocks.size());
    for (BlockDefinition& definition : m_definitions) {
        // The handle decides before the name, so a definition reaches its record even if the two
        // are named differently. If neither fits, a new block is appended.
        int index = byHandle.value(definition.recordHandle, -1);
        if (index < 0)
            index = byName.value(definition.record.name.toUpper(), -1);
        if (index < 0) {
            index = int(blocks.size());
            byName.insert(definition.record.name.toUpper(), index);
            blocks.emplace_back();
            blocks.back().handle = definition.recordHandle;
            beginLayers.emplace_back();
        }
        BlockRecord& target = blocks[size_t(index)];
        // The definition replaces the empty record as a whole, so handle and name, which the table
        // decides, are saved and put back. Entities from an earlier definition of the same block
        // are kept as well and follow those of this one.
        const QString handle = target.handle;
        const QString name = target.name.isEmpty() ? definition.record.name : target.name;
        std::vector<std::unique_ptr<Entity>> earlier = std::move(target.entities);
        target = std::move(definition.record);
        target.handle = handle;
        target.name = name;
        for (auto& entity : earlier)
            target.entities.push_back(std::move(entity));
        beginLayers[size_t(index)] = definition.beginLayerName;
    }
    m_modelIndex = ensureBlock(QStringLiteral("*Model_Space"), true);
    // Entities of the entity section go to the block record that owns them.
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (!blocks[i].handle.isEmpty())
            m_blocksByHandle.insert(blocks[i].handle, int(i));
    }
}

// Finds a block by its name in whatever case or makes an empty one, and returns its index. A new
// block has no handle until finish or beginStream gives one.
int DxfParser::ensureBlock(const QString& name, bool front)
{
    std::vector<BlockRecord>& blocks = m_db.blocks;
    int index = m_blocksByName.value(name.toUpper(), -1);
    if (index >= 0)
        return index;
    BlockRecord record;
    record.name = name;
    if (front) {
        blocks.insert(blocks.begin(), std::move(record));
        m_beginLayers.insert(m_beginLayers.begin(), QString());
        // Every block has moved up by one. m_blocksByHandle is not corrected here, so inserting at
        // the front is possible only before it is filled.
        for (auto it = m_blocksByName.begin(); it != m_blocksByName.end(); ++it)
            ++it.value();
        m_blocksByName.insert(name.toUpper(), 0);
        return 0;
    }
    m_blocksByName.insert(name.toUpper(), int(blocks.size()));
    blocks.push_back(std::move(record));
    m_beginLayers.emplace_back();
    return int(blocks.size()) - 1;
}

// Joins what the sections gave. The steps build on each other: entities go into their blocks
// first, then handles are given block by block, and only then can entities take over the handles
// of their layer and owner.
void DxfParser::finish()
{
    prepareBlocks();
    std::vector<BlockRecord>& blocks = m_db.blocks;
    std::vector<QString>& beginLayers = m_beginLayers;
    QHash<QString, int>& byName = m_blocksByName;
    QHash<QString, int>& blockByHandle = m_blocksByHandle;
    int modelIndex = m_modelIndex;
    int paperIndex = -1;
    for (LooseEntity& loose : m_modelEntities) {
        int index = blockByHandle.value(loose.entity->ownerHandle, -1);
        // The same choice as in placeSectionEntity: no known owner means the model space or, with
        // the flag, paper space, and a paper space entity does not stay in the model space.
        if (index < 0 || (loose.paperSpace && index == modelIndex)) {
            if (loose.paperSpace) {
                if (paperIndex < 0) {
                    // Made on first need, so a drawing without such entities gets no empty paper
                    // space. It is appended, which leaves the other indexes as they are.
                    paperIndex = ensureBlock(QStringLiteral("*Paper_Space"), false);
                    modelIndex = byName.value(QStringLiteral("*MODEL_SPACE"));
                }
                index = paperIndex;
            } else {
                index = modelIndex;
            }
        }
        blocks[size_t(index)].entities.push_back(std::move(loose.entity));
    }
    m_modelEntities.clear();
    for (BlockRecord& block : blocks) {
        block.isLayout = block.isModelSpace() || block.isPaperSpace();
        // A name that begins with "*" makes a block anonymous even if its flag does not say so.
        block.anonymous = block.anonymous || block.name.startsWith(QLatin1Char('*'));
    }
    // Objects without handles (drawings saved without them) get stable ones in file order,
    // above every handle the file has. A stream has given the layers' and the model space's
    // and taken its entities' handles.
    const bool streamed
        = m_streamState == StreamState::Streaming || m_streamState == StreamState::Keeping;
    // Streamed entities are no longer in the database, so their handles can be respected only
    // through the maximum that beginStream noted.
    quint64 highest = std::max(streamed ? m_highestHandle : 0, highestHandle(m_db));
    // Handles are hexadecimal numbers; a text that is none is kept only the first time too.
    std::unordered_set<quint64> usedNumbers;
    QSet<QString> usedTexts;
    if (streamed) {
        usedNumbers = std::move(m_usedNumbers);
        usedTexts = std::move(m_usedTexts);
    }
    // An estimate of the handles to come, so that the set need not rehash again and again in large
    // drawings.
    size_t objects = m_db.layers.size() + usedNumbers.size();
    for (const BlockRecord& block : blocks)
        objects += 1 + block.entities.size();
    usedNumbers.reserve(objects);
    // First come, first served: of two entities with the handle "2A" the second gets the next
    // number above the highest. References elsewhere to the replaced handle are not followed up.
    const auto give = [&](QString& handle) {
        quint64 value = 0;
        if (hexValue(handle, value)) {
            if (usedNumbers.insert(value).second)
                return;
        } else if (!handle.isEmpty() && !usedTexts.contains(handle)) {
            usedTexts.insert(handle);
            return;
        }
        value = ++highest;
        handle = QString::number(value, 16).toUpper();
        usedNumbers.insert(value);
    };
    // A stream has already been told the layers' handles. Giving them again would find each one
    // taken, by itself, and change it; the same goes for the model space below.
    if (!streamed) {
        for (Layer& layer : m_db.layers)
            give(layer.handle);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        BlockRecord& block = blocks[i];
        if (!streamed || int(i) != modelIndex)
            give(block.handle);
        for (auto& entity : block.entities)
            give(entity->handle);
    }
    // Layers by name: an entity on a layer the table does not list creates it.
    QHash<QString, QString> handleByName;
    // Finds a layer's handle by name, with the answers remembered by the exact spelling in front
    // of the search in upper case.
    const auto layerHandle = [&](const QString& name) {
        const auto known = handleByName.constFind(name);
        if (known != handleByName.constEnd())
            return *known;
        const QString key = (name.isEmpty() ? QStringLiteral("0") : name).toUpper();
        int index = m_layersByName.value(key, -1);
        if (index < 0) {
            Layer layer;
            // Not empty here: an empty name stands for layer 0, which prepareBlocks has made sure
            // of.
            layer.name = name;
            layer.handle = QString::number(++highest, 16).toUpper();
            index = int(m_db.layers.size());
            m_layersByName.insert(key, index);
            m_db.layers.push_back(layer);
        }
        handleByName.insert(name, m_db.layers[size_t(index)].handle);
        return m_db.layers[size_t(index)].handle;
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        BlockRecord& block = blocks[i];
        block.beginLayerHandle = layerHandle(beginLayers[i]);
        for (auto& entity : block.entities) {
            // Up to here the field held a name and from here on a handle. This may happen only
            // once per entity, as a handle would be taken for a name and make a new layer.
            entity->layerHandle = layerHandle(entity->layerHandle);
            entity->ownerHandle = block.handle;
            for (auto& attribute : entity->attributes)
                attribute->layerHandle = layerHandle(attribute->layerHandle);
        }
    }
    // Comes last, when blocks, layers and handles no longer change.
    m_db.index();
}

} // namespace

ProgressMeter::~ProgressMeter() = default;

// Starts a new count, so one meter can serve several drawings in turn.
void ProgressMeter::setMeterLimit(int steps)
{
    limit = steps;
    current = 0;
    lastReported = 0;
}

// The pointer is kept, not owned: the meter must exist until another one or null is set. Null
// turns the reports off.
void setProgressMeter(ProgressMeter* meter)
{
    currentMeter = meter;
}

ProgressMeter* progressMeter()
{
    return currentMeter;
}

// Called after each entity's groups are read, and makes up for all steps passed since the last
// call: one large entity can give several. 10000 bytes give a step at 4096 and one at 8192, and
// the limit stops it there.
void DxfParser::advanceMeter()
{
    ProgressMeter* meter = currentMeter;
    if (!meter)
        return;
    const qint64 reached = m_reader.bytesRead() / meterStep;
    while (m_stepsReported < reached && m_stepsReported < m_meterLimit) {
        ++m_stepsReported;
        meter->advance();
    }
}

// Reads a drawing from memory. On an error the database pointer is null, not half filled. With a
// stream, entities handed on to it are not in the database that comes back.
Error readDrawingData(
    const QByteArray& data, std::unique_ptr<Database>& database, EntityStream* stream)
{
    database.reset();
    // A DWG file starts with its version text.
    if (data.startsWith("AC10") || data.startsWith("AC1.") || data.startsWith("AC2.")
        || data.startsWith("MC0."))
        return Error {eDwgNotSupported, tr("This build reads no DWG files")};
    // Filled apart from the caller's pointer and handed over only once the parser has succeeded.
    auto result = std::make_unique<Database>();
    DxfParser parser(data, *result, stream);
    const Error error = parser.parse();
    if (!error.isOk())
        return error;
    database = std::move(result);
    return Error();
}

// Reads the whole file into memory first, as the parser works on one block of data and may look
// ahead in it.
Error readDrawing(
    const QString& fileName, std::unique_ptr<Database>& database, EntityStream* stream)
{
    database.reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Error {eCantOpenFile, tr("Cannot open the file: %1").arg(file.errorString())};
    const QByteArray data = file.readAll();
    // readAll returns what it got even when reading fails partway, so the error has to be asked
    // for separately.
    if (file.error() != QFileDevice::NoError)
        return Error {eCantOpenFile, tr("Cannot read the file: %1").arg(file.errorString())};
    return readDrawingData(data, database, stream);
}

} // namespace drawing
