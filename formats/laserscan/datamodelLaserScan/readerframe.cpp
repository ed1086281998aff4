/*
 * Builds the point-cloud model for a reader of a foreign file: createModel comes first, then the
 * raw points through addPoint, and finish or, after a failed read, discard ends the work. Each
 * point goes through the import transformation and a test against the site limits before it enters
 * the cloud and widens the box. The counts of points passed over and left out decide which
 * messages finish gives. Without a progress object the reading goes on silently.
 */
#include "readerframe.h"

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/repository.h>

#include <geometry/sitelimits.h>

#include <basic/color.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cmath>

namespace datamodelLaserScan {

// The context is "domainLaserScan", not this namespace, so translations must be filed under that
// name; a text without one comes back unchanged.
QString trLaserScan(const char* text)
{
    return QCoreApplication::translate("domainLaserScan", text);
}

// The options are kept by reference and must outlive the frame. A dataPointReduction of 0 or less
// becomes a step of 1, so that keeps does not divide by zero.
ReaderFrame::ReaderFrame(
    const QString& fileName, const domainBim::ImportOptions& options, basic::IProgress* progress)
    : m_fileName(fileName)
    , m_options(options)
    , m_progress(progress)
    , m_step(qMax(1, options.dataPointReduction))
    , m_rotates(std::abs(options.rotationAngle) > 1e-6)
{
    // Whole-number arithmetic: 10 MiB give 10240 * 21 / 50 = 4300, while 2 KiB give 42 / 50 = 0,
    // raised to 1.
    m_progressStep = qMax<qint64>(1, QFileInfo(fileName).size() / 1024 * 21 / 50);
}

// Defined here because the header only declares Model, and the unique_ptr needs the complete type
// to delete it.
ReaderFrame::~ReaderFrame() = default;

void ReaderFrame::createModel(const QString& sourcePattern, const QString& formatVersion)
{
    const QFileInfo info(m_fileName);
    const QString modelId = m_options.modelId.isEmpty() ? basic::createGuid() : m_options.modelId;
    m_model = std::make_unique<domainLaserScan::Model>(modelId);
    m_model->setName(m_options.modelName.isEmpty()
            ? QStringLiteral("LaserScan [%1]").arg(info.fileName())
            : m_options.modelName);
    auto* container = new domainGeometry3D::GeometricContainer(m_model->getRoot(),
        basic::hashToGuid(modelId + QStringLiteral("-root")), QStringLiteral("Scan Data"));
    model::addFileObject(*m_model->getRepository(), container);
    m_model->setScanContainer(container);
    m_cloud = new domainLaserScan::PointCloud(container,
        basic::hashToGuid(modelId + QStringLiteral("-pointCloud")), QStringLiteral("PointCloud"));
    model::addFileObject(*m_model->getRepository(), m_cloud);
    m_model->setPointCloud(m_cloud);

    model::MetaData& metaData = m_model->getMetaData();
    metaData.setImported(QDateTime::currentDateTime());
    metaData.setImportedBy(basic::currentUserName());
    metaData.setExportCreated(info.lastModified());
    metaData.setExportCreatedBy(QStringLiteral("N/A"));
    metaData.setExportFileName(m_fileName);
    metaData.setExportFormatName(info.suffix());
    metaData.setExportFormatVersion(formatVersion);
    metaData.setSourceApp(QStringLiteral("N/A"));
    metaData.setSourceFileName(QString());
    metaData.setSourceFormat(QString());
    QString name = info.fileName();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    metaData.setSourceModelID(sourcePattern.arg(name));
}

// The offset is subtracted after scaling, so it is in scaled units of the reordered axes: 150000
// with scale 0.001 and offset 100 gives 50. The rotation point is in coordinates after the offset.
geometry3D::Point ReaderFrame::transformPoint(const geometry3D::Point& read) const
{
    geometry3D::Point p = read;
    p.reorderAxes(m_options.axisIndex[0], m_options.axisIndex[1], m_options.axisIndex[2]);
    const double scale = m_options.scale;
    p.x = p.x * scale - m_options.offset.x;
    p.y = p.y * scale - m_options.offset.y;
    p.z = p.z * scale - m_options.offset.z;
    if (m_rotates) {
        const double c = m_options.rotationCosine;
        const double s = m_options.rotationSine;
        const double cx = m_options.rotationPoint.x;
        const double cy = m_options.rotationPoint.y;
        // Both results are computed before either is stored, since y still needs the old x. With
        // cosine 0, sine 1 and centre (0, 0), the point (1, 0) turns to (0, 1).
        const double x = c * (p.x - cx) - s * (p.y - cy) + cx;
        const double y = c * (p.y - cy) + s * (p.x - cx) + cy;
        p.x = x;
        p.y = y;
    }
    return p;
}

void ReaderFrame::addPoint(const geometry3D::Point& read, const basic::Color3& colour)
{
    // The limits apply to the transformed point, so large coordinates pass when the offset brings
    // them near the origin.
    const geometry3D::Point p = transformPoint(read);
    if (!geometry3D::withinSite(p)) {
        ++m_beyondSite;
        return;
    }
    m_box.extend(p);
    m_cloud->addPoint(p, colour);
}

void ReaderFrame::reservePoints(basic::FileCount count)
{
    // A count of 2^31 or more does not fit an int, so nothing is reserved for it.
    if (m_cloud && count.value() < (qint64(1) << 31))
        m_cloud->reservePoints(count.toInt());
}

int ReaderFrame::shiftChannel(int value, int channel) const
{
    return qMin(255, value + m_options.colourShift[channel]);
}

void ReaderFrame::message(const QString& text) const
{
    if (m_progress)
        m_progress->message(text);
}

void ReaderFrame::status(const QString& text) const
{
    if (m_progress)
        m_progress->status(text);
}

void ReaderFrame::setFraction(double fraction) const
{
    if (m_progress)
        m_progress->setProgress(fraction);
}

bool ReaderFrame::isCanceled() const
{
    return m_progress && m_progress->isCanceled();
}

domainLaserScan::Model* ReaderFrame::finish(int& status)
{
    // Tested first, since a cancelled read may have filled only part of the cloud.
    if (isCanceled()) {
        status = -2;
        discard();
        return nullptr;
    }
    // Told before the test for an empty cloud, so that the count also appears when no point is
    // left.
    if (m_beyondSite > 0)
        message(trLaserScan("WARNING: %1 point(s) beyond any real site (more than %L2 from the "
                            "origin) or that are no number were left out.")
                    .arg(m_beyondSite)
                    .arg(geometry3D::maxSiteCoordinate, 0, 'g', 3));
    if (m_cloud->getPointCount() == 0) {
        message(m_passedOver > 0
                ? trLaserScan("The point step %1 passes over every point of the file.").arg(m_step)
                : trLaserScan("The file holds no points."));
        status = -1;
        discard();
        return nullptr;
    }
    message(trLaserScan("Setting up point cloud ..."));
    m_cloud->setName(QStringLiteral("PointCloud [%1]").arg(m_cloud->getPointCount()));
    m_cloud->createRenderMeshes();
    m_cloud->setBoundingBox(m_box);
    status = 1;
    // The frame gives up both pointers: model() is null afterwards, and addPoint must not be
    // called again.
    m_cloud = nullptr;
    return m_model.release();
}

void ReaderFrame::discard()
{
    m_cloud = nullptr;
    m_model.reset();
}

} // namespace datamodelLaserScan
