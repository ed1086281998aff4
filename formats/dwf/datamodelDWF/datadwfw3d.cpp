/*
 * Reads the W3D stream of a section and turns its opcodes into surfaces and polylines in the
 * model. The stream is fed to the toolkit in blocks, and a handler registered for an opcode does
 * its work in Execute. The handlers talk to each other through the factory alone: opening and
 * closing move its segment stack, tags, colours, matrices and options are written to the current
 * segment, and geometry is added to that segment. Order in the stream therefore matters, as a
 * shell goes to the object of the tag read before it. A handler's TK_Error stops the reading, but
 * what was read until then is kept and reported.
 */
#include "datadwf.h"

#include "dwftoolkit.h"
#include "factory.h"
#include "w3dhandlers.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/surface.h>

#include <QDebug>

#include <cmath>
#include <memory>
#include <new>

namespace datamodelDWF {

namespace {

// Serves as the size of the read buffer and as the most bytes asked for at once, so the two have
// to stay equal.
constexpr int blockSize = 131072;

geometry3D::Point point(const float* p)
{
    return geometry3D::Point(double(p[0]), double(p[1]), double(p[2]));
}

// The points of the closed curve o + a cos t + b sin t, one for every step of t over a whole
// turn (a circle when a and b are perpendicular and of one length).
QVector<geometry3D::Point> closedCurve(
    const geometry3D::Point& o, const geometry3D::Point& a, const geometry3D::Point& b, float step)
{
    // The step must be positive, or the loop would not end. A step of 0.2617994 is 15 degrees,
    // which makes 24 steps to the turn.
    QVector<geometry3D::Point> points;
    for (float t = 0.0f; double(t) <= 6.283195307179586; t += step)
        points.append(o + a * std::cos(double(t)) + b * std::sin(double(t)));
    return points;
}

// Whether the line-like geometry of the innermost segment is left out (edge segments); the
// import options' own flag of the importer says whether edge segments are skipped.
bool skipsLines(Factory* factory, const W3DSegment& segment)
{
    return factory->skipEdgeSegments() && segment.userOptions == QLatin1String("edges");
}

// TK_Normal and TK_Error are among those that give null, so the caller logs no name for them; the
// error has its own message there.
const char* statusName(TK_Status status)
{
    switch (status) {
    case TK_Single:
        return "Single";
    case TK_Pending:
        return "Pending";
    case TK_Revisit:
        return "Revisit";
    case TK_Complete:
        return "Complete";
    case TK_Version:
        return "Version";
    case TK_NotFound:
        return "NotFound";
    case TK_Abort:
        return "Abort";
    default:
        return nullptr;
    }
}

// The geometry container of the innermost named segment's tag, else "Unreferenced".
domainGeometry3D::GeometricContainer* tagContainer(Factory* factory, const char* warning)
{
    // The cast fails both when no object belongs to the tag and when the object is not a geometric
    // container. The warning is used as a format string, so it must hold exactly one %d for the
    // tag.
    const int tag = factory->currentSegmentTag();
    if (auto* container
        = dynamic_cast<domainGeometry3D::GeometricContainer*>(factory->getObjectByNode(tag)))
        return container;
    qDebug(warning, tag);
    return factory->getUnreferencedContainer();
}

} // namespace

BaseHandler::~BaseHandler() = default;

// Guard for the opcodes that need an open segment. On null the caller must return TK_Error, which
// ends the reading; the text set here then explains the stop in readW3DStream's final message.
W3DSegment* BaseHandler::segmentOrRefuse(BStreamFileToolkit& tk, unsigned char opcode) const
{
    W3DSegment* segment = m_factory->currentSegment();
    if (!segment)
        tk.SetErrorText(QStringLiteral("opcode '%1' outside any segment").arg(QChar(opcode)));
    return segment;
}

TK_Status myFileInfoHandler::Execute(BStreamFileToolkit& tk)
{
    return TK_File_Info::Execute(tk);
}

TK_Status myCommentHandler::Execute(BStreamFileToolkit&)
{
    qDebug("Found Comment: %s", qUtf8Printable(m_comment));
    return TK_Normal;
}

// Accepted without any effect, so that a style reference does not stop the stream.
TK_Status myStyleSegmentHandler::Execute(BStreamFileToolkit&)
{
    return TK_Normal;
}

// The one segment opcode that needs no segment to be open, since it makes one. The push comes
// before the log line, so indent and depth there already include the new segment.
TK_Status OpenSegmentHandler::Execute(BStreamFileToolkit&)
{
    m_factory->pushSegment(m_name);
    qDebug("%s+ Open Segment label=[%s] (%d/Level%d) ", qUtf8Printable(m_factory->segmentIndent()),
        qUtf8Printable(m_name), m_factory->counters.segments, m_factory->segmentDepth());
    return TK_Normal;
}

// A closing without an opening is an error in the stream and is refused before the factory's
// segment stack is touched.
TK_Status CloseSegmentHandler::Execute(BStreamFileToolkit& tk)
{
    if (!segmentOrRefuse(tk, Opcode()))
        return TK_Error;
    m_factory->closeSegment();
    return TK_Normal;
}

TK_Status IncludeSegmentHandler::Execute(BStreamFileToolkit& tk)
{
    if (!segmentOrRefuse(tk, Opcode()))
        return TK_Error;
    qDebug("%s  +Include Segment [%s], Follow:%s", qUtf8Printable(m_factory->segmentIndent()),
        qUtf8Printable(m_path), m_follow ? "true" : "false");
    m_factory->includeSegment(m_path);
    return TK_Normal;
}

TK_Status ModellingMatrixHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    segment->setMatrix(m_matrix);
    return TK_Normal;
}

