/*
 * Turns the statements of an OBJ text into containers, surfaces and line objects of a factory.
 * importFile opens the bytes, walks them with forEachLine and sends each keyword to its handler.
 * Vertices and texture coordinates are numbered over the whole file, while faces and segments
 * collect for the one surface and the one line object open at the moment. An "o", "g" or "usemtl"
 * closes both through finishObjects, which renumbers the vertices they use and hands them on; the
 * next face or line opens new ones. After the last line the open elements are closed, the merges
 * finished and the parse data released, in that order, before the result is judged.
 */
#include "dataobj.h"

#include "factory.h"
#include "objtokens.h"

#include <meshImport/pointtransform.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>
#include <geometry/sitelimits.h>

#include <basic/identifiers.h>
#include <basic/textutils.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <sys/mman.h>
#include <unistd.h>

namespace datamodelOBJ {

namespace {

// Used for the merges of the surfaces and for the line objects alike, on coordinates that
// transformPoint has already converted.
constexpr double MergeTolerance = 1e-5;
// Taken when a face or line arrives while no material is set: before the first "usemtl", or after
// one whose name was not found.
const char* const DefaultFacesMaterial = "obj-default-mat-faces";
const char* const DefaultLinesMaterial = "obj-default-mat-lines";
const char* const UnnamedMaterial = "obj-default-mat-unnamed";

// The bytes of the file: mapped when the file system allows it, else read. The pages of a
// mapping that the reader has passed can be given back, so that a large file does not stay
// resident beside the model made from it.
class FileBytes
{
public:
    // An empty file opens successfully with an empty view; importFile then finds no element and
    // answers ObjNothingImported rather than ObjFileNotOpenable.
    bool open(const QString& path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        const qint64 size = m_file.size();
        if (size == 0)
            return true;
        if (uchar* mapped = m_file.map(0, size)) {
            m_mapped = true;
            m_view = std::string_view(reinterpret_cast<const char*>(mapped), std::size_t(size));
            return true;
        }
        m_copy = m_file.readAll();
        // A short read counts as failure, so that a part of the file is not taken for the whole.
        if (m_copy.size() != size)
            return false;
        m_view = std::string_view(m_copy.constData(), std::size_t(m_copy.size()));
        return true;
    }
    // Points into the mapping or into m_copy, so it must not be used after this object is gone.
    std::string_view view() const { return m_view; }

    // Gives back the whole pages before offset; nothing is lost, a page touched again is read
    // again from the file.
    void release(std::size_t offset)
    {
        // At least 8 MiB must have been passed since the last release, which keeps the system
        // calls rare although the reader asks every hundred lines or so.
        constexpr std::size_t Step = std::size_t(8) << 20;
        if (!m_mapped || offset < m_released + Step)
            return;
        // madvise needs a start on a page boundary. The mapping begins on one and end is rounded
        // down to one: with pages of 4096 bytes, offset 10000000 gives 2441 whole pages, so
        // 9998336. m_released therefore stays a multiple of the page size too.
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t end = offset / page * page;
        char* base = const_cast<char*>(m_view.data());
        if (end > m_released && madvise(base + m_released, end - m_released, MADV_DONTNEED) == 0)
            m_released = end;
    }

private:
    QFile m_file;
    QByteArray m_copy;
    std::string_view m_view;
    bool m_mapped = false;
    std::size_t m_released = 0;
};

// Where a statement continues on the next line: the position of its last "\" when only blanks
// or a carriage return follow it, else npos.
std::size_t continuation(std::string_view line)
{
    // A comment ends with its line, also when it names a folder with a backslash at its end.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return std::string_view::npos;
    std::size_t end = line.size();
    // Steps back over the blanks and the "\r" of a Windows line end, so that "f 1 2 \" is
    // recognised with either kind of line end.
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == ' ' || line[end - 1] == '\t'))
        --end;
    return end > 0 && line[end - 1] == '\\' ? end - 1 : std::string_view::npos;
}

