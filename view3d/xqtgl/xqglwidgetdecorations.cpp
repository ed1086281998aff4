/*
 * Draws what surrounds the model, in two ways. The axes, bounding box and grid are world-space
 * line batches, recorded into m_renderCommands through m_renderBackend between beginLines and
 * endBatch, and they are skipped when there is no backend. The tripod, the labels, the location
 * box and the backdrop are painted in view pixels with QPainter, either on a painter opened here
 * or on one the caller passes in. Qt allows one active painter per widget, so methods that open
 * their own must not run while another paints the view. Grid extents come from getBoundingBox,
 * read anew on each call.
 */
#include "xqglwidget.h"

#include "xqgldrawing.h"

#include <xqtglData/renderbackend.h>
#include <xqtglData/strokefont.h>
#include <xqtglData/xqgllocation.h>

#include <basic/color.h>
#include <basicGui/fonts.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace xqtgl {

namespace {

// Large pixmaps are copied in tiles of at most this size a side.
constexpr int backdropTileSize = 1000;

// Decorations are line batches in world coordinates; their vertices carry no normal and no
// texture coordinates.
const Vec3f noNormal {0.0f, 0.0f, 0.0f};
const Vec2f noTexCoord {0.0f, 0.0f};

constexpr float axisWidth = 3.0f;
const Vec3f axisLabelScale {0.1f, -0.1f, 0.1f};

constexpr float boxWidth = 2.0f;
const basic::Color4 boxColour(0.8f, 0.8f, 0.8f, 1.0f);

// A scene wider than this in x or y gets no grid.
constexpr double maxGridExtent = 1e10;
constexpr double minGridMargin = 2.0;
constexpr double maxGridMargin = 500.0;
// One family of grid lines (those of one direction) never holds more lines than this: a
// spacing that would give more is made ten times coarser until it fits, so that the grid of a
// far-flung scene cannot fill the frame's vertex arrays.
constexpr double maxGridLinesPerFamily = 1000.0;
// The fine grid is drawn while the eye is lower than this many fine spacings.
constexpr double fineGridEyeHeight = 250.0;
constexpr float gridAxisWidth = 2.0f;
const basic::Color4 gridXAxisColour(0.8f, 1.0f, 0.8f, 1.0f);
const basic::Color4 gridYAxisColour(0.8f, 0.8f, 1.0f, 1.0f);
const basic::Color4 fineGridColour(0.9f, 0.9f, 0.9f, 1.0f);
constexpr float fineGridWidth = 1.0f;
// The bold lines have two looks: darker and wider (0.7, width 1.5) when they must stand out from
// the fine lines, lighter and thinner (0.8, width 1.0) when they are drawn alone.
const basic::Color4 boldGridColour(0.7f, 0.7f, 0.7f, 1.0f);
constexpr float boldGridWidth = 1.5f;
const basic::Color4 boldGridOnlyColour(0.8f, 0.8f, 0.8f, 1.0f);
constexpr float boldGridOnlyWidth = 1.0f;

// The tripod stands this far from the view's lower-left corner.
constexpr int tripodInset = 100;
// In an orthographic view the tripod's longest axis is this many pixels long.
constexpr double tripodPixels = 100.0;
constexpr double tripodPerspectiveLength = 5.0;
constexpr double tripodPerspectiveDistance = 50.0;
constexpr double tripodMinOrthoLength = 0.1;
constexpr int tripodAxisWidth = 5;
constexpr int tripodLabelSize = 20;

const QColor clippingLabelColour(QStringLiteral("#a0be3c"));
const QColor frameRateLabelColour(0, 0, 0, 100);

constexpr int locationLabelOffset = 8;
constexpr int locationLabelPadding = 3;
constexpr int locationLabelPointSize = 8;
constexpr int gpsDecimals = 10;

Vec3f floatsOf(double x, double y, double z)
{
    return {float(x), float(y), float(z)};
}

// Adds the two vertices of one line and nothing else; the caller must have a line batch open.
void addSegment(RenderBackend& backend, RenderCommands& commands, const Vec3f& a, const Vec3f& b)
{
    backend.addVertex(commands, a, noTexCoord, noNormal);
    backend.addVertex(commands, b, noTexCoord, noNormal);
}

// The area the grid covers: the scene box widened by a margin of half its smaller horizontal
// extent, kept between 2 and 500.
struct GridArea
{
    double minX;
    double maxX;
    double minY;
    double maxY;
};

// False when the box gets no grid: not valid, too wide, or of no finite extent.
bool gridAreaOf(const geometry3D::BoundingBox& box, GridArea* area)
{
    if (!box.isValid())
        return false;
    const double width = box.maxX - box.minX;
    const double depth = box.maxY - box.minY;
    // Written as a negated "fits" test because a comparison with NaN is false: a NaN extent, as
    // from infinity minus infinity, is rejected here together with a too large one.
    if (!(width <= maxGridExtent && depth <= maxGridExtent))
        return false;
    // A box of 10 by 6 gets a margin of 3. One of 1 by 1 would get 0.5 and is raised to 2; one of
    // 4000 by 3000 would get 1500 and is cut to 500.
    const double margin = std::clamp(std::min(width, depth) * 0.5, minGridMargin, maxGridMargin);
    *area = {box.minX - margin, box.maxX + margin, box.minY - margin, box.maxY + margin};
    return true;
}

// The indices i of the multiples i × spacing within [lower, upper], bounds included, as the
// first index and the number of lines (doubles: far from the origin the indices exceed int).
struct GridLines
{
    double first;
    double count;
};

// Rounds both bounds to the nearest multiple, then steps inward if that multiple lies outside. For
// 12 to 23 at spacing 5, 2.4 rounds to 2, but 10 is below 12, so first is 3; 4.6 rounds to 5, but
// 25 is above 23, so last is 4. That gives two lines, at 15 and 20.
GridLines gridLinesWithin(double lower, double upper, double spacing)
{
    // std::round takes halves away from zero.
    double first = std::round(lower / spacing);
    if (first * spacing < lower)
        first += 1.0;
    double last = std::round(upper / spacing);
    if (last * spacing > upper)
        last -= 1.0;
    // With no multiple inside, last ends up one below first and the count is 0: for 11 to 14 at
    // spacing 5, first is 3 and last is 2.
    return {first, std::max(0.0, last - first + 1.0)};
}

bool fitsOneFamily(const GridLines& lines)
{
    return lines.count <= maxGridLinesPerFamily;
}

} // namespace

