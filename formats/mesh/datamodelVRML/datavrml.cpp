/*
 * Turns a VRML 2.0 text file into containers, surfaces and lines of a geometry model. The import
 * first flattens the file into a token list, checks its braces, expands PROTO and Inline, and then
 * walks the tokens by position instead of building a node tree. Walking and handling call each
 * other recursively: a handler gets the position of its node's type and moves it to the last token
 * it has used, so the calling loop steps on from there. The stack of open Transform and Group
 * nodes is shared state that places, names and groups the Shapes read below it. A status other
 * than Success ends the walk and travels back up to the import, which then deletes the model
 * begun.
 */
#include "datavrml.h"

#include "factory.h"
#include "vrmlexpander.h"
#include "vrmltokens.h"

#include <meshImport/pointtransform.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <domainBim/factorygeometry.h>

#include <model/propertydata.h>
#include <model/repository.h>

#include <basic/filenumbers.h>
#include <geometry/str.h>

#include <basic/nesting.h>
#include <basic/textutils.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace datamodelVRML {

namespace {

// Nested USE of defined nodes deeper than this is taken for a loop.
constexpr int MaxUseDepth = 64;
// More nodes walked again for USE than this are refused: far more than real scenes repeat, and
// few enough that a file cannot multiply its work without end.
constexpr int MaxUseRepeats = 100000;
// The tokens walked again for USE, nested ones included: a few hundred times a large real scene.
constexpr qint64 MaxUseTokens = 20000000;

// The node types of VRML 2.0 that draw nothing of their own or that the reader reads where
// they stand: nodes of other types count as not read.
bool isKnownNode(const QString& type)
{
    // Built once, at the first call, and matched with case. The set decides just what the report
    // of unread nodes leaves out: adding a type here silences its entry but does not make the
    // reader draw it.
    static const QSet<QString> known = {QStringLiteral("Anchor"), QStringLiteral("Appearance"),
        QStringLiteral("AudioClip"), QStringLiteral("Background"), QStringLiteral("Billboard"),
        QStringLiteral("Box"), QStringLiteral("Collision"), QStringLiteral("Color"),
        QStringLiteral("ColorInterpolator"), QStringLiteral("Cone"), QStringLiteral("Coordinate"),
        QStringLiteral("CoordinateInterpolator"), QStringLiteral("Cylinder"),
        QStringLiteral("CylinderSensor"), QStringLiteral("DirectionalLight"),
        QStringLiteral("ElevationGrid"), QStringLiteral("Extrusion"), QStringLiteral("Fog"),
        QStringLiteral("FontStyle"), QStringLiteral("Group"), QStringLiteral("ImageTexture"),
        QStringLiteral("IndexedFaceSet"), QStringLiteral("IndexedLineSet"),
        QStringLiteral("Inline"), QStringLiteral("LOD"), QStringLiteral("Material"),
        QStringLiteral("NavigationInfo"), QStringLiteral("Normal"),
        QStringLiteral("NormalInterpolator"), QStringLiteral("OrientationInterpolator"),
        QStringLiteral("PlaneSensor"), QStringLiteral("PointLight"),
        QStringLiteral("PositionInterpolator"), QStringLiteral("ProximitySensor"),
        QStringLiteral("ScalarInterpolator"), QStringLiteral("Script"), QStringLiteral("Shape"),
        QStringLiteral("Sound"), QStringLiteral("Sphere"), QStringLiteral("SphereSensor"),
        QStringLiteral("SpotLight"), QStringLiteral("Switch"), QStringLiteral("Text"),
        QStringLiteral("TextureCoordinate"), QStringLiteral("TextureTransform"),
        QStringLiteral("TimeSensor"), QStringLiteral("TouchSensor"), QStringLiteral("Transform"),
        QStringLiteral("Viewpoint"), QStringLiteral("VisibilitySensor"),
        QStringLiteral("WorldInfo")};
    return known.contains(type);
}

} // namespace