// Calls the handler with every statement of the text, its offset and the number of lines it
// takes: a line without its line end, joined with the next lines while it ends in "\" (the
// backslash becomes a blank). Stops when the handler answers false.
template <typename Handler> void forEachLine(std::string_view text, Handler handler)
{
    // Kept outside the loop to reuse its memory. A joined statement is a view into it and is
    // overwritten by the next one, so a handler must copy what it wants to keep.
    std::string joined;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        int lines = 1;
        std::size_t backslash = continuation(line);
        if (backslash != std::string_view::npos) {
            joined.clear();
            while (backslash != std::string_view::npos) {
                joined.append(line.substr(0, backslash));
                joined.push_back(' ');
                // The text ends right after a backslash: there is no next line to join, and the
                // empty view adds nothing below.
                if (end >= text.size()) {
                    line = std::string_view();
                    break;
                }
                begin = end + 1;
                end = text.find('\n', begin);
                if (end == std::string_view::npos)
                    end = text.size();
                line = text.substr(begin, end - begin);
                ++lines;
                backslash = continuation(line);
            }
            // Adds the last line, the one without a backslash. "f 1 2 \" followed by "3 4" reaches
            // the handler as one statement with the corners 1 2 3 4 and a line count of 2.
            joined.append(line);
            line = joined;
        }
        // end is the position of the last joined line's end in the text, not in the joined copy,
        // so progress and the end-of-file test work for joined statements too.
        if (!handler(line, end, lines))
            return;
        begin = end + 1;
    }
}

// Whether a fan from the first corner covers the polygon: every corner turns the same way
// about the polygon's normal (Newell's), none the other way.
bool fansWell(const QVector<geometry3D::Point>& vertices, const QVarLengthArray<int, 16>& corners)
{
    const int n = corners.size();
    // Takes corner positions from -1 to n and wraps them round, so that the first and last corner
    // have neighbours. The references count from 1, the vertices from 0.
    const auto at
        = [&](int i) -> const geometry3D::Point& { return vertices.at(corners[(i + n) % n] - 1); };
    geometry3D::Point normal(0, 0, 0);
    for (int i = 0; i < n; ++i)
        normal += at(i).cross(at(i + 1));
    for (int i = 0; i < n; ++i) {
        // A negative value is a corner that turns against the normal. For (0,0), (4,0), (1,1),
        // (0,4) the normal's z is 8; at (1,1) the edges (-3,1) and (-1,3) have the cross product
        // -8, so the product is -64 and the answer is false. Corners on a straight line give 0 and
        // pass.
        if ((at(i) - at(i - 1)).cross(at(i + 1) - at(i)).dot(normal) < 0.0)
            return false;
    }
    return true;
}

} // namespace

DataOBJ::DataOBJ()
    : m_merges(MergeTolerance)
{
}

DataOBJ::~DataOBJ() = default;

// Forgets the state of the last import. Without it the first faces of a second file would take the
// material and object name left over from the first, and its references would count the old
// vertices. The tables for local vertices are not touched here; releaseParseData empties them
// after each read.
void DataOBJ::reset()
{
    m_vertices.clear();
    m_textureCoordinates.clear();
    m_badVertices.clear();
    m_badTextureCoordinates.clear();
    m_badVertexCount = BadNumbers();
    m_badTextureCount = BadNumbers();
    m_leftOutElements = 0;
    m_untexturedFaces = 0;
    m_triangles.clear();
    m_segments.clear();
    m_container = nullptr;
    m_surface = nullptr;
    m_lines = nullptr;
    m_material = nullptr;
    m_mtlMaterial = nullptr;
    m_objectName.clear();
    m_lastKeyword.clear();
    m_groupCount = 0;
    m_surfaceCount = 0;
    m_linesCount = 0;
    m_elementStatements = 0;
    m_filledElements = 0;
    m_lineNumber = 0;
    m_crossingFaces = 0;
    m_freeFormStatements = 0;
    m_colouredVertices = 0;
}