// Just logs the matrix, four values to a row; neither the segment nor the texture is changed by
// it.
TK_Status myTextureMatrixHandler::Execute(BStreamFileToolkit&)
{
    const QByteArray indent = m_factory->segmentIndent().toUtf8();
    qDebug("%s Texture Matrix:", indent.constData());
    for (int row = 0; row < 4; ++row)
        qDebug("%s | % 9.5f % 9.5f % 9.5f % 9.5f |", indent.constData(), double(m_matrix[4 * row]),
            double(m_matrix[4 * row + 1]), double(m_matrix[4 * row + 2]),
            double(m_matrix[4 * row + 3]));
    return TK_Normal;
}

TK_Status myTextureHandler::Execute(BStreamFileToolkit&)
{
    if (!m_factory->options.importTextures)
        return TK_Normal;
    const QByteArray indent = m_factory->segmentIndent().toUtf8();
    qDebug("%s TK_Texture=[%s], flags=%d, ByteArray=[%s]", indent.constData(),
        qUtf8Printable(m_name), int(m_flags), qUtf8Printable(m_image));
    qDebug("%s - Interpolation=%d, Layout=%d, Scale=%.4f/%.4f", indent.constData(),
        int(m_interpolation), int(m_layout), double(m_scale[0]), double(m_scale[1]));
    // Links the name that colours use to the name of the image. ColorHandler asks for the pixmap
    // by such a name, so the alias has to be there before the colour is read. With either name
    // empty there is nothing to link.
    if (!m_name.isEmpty() && !m_image.isEmpty())
        m_factory->addTextureAlias(m_name, m_image);
    return TK_Normal;
}

// The text replaces the segment's earlier options. Line handlers compare it as a whole with
// "edges", so it affects just the lines that come after it, and "edges" combined with other
// options does not match.
TK_Status UserOptionsHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    ++m_factory->counters.userOptions;
    segment->userOptions = m_options;
    return TK_Normal;
}

TK_Status myRenderingOptionsHandler::Execute(BStreamFileToolkit&)
{
    qDebug("%s Rendering Options: colorLock mask=%d, value=%d",
        qUtf8Printable(m_factory->segmentIndent()), int(m_colorLockMask), int(m_colorLockValue));
    return TK_Normal;
}