// Combines the fields into one matrix and one offset, so that a point p goes to linear * (p -
// center) + center + translation. The products apply from right to left: into the scale axes,
// scale, back out, then rotate. With scale 2, center (1,0,0) and neither rotation nor translation,
// the offset is (1,0,0) - (2,0,0) = (-1,0,0), and the center maps to itself: 2 - 1 = 1.
void DataVRML::TransformRecord::compose()
{
    const Linear3 turn = Linear3::rotation(rotation[0], rotation[1], rotation[2], rotation[3]);
    const Linear3 orientation = Linear3::rotation(
        scaleOrientation[0], scaleOrientation[1], scaleOrientation[2], scaleOrientation[3]);
    linear = turn * orientation * Linear3::scaling(scale) * orientation.transposed();
    offset = translation + center - linear.apply(center);
}

DataVRML::DataVRML() = default;

DataVRML::~DataVRML() = default;

// Resets the counters, the buffers and the pointers to the current objects, but not the token
// lists, the definitions or the transform stack, which the import empties itself. Setting
// m_tokenCount to 0 also tells the walking loops to stop.
void DataVRML::clear()
{
    m_surface = nullptr;
    m_lines = nullptr;
    m_material = nullptr;
    m_container = nullptr;
    m_shapeCounter = 0;
    m_groupCounter = 0;
    m_totalShapes = 0;
    m_useRepeats = 0;
    m_badValueToken = -1;
    m_useTokens = 0;
    m_tokenCount = 0;
    m_points.clear();
    m_triangles.clear();
    m_polylines.clear();
    m_textureCoordinates.clear();
    m_textureTriples.clear();
}

bool DataVRML::isCancelled()
{
    return progressCanceled();
}

// Fills m_tokens and, in step with it, m_tokenLines, which gives each token the line it came from
// for the error messages. Braces are not looked at here, so Success means just that the file was
// read to its end.
bool DataVRML::readTokens(const QString& fileName, int& status)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        status = ErrorOpen;
        return false;
    }
    m_fileSize = file.size();
    Tokenizer tokenizer;
    qint64 done = 0;
    int lineCount = 0;
    bool endsWithLineEnd = false;
    while (!file.atEnd()) {
        const QByteArray bytes = file.readLine();
        endsWithLineEnd = bytes.endsWith('\n');
        done += bytes.size();
        ++lineCount;
        const int before = m_tokens.size();
        // The tokenizer lives across the lines because a quoted string may run over several of
        // them; after the loop it still knows whether one was left open.
        tokenizer.addLine(QString::fromUtf8(bytes).trimmed(), m_tokens);
        for (int i = before; i < m_tokens.size(); ++i) {
            m_tokenLines.append(lineCount);
            if (is(m_tokens.at(i), "Shape"))
                ++m_totalShapes;
        }
        // Progress and cancelling are handled on lines whose number is a multiple of 50 and that
        // gave tokens, which keeps the cost per line low. Long runs of comments or blank lines
        // therefore report nothing.
        if (m_tokens.size() > before && lineCount % 50 == 0) {
            if (m_fileSize > 0)
                progressValue(double(done) / double(m_fileSize));
            if (isCancelled()) {
                status = Cancelled;
                return false;
            }
        }
    }
    m_tokenCount = m_tokens.size();
    // A string left open, or a file of no tokens (its header and comments only) that ends
    // inside a line.
    m_openLine = 0;
    // A file of one header line without a line end gives m_openLine 1 and is later refused as cut
    // off. With the line end, or with no lines at all, m_openLine stays 0.
    if (tokenizer.inString() || (m_tokens.isEmpty() && lineCount > 0 && !endsWithLineEnd))
        m_openLine = lineCount;
    status = Success;
    return true;
}