// Opens the file before anything is reset, so a file that cannot be opened leaves the state of the
// earlier import as it was. From setProgress on, each way out goes through popProgress. Bad faces
// and lines cost only a message; a vertex or texture coordinate statement with too few values ends
// the import.
int DataOBJ::importFile(Factory* factory, const QString& fileName, basic::IProgress* sink)
{
    FileBytes bytes;
    if (!factory || !bytes.open(fileName))
        return ObjFileNotOpenable;
    reset();
    m_factory = factory;
    m_nameSpace = factory->options.nameSpace;
    m_importTextures = factory->options.importTextures;
    setProgress(sink);

    const QFileInfo info(fileName);
    const QString modelName
        = tr("OBJ Model") + QStringLiteral(" [") + info.fileName() + QLatin1Char(']');
    factory->initModel(modelName);
    datamodelMesh::setImportMetaData(*factory, QStringLiteral("OBJ"), modelName, fileName);
    const QString rootId = basic::createId();
    // Receives whatever comes before the first "g" statement.
    m_container = factory->createRootContainer(rootId, info.fileName());
    datamodelMesh::addImportFileName(*factory, rootId, fileName);

    const std::string_view text = bytes.view();
    const double size = double(text.size());
    const QString folder = info.absolutePath();
    ObjTokens parts;
    int result = ObjDone;
    bool cancelled = false;
    // Differs from every real value, so that the first step is reported even when it is 0.
    int lastPermille = -1;
    // Whether the last line holds something and has no line end: the file may be cut off there.
    bool openEnd = false;
    int linesRead = 0;
    forEachLine(text, [&](std::string_view line, std::size_t end, int lines) {
        if (progressCanceled()) {
            cancelled = true;
            return false;
        }
        // The first line of the statement, also when it is joined: after 10 lines, a statement of
        // 3 lines has number 11 and linesRead becomes 13.
        m_lineNumber = linesRead + 1;
        linesRead += lines;
        // Compares hundreds instead of testing for a remainder of 0, because a joined statement
        // can jump over the multiple: from 99 to 101 the quotient still changes from 0 to 1. Size
        // is not 0 here, as an empty text has no statement.
        if (linesRead / 100 != (linesRead - lines) / 100) {
            const int permille = int(1000.0 * double(end) / size);
            if (permille != lastPermille) {
                lastPermille = permille;
                progressValue(permille / 1000.0);
            }
            // Stops before the current line, whose tokens are still to be split from the mapped
            // bytes.
            bytes.release(end - line.size());
        }
        parts.split(line);
        // Set anew for each statement, so the last one decides. When the text closes with a line
        // end, end is at most one less than its size and the flag stays false.
        openEnd = end == text.size() && !parts.isEmpty();
        if (parts.isEmpty())
            return true;
        const std::string_view keyword = parts.at(0);
        // Returns before m_lastKeyword is changed, so comments and normals between "v" lines do
        // not make the status text appear again.
        if (keyword.front() == '#' || keyword.substr(0, 2) == "vn")
            return true;
        int status = ObjDone;
        if (keyword == "v") {
            if (m_lastKeyword != "v")
                progressStatus(tr("Reading vertices ..."));
            // This status is kept, unlike that of a face: a vertex left out of the numbering would
            // shift every later reference to another point, so reading ends instead.
            status = handleVertex(parts);
        } else if (keyword == "vt") {
            status = handleTextureCoordinate(parts);
        } else if (keyword == "f") {
            // Counted before the face is checked. The count later tells a file without any face or
            // line from one whose faces and lines were all unusable.
            ++m_elementStatements;
            status = handleFace(parts);
            if (status != ObjDone)
                progressMessage(tr("WARNING: face with errorcode=[%1] in line %2")
                                    .arg(status)
                                    .arg(m_lineNumber));
            status = ObjDone;
        } else if (keyword == "l") {
            ++m_elementStatements;
            status = handleLine(parts);
            if (status != ObjDone)
                progressMessage(tr("WARNING: line with errorcode=[%1] in line %2")
                                    .arg(status)
                                    .arg(m_lineNumber));
            status = ObjDone;
        } else if (keyword == "o") {
            handleObject(parts);
        } else if (keyword == "g") {
            handleGroup(parts);
        } else if (keyword == "usemtl") {
            // The answer is not needed: an unknown name leaves no material set, and the next face
            // or line creates the default.
            handleUseMaterial(parts);
        } else if (keyword == "mtllib") {
            if (readMaterialLibraryLine(
                    folder, decodeText(parts.line().data(), int(parts.line().size())))
                == ObjNoMaterialFile)
                progressMessage(
                    tr("WARNING: Missing material filename(s) in line %1").arg(m_lineNumber));
        } else {
            // Points and free-form geometry are not imported; they are counted.
            if (keyword == "p" || keyword == "curv" || keyword == "curv2" || keyword == "surf")
                ++m_freeFormStatements;
            return true;
        }
        // A copy, since the keyword is a view that does not outlive the statement. It is set after
        // the handlers, which therefore still see the keyword of the statement before.
        if (m_lastKeyword != keyword)
            m_lastKeyword.assign(keyword.data(), keyword.size());
        if (status != ObjDone) {
            result = status;
            return false;
        }
        return true;
    });
    progressStatus(QString());

    // No statement follows to close the last elements. This must come before the parse data is
    // released, because closing a surface reads the vertices and texture coordinates.
    finishObjects();
    const int degenerate = m_merges.finish();
    // Taken now because the message about a file without faces needs it after the vector has been
    // emptied.
    const int vertexCount = m_vertices.size();
    // The file's vertices and what found them are not needed for the post-processing.
    releaseParseData();
    if (result != ObjDone) {
        // Reported before reset, which sets m_lineNumber back to 0.
        progressError(tr("ERROR: the OBJ import stopped with errorcode=[%1] in line %2")
                          .arg(result)
                          .arg(m_lineNumber));
        reset();
        popProgress();
        return result;
    }
    // What was read up to here has been closed but gets no post-processing, and the state is not
    // reset.
    if (cancelled) {
        popProgress();
        return ObjCancelled;
    }
    if (m_freeFormStatements > 0)
        progressMessage(tr("WARNING: %1 statement(s) of points and free-form curves and "
                           "surfaces are not imported")
                            .arg(m_freeFormStatements));
    if (m_colouredVertices > 0)
        progressMessage(tr("WARNING: the colours of %1 vertices are not imported; the surfaces "
                           "take the colour of their material")
                            .arg(m_colouredVertices));
    // Comes before the test for an empty result, so that a file whose faces were all left out for
    // bad vertices also tells the reason.
    reportBadNumbers();
    if (m_filledElements == 0) {
        // An empty model is no import: the user is told, and no document is added.
        if (vertexCount > 0 && m_elementStatements == 0 && m_freeFormStatements == 0)
            progressError(tr("ERROR: the file holds %1 vertices but no face or line that uses "
                             "them: it may be cut off; nothing is imported")
                              .arg(vertexCount));
        else
            progressError(tr("ERROR: the file holds no face or line that can be imported; "
                             "nothing is imported"));
        reset();
        popProgress();
        return ObjNothingImported;
    }
    if (degenerate > 0)
        progressError(tr("WARNING: %1 triangle(s) whose corners fall together have no area and "
                         "are left out")
                          .arg(degenerate));
    if (m_crossingFaces > 0)
        progressMessage(tr("WARNING: %1 polygon(s) cross themselves and were fanned into "
                           "triangles as they stand")
                            .arg(m_crossingFaces));
    if (openEnd)
        progressMessage(
            tr("WARNING: the file ends inside line %1, which has no line end: the file may be "
               "cut off")
                .arg(m_lineNumber));
    factory->postProcess(*this, 50);
    popProgress();
    return ObjDone;
}

