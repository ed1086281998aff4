#pragma once

namespace datamodelOrthoImage {

// The six values of a world file in the order of its lines: the pixel terms and the position
// of the centre of the image's top-left pixel. The import moves it to the image's corner, from
// which the pixel at column c, row r starts at x = refX + c * scaleX + r * shearY,
// y = refY + c * shearX + r * scaleY.
struct WorldFileData
{
    double scaleX = 1.0;
    double shearX = 0.0;
    double shearY = 0.0;
    double scaleY = -1.0;
    double refX = 0.0;
    double refY = 0.0;
};

} // namespace datamodelOrthoImage