// Runs the whole import and returns Success or the status that stopped it. The order of the steps
// is binding: block ends come from the final tokens, definitions are collected from the same
// tokens, and the walk needs both.
int DataVRML::importFile(Factory* factory, const QString& fileName, basic::IProgress* progress)
{
    // Tried before anything is reset or created, so a missing file or a null factory leaves the
    // earlier state untouched and starts no model.
    QFile probe(fileName);
    if (!factory || !probe.open(QIODevice::ReadOnly | QIODevice::Text))
        return ErrorOpen;
    probe.close();

    clear();
    m_tokens.clear();
    m_tokenLines.clear();
    m_tokenFiles.clear();
    m_coordinateSets.clear();
    m_definitions.clear();
    m_notRead.clear();
    m_elementCount = 0;
    m_unnamedMaterials.clear();
    m_materialNames.forget();
    m_transforms.clear();
    m_factory = factory;
    m_fileName = fileName;
    setProgress(progress);

    const QFileInfo info(fileName);
    const QString baseName = info.fileName();
    const QString modelName = tr("VRML Model") + QStringLiteral(" [") + baseName + QLatin1Char(']');
    factory->initModel(modelName);
    datamodelMesh::setImportMetaData(*factory, QStringLiteral("VRML"), modelName, fileName);

    // The file name without spaces becomes the ID of the root container and the prefix of the IDs
    // made later: "my house.wrl" gives "myhouse.wrl". The displayed name keeps its spaces.
    QString rootId = baseName;
    rootId.remove(QLatin1Char(' '));
    m_container = factory->createRootContainer(rootId, baseName);
    datamodelMesh::addImportFileName(*factory, m_container->getID(), fileName);
    factory->options.nameSpace = rootId;
    m_prefix = rootId;

    progressMessage(tr("Reading file ..."));
    int status = Success;
    if (!readTokens(fileName, status)) {
        popProgress();
        return status;
    }
    progressValue(1.0);
    progressMessage(tr("Parsing data ..."));

    int badToken = -1;
    // The braces are checked before the expansion so that a bad one is reported with its line in
    // this file, before tokens from elsewhere are mixed in.
    if (!pairBraces(m_tokens, m_blockEnd, badToken)) {
        progressError(
            tr("The braces of the file do not pair (line %1).").arg(m_tokenLines.value(badToken)));
        clear();
        factory->deleteModel();
        popProgress();
        return ErrorBraces;
    }
    // A statement found incomplete gives the reported line; m_openLine steps in when there is
    // none. The message is built before clear() and before the model goes.
    const int cutOff = cutOffAt(m_tokens);
    if (cutOff >= 0 || m_openLine > 0) {
        progressError(tr("The file ends before the statement that begins in line %1 is whole.")
                          .arg(cutOff >= 0 ? m_tokenLines.value(cutOff) : m_openLine));
        clear();
        factory->deleteModel();
        popProgress();
        return ErrorCutOff;
    }

    // PROTO instances and Inline files become the nodes they stand for.
    SceneExpander expander(fileName);
    // The expander works on three parallel lists: token, line and file index. The tokens of the
    // imported file itself get index 0.
    TokenStream scene;
    scene.tokens = m_tokens;
    scene.lines = m_tokenLines;
    scene.files.fill(0, m_tokens.size());
    TokenStream expanded;
    const bool wasExpanded = expander.expand(scene, expanded);
    scene = TokenStream();
    m_tokens = expanded.tokens;
    m_tokenLines = expanded.lines;
    m_tokenFiles = expanded.files;
    m_files = expander.files();
    m_tokenCount = m_tokens.size();
    for (const QString& warning : expander.warnings()) {
        progressMessage(warning);
        qDebug() << warning;
    }
    // The expansion has shifted the token positions, so the block ends found before no longer fit
    // and are computed again. After a failed expansion the pairing is not tried, and the
    // expander's own error is shown.
    if (!wasExpanded || !pairBraces(m_tokens, m_blockEnd, badToken)) {
        progressError(wasExpanded ? tr("The braces of the file do not pair (line %1).")
                                        .arg(m_tokenLines.value(badToken))
                                  : expander.error());
        clear();
        factory->deleteModel();
        popProgress();
        return wasExpanded ? ErrorBraces : ErrorExpansion;
    }
    // Counted again because expanded instances and Inline files bring Shapes of their own. USE can
    // visit a Shape repeatedly and a Switch can pass one over, so this total serves the progress
    // text and is no count of the elements made.
    m_totalShapes = int(std::count(m_tokens.cbegin(), m_tokens.cend(), QStringLiteral("Shape")));
    collectDefinitions();

    status = walk(0, m_tokenCount);
    if (status == Success) {
        reportNotRead(expander.notRead());
        // Elements beyond the site are taken out first and then set against those made. With 5
        // elements made and 5 left out nothing remains, and the import fails just as it does for a
        // file without geometry.
        const int beyond = factory->leaveOutBeyondSite();
        if (beyond > 0)
            progressMessage(factory->beyondSiteMessage(beyond));
        if (m_elementCount <= beyond) {
            progressError(tr("The file holds no geometry that can be read."));
            status = ErrorNoGeometry;
        }
    }
    // The messages have to come before the clean-up below, since clear() resets m_badValueToken to
    // -1.
    if ((status == ErrorFieldValue || status == ErrorNumber) && m_badValueToken >= 0)
        progressError(tr("The value [%1] in line %2 is not a number; the file is not read.")
                          .arg(m_tokens.value(m_badValueToken))
                          .arg(m_tokenLines.value(m_badValueToken)));
    else if (status == ErrorFieldValue || status == ErrorNumber)
        progressError(tr("A value of the file is not a number; the file is not read."));
    if (status != Success) {
        clear();
        factory->deleteModel();
        popProgress();
        return status;
    }
    progressValue(1.0);
    progressMessage(tr("Done."));
    m_tokens.clear();
    m_tokenLines.clear();
    m_tokenFiles.clear();
    m_blockEnd.clear();
    m_coordinateSets.clear();
    m_definitions.clear();
    popProgress();
    return Success;
}