// Sums up what the handlers noted silently, one message per kind instead of one per line. It reads
// the counters, so it has to run before reset.
void DataOBJ::reportBadNumbers()
{
    if (m_badVertexCount.count > 0)
        progressError(tr("WARNING: %1 vertex line(s) hold a number that is no number or lies "
                         "beyond any real site (the first in line %2): the %3 face(s) and "
                         "line(s) that use them are left out")
                          .arg(m_badVertexCount.count)
                          .arg(m_badVertexCount.firstLine)
                          .arg(m_leftOutElements));
    if (m_badTextureCount.count > 0)
        progressError(tr("WARNING: %1 texture coordinate line(s) hold a number that is no "
                         "number (the first in line %2): the %3 face(s) that use them have no "
                         "texture")
                          .arg(m_badTextureCount.count)
                          .arg(m_badTextureCount.firstLine)
                          .arg(m_untexturedFaces));
}

// Assigns and swaps with empty containers instead of calling clear, which leaves a std::vector its
// memory. To be called once no element is open, since the references in m_triangles and m_segments
// mean nothing without the vertices.
void DataOBJ::releaseParseData()
{
    m_vertices = QVector<geometry3D::Point>();
    m_textureCoordinates = QVector<float>();
    std::vector<char>().swap(m_badVertices);
    std::vector<char>().swap(m_badTextureCoordinates);
    m_localPoints = QVector<geometry3D::Point>();
    std::vector<int>().swap(m_localIndex);
    std::vector<int>().swap(m_touched);
}