TK_Status ColorRGBHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    // Without 2D import a colour counts just when bit 0 of its mask is set: mask 3 is applied,
    // mask 2 is passed over. With 2D import every mask is applied.
    if ((m_mask & 1) || m_factory->options.import2DGeometry) {
        segment->colorData.setColorRGB(m_rgb[0], m_rgb[1], m_rgb[2]);
        segment->colorData.addGeometryMask(int(m_mask), false);
    }
    return TK_Normal;
}

// One opcode may carry several channels. Each is handled on its own, and those not present leave
// the segment's earlier values standing.
TK_Status ColorHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    W3DColorData& colour = segment->colorData;
    if (m_channels & Diffuse) {
        colour.setDiffuse(m_diffuse[0], m_diffuse[1], m_diffuse[2]);
        if (!m_diffuseName.isEmpty()) {
            // A texture the factory does not know leaves name and pixmap as they were, and the
            // segment keeps its plain diffuse colour.
            if (QPixmap* pixmap = m_factory->getTexture(m_diffuseName)) {
                colour.setTextureName(m_diffuseName);
                colour.setTexturePixmap(pixmap);
                if (!colour.hasDiffuse)
                    colour.setDiffuse(1.0f, 1.0f, 1.0f);
            }
        }
        colour.addGeometryMask(int(m_mask), false);
    }
    if (m_channels & Transmission) {
        const float r = m_transmission[0];
        const float g = m_transmission[1];
        const float b = m_transmission[2];
        float value = r;
        // The channels are compared in steps of 1/255, so 0.500 and 0.501 (both 127) count as
        // equal and red is taken. For 0.2, 0.4 and 0.6 (51, 102 and 153) the mean of 0.4 is used.
        if (int(r * 255) != int(g * 255) || int(r * 255) != int(b * 255)) {
            qDebug("*** Warning: different transmission values for each channel read: "
                   "(r=%.2f|g=%.2f|b=%.2f) -> take mid value!",
                double(r), double(g), double(b));
            value = (r + g + b) / 3.0f;
        }
        colour.setTransmission(value);
        colour.addGeometryMask(int(m_mask), false);
    }
    if (m_channels & Specular) {
        colour.setSpecular(m_specular[0], m_specular[1], m_specular[2]);
        colour.addGeometryMask(int(m_mask), false);
    }
    if (m_channels & Gloss) {
        colour.setGloss(m_gloss);
        colour.addGeometryMask(int(m_mask), false);
    }
    return TK_Normal;
}

// Images within the stream are just logged. The pixmaps that colours use come from the section's
// texture resources.
TK_Status myW3DImageHandler::Execute(BStreamFileToolkit&)
{
    qDebug("%s W3D_Image=[%s] found", qUtf8Printable(m_factory->segmentIndent()),
        qUtf8Printable(m_name));
    return TK_Normal;
}

TK_Status myTagHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    // The number is counted here and not read from the stream: the tag's place in the stream is
    // the node it stands for. A tag opcode left uncounted would shift all later geometry to wrong
    // objects, which is also why readW3DStream resets the counters for each stream.
    const int tag = ++m_factory->counters.tag;
    segment->tag = tag;
    qDebug("%s  Tag=%d", qUtf8Printable(m_factory->segmentIndent()), tag);
    // Stays without a match when no object was registered for this node; the geometry handlers
    // then fall back to the unreferenced container.
    segment->object = m_factory->getObjectByNode(tag);
    m_factory->progressStatus(
        QCoreApplication::translate("DataDWF", "Processing Segment #%1 ...").arg(tag));
    return TK_Normal;
}

