#pragma once

#include <datamodelZri/objectprovider.h>

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QString>

namespace basic {
class IProgress;
} // namespace basic

namespace domainGeometry3D {
class Project;
} // namespace domainGeometry3D

namespace datamodelZr2 {

class Factory;

// The import entry of zr2 files: opens the file, reads it through a Zr2Reader into the
// factory's model and lets the factory resolve proxies and container geometry. A file that
// does not read to its end leaves the factory without a model.
class DataZr2 : public datamodelZri::IObjectProvider
{
    Q_DECLARE_TR_FUNCTIONS(DataZr2)

public:
    explicit DataZr2(domainGeometry3D::Project* project);
    ~DataZr2() override;

    // Code 1 when the model was read; -1 when the file cannot be opened; -2 when it is not a
    // zr2 file or is damaged (the text names what was wrong); 0 "Aborted" when cancelled.
    // The driver is the factory's object provider during the import only.
    void importFile(basic::ErrorCode& result, Factory* factory, const QString& fileName,
        basic::IProgress* progress);

    // The translation that the header records; false when the file cannot be read or is not a
    // zr2 file. Without a recorded translation x, y and z are 0.
    static bool readTransformation(const QString& fileName, double& x, double& y, double& z);

    QString fileName() const override { return m_fileName; }

    // The bytes of surface blocks read on several threads at once, in the background of the
    // reader.
    void setSurfaceRunBytes(qint64 bytes) { m_surfaceRunBytes = bytes; }

private:
    Factory* m_factory = nullptr;
    QString m_fileName;
    domainGeometry3D::Project* m_project = nullptr;
    qint64 m_surfaceRunBytes = 2 << 20;
};

} // namespace datamodelZr2