// Maps each name to the positions of the nodes defined under it: a DEF at 10 has its name at 11
// and stores 12. The scan runs forward, so each list is in ascending order, which the binary
// search in definitionBefore() depends on.
void DataVRML::collectDefinitions()
{
    for (int pos = 0; pos + 2 < m_tokenCount; ++pos) {
        if (is(m_tokens.at(pos), "DEF"))
            m_definitions[m_tokens.at(pos + 1)].append(pos + 2);
    }
}

// Finds the nearest definition that stands before pos, so a name defined twice means the latest
// one so far. With definitions at 12 and 40, a use at 30 gives 12, one at 50 gives 40, and one at
// 5 gives -1.
int DataVRML::definitionBefore(const QString& name, int pos) const
{
    const auto found = m_definitions.constFind(name);
    if (found == m_definitions.constEnd())
        return -1;
    const QVector<int>& positions = found.value();
    const auto after = std::lower_bound(positions.cbegin(), positions.cend(), pos);
    return after == positions.cbegin() ? -1 : *(after - 1);
}

// Callers pass the token in front of an opening brace. That token can be a bracket instead of a
// node type, and brackets are not counted.
void DataVRML::noteNode(int pos)
{
    const QString& type = m_tokens.at(pos);
    if (!isKnownNode(type) && !is(type, "]") && !is(type, "["))
        ++m_notRead[type];
}

// Adds the expander's counts to a copy of m_notRead and reports types with their numbers in one
// message. The sorted map gives the same order for the same file; with no counts there is no
// message.
void DataVRML::reportNotRead(const QMap<QString, int>& expanderCounts)
{
    QMap<QString, int> counts = m_notRead;
    for (auto it = expanderCounts.cbegin(); it != expanderCounts.cend(); ++it)
        counts[it.key()] += it.value();
    if (counts.isEmpty())
        return;
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts.append(QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value()));
    const QString text = tr("Nodes not read: %1").arg(parts.join(QStringLiteral(", ")));
    progressMessage(text);
    qDebug() << text;
}

// Gives the position of the opening brace right after the node type at pos, or -1 when another
// token or the end of the tokens follows.
int DataVRML::blockStart(int pos) const
{
    const int next = pos + 1;
    if (next < m_tokenCount && is(m_tokens.at(next), "{"))
        return next;
    return -1;
}