// Makes a surface of a decoded shell and adds it to the current segment. Apart from a missing
// segment no problem ends the reading: empty, undecoded and failed shells all return TK_Normal, so
// the rest of the stream is still imported.
TK_Status ShellHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    // Leaves before the counter, so the shell numbers in messages do not include empty shells.
    if (m_encoding == Empty)
        return TK_Normal;
    const int shell = ++m_factory->counters.shells;
    if (!IsDecoded()) {
        // Summed up so that readW3DStream can report the total at the end, beside this message for
        // the single shell.
        ++m_factory->counters.unreadShells;
        m_factory->progressError(tr("Shell %1 (tag %2) is not read: it is written in the %3 "
                                    "encoding, which this reader does not decode.")
                                     .arg(shell)
                                     .arg(m_factory->currentSegmentTag())
                                     .arg(EncodingText()));
        return TK_Normal;
    }
    const QByteArray indent = m_factory->segmentIndent().toUtf8();
    qDebug("%s  Shell (%d) found", indent.constData(), shell);
    // The triangle figure supposes four entries of the faces array to a triangle, so 12 entries
    // are shown as 3. It is used in this log line alone.
    qDebug("%s  => points: %d, length of faces array:  %d (means %d triangles)", indent.constData(),
        m_points.size() / 3, m_faces.size(), m_faces.size() / 4);
    const float* params = HasVertexAttributes() ? m_parameters.constData() : nullptr;
    // The first three values become the colour of the whole segment, not of this shell alone, so
    // they also stand for later geometry in it until another colour is set.
    if (!m_colors.isEmpty())
        segment->colorData.setColorRGB(m_colors.at(0), m_colors.at(1), m_colors.at(2));
    // Geometry of an included segment belongs to no object of its own, so the container stays null
    // and the surface is reached through the segment. Looking up a tag here would put the
    // library's geometry among the unreferenced objects.
    domainGeometry3D::GeometricContainer* container = nullptr;
    if (!m_factory->isInIncludeLibrary())
        container = tagContainer(m_factory,
            "*** WARNING *** ShellHandler::Execute(), no match of TK_TAG %d to any Object! -> "
            "added to unreferenced objects");
    domainGeometry3D::Surface* surface = m_factory->createShell(container, m_points.constData(),
        m_points.size() / 3, m_faces.constData(), m_faces.size(), params, m_parameterWidth);
    if (surface) {
        m_factory->countSurface(surface, Factory::SurfaceKind::Shell);
        segment->addElement(surface);
    } else {
        qDebug("*** ERROR *** ShellHandler::Execute(), Surface could not be created!");
    }
    return TK_Normal;
}

TK_Status CylinderHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    // Counted before the surface is made, so this counter may be higher than the number of
    // cylinders created. countSurface is called just for those that succeed.
    ++m_factory->counters.cylinders;
    domainGeometry3D::GeometricContainer* container = nullptr;
    if (!m_factory->isInIncludeLibrary())
        container = tagContainer(m_factory,
            "*** ERROR *** CylinderHandler::Execute(), no match of TK_TAG %d to any Object!");
    domainGeometry3D::Surface* surface
        = m_factory->createCylinder(container, m_axis, m_radius, m_caps);
    if (surface) {
        m_factory->countSurface(surface, Factory::SurfaceKind::Cylinder);
        segment->addElement(surface);
    } else {
        qDebug("*** ERROR *** CylinderHandler::Execute(), Surface could not be created!");
    }
    return TK_Normal;
}

// Takes the same path as a cylinder: find the container unless inside the include library, create
// the surface, then count it and add it to the segment. A failure is logged and the reading goes
// on.
TK_Status SphereHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    ++m_factory->counters.spheres;
    domainGeometry3D::GeometricContainer* container = nullptr;
    if (!m_factory->isInIncludeLibrary())
        container = tagContainer(m_factory,
            "*** ERROR *** SphereHandler::Execute(), no match of TK_TAG %d to any Object!");
    domainGeometry3D::Surface* surface
        = m_factory->createSphere(container, m_center, m_radius, m_axis, m_ortho);
    if (surface) {
        m_factory->countSurface(surface, Factory::SurfaceKind::Sphere);
        segment->addElement(surface);
    } else {
        qDebug("*** ERROR *** SphereHandler::Execute(), Surface could not be created!");
    }
    return TK_Normal;
}