// Adds one entry each to m_vertices and m_badVertices for every statement it accepts, so that
// reference n is index n - 1 in both.
int DataOBJ::handleVertex(const ObjTokens& parts)
{
    if (parts.size() < 4)
        return ObjTooFewCoordinates;
    double xyz[3] = {0.0, 0.0, 0.0};
    bool bad = false;
    for (int i = 0; i < 3; ++i)
        bad = !parseDouble(parts.at(i + 1), xyz[i]) || !geometry3D::withinSite(xyz[i]) || bad;
    // x y z r g b: a colour per vertex (a fourth value alone is the weight w).
    if (parts.size() >= 7)
        ++m_colouredVertices;
    // A vertex that is no point keeps its place in the numbering; what uses it is left out.
    if (bad) {
        // The point is a mere placeholder. If the second of four vertices is bad, "f 1 3 4" still
        // finds its own three points, while "f 1 2 3" is left out.
        m_badVertexCount.note(m_lineNumber);
        m_vertices.append(geometry3D::Point());
    } else {
        // Converted at once, so that the corner test, the triangulation and the merging all work
        // on the same coordinates. The range check above saw the file's own numbers.
        m_vertices.append(datamodelMesh::transformPoint(
            m_factory->options, geometry3D::Point(xyz[0], xyz[1], xyz[2])));
    }
    m_badVertices.push_back(bad ? 1 : 0);
    return ObjDone;
}

// Stores u and v side by side, so that coordinate n lies at 2 * (n - 1) and the place after it. A
// missing v is 0 and a third value is ignored. A bad number keeps its place with zeros and a mark,
// as for vertices.
int DataOBJ::handleTextureCoordinate(const ObjTokens& parts)
{
    if (parts.size() < 2)
        return ObjNoTextureValues;
    double u = 0.0;
    double v = 0.0;
    const bool bad = !parseDouble(parts.at(1), u) || !geometry3D::withinSite(u)
        || (parts.size() > 2 && (!parseDouble(parts.at(2), v) || !geometry3D::withinSite(v)));
    if (bad) {
        m_badTextureCount.note(m_lineNumber);
        u = 0.0;
        v = 0.0;
    }
    m_textureCoordinates.append(float(u));
    m_textureCoordinates.append(float(v));
    m_badTextureCoordinates.push_back(bad ? 1 : 0);
    return ObjDone;
}

