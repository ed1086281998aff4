/*
 * Keeps the queues of a frame's draw commands and does the matrix, frustum and pixel distance
 * arithmetic that goes with them. A queue hands out cleared commands in place, reuses its storage
 * after clear and sorts just the commands counted so far. The matrix functions share one
 * column-major layout: lookAtMatrix builds a view matrix, multiplyMatrix joins it with a
 * projection, and frustumPlanes turns the product into the planes that boxInFrustum tests boxes
 * against. These functions keep no state, and they test for a zero length or determinant before
 * dividing by it.
 */
#include "rendercommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace xqtgl {

namespace {

// The first allocation of a queue; later ones double it up to the capacity.
constexpr quint32 initialQueueSize = 1024;

float length3(float a, float b, float c)
{
    return std::sqrt(a * a + b * b + c * c);
}

} // namespace

DrawCommand* CommandQueue::allocate()
{
    if (m_count >= Capacity)
        return nullptr;
    if (m_count == m_storage.size()) {
        // The size runs 1024, 2048, 4096 and so on. Capacity is 1024 · 4096, so doubling lands
        // exactly on it; the minimum below keeps the bound if either constant changes.
        const size_t grown = std::max<size_t>(initialQueueSize, m_storage.size() * 2);
        m_storage.resize(std::min<size_t>(grown, Capacity));
    }
    DrawCommand* command = &m_storage[m_count++];
    // The slot may still hold a command of an earlier frame, because clear only resets the count.
    // Zeroing it here keeps old flags and payload pointers out of the new command.
    std::memset(static_cast<void*>(command), 0, sizeof(DrawCommand));
    return command;
}

void CommandQueue::sortByKey()
{
    // The range ends at m_count, not at the end of the storage, where unused slots and leftovers
    // of longer frames lie. Keys compare unsigned, so KeyDepthOnly (bit 31) sorts after
    // KeyTransparent (bit 30); as signed numbers such keys would come first.
    std::sort(m_storage.begin(), m_storage.begin() + m_count,
        [](const DrawCommand& a, const DrawCommand& b) { return a.key < b.key; });
}

void CommandQueue::stableSortByKey()
{
    std::stable_sort(m_storage.begin(), m_storage.begin() + m_count,
        [](const DrawCommand& a, const DrawCommand& b) { return a.key < b.key; });
}

// The frustum is computed from the viewProjection member, which works because that member is
// declared, and so initialised, before it. A new record thus has a consistent identity camera
// before its first frame.
RenderCommands::RenderCommands()
    : view(identityMatrix())
    , projection(identityMatrix())
    , viewProjection(identityMatrix())
    , inverseViewProjection(identityMatrix())
    , frustum(frustumPlanes(viewProjection))
{
    std::memset(clipPlanes, 0, sizeof(clipPlanes));
    std::memset(lights, 0, sizeof(lights));
}

Matrix4 identityMatrix()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 invertMatrix(const Matrix4& m)
{
    // The adjugate; the formula is the same for row- and column-major storage, because the
    // inverse of the transpose is the transpose of the inverse.
    Matrix4 inv;
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14]
        + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15]
        - m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13]
        + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14]
        - m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15]
        - m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14]
        + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13]
        - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13]
        + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14]
        + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14]
        - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13]
        + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13]
        - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10]
        - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10]
        + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9]
        - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9]
        + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // The first four stored values times their cofactors, which inv holds at this point. The
    // division has to wait until all sixteen cofactors and this sum are done.
    const float determinant = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (determinant == 0.0f)
        return m;
    for (float& value : inv)
        value /= determinant;
    return inv;
}

Matrix4 multiplyMatrix(const Matrix4& a, const Matrix4& b)
{
    Matrix4 product;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // With a as the view and b as the projection this yields projection · view. Element
            // (row, column) is row "row" of b times column "column" of a.
            for (int k = 0; k < 4; ++k)
                sum += b[k * 4 + row] * a[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    }
    return product;
}