// Each axis takes two batches in its own colour, one for the unit-long shaft and one for the
// stroke letter just beyond its end at 1.1.
void xQGLWidget::drawOrigin()
{
    if (!m_renderBackend)
        return;
    struct Axis
    {
        basic::Color4 colour;
        Vec3f end;
        const char* label;
        Vec3f labelPosition;
        Vec3f labelAngles;
    };
    const float quarterTurn = float(M_PI / 2.0);
    // Z is red, X green and Y blue, the same pairing that drawOverlayOrigin uses; a change of
    // colours has to be made in both places. The rows name their axis themselves, so their order
    // carries no meaning.
    const Axis axes[] = {
        {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, "Z", {-0.05f, 0.05f, 1.1f},
            {0.0f, 0.0f, 0.0f}},
        {{0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, "X", {1.1f, -0.05f, -0.05f},
            {quarterTurn, 0.0f, -quarterTurn}},
        {{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, "Y", {-0.05f, 1.1f, -0.05f},
            {quarterTurn, 0.0f, 0.0f}},
    };
    RenderBackend& backend = *m_renderBackend;
    RenderCommands& commands = *m_renderCommands;
    for (const Axis& axis : axes) {
        backend.beginLines(commands, axis.colour, axisWidth);
        addSegment(backend, commands, {0.0f, 0.0f, 0.0f}, axis.end);
        backend.endBatch(commands);
        backend.beginLines(commands, axis.colour, axisWidth);
        drawStrokeText(commands, axis.label, axis.labelPosition, axis.labelAngles, axisLabelScale);
        backend.endBatch(commands);
    }
}

void xQGLWidget::drawBoundingBox()
{
    if (!m_renderBackend)
        return;
    const geometry3D::BoundingBox box = getBoundingBox();
    // Each bit of i picks the maximum on its axis, a clear bit the minimum: corner 5 is 1 + 4,
    // thus maxX, minY, maxZ. The two ends of an edge differ in exactly one bit.
    const auto corner = [&](int i) {
        return floatsOf(
            i & 1 ? box.maxX : box.minX, i & 2 ? box.maxY : box.minY, i & 4 ? box.maxZ : box.minZ);
    };
    // Corners by bits x = 1, y = 2, z = 4: the bottom face, the top face, the vertical edges.
    const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4},
        {0, 4}, {1, 5}, {3, 7}, {2, 6}};
    RenderBackend& backend = *m_renderBackend;
    RenderCommands& commands = *m_renderCommands;
    backend.beginLines(commands, boxColour, boxWidth);
    for (const auto& edge : edges)
        addSegment(backend, commands, corner(edge[0]), corner(edge[1]));
    backend.endBatch(commands);
}