// Visits the tokens from begin up to, but not including, end. Field names and values pass through
// walkNode() without effect, so nodes are found at whatever depth they stand inside blocks that
// have no handler.
int DataVRML::walk(int begin, int end)
{
    for (int pos = begin; pos < end && pos < m_tokenCount; ++pos) {
        const int result = walkNode(pos);
        m_lastStatus = result;
        if (result != Success)
            return result;
        // A count of 0 means that clear() has run and that positions no longer refer to anything.
        if (m_tokenCount == 0)
            break;
    }
    return Success;
}

int DataVRML::walkNode(int& pos)
{
    const QString& token = m_tokens.at(pos);
    if (is(token, "DEF")) {
        // The name is no keyword, whatever it reads; the node after it is walked next.
        ++pos;
        return Success;
    }
    if (is(token, "USE"))
        return handleUse(pos);
    // DEF moves past the name alone, so the node is reached in a later step and looks back for its
    // name. In "DEF Roof Transform" with DEF at 10, the Transform at 12 finds DEF two places back
    // and takes "Roof" from 11.
    if (is(token, "Transform") || is(token, "Group")) {
        const QString name
            = pos >= 2 && is(m_tokens.at(pos - 2), "DEF") ? m_tokens.at(pos - 1) : QString();
        return handleTransform(pos, name, is(token, "Group"));
    }
    if (is(token, "Shape"))
        return handleShape(pos);
    if (is(token, "Switch") && blockStart(pos) >= 0)
        return handleSwitch(pos);
    // An unknown node is noted but not skipped: pos stays on its type, and the walk goes on into
    // its block, where Shapes still count.
    if (pos + 1 < m_tokenCount && is(m_tokens.at(pos + 1), "{"))
        noteNode(pos);
    return Success;
}

// Gives the last token of the node that begins at pos, kept below end: the name for a USE, the
// closing brace for a node with a block, and otherwise the node's own token. The DEF prefix
// belongs to the node.
int DataVRML::nodeEndOf(int pos, int end) const
{
    if (is(m_tokens.at(pos), "USE"))
        return qMin(pos + 1, end - 1);
    if (is(m_tokens.at(pos), "DEF"))
        pos = qMin(pos + 2, end - 1);
    const int start = blockStart(pos);
    return start >= 0 && start < end ? blockEndOf(start) : pos;
}

// Gathers the choices as token positions and walks just the chosen one afterwards, because
// whichChoice may also stand behind a bracketed list. A whichChoice that is no integer counts as
// -1.
int DataVRML::handleSwitch(int& pos)
{
    const int start = blockStart(pos);
    const int end = blockEndOf(start);
    int which = -1;
    QVector<int> choices;
    for (int p = start + 1; p < end; ++p) {
        const QString& token = m_tokens.at(p);
        if (is(token, "whichChoice") && p + 1 < end) {
            bool ok = false;
            const int value = basic::plainInteger(m_tokens.at(p + 1), &ok);
            which = ok ? value : -1;
            ++p;
        } else if (is(token, "choice") || is(token, "children")) {
            // One node, or a list of them in brackets.
            int q = p + 1;
            const bool list = q < end && is(m_tokens.at(q), "[");
            if (list)
                ++q;
            while (q < end && !(list && is(m_tokens.at(q), "]"))) {
                choices.append(q);
                q = nodeEndOf(q, end) + 1;
                if (!list)
                    break;
            }
            p = q;
        } else if (is(token, "{")) {
            // Other nested blocks are jumped over, so that a whichChoice of an inner Switch is not
            // taken for this one's.
            p = blockEndOf(p);
        }
    }
    // Set before the choice is judged, so the caller continues behind the whole Switch and does
    // not walk the nodes that were not chosen.
    pos = end;
    // Only the chosen node is drawn; -1 (the default) and a choice beyond the list draw none.
    if (which < 0 || which >= choices.size())
        return Success;
    const basic::NestingLevel level(m_switchDepth);
    if (!level.withinLimit()) {
        progressError(basic::nestingDepthError());
        return ErrorNesting;
    }
    // The end given to walk() is exclusive, hence the 1 added: a node from 20 to its brace at 60
    // is walked as 20 to 61. A position that starts at DEF keeps the name within reach.
    const int chosen = choices.at(which);
    return walk(chosen, nodeEndOf(chosen, end) + 1);
}