Matrix4 lookAtMatrix(float eyeX, float eyeY, float eyeZ, float centreX, float centreY,
    float centreZ, float upX, float upY, float upZ)
{
    // Points from the centre back to the eye, since an OpenGL camera looks down its negative z
    // axis. When both points coincide it stays zero and is not divided.
    float f[3] = {eyeX - centreX, eyeY - centreY, eyeZ - centreZ};
    const float fLength = length3(f[0], f[1], f[2]);
    if (fLength > 0.0f) {
        for (float& value : f)
            value /= fLength;
    }
    // The camera's right axis, up × f. For up (0, 1, 0) and f (0, 0, 1) it is (1, 0, 0). An up
    // vector parallel to f gives zero, which is left as it is.
    float s[3] = {upY * f[2] - upZ * f[1], upZ * f[0] - upX * f[2], upX * f[1] - upY * f[0]};
    const float sLength = length3(s[0], s[1], s[2]);
    if (sLength > 0.0f) {
        for (float& value : s)
            value /= sLength;
    }
    // Needs no normalising: f and s are perpendicular, and of unit length unless one of them is
    // zero.
    const float u[3]
        = {f[1] * s[2] - f[2] * s[1], f[2] * s[0] - f[0] * s[2], f[0] * s[1] - f[1] * s[0]};

    Matrix4 m = identityMatrix();
    for (int i = 0; i < 3; ++i) {
        m[i * 4] = s[i];
        m[i * 4 + 1] = u[i];
        m[i * 4 + 2] = f[i];
    }
    // The translation is the eye expressed in the camera axes and negated, so the eye lands on the
    // origin. An eye at (0, 0, 5) looking at the origin gives m[14] = -5, which puts the origin
    // five units in front.
    m[12] = -(s[0] * eyeX + s[1] * eyeY + s[2] * eyeZ);
    m[13] = -(u[0] * eyeX + u[1] * eyeY + u[2] * eyeZ);
    m[14] = -(f[0] * eyeX + f[1] * eyeY + f[2] * eyeZ);
    return m;
}

Frustum frustumPlanes(const Matrix4& m)
{
    // Row i of the matrix is (m[i], m[4 + i], m[8 + i], m[12 + i]); each plane combines the
    // fourth row with one of the others.
    static const int rowOf[6] = {0, 0, 1, 1, 2, 2};
    // A sign of 1 stands for w + x >= 0 and -1 for w - x >= 0, likewise for y and z. The top plane
    // precedes the bottom one, hence the swapped signs in the middle. The identity matrix gives
    // the left plane (1, 0, 0, 1), that is x >= -1.
    static const float signOf[6] = {1, -1, -1, 1, 1, -1};

    Frustum frustum;
    for (int p = 0; p < 6; ++p) {
        float* plane = frustum.planes[p];
        for (int c = 0; c < 4; ++c)
            plane[c] = m[c * 4 + 3] + signOf[p] * m[c * 4 + rowOf[p]];
        // A degenerate matrix keeps its plane as it is rather than filling it with NaN.
        const float length = length3(plane[0], plane[1], plane[2]);
        // The distance d is divided along with the normal; scaling the normal alone would shift
        // the plane.
        if (length > 0.0f) {
            for (int c = 0; c < 4; ++c)
                plane[c] /= length;
        }
        for (int c = 0; c < 3; ++c)
            frustum.magnitudes[p][c] = std::fabs(plane[c]);
        frustum.magnitudes[p][3] = 0.0f;
    }
    return frustum;
}

bool boxInFrustum(const Frustum& frustum, const float* centre, const float* halfSize)
{
    for (int plane = 0; plane < 6; ++plane) {
        const float* n = frustum.planes[plane];
        const float* magnitude = frustum.magnitudes[plane];
        // The projection of the box corner that lies furthest along the plane normal; if even that
        // corner is behind the plane, the whole box is. For the plane (1, 0, 0, 1), centre x -1.5
        // and half size 0.25 give -1.25, below -1 and so outside; half size 0.5 gives -1, which
        // touches the plane and counts as inside.
        const float reach = n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2]
            + magnitude[0] * halfSize[0] + magnitude[1] * halfSize[1] + magnitude[2] * halfSize[2];
        if (reach < -n[3])
            return false;
    }
    return true;
}

int squaredDistance(const QPoint& a, const QPoint& b)
{
    // Widened before subtracting, because the difference of two ints can overflow an int. Offsets
    // of 3 and 4 give 25; an offset of 50000 squares to 2.5 billion and saturates.
    const qint64 dx = qint64(a.x()) - b.x();
    const qint64 dy = qint64(a.y()) - b.y();
    // Estimated in doubles first: the exact square of a 32-bit difference can exceed 63 bits.
    if (double(dx) * double(dx) + double(dy) * double(dy) >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(dx * dx + dy * dy);
}

} // namespace xqtgl