// Draws the axis lines first and then the grid lines, all in the plane z = 0. Each change of
// colour or width needs a batch of its own, so drawGridLines is called between a beginLines and
// its endBatch.
void xQGLWidget::drawGrid()
{
    if (!m_renderBackend)
        return;
    GridArea area;
    if (!gridAreaOf(getBoundingBox(), &area))
        return;
    RenderBackend& backend = *m_renderBackend;
    RenderCommands& commands = *m_renderCommands;
    // The line along x lies at y = 0 and is drawn only if the grid area reaches that far; a scene
    // between y = 100 and y = 200 has its area start at 50 at the lowest and gets none. The line
    // along y is tested the same way against x.
    if (area.minY <= 0.0 && 0.0 <= area.maxY) {
        backend.beginLines(commands, gridXAxisColour, gridAxisWidth);
        addSegment(backend, commands, floatsOf(area.minX, 0.0, 0.0), floatsOf(area.maxX, 0.0, 0.0));
        backend.endBatch(commands);
    }
    if (area.minX <= 0.0 && 0.0 <= area.maxX) {
        backend.beginLines(commands, gridYAxisColour, gridAxisWidth);
        addSegment(backend, commands, floatsOf(0.0, area.minY, 0.0), floatsOf(0.0, area.maxY, 0.0));
        backend.endBatch(commands);
    }
    const double fine = m_options.gridDistanceFine();
    const double bold = m_options.gridDistanceBold();
    // With a fine spacing of 1 the fine grid shows while the eye is below z = 250. The height is
    // compared with its sign, so an eye under the plane counts as near however deep it is.
    if (m_camera.getEye().z < fine * fineGridEyeHeight) {
        backend.beginLines(commands, fineGridColour, fineGridWidth);
        drawGridLines(fine);
        backend.endBatch(commands);
        backend.beginLines(commands, boldGridColour, boldGridWidth);
        drawGridLines(bold);
        backend.endBatch(commands);
    } else {
        backend.beginLines(commands, boldGridOnlyColour, boldGridOnlyWidth);
        drawGridLines(bold);
        backend.endBatch(commands);
    }
}

// Only adds vertices, so the caller must have begun a line batch and must end it. When there is
// nothing to draw, the batch simply stays empty.
void xQGLWidget::drawGridLines(double spacing)
{
    GridArea area;
    // A spacing of zero must not reach the loop below, since ten times zero is still zero and the
    // lines might never fit. The negated comparison turns away NaN as well.
    if (!m_renderBackend || !gridAreaOf(getBoundingBox(), &area) || !(spacing > 0.0)
        || !std::isfinite(spacing))
        return;
    GridLines rows = gridLinesWithin(area.minY, area.maxY, spacing);
    GridLines columns = gridLinesWithin(area.minX, area.maxX, spacing);
    // Both families are coarsened together so that the cells stay square, even when only one has
    // too many lines. Over 0 to 5000 a spacing of 1 gives 5001 lines, so it becomes 10, which
    // gives 501 and fits. The caller's spacing is not changed.
    while (!fitsOneFamily(rows) || !fitsOneFamily(columns)) {
        spacing *= 10.0;
        rows = gridLinesWithin(area.minY, area.maxY, spacing);
        columns = gridLinesWithin(area.minX, area.maxX, spacing);
    }
    RenderBackend& backend = *m_renderBackend;
    RenderCommands& commands = *m_renderCommands;
    // The conversion to int cannot overflow, as the loop above has brought the count down to 1000
    // or fewer.
    for (int i = 0; i < int(rows.count); ++i) {
        // Each position is computed from its index instead of by adding the spacing repeatedly,
        // which would pile up rounding errors. The sum stays in double because first may exceed
        // the range of int.
        const double y = (rows.first + i) * spacing;
        addSegment(backend, commands, floatsOf(area.minX, y, 0.0), floatsOf(area.maxX, y, 0.0));
    }
    for (int j = 0; j < int(columns.count); ++j) {
        const double x = (columns.first + j) * spacing;
        addSegment(backend, commands, floatsOf(x, area.minY, 0.0), floatsOf(x, area.maxY, 0.0));
    }
}