// Draws a defined Shape, Transform or Group again by handling its tokens a second time. The
// transform stack is the one around the USE, so the copy is placed there and not where the
// definition stands. Names without an earlier definition, and nodes of other types, are passed
// over with Success.
int DataVRML::handleUse(int& pos)
{
    if (pos + 1 >= m_tokenCount)
        return Success;
    ++pos;
    const int node = definitionBefore(m_tokens.at(pos), pos);
    if (node < 0 || node >= m_tokenCount
        || !(is(m_tokens.at(node), "Shape") || is(m_tokens.at(node), "Transform")
            || is(m_tokens.at(node), "Group")))
        return Success;
    // A node that uses its own name finds its own definition and would recurse without end; the
    // depth breaks this off. The two limits below count over the whole import and stop files that
    // are shallow but multiply their work.
    if (m_useDepth >= MaxUseDepth)
        return ErrorBlock;
    if (++m_useRepeats > MaxUseRepeats) {
        progressError(
            tr("USE repeats the nodes named with DEF more than %1 times.").arg(MaxUseRepeats));
        return ErrorRepeats;
    }
    const int start = blockStart(node);
    if (start < 0)
        return ErrorBlock;
    // A node at 100 whose brace closes at 180 adds 80. A USE inside it adds its own tokens each
    // time it is reached again.
    m_useTokens += blockEndOf(start) - node;
    if (m_useTokens > MaxUseTokens) {
        progressError(tr("USE repeats more than %L1 tokens of the file.").arg(MaxUseTokens));
        return ErrorRepeats;
    }
    ++m_useDepth;
    // The handler moves this copy to the end of the definition, while pos stays on the name after
    // USE, where the caller must go on.
    int at = node;
    int result = Success;
    if (is(m_tokens.at(at), "Shape"))
        result = handleShape(at);
    else
        result = handleTransform(at, m_tokens.at(pos), is(m_tokens.at(at), "Group"));
    --m_useDepth;
    return result;
}

// Reads the n numbers after pos, which stands on the field name, and leaves pos on the last of
// them. With 10 tokens and n = 3, pos 6 reads 7 to 9, while pos 7 gives ErrorEnd. Infinite values
// and NaN are refused, as they would spoil the coordinates. After a failure out may be partly
// filled.
int DataVRML::readValues(int n, double* out, int& pos)
{
    if (pos >= m_tokenCount - n)
        return ErrorEnd;
    for (int i = 0; i < n; ++i) {
        ++pos;
        bool ok = false;
        out[i] = basic::plainNumber(m_tokens.at(pos), &ok);
        if (!ok || !std::isfinite(out[i]))
            return badValue(pos, ErrorFieldValue);
    }
    return Success;
}

// Keeps the first bad token, so that the message names the place where the trouble began, and
// hands the error back so that callers can return it directly.
int DataVRML::badValue(int token, int error)
{
    if (m_badValueToken < 0)
        m_badValueToken = token;
    return error;
}

