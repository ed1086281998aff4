#pragma once

#include "worldfiledata.h"

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QString>

namespace datamodelOrthoImage {

class Factory;

// Reads one ortho image with its world file into the factory's model: the image, made
// transparent where it has the options' transparent colour, reduced by the options' scale
// when that is below 1, and cut into parts of at most 8000 by 8000 pixels.
class DataOrthoImage : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataOrthoImage)

public:
    DataOrthoImage() = default;
    ~DataOrthoImage() override;

    // Code 1 with an empty message and the model in the factory; below 1 with a message.
    void importFile(const QString& fileName, Factory* factory, basic::ErrorCode& code,
        basic::IProgress* progress);
    // Code 1 when the file holds six numbers (blank lines skipped), -1 when it cannot be
    // opened, -2 with fewer than six, -3 when the first or fourth is 0, -4 for a line that is
    // no number or lies beyond any real site (geometry3D::readSiteNumber).
    static void readWorldFile(
        const QString& worldFileName, WorldFileData& data, basic::ErrorCode& code);
    // The world file beside the image: ".jgw", ".tfw", ".bpw" or ".pgw" by its suffix.
    static QString worldFileName(const QString& imageFileName);

private:
    Factory* m_factory = nullptr;
};

} // namespace datamodelOrthoImage