// Shows the directions of the world axes at a fixed place in the view. The axis ends are projected
// around a reference point in the world, only their pixel offsets from that point are kept, and
// these are drawn from the anchor.
void xQGLWidget::drawOverlayOrigin()
{
    QPainter painter;
    if (!painter.begin(this))
        return;
    const bool orthographic = m_camera.getProjection() == 1;
    // In an orthographic view the world length follows the visible height, so the projected
    // offsets stay many pixels long at any zoom and suffer little from rounding to whole pixels.
    // The lower limit keeps the length above zero.
    const double length = orthographic ? std::max(m_camera.getOrthoHeight(), tripodMinOrthoLength)
                                       : tripodPerspectiveLength;
    const QPoint anchor(tripodInset, height() - tripodInset);
    geometry3D::Point reference = m_camera.getPointOfInterest();
    if (!orthographic) {
        const geometry3D::Point direction = m_camera.getDirection();
        // In perspective the reference lies 50 units straight ahead of the eye, so the tripod's
        // size does not depend on how far away the point of interest is.
        reference = m_camera.getEye() + direction / direction.length() * tripodPerspectiveDistance;
    }
    const QPoint origin = worldToScreen(reference);
    const auto projected = [&](double dx, double dy, double dz) {
        return QPointF(worldToScreen(reference + geometry3D::Point(dx, dy, dz)) - origin);
    };
    const double half = length * 0.5;
    // Entries 0 to 2 are the ends of the X, Y and Z axes. Entries 3 to 6 are the corners of a
    // horizontal square centred on the origin, listed in order around it so that the polygon does
    // not cross itself.
    QPointF vectors[7] = {projected(length, 0, 0), projected(0, length, 0), projected(0, 0, length),
        projected(half, half, 0), projected(-half, half, 0), projected(-half, -half, 0),
        projected(half, -half, 0)};
    if (orthographic) {
        double longest = 0.0;
        // Only the three axes are measured, but the square's corners are scaled by the same factor
        // and keep their proportion. If the longest axis is 400 pixels, everything is multiplied
        // by 0.25.
        for (int axis = 0; axis < 3; ++axis)
            longest = std::max(longest, std::hypot(vectors[axis].x(), vectors[axis].y()));
        // If all three axes fall on one pixel there is no length to divide by, and the vectors
        // stay as they are.
        if (longest > 0.0) {
            for (QPointF& vector : vectors)
                vector *= tripodPixels / longest;
        }
    }
    QPolygon square;
    for (int corner = 3; corner < 7; ++corner)
        square << anchor + vectors[corner].toPoint();

    painter.setPen(QPen(QColor(70, 70, 70, 255), 1));
    painter.setBrush(QBrush(QColor(100, 100, 100, 75), Qt::SolidPattern));
    painter.drawPolygon(square, Qt::OddEvenFill);
    const struct
    {
        QColor colour;
        QString label;
    } axes[3] = {{QColor(QStringLiteral("#0F0")), QStringLiteral("X")},
        {QColor(QStringLiteral("#00F")), QStringLiteral("Y")},
        {QColor(QStringLiteral("#F00")), QStringLiteral("Z")}};
    for (int axis = 0; axis < 3; ++axis) {
        const QPoint end = anchor + vectors[axis].toPoint();
        painter.setPen(QPen(axes[axis].colour, tripodAxisWidth));
        painter.drawLine(anchor, end);
        // The letter is centred in a box of 20 by 20 pixels that stands above and to the right of
        // the axis end.
        painter.drawText(
            QRect(end.x(), end.y() - tripodLabelSize, tripodLabelSize, tripodLabelSize),
            Qt::AlignCenter, axes[axis].label);
    }
    painter.end();
}