TK_Status myCircleHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    if (skipsLines(m_factory, *segment))
        return TK_Normal;
    if (!m_hasCenter) {
        qDebug("myCircleHandler: circle without centre skipped!");
        return TK_Normal;
    }
    // Start and middle point, seen from the centre, serve as the two axes. With the centre at the
    // origin, start (1,0,0) and middle (0,1,0), t = 0 gives the start and a quarter turn gives the
    // middle. The step is a twentieth of a turn.
    const geometry3D::Point o = point(m_center);
    segment->addPolyline(closedCurve(o, point(m_start) - o, point(m_middle) - o, 0.31415927f));
    return TK_Normal;
}

TK_Status myCircArcHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    if (skipsLines(m_factory, *segment))
        return TK_Normal;
    const geometry3D::Point s = point(m_start);
    const geometry3D::Point m = point(m_middle);
    const geometry3D::Point e = point(m_end);
    // With equal ends the chord e - s has no direction, and the plane of the arc could not be
    // found from it below.
    if (geometry3D::distance(s, e) < 0.000001) {
        qDebug("myCircArcHandler: equal start and endpoint!");
        return TK_Normal;
    }
    // Without a centre there is no radius to work with, so the arc is replaced by the straight
    // line between its ends.
    if (!m_hasCenter) {
        segment->addLine(s, e);
        return TK_Normal;
    }
    // The arc runs from the start through the middle point to the end: its sweep is the
    // angle of the end about the centre, counted in the turning sense that the middle point
    // gives (so arcs of more than half a turn keep their length).
    const geometry3D::Point o = point(m_center);
    const geometry3D::Point x = s - o;
    const double radius = x.length();
    // The normal is chosen so that start, middle and end turn counterclockwise about it. ux points
    // to the start and uy a quarter turn ahead in the direction of travel, which puts the start at
    // angle 0. Swapping the factors of either cross product would draw the other part of the
    // circle.
    const geometry3D::Point normal = (m - s).cross(e - s).normalized();
    const geometry3D::Point ux = x.normalized();
    const geometry3D::Point uy = normal.cross(ux).normalized();
    const auto angleOf = [&](const geometry3D::Point& p) {
        const double angle = std::atan2((p - o).dot(uy), (p - o).dot(ux));
        return angle < 0.0 ? angle + 2.0 * M_PI : angle;
    };
    // With the centre at the origin, start (1,0,0), middle (-1,0,0) and end (0,1,0), the normal is
    // -z and uy is (0,-1,0). The end's atan2 is then -90 degrees, which becomes 270: the long way
    // round through the middle point.
    const double sweep = angleOf(e);
    // Divides the sweep into equal parts of at most about 18 degrees. A sweep of 1.0 gives
    // trunc(3.18 + 1) = 4 parts of 0.25; one shorter than the limit is a single step.
    const double step = sweep < 0.31415927 ? sweep : sweep / std::trunc(sweep / 0.31415927 + 1);
    // Written as a negation so that a NaN from degenerate points is caught as well. It must come
    // before the division by step.
    if (!(step > 0.0)) {
        qDebug("myCircArcHandler; Calculation Error!");
        return TK_Normal;
    }
    // Counted steps, so that the last point is the end.
    const int steps = int(std::lround(sweep / step));
    QVector<geometry3D::Point> points;
    // Gives steps + 1 points, both ends included. Multiplying by k instead of adding up keeps
    // rounding errors from growing along the arc.
    for (int k = 0; k <= steps; ++k) {
        const double t = k * step;
        points.append(o + ux * (radius * std::cos(t)) + uy * (radius * std::sin(t)));
    }
    segment->addPolyline(points);
    return TK_Normal;
}

// Chords are just logged; no geometry is added for them, even with 2D import on.
TK_Status myCircChordHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    if (skipsLines(m_factory, *segment))
        return TK_Normal;
    qDebug("TKE_Circular_Chord: start=(%.3f|%.3f|%.3f) middle=(%.3f|%.3f|%.3f) "
           "end=(%.3f|%.3f|%.3f)",
        double(m_start[0]), double(m_start[1]), double(m_start[2]), double(m_middle[0]),
        double(m_middle[1]), double(m_middle[2]), double(m_end[0]), double(m_end[1]),
        double(m_end[2]));
    return TK_Normal;
}