// Puts a record on the transform stack, handles the nodes inside the block and takes the record
// off again. The Shapes below see it while it lies there, so each way out has to remove it, or
// later Shapes would be placed by a Transform already closed.
int DataVRML::handleTransform(int& pos, const QString& name, bool group)
{
    TransformRecord record;
    record.name = name;
    record.group = group;
    m_transforms.append(record);
    // Each Transform's reading calls itself for the nodes inside it.
    if (m_transforms.size() > basic::maximumNestingDepth) {
        m_transforms.removeLast();
        progressError(basic::nestingDepthError());
        return ErrorNesting;
    }
    const int start = blockStart(pos);
    if (start < 0) {
        m_transforms.removeLast();
        return ErrorBlock;
    }
    const int end = blockEndOf(start);
    // The fields first: they place the children wherever they stand in the node.
    int result = group ? Success : readTransformFields(start, m_transforms.last());
    for (int p = start + 1; p < end && result == Success; ++p) {
        const QString& token = m_tokens.at(p);
        if (is(token, "{")) {
            // A node this reader does not know: the Transforms and Shapes inside it count.
            noteNode(p - 1);
            const int inner = blockEndOf(p);
            result = walk(p + 1, inner);
            p = inner;
        } else if (is(token, "DEF") || is(token, "USE") || is(token, "Transform")
            || is(token, "Group") || is(token, "Shape") || is(token, "Switch")) {
            result = walkNode(p);
        }
        if (m_tokenCount == 0)
            break;
    }
    m_lastStatus = result;
    if (!m_transforms.isEmpty())
        m_transforms.removeLast();
    if (result != Success)
        return result;
    pos = end;
    ++m_groupCounter;
    return Success;
}

// Reads just the fields of this node itself: nested blocks are jumped over, since an inner
// Transform has fields of the same names. A field given twice keeps its last value. The matrix is
// composed after the loop because the fields may come in any order.
int DataVRML::readTransformFields(int start, TransformRecord& record)
{
    const int end = blockEndOf(start);
    for (int p = start + 1; p < end; ++p) {
        const QString& token = m_tokens.at(p);
        if (is(token, "{")) {
            p = blockEndOf(p);
            continue;
        }
        // A name after DEF or USE may read like a field, as in "DEF center Shape", and must not
        // start the reading of numbers.
        if (is(m_tokens.at(p - 1), "DEF") || is(m_tokens.at(p - 1), "USE"))
            continue;
        double values[4];
        int result = Success;
        if (is(token, "scale") || is(token, "translation") || is(token, "center")) {
            result = readValues(3, values, p);
            const geometry3D::Point value(values[0], values[1], values[2]);
            if (result == Success) {
                if (is(token, "scale"))
                    record.scale = value;
                else if (is(token, "translation"))
                    record.translation = value;
                else
                    record.center = value;
            }
        } else if (is(token, "rotation") || is(token, "scaleOrientation")) {
            result = readValues(4, values, p);
            if (result == Success)
                std::copy(values, values + 4,
                    is(token, "rotation") ? record.rotation : record.scaleOrientation);
        }
        if (result != Success)
            return result;
    }
    record.compose();
    return Success;
}

// Reads the appearance and the geometry of one Shape and completes the element from both. This is
// also the point where the walk notices cancelling, once per Shape.
int DataVRML::handleShape(int& pos)
{
    if (m_tokenCount > 0)
        progressValue(double(pos) / double(m_tokenCount));
    if (isCancelled())
        return Cancelled;
    ++m_shapeCounter;
    progressStatus(tr("Shape %1 / %2").arg(m_shapeCounter).arg(m_totalShapes));
    const int start = blockStart(pos);
    if (start < 0)
        return ErrorBlock;
    const int end = blockEndOf(start);
    bool geometryRead = false;
    for (int p = start + 1; p < end; ++p) {
        const QString& token = m_tokens.at(p);
        if (is(token, "{")) {
            p = blockEndOf(p);
        } else if (is(token, "appearance")) {
            const int result = handleAppearance(p);
            // These three statuses end the import; after another one the Shape is still read and
            // drawn. Geometry is stricter: whatever is not Success is returned.
            if (result == ErrorFieldValue || result == ErrorBlock || result == ErrorEnd)
                return result;
        } else if (is(token, "geometry")) {
            const int result = handleGeometry(p);
            if (result != Success)
                return result;
            geometryRead = true;
        }
    }
    pos = end;
    if (!geometryRead)
        return ErrorGeometry;
    // Waits until the loop is done because the appearance may stand after the geometry, and the
    // material is needed here.
    finishShape();
    return Success;
}