// The box starts 50 pixels above the lower edge and is 40 high, which leaves a gap of 10 below it.
void xQGLWidget::drawFrameRate(QPainter* painter, double framesPerSecond)
{
    drawLabelBox(painter, QRect(10, height() - 50, 120, 40), 10,
        QString::asprintf("%.1f f/sec", framesPerSecond), frameRateLabelColour,
        frameRateLabelColour);
}

void xQGLWidget::drawClippingLabel(QPainter* painter)
{
    drawLabelBox(painter, QRect(10, 10, 70, 22), 8, tr("Clipping"), clippingLabelColour,
        clippingLabelColour);
}

// Shared by the frame rate and clipping labels. Font, pen, brush and render hint are changed
// between save and restore, so the caller's painter comes back as it was.
void xQGLWidget::drawLabelBox(QPainter* painter, const QRect& rect, int pointSize,
    const QString& text, const QColor& top, const QColor& bottom)
{
    if (!painter)
        return;
    painter->save();
    QFont labelFont = font();
    labelFont.setBold(true);
    labelFont.setPointSize(pointSize);
    painter->setFont(labelFont);
    painter->setPen(QPen(Qt::white, 1));
    // Gradient points are in the painter's coordinates, not relative to the rectangle, so they are
    // taken from its top and height. Both x values are equal, which makes the colour run straight
    // down.
    QLinearGradient gradient(0, rect.top(), 0, rect.top() + rect.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter->setBrush(gradient);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawRect(rect);
    painter->drawText(rect, Qt::AlignCenter, text);
    painter->restore();
}

void xQGLWidget::paintLabels()
{
    const bool clipping = m_options.hasActiveClipPlane();
    // Returns before a painter is opened on the view when neither label is wanted.
    if (!m_options.showFramerate() && !clipping)
        return;
    QPainter painter;
    if (!painter.begin(this))
        return;
    if (m_options.showFramerate()) {
        const qint64 milliseconds = m_frameTimer.elapsed();
        // An elapsed time of 20 ms reads as 50.0 frames per second. Less than one millisecond
        // reads as 0 and is shown as 0.0, which avoids the division by zero.
        drawFrameRate(&painter, milliseconds > 0 ? 1000.0 / double(milliseconds) : 0.0);
    }
    if (clipping)
        drawClippingLabel(&painter);
    painter.end();
}

// Works in three passes: collect the lines to show, measure them to find the box, then draw the
// box and the lines over it. The painter's state is saved and restored around the drawing.
void xQGLWidget::paintLocationOverlay(
    QPainter* painter, const QPoint& pos, const geometry3D::Point& point, const QString& text)
{
    if (!painter)
        return;
    struct Line
    {
        QString text;
        QColor colour;
    };
    QVector<Line> lines;
    if (!text.isEmpty()) {
        // The split keeps empty parts, so a blank line within the text keeps its entry in the
        // list.
        for (const QString& part : text.split(QLatin1Char('\n')))
            lines.append({part, Qt::black});
    }
    const int decimals = m_options.decimalPlaces();
    if (m_options.modelXYZ())
        lines.append({drawPointLabel(point, decimals), Qt::blue});
    // Global and geographic coordinates need a location to convert with; without one their lines
    // are left out, whatever the options say.
    if (m_location && m_options.globalXYZ()) {
        lines.append(
            {drawPointLabel(m_location->modelToGlobal(point.x, point.y, point.z), decimals),
                Qt::darkGreen});
    }
    if (m_location && m_options.gpsXY()) {
        const basic::GeoLocation geographic = m_location->modelToGeographic(point.x, point.y);
        // The L in the placeholders formats the numbers by the locale. Ten decimals are used here
        // instead of the decimalPlaces option that the other coordinates follow.
        lines.append({QStringLiteral("Lat: %L1 / Lon: %L2")
                          .arg(geographic.latitude, 0, 'f', gpsDecimals)
                          .arg(geographic.longitude, 0, 'f', gpsDecimals),
            Qt::darkRed});
    }
    // Nothing to read: no empty box either.
    if (lines.isEmpty())
        return;

    painter->save();
    painter->setFont(QFont(basicGui::drawingFontFamily(), locationLabelPointSize));
    // A width of 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
    const QPen framePen(Qt::blue, 0);
    painter->setPen(framePen);
    painter->setRenderHint(QPainter::Antialiasing);
    // Each line stands on the one after it; the last line is at the bottom.
    const int count = lines.size();
    QVector<int> heights(count);
    QRect box;
    for (int i = 0; i < count; ++i) {
        QRect bounds = painter->boundingRect(QRect(0, 0, 100, 20), Qt::AlignLeft, lines[i].text);
        heights[i] = bounds.height();
        // Every line is measured at the origin and then lifted by the lines below it: three lines
        // of height 14 move up by 28, 14 and 0, and their union is 42 high.
        bounds.translate(0, -heights[i] * (count - 1 - i));
        box |= bounds;
    }
    // The box is placed 8 pixels right of and above the position before it is padded by 3 on each
    // side, so its visible frame starts 5 pixels away.
    box.moveBottomLeft(pos + QPoint(locationLabelOffset, -locationLabelOffset));
    box.adjust(
        -locationLabelPadding, -locationLabelPadding, locationLabelPadding, locationLabelPadding);
    painter->setBrush(QBrush(QColor(250, 250, 250, 255), Qt::SolidPattern));
    painter->drawRect(box);
    for (int i = 0; i < count; ++i) {
        QRect lineRect(0, 0, box.width(), heights[i]);
        // Uses the same stacking as the measuring pass, plus the padding at the bottom. The two
        // formulas must be changed together or the text will leave its box.
        lineRect.moveBottomLeft(
            box.bottomLeft() - QPoint(0, heights[i] * (count - 1 - i) + locationLabelPadding));
        painter->setPen(QPen(lines[i].colour, 0));
        painter->drawText(lineRect, Qt::AlignCenter, lines[i].text);
    }
    painter->restore();
}

// A null location is allowed and switches off the global and geographic lines of
// paintLocationOverlay.
void xQGLWidget::setLocation(xQGLLocation* location)
{
    m_location = location;
}

xQGLLocation* xQGLWidget::getLocation() const
{
    return m_location;
}

// Paints the pixmap from the view's upper-left corner, over what is there. Returns false only when
// no painter can be opened on the view; a null pixmap paints nothing and still returns true.
bool xQGLWidget::drawBackdrop(const QPixmap& pixmap)
{
    QPainter painter;
    if (!painter.begin(this))
        return false;
    const int width = pixmap.width();
    const int height = pixmap.height();
    // The bound is inclusive so that a remainder gets its tile: a width of 2500 gives columns of
    // 1000, 1000 and 500.
    for (int column = 0; column <= width / backdropTileSize; ++column) {
        for (int row = 0; row <= height / backdropTileSize; ++row) {
            const int left = column * backdropTileSize;
            const int top = row * backdropTileSize;
            // A QRect built from two points includes both of them, hence the - 1 on the right and
            // bottom.
            const QRect tile(QPoint(left, top),
                QPoint(std::min(width, left + backdropTileSize) - 1,
                    std::min(height, top + backdropTileSize) - 1));
            // A width of exactly 2000 still yields a third column; it would run from 2000 to 1999,
            // which is empty, and is skipped here.
            if (tile.isEmpty())
                continue;
            // A frame read back on a scaled screen covers the view at its pixel ratio.
            const qreal ratio = pixmap.devicePixelRatio();
            // The source tile is in pixmap pixels and the target in view pixels: at a ratio of 2,
            // the tile that starts at 1000 is drawn at 500 and is 500 wide.
            painter.drawPixmap(QRectF(tile.x() / ratio, tile.y() / ratio, tile.width() / ratio,
                                   tile.height() / ratio),
                pixmap, QRectF(tile));
        }
    }
    painter.end();
    return true;
}

} // namespace xqtgl