TK_Status myLineHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    if (!skipsLines(m_factory, *segment))
        segment->addLine(point(m_points), point(m_points + 3));
    return TK_Normal;
}

TK_Status myPolylineHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    if (skipsLines(m_factory, *segment))
        return TK_Normal;
    QVector<geometry3D::Point> points;
    // Three values make a point, and a remainder that does not fill one is left out: seven values
    // give two points.
    for (int i = 0; i + 2 < m_points.size(); i += 3)
        points.append(point(m_points.constData() + i));
    segment->addPolyline(points);
    return TK_Normal;
}

TK_Status myEllipseHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    if (skipsLines(m_factory, *segment))
        return TK_Normal;
    // Major and minor are points on the curve and not vectors, so the centre is subtracted to get
    // the half axes.
    const geometry3D::Point o = point(m_center);
    segment->addPolyline(closedCurve(o, point(m_major) - o, point(m_minor) - o, 0.2617994f));
    return TK_Normal;
}

TK_Status myEllipticalArcHandler::Execute(BStreamFileToolkit& tk)
{
    W3DSegment* segment = segmentOrRefuse(tk, Opcode());
    if (!segment)
        return TK_Error;
    if (skipsLines(m_factory, *segment))
        return TK_Normal;
    const geometry3D::Point o = point(m_center);
    const geometry3D::Point a = point(m_major) - o;
    const geometry3D::Point b = point(m_minor) - o;
    // The limits are fractions of a full turn: 0.25 becomes a quarter turn, about 1.5708.
    const float start = float(double(m_limits[0]) * 2.0 * M_PI);
    float end = float(double(m_limits[1]) * 2.0 * M_PI);
    // An arc that passes the zero angle has its end moved on by one turn. Limits of 0.75 and 0.25
    // then run from 4.712 to 7.854, half a turn, instead of giving a negative sweep.
    if (start > end)
        end += 6.2831855f;
    const float sweep = end - start;
    const float step = sweep < 0.2617994f ? sweep : sweep / std::trunc(sweep / 0.2617994f + 1.0f);
    // Equal limits give no step: nothing is added.
    if (!(step > 0.0f)) {
        qDebug("myEllipticalArcHandler: equal limits, nothing added!");
        return TK_Normal;
    }
    QVector<geometry3D::Point> points;
    // The small allowance keeps the end point in when the added-up float steps come out slightly
    // above the end.
    for (float t = start; t <= end + 0.00001f; t += step)
        points.append(o + a * std::cos(double(t)) + b * std::sin(double(t)));
    segment->addPolyline(points);
    return TK_Normal;
}