// Checks all references before it creates a surface or adds a triangle, so a face that is refused
// leaves nothing behind. A face becomes one triangle, a fan, or the triangles of the mesher.
int DataOBJ::handleFace(const ObjTokens& parts)
{
    const int vertexCount = m_vertices.size();
    const int textureCount = m_textureCoordinates.size() / 2;
    const int corners = parts.size() - 1;
    QVarLengthArray<int, 16> vertices;
    QVarLengthArray<int, 16> textures;
    int withTexture = 0;
    bool badVertex = false;
    bool badTexture = false;
    for (int i = 1; i <= corners; ++i) {
        const std::string_view reference = parts.at(i);
        const std::size_t firstSlash = reference.find('/');
        // Accepted forms are "7", "7/3", "7/3/5" and "7//5"; the last has an empty texture part
        // and counts as untextured. What follows the second slash is not read, but a third slash
        // makes the reference bad.
        const std::string_view vertexPart = reference.substr(0, firstSlash);
        std::string_view texturePart;
        if (firstSlash != std::string_view::npos) {
            const std::string_view rest = reference.substr(firstSlash + 1);
            const std::size_t secondSlash = rest.find('/');
            if (secondSlash != std::string_view::npos
                && rest.substr(secondSlash + 1).find('/') != std::string_view::npos)
                return ObjBadReference;
            texturePart = rest.substr(0, secondSlash);
        }
        int vertex = 0;
        // The count is that of the vertices read so far. With 10 of them, 1 to 10 and -10 to -1
        // are valid, while 0, 11 and -11 are refused. Below, -1 becomes 10 and -10 becomes 1.
        if (!parseInt(vertexPart, vertex) || vertex == 0 || vertex > vertexCount
            || vertex < -vertexCount)
            return ObjBadReference;
        if (vertex < 0)
            vertex += vertexCount + 1;
        int texture = 0;
        if (!texturePart.empty()) {
            if (!parseInt(texturePart, texture))
                return ObjBadTextureReference;
            if (texture == 0 || texture > textureCount || texture < -textureCount)
                return ObjBadReference;
            // A negative reference counts back from the last texture coordinate read.
            if (texture < 0)
                texture += textureCount + 1;
            ++withTexture;
            badTexture = badTexture || m_badTextureCoordinates[std::size_t(texture - 1)] != 0;
        }
        badVertex = badVertex || isBadVertex(vertex);
        vertices.append(vertex);
        textures.append(texture);
    }
    // Decided after the loop, so that a malformed reference is still reported as an error. A face
    // with a bad vertex is only counted, and reportBadNumbers names the total.
    if (badVertex) {
        ++m_leftOutElements;
        return ObjDone;
    }

    // Created with the first face that needs it, so object, group and material statements without
    // faces make no surface. The material is fixed here; a later "usemtl" closes this surface
    // first.
    if (!m_surface) {
        ++m_surfaceCount;
        if (!m_material)
            m_material = fallbackMaterial(DefaultFacesMaterial, 1.0f);
        QString name = m_objectName;
        QString id;
        if (name.isEmpty()) {
            // The number runs over all surfaces, named ones included: an unnamed third surface is
            // "Object-3".
            name = tr("Object-%1").arg(m_surfaceCount);
            id = m_nameSpace + QStringLiteral("::S-") + m_material->getName();
        } else {
            id = m_nameSpace + QStringLiteral("::S-") + name;
        }
        m_surface = m_factory->createSurface(m_container, id, name);
        progressMessage(tr("New object id=[%1] created.").arg(m_surface->getID()));
        m_surface->setMaterial(m_material);
    }

    if (m_importTextures && badTexture)
        ++m_untexturedFaces;
    // All corners or none: a quad with three texture references is imported without texture.
    const bool useTextures = m_importTextures && withTexture == vertices.size() && !badTexture;
    if (m_importTextures && withTexture > 0 && !useTextures)
        qDebug() << "WARNING: number of texture coordinates do not match number of vertices";
    // a, b and c are positions in this face's corner list, not vertex references. The vertex
    // references stay counted from 1, and a texture of 0 means none.
    const auto addTriangle = [&](int a, int b, int c) {
        FaceTriangle triangle {{vertices[a], vertices[b], vertices[c]}, {0, 0, 0}};
        if (useTextures) {
            triangle.texture[0] = textures[a];
            triangle.texture[1] = textures[b];
            triangle.texture[2] = textures[c];
        }
        m_triangles.append(triangle);
    };
    if (vertices.size() > 3 && !fansWell(m_vertices, vertices)) {
        geometry3D::Polygon polygon;
        // The points go in by the order of the corners, so the indices that the mesher returns can
        // be passed to addTriangle as they are.
        polygon.points.reserve(vertices.size());
        for (const int vertex : vertices)
            polygon.points.append(m_vertices.at(vertex - 1));
        geometry3D::MeshGenerator mesher;
        if (mesher.triangulate(polygon)) {
            for (const geometry3D::IndexTriangle& t : qAsConst(polygon.triangles))
                addTriangle(t.a, t.b, t.c);
            return ObjDone;
        }
        // A polygon that crosses itself bounds no region: it is fanned as it stands.
        ++m_crossingFaces;
    }
    // Five corners give (0,1,2), (0,2,3) and (0,3,4); three give the one triangle; fewer give
    // none.
    for (int i = 2; i < vertices.size(); ++i)
        addTriangle(0, i - 1, i);
    return ObjDone;
}