// Gives the element just read its material and derived data, then forgets the pointer so that the
// next Shape does not change it.
void DataVRML::finishShape()
{
    if (m_surface) {
        if (!m_material)
            m_material = getDefaultMaterial();
        m_surface->setMaterial(m_material);
        m_surface->computeTriangleNormals();
        // From maxTrianglesForFaces triangles on, faces and edges are not computed and the edges
        // are switched off, which bounds the work for very large surfaces.
        if (m_surface->getTriangleCount() < domainBim::FactoryGeometry::maxTrianglesForFaces) {
            m_surface->computeFaces(15.0);
            m_surface->computeEdges();
        } else {
            m_surface->setEdgesEnabled(false);
        }
        m_surface = nullptr;
    }
    if (m_lines) {
        if (!m_material)
            m_material = getDefaultLineMaterial();
        m_lines->setMaterial(m_material);
        m_lines = nullptr;
    }
}

// Applies the records from the innermost to the outermost. With scale 2 inside a translation of
// (10,0,0), the point (1,0,0) becomes (2,0,0) and then (12,0,0); the other order would give 22.
geometry3D::Point DataVRML::placePoint(geometry3D::Point point) const
{
    for (int i = m_transforms.size() - 1; i >= 0; --i) {
        const TransformRecord& record = m_transforms.at(i);
        if (!record.group)
            point = record.linear.apply(point) + record.offset;
    }
    return point;
}

// The placement within the scene comes first, then the import options act on the scene as a whole.
geometry3D::Point DataVRML::transformPoint(const geometry3D::Point& point) const
{
    return datamodelMesh::transformPoint(m_factory->options, placePoint(point));
}

// Overwrites the vertices in place, so a second call would move them again. It has to run while
// the transform stack is still that of the element's Shape.
void DataVRML::transformElement(domainGeometry3D::GeometricElement* element) const
{
    for (geometry3D::Point* vertex : element->getVertexList())
        *vertex = transformPoint(*vertex);
    // The identity move refreshes the bounds and render data after the vertices changed.
    geometry3D::STR identity;
    identity.reset();
    element->transform(identity);
    element->computeBoundingBox();
}

// Chooses the container for the next element: the root outside of Transforms and Groups, otherwise
// the one of the innermost record. That one is made when first asked for and kept in the record,
// so Shapes of the same node share it. Containers hang directly below the root, whatever the
// nesting: "Roof" in "a.wrl" gets the ID "a.wrl::c::Roof".
void DataVRML::updateContainer()
{
    m_container = m_factory->getRootContainer();
    if (m_transforms.isEmpty())
        return;
    TransformRecord& record = m_transforms.last();
    if (record.container) {
        m_container = record.container;
        return;
    }
    QString name = record.name;
    QString id = m_prefix + QStringLiteral("::c::") + name;
    if (name.isEmpty()) {
        name = tr("Group");
        id = m_prefix + QStringLiteral("::c::") + name + QString::number(m_groupCounter);
    }
    record.container = m_factory->startContainer(m_factory->getRootContainer(), id, name);
    m_container = record.container;
}

// Takes the name of the innermost Transform or Group; names further out are not looked at. Without
// one, the fallback is the name, and the Shape's number goes into the ID alone: "Surface" in Shape
// 7 builds its ID from "Surface7".
void DataVRML::nameElement(const QString& fallback, QString& id, QString& name) const
{
    if (!m_transforms.isEmpty() && !m_transforms.last().name.isEmpty()) {
        name = m_transforms.last().name;
        id = basic::qualifiedName(name, m_prefix);
    } else {
        name = fallback;
        id = basic::qualifiedName(fallback + QString::number(m_shapeCounter), m_prefix);
    }
}

// Copies the element's name and ID as they are now, so both must be set before the call.
void DataVRML::registerElement(domainGeometry3D::GeometricElement* element)
{
    // The factory registered the element already; the handle names it.
    model::zriPropertyData handle;
    handle.name = QStringLiteral("Handle");
    handle.dataType = model::DataTypeString;
    handle.value = element->getName();
    handle.objectId = element->getID();
    m_factory->createProperty(handle);
}

} // namespace datamodelVRML
