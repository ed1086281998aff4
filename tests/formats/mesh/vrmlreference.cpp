// Reads a VRML 2.0 file with Coin3D, an independent reader, and prints one line per shape in
// traversal order: its node type (as "VRMLIndexedFaceSet"), the number of triangles with area (or
// of line segments), the box of its points placed by the transforms around it, in the file's
// coordinates, and the signed volume its triangles enclose with the origin (positive for a
// closed surface that faces outwards). Exit code 1 when the file cannot be read.
#include <Inventor/SbLinear.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <vector>

namespace {

struct ShapeRecord
{
    const char* type = "";
    long count = 0;
    double min[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double max[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    double volume = 0.0;
};

std::vector<ShapeRecord> shapes;

SbVec3f placed(SoCallbackAction* action, const SoPrimitiveVertex* vertex)
{
    SbVec3f point;
    action->getModelMatrix().multVecMatrix(vertex->getPoint(), point);
    return point;
}

void extend(ShapeRecord& record, const SbVec3f& point)
{
    for (int i = 0; i < 3; ++i) {
        record.min[i] = std::min(record.min[i], double(point[i]));
        record.max[i] = std::max(record.max[i], double(point[i]));
    }
}

SoCallbackAction::Response startShape(void*, SoCallbackAction*, const SoNode* node)
{
    shapes.emplace_back();
    shapes.back().type = node->getTypeId().getName().getString();
    return SoCallbackAction::CONTINUE;
}

void triangle(void*, SoCallbackAction* action, const SoPrimitiveVertex* a,
    const SoPrimitiveVertex* b, const SoPrimitiveVertex* c)
{
    ShapeRecord& record = shapes.back();
    const SbVec3f p = placed(action, a);
    const SbVec3f q = placed(action, b);
    const SbVec3f r = placed(action, c);
    extend(record, p);
    extend(record, q);
    extend(record, r);
    const SbVec3f normal = (q - p).cross(r - p);
    if (normal.length() > 1e-10f)
        ++record.count;
    const SbVec3d first(p);
    const SbVec3d second(q);
    const SbVec3d third(r);
    record.volume += first.dot(second.cross(third)) / 6.0;
}

void segment(
    void*, SoCallbackAction* action, const SoPrimitiveVertex* a, const SoPrimitiveVertex* b)
{
    ShapeRecord& record = shapes.back();
    extend(record, placed(action, a));
    extend(record, placed(action, b));
    ++record.count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    SoDB::init();
    SoInput input;
    if (!input.openFile(argv[1]))
        return 1;
    SoSeparator* root = SoDB::readAll(&input);
    if (!root)
        return 1;
    root->ref();
    SoCallbackAction action;
    action.addPreCallback(SoShape::getClassTypeId(), startShape, nullptr);
    action.addTriangleCallback(SoShape::getClassTypeId(), triangle, nullptr);
    action.addLineSegmentCallback(SoShape::getClassTypeId(), segment, nullptr);
    action.apply(root);
    for (const ShapeRecord& record : shapes) {
        if (record.count == 0)
            continue;
        std::printf("%s %ld %.17g %.17g %.17g %.17g %.17g %.17g %.17g\n", record.type, record.count,
            record.min[0], record.min[1], record.min[2], record.max[0], record.max[1],
            record.max[2], record.volume);
    }
    root->unref();
    return 0;
}