// Goes through the references twice. The first pass looks for a bad vertex, so that such a line is
// left out as a whole before any segment is added; it skips invalid references, which the second
// pass reports.
int DataOBJ::handleLine(const ObjTokens& parts)
{
    if (m_lastKeyword != "l")
        progressStatus(tr("Reading lines ..."));
    if (parts.size() < 3)
        return ObjBadReference;
    const int vertexCount = m_vertices.size();
    for (int i = 1; i < parts.size(); ++i) {
        const std::string_view reference = parts.at(i);
        int vertex = 0;
        if (parseInt(reference.substr(0, reference.find('/')), vertex) && vertex != 0
            && vertex <= vertexCount && vertex >= -vertexCount
            && isBadVertex(vertex < 0 ? vertex + vertexCount + 1 : vertex)) {
            ++m_leftOutElements;
            return ObjDone;
        }
    }
    int previous = 0;
    for (int i = 1; i < parts.size(); ++i) {
        // "v" or "v/vt": the texture reference of a line is not used.
        const std::string_view reference = parts.at(i);
        int vertex = 0;
        if (!parseInt(reference.substr(0, reference.find('/')), vertex) || vertex == 0
            || vertex > vertexCount || vertex < -vertexCount)
            return ObjBadReference;
        if (vertex < 0)
            vertex += vertexCount + 1;
        // The first reference only sets the start. "l 4 7 9" gives the segments 4-7 and 7-9,
        // stored from 0 as 3, 6, 6, 8.
        if (i > 1) {
            if (!m_lines) {
                ++m_linesCount;
                if (!m_material)
                    m_material = fallbackMaterial(DefaultLinesMaterial, 0.5f);
                QString name = m_objectName;
                QString id;
                if (name.isEmpty()) {
                    name = tr("Lines-%1").arg(m_linesCount);
                    id = m_nameSpace + QStringLiteral("::L-") + m_material->getName();
                } else {
                    id = m_nameSpace + QStringLiteral("::L-") + name;
                }
                m_lines = m_factory->createLines(m_container, id, name);
                m_lines->setMaterial(m_material);
                progressMessage(tr("New lines object id=[%1] created.").arg(m_lines->getID()));
            }
            m_segments.append(quint32(previous - 1));
            m_segments.append(quint32(vertex - 1));
        }
        previous = vertex;
    }
    return ObjDone;
}

// Closes the open elements, so that faces after this statement start a surface under the new name.
// Without a name in the statement the former one stays in use.
void DataOBJ::handleObject(const ObjTokens& parts)
{
    finishObjects();
    if (parts.size() > 1)
        m_objectName = parts.text(parts.size() - 1);
    progressMessage(tr("Reading object [%1] ...").arg(m_objectName));
}

// The first name is the container's, the last becomes the object name: "g House Wall" puts a
// surface "Wall" into "House", and "g Roof" uses "Roof" for both. Without a name the container is
// numbered by its place among all groups and the object name stays.
void DataOBJ::handleGroup(const ObjTokens& parts)
{
    finishObjects();
    ++m_groupCount;
    QString groupName;
    if (parts.size() > 1) {
        groupName = parts.text(1);
        m_objectName = parts.text(parts.size() - 1);
    } else {
        groupName = tr("Group-%1").arg(m_groupCount);
    }
    progressMessage(tr("Reading group [%1] ...").arg(groupName));
    // Placed under the import root whatever container was current, so groups stand side by side
    // and do not nest.
    m_container = m_factory->startContainer(
        m_factory->importRoot(), m_nameSpace + QStringLiteral("::C-") + groupName, groupName);
}

int DataOBJ::handleUseMaterial(const ObjTokens& parts)
{
    finishObjects();
    // Takes the rest of the statement, not one token, so that a material name with blanks is
    // found.
    const QString name = parts.size() > 1 ? parts.rest(1) : QLatin1String(UnnamedMaterial);
    m_material = m_factory->findMaterial(name);
    if (m_material)
        return ObjDone;
    progressMessage(tr("Material [%1] not found, using default material.").arg(name));
    return ObjUnknownMaterial;
}