// Connects each opcode to a new handler object. No pointer is kept here, so the handlers are left
// to the toolkit, and the factory has to outlive the parsing because most of them hold it.
void registerHandlers(BStreamFileToolkit& toolkit, Factory* factory)
{
    toolkit.SetOpcodeHandler(TKE_File_Info, new myFileInfoHandler);
    toolkit.SetOpcodeHandler(TKE_Comment, new myCommentHandler);
    toolkit.SetOpcodeHandler(TKE_Open_Segment, new OpenSegmentHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Close_Segment, new CloseSegmentHandler(factory));
    toolkit.SetOpcodeHandler(
        TKE_Include_Segment, new IncludeSegmentHandler(factory, TKE_Include_Segment));
    toolkit.SetOpcodeHandler(TKE_Style_Segment, new myStyleSegmentHandler);
    toolkit.SetOpcodeHandler(
        TKE_Modelling_Matrix, new ModellingMatrixHandler(factory, TKE_Modelling_Matrix));
    toolkit.SetOpcodeHandler(
        TKE_Texture_Matrix, new myTextureMatrixHandler(factory, TKE_Texture_Matrix));
    toolkit.SetOpcodeHandler(TKE_Texture, new myTextureHandler(factory));
    toolkit.SetOpcodeHandler(TKE_User_Options, new UserOptionsHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Rendering_Options, new myRenderingOptionsHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Color_RGB, new ColorRGBHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Color, new ColorHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Image, new myW3DImageHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Shell, new ShellHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Tag, new myTagHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Cylinder, new CylinderHandler(factory));
    toolkit.SetOpcodeHandler(TKE_Sphere, new SphereHandler(factory));
    // Whether lines and curves are read is decided here, once for each stream. Handlers needed for
    // 3D geometry have to be registered above this return.
    if (!factory->options.import2DGeometry)
        return;
    toolkit.SetOpcodeHandler(TKE_Circle, new myCircleHandler(factory, TKE_Circle));
    toolkit.SetOpcodeHandler(TKE_Circular_Arc, new myCircArcHandler(factory, TKE_Circular_Arc));
    toolkit.SetOpcodeHandler(TKE_Line, new myLineHandler(factory));
    // Polygons share the polyline handler, so their points are added to the segment as a polyline.
    toolkit.SetOpcodeHandler(TKE_Polygon, new myPolylineHandler(factory, TKE_Polyline));
    toolkit.SetOpcodeHandler(TKE_Polyline, new myPolylineHandler(factory, TKE_Polyline));
    toolkit.SetOpcodeHandler(TKE_Ellipse, new myEllipseHandler(factory, TKE_Ellipse));
    toolkit.SetOpcodeHandler(
        TKE_Elliptical_Arc, new myEllipticalArcHandler(factory, TKE_Elliptical_Arc));
    toolkit.SetOpcodeHandler(
        TKE_Circular_Chord, new myCircChordHandler(factory, TKE_Circular_Chord));
}

