#pragma once

#include <basic/filenumbers.h>
#include <domainBim/importoptions.h>

#include <geometry/boundingbox.h>
#include <geometry/point3d.h>

#include <QString>

#include <memory>

namespace basic {
class Color3;
class IProgress;
} // namespace basic

namespace domainLaserScan {
class Model;
class PointCloud;
} // namespace domainLaserScan

namespace datamodelLaserScan {

// A message of the point-cloud readers, translated in their context.
QString trLaserScan(const char* text);

// What the readers of foreign point-cloud files share: the model skeleton with its derived
// identifiers, the metadata, the point step, the import transformation, the running box and
// the finishing steps. The frame owns the model until finish hands it over.
class ReaderFrame
{
public:
    ReaderFrame(const QString& fileName, const domainBim::ImportOptions& options,
        basic::IProgress* progress);
    ~ReaderFrame();
    ReaderFrame(const ReaderFrame&) = delete;
    ReaderFrame& operator=(const ReaderFrame&) = delete;

    // The model with its scan container "Scan Data" and cloud "PointCloud", and its metadata.
    // The source identifier is sourcePattern ("ID{%1}" or "{%1}") with the file's name, blanks
    // turned into "_".
    void createModel(const QString& sourcePattern, const QString& formatVersion);

    // Whether the line or record of this running number is kept by the point step.
    bool keeps(qint64 number) const { return number % m_step == 0; }
    // Every how many lines or records the progress is updated: (size / 1024) * 21 / 50, at
    // least 1.
    qint64 progressStep() const { return m_progressStep; }
    // Axis mapping, scale, translation, then the rotation about z when it is not negligible.
    geometry3D::Point transformPoint(const geometry3D::Point& read) const;
    // Transforms the point, extends the box and adds the point with the colour; a point beyond
    // any real site, or one that is no number, is counted and left out.
    void addPoint(const geometry3D::Point& read, const basic::Color3& colour);
    // Room for the points a file counts, as many as a point cloud holds.
    void reservePoints(basic::FileCount count);
    // A channel of 0 to 255 plus the options' shift of channel i, at most 255.
    int shiftChannel(int value, int channel) const;

    void message(const QString& text) const;
    void status(const QString& text) const;
    void setFraction(double fraction) const;
    bool isCanceled() const;

    // Counts a point of the file that the point step passes over.
    void passOver(bool point = true) { m_passedOver += point ? 1 : 0; }

    // Cancelled: status -2 and no model. A cloud without points is no result either: a message
    // says why, status -1 and no model. Else the cloud is named with its count, its meshes
    // built and its box set; status 1 and the model, which the caller then owns. Points left
    // out beyond the site are named with their count.
    domainLaserScan::Model* finish(int& status);
    // Drops the model: a failed read hands nothing out.
    void discard();

    const QString& fileName() const { return m_fileName; }
    const domainBim::ImportOptions& options() const { return m_options; }
    domainLaserScan::Model* model() const { return m_model.get(); }

private:
    QString m_fileName;
    const domainBim::ImportOptions& m_options;
    basic::IProgress* m_progress;
    std::unique_ptr<domainLaserScan::Model> m_model;
    domainLaserScan::PointCloud* m_cloud = nullptr;
    geometry3D::BoundingBox m_box;
    qint64 m_step = 1;
    qint64 m_progressStep = 1;
    qint64 m_passedOver = 0;
    qint64 m_beyondSite = 0;
    bool m_rotates = false;
};

} // namespace datamodelLaserScan