domainGeometry3D::Material* DataOBJ::fallbackMaterial(const char* name, float diffuse)
{
    const QString text = QLatin1String(name);
    domainGeometry3D::Material* material
        = m_factory->startMaterial(basic::qualifiedName(text, m_nameSpace), text);
    material->setAmbient(basic::Color4(1.0f, 1.0f, 1.0f, 1.0f));
    material->setDiffuse(basic::Color4(diffuse, diffuse, diffuse, 1.0f));
    material->setSpecular(basic::Color4(1.0f, 1.0f, 1.0f, 1.0f));
    return material;
}

// Each of the two does nothing when its element is not open, so this may be called at any
// statement and again at the end.
void DataOBJ::finishObjects()
{
    finishLines();
    finishSurface();
}

// Gives a vertex its number within the open element, adding the point on first use: the references
// 120, 5, 120 become 0, 1, 0. Needs beginLocalVertices first, which makes room for every index.
quint32 DataOBJ::localVertex(int reference)
{
    const int index = reference - 1;
    int& local = m_localIndex[std::size_t(index)];
    if (local < 0) {
        local = m_localPoints.size();
        m_localPoints.append(m_vertices.at(index));
        m_touched.push_back(index);
    }
    return quint32(local);
}

// Sets back the entries this element used and no others, so closing a small object costs little
// even when the file has millions of vertices. Must follow the hand-over of m_localPoints, which
// it empties.
void DataOBJ::endLocalVertices()
{
    for (const int index : m_touched)
        m_localIndex[std::size_t(index)] = -1;
    m_touched.clear();
    m_localPoints.clear();
}

// Grows the table to the vertices read so far. New entries are -1, and the older ones are too
// because endLocalVertices has restored them.
void DataOBJ::beginLocalVertices()
{
    // The element takes only the vertices it uses, in the order of first use.
    if (m_localIndex.size() < std::size_t(m_vertices.size()))
        m_localIndex.resize(std::size_t(m_vertices.size()), -1);
}

void DataOBJ::finishLines()
{
    if (!m_lines)
        return;
    if (!m_segments.isEmpty())
        ++m_filledElements;
    beginLocalVertices();
    QVector<quint32> indices;
    indices.reserve(m_segments.size());
    // Segments are stored from 0 while localVertex expects references from 1, hence the added 1.
    for (const quint32 reference : qAsConst(m_segments))
        indices.append(localVertex(int(reference) + 1));
    m_lines->setLines(m_localPoints, indices, MergeTolerance);
    endLocalVertices();
    m_segments.clear();
    m_lines = nullptr;
}

void DataOBJ::finishSurface()
{
    if (!m_surface)
        return;
    // A surface whose faces all had fewer than three corners exists but holds no triangle; it does
    // not count as filled, so a file with nothing else ends as ObjNothingImported.
    if (!m_triangles.isEmpty())
        ++m_filledElements;
    beginLocalVertices();
    QVector<quint32> indices;
    indices.reserve(m_triangles.size() * 3);
    QVector<basic::TriangleUV> uvs;
    const bool textured = m_importTextures && !m_textureCoordinates.isEmpty();
    for (const FaceTriangle& triangle : qAsConst(m_triangles)) {
        for (int corner = 0; corner < 3; ++corner)
            indices.append(localVertex(triangle.vertex[corner]));
        if (textured && triangle.texture[0] > 0 && triangle.texture[1] > 0
            && triangle.texture[2] > 0) {
            basic::TriangleUV uv;
            for (int corner = 0; corner < 3; ++corner) {
                // Reference 3 gives index 4, so u is read at 4 and v at 5.
                const int index = (triangle.texture[corner] - 1) * 2;
                uv.corners[corner].u = m_textureCoordinates.at(index);
                uv.corners[corner].v = m_textureCoordinates.at(index + 1);
            }
            uvs.append(uv);
        }
    }
    // Merged off this thread while the file is read on.
    m_merges.add(m_surface, m_localPoints, indices, uvs);
    endLocalVertices();
    m_triangles.clear();
    m_surface = nullptr;
}

} // namespace datamodelOBJ