// Returns false when nothing could be read. True covers a whole stream, a cancelled one, and one
// that broke off after its version was known; m_streamState tells the last case apart as Partial.
bool DataDWF::readW3DStream(DWFToolkit::DWFSection* section)
{
    // Reset before the first check, so that a section refused below does not leave the counts,
    // elements or includes of the stream before it. The tag counter in particular has to start
    // anew for each stream.
    m_streamState = StreamState::Whole;
    m_factory->counters = Factory::StreamCounters();
    m_factory->clearStreamElements();
    m_factory->clearIncludes();
    if (!section) {
        qDebug("Malformed or unexpected 3D DWF, cannot continue without an eModel section");
        progressMessage(tr("ERROR: Malformed or unexpected 3D DWF, cannot continue without an "
                           "eModel section!"));
        return false;
    }
    if (!dynamic_cast<DWFToolkit::DWFEModelSection*>(section)) {
        qDebug("Type mismatch - section is not an eModel section!");
        progressMessage(tr("ERROR: Type mismatch - section is not an eModel section!"));
        return false;
    }
    const QList<const DWFToolkit::DWFResource*> resources
        = section->findResourcesByRole(QStringLiteral("3d streaming graphics"));
    if (resources.isEmpty()) {
        qDebug("Illegal EModel section - no graphics");
        progressError(tr("ERROR: The section [%1] names no 3D streaming graphics resource: its "
                         "geometry is not read.")
                          .arg(section->title()));
        return false;
    }
    // Just the first graphics resource is read, even if the section names several.
    const DWFToolkit::DWFResource* resource = resources.first();
    if (!dynamic_cast<const DWFToolkit::DWFGraphicResource*>(resource)) {
        qDebug("Type mismatch - not a W3D resource");
        progressError(tr("ERROR: The 3D streaming graphics resource [%1] of the section [%2] is "
                         "not described as a graphics resource: its geometry is not read.")
                          .arg(resource->href(), section->title()));
        return false;
    }
    std::unique_ptr<DWFCore::DWFInputStream> stream = resource->getInputStream();
    const qint64 size = resource->size();
    // A size of zero is ruled out here, since the progress value below divides by it.
    if (!stream || size == 0) {
        progressMessage(tr("No data in W3D Stream!"));
        return false;
    }
    BStreamFileToolkit toolkit;
    registerHandlers(toolkit, m_factory);
    // The nothrow form gives null instead of std::bad_alloc, so that a lack of memory can be
    // reported as the toolkit's own exception type.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[blockSize]);
    if (!buffer)
        throw DWFCore::DWFMemoryException(QStringLiteral("No memory for data buffer"),
            QStringLiteral("datamodelDWF::DataDWF::readW3DStream"));
    toolkit.OpenStream();
    TK_Status status = TK_Normal;
    bool versionNamed = false;
    while (stream && stream->available() > 0) {
        const int count = int(stream->read(buffer.get(), blockSize));
        m_streamBytes += count;
        progressValue(double(m_streamBytes) / double(size));
        if (progressCanceled())
            return true;
        status = toolkit.ParseBuffer(buffer.get(), count);
        if (const char* name = statusName(status))
            qDebug("TK_Status = %s", name);
        // The flag keeps the message to one for the whole stream, as the check is made again after
        // each block. A newer version is no reason to stop.
        if (!versionNamed && toolkit.IsNewerThanSupported()) {
            versionNamed = true;
            progressMessage(tr("The W3D stream is of version %1, newer than the version %2 this "
                               "reader was made for: it is read with the opcodes the reader knows.")
                                .arg(toolkit.Version() / 100.0, 0, 'f', 2)
                                .arg(BStreamFileToolkit::SupportedVersion / 100.0, 0, 'f', 2));
        }
        if (status == TK_Error) {
            qDebug("Error occured parsing buffer -> Break");
            // Dropping the stream ends the loop, whose condition tests the pointer first. The
            // status stays TK_Error for the checks below.
            stream.reset();
        }
    }
    // Closing can itself report an error, which then counts as a stream that broke off. After a
    // parse error it is not called, so the first error text and position stay for the message.
    if (status != TK_Error)
        status = toolkit.CloseStream();
    // A reference and not a copy: what closeSegment still changes below shows up in the figures of
    // the final message.
    const Factory::StreamCounters& read = m_factory->counters;
    if (read.unreadShells > 0)
        progressError(tr("%1 shells were not read: they are written in encodings this reader "
                         "does not decode.")
                          .arg(read.unreadShells));
    for (const auto& passed : toolkit.PassedOverGeometry())
        progressMessage(
            tr("%1 %2 of the W3D stream are not imported.").arg(passed.second).arg(passed.first));
    if (status != TK_Error)
        return true;
    // What was read before the stop stays: the segments still open are finished as their
    // closing would have finished them.
    while (m_factory->segmentDepth() > 0)
        m_factory->closeSegment();
    // A known version means the stream's beginning was understood, so its content is worth
    // keeping. Without one the state is Unread and the method returns false.
    m_streamState = toolkit.Version() > 0 ? StreamState::Partial : StreamState::Unread;
    const qint64 stop = toolkit.Offset();
    QString leftOut;
    // The opcode is named when the toolkit knows which one stopped it; otherwise just the position
    // can be given.
    if (!toolkit.StoppingOpcode().isEmpty())
        leftOut = tr("left out: opcode %1 at byte %2 and everything after it")
                      .arg(toolkit.StoppingOpcode())
                      .arg(stop);
    else
        leftOut = tr("left out: what the stream holds from byte %1 on").arg(stop);
    if (toolkit.IsNewerThanSupported())
        leftOut += tr(" (the stream's version %1 is newer than %2)")
                       .arg(toolkit.Version() / 100.0, 0, 'f', 2)
                       .arg(BStreamFileToolkit::SupportedVersion / 100.0, 0, 'f', 2);
    progressError(tr("ERROR: The W3D stream could not be read whole (%1, at byte %2; the "
                     "resource holds %3 bytes). Kept what was read before: %4 records, %5 "
                     "segments, %6 shells, %7 cylinders, %8 spheres; %9.")
                      .arg(toolkit.ErrorText())
                      .arg(stop)
                      .arg(size)
                      .arg(toolkit.RecordCount())
                      .arg(read.segments)
                      .arg(read.shellSurfaces)
                      .arg(read.cylinderSurfaces)
                      .arg(read.sphereSurfaces)
                      .arg(leftOut));
    return m_streamState == StreamState::Partial;
}

} // namespace datamodelDWF
