/*
 * Implements dense matrices stored row by row, element (i, j) at i * m_cols + j, with their
 * products and the building of rotations and frames. Matrix holds the size and the data pointer,
 * but its constructors set only the size; the aMatrix constructors allocate the storage and fill
 * it. Size mismatches are handled in two ways: the matrix product and the determinant report to
 * stderr and return zeros, while copies and products with vectors use the part both operands have.
 */
#include "matrix.h"

#include <geometry/point3d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace vmp {

namespace {

void reportError(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

} // namespace

// Negative sizes become 0, so later loops and allocate() see an empty matrix.
Matrix::Matrix(int rows, int cols)
    : m_cols(std::max(cols, 0))
    , m_rows(std::max(rows, 0))
{
}

// Takes over the size only; the values follow in aMatrix, which allocates and then calls
// copyValues.
Matrix::Matrix(const Matrix& other)
    : m_cols(other.m_cols)
    , m_rows(other.m_rows)
{
}

Matrix::~Matrix() = default;

void Matrix::allocate()
{
    const int n = m_rows * m_cols;
    // The trailing parentheses set all elements to 0, which the aMatrix constructors rely on.
    // Former contents are lost.
    m_data.reset(n > 0 ? new double[n]() : nullptr);
}

void Matrix::setIdentity()
{
    setZero();
    // A matrix that is not square gets ones as far as its shorter side: in a 2 by 3 matrix, at the
    // indices 0 and 4.
    const int n = std::min(m_rows, m_cols);
    for (int i = 0; i < n; ++i)
        m_data[i * m_cols + i] = 1.0;
}

Matrix& Matrix::operator=(const Matrix& other)
{
    if (this == &other)
        return *this;
    // Storage of the right size is reused, so pointers into it stay valid; any other size replaces
    // it.
    if (m_rows != other.m_rows || m_cols != other.m_cols) {
        m_rows = other.m_rows;
        m_cols = other.m_cols;
        allocate();
    }
    std::copy(other.m_data.get(), other.m_data.get() + m_rows * m_cols, m_data.get());
    return *this;
}

void Matrix::fill(double value)
{
    std::fill(m_data.get(), m_data.get() + m_rows * m_cols, value);
}

bool Matrix::operator==(const Matrix& other) const
{
    // The sizes are compared first, so equal() never runs past the other's data. Values must match
    // exactly, without a tolerance.
    return m_cols == other.m_cols && m_rows == other.m_rows
        && std::equal(m_data.get(), m_data.get() + m_rows * m_cols, other.m_data.get());
}

bool Matrix::isIdentity(double tol) const
{
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_cols; ++j) {
            if (std::fabs(at(i, j) - (i == j ? 1.0 : 0.0)) > tol)
                return false;
        }
    }
    return true;
}

Vector Matrix::column(int j) const
{
    Vector result(m_rows);
    for (int i = 0; i < m_rows; ++i)
        result[i] = at(i, j);
    return result;
}

double Matrix::determinant() const
{
    if (m_rows != m_cols) {
        reportError("Error : for quadratic matrices only !\n");
        return 0.0;
    }
    const auto a = [this](int i, int j) { return at(i, j); };
    switch (m_rows) {
    case 1:
        return a(0, 0);
    case 2:
        return a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    case 3:
        // The three products along the falling diagonals less the three along the rising ones. For
        // a diagonal of 2, 3, 4 with zeros elsewhere only the first is left, 24.
        return a(0, 0) * a(1, 1) * a(2, 2) + a(0, 1) * a(1, 2) * a(2, 0)
            + a(0, 2) * a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0) * a(0, 2)
            - a(2, 1) * a(1, 2) * a(0, 0) - a(1, 0) * a(2, 2) * a(0, 1);
    default:
        reportError("Sorry determinat of matrix with dim>3 not implemented!\n");
        return 0.0;
    }
}

aMatrix::aMatrix(int n)
    : aMatrix(n, n)
{
}

aMatrix::aMatrix(int rows, int cols)
    : Matrix(rows, cols)
{
    allocate();
}

aMatrix::aMatrix(int rows, int cols, const double* values)
    : aMatrix(rows, cols)
{
    // The array must hold rows * cols numbers, row by row; a null pointer leaves the matrix zero.
    if (values)
        std::copy(values, values + m_rows * m_cols, m_data.get());
}

aMatrix::aMatrix(const Matrix& other)
    : aMatrix(other.rows(), other.cols())
{
    copyValues(other);
}

// The cast selects the constructor that allocates and copies the values; copying through the base
// class alone would take only the size.
aMatrix::aMatrix(const aMatrix& other)
    : aMatrix(static_cast<const Matrix&>(other))
{
}

aMatrix::aMatrix(aMatrix&& other) noexcept
{
    // The source's size drops to 0 along with its storage, so that loops over the moved-from
    // matrix do not touch a null pointer.
    m_rows = std::exchange(other.m_rows, 0);
    m_cols = std::exchange(other.m_cols, 0);
    m_data = std::move(other.m_data);
}

aMatrix& aMatrix::operator=(const Matrix& other)
{
    Matrix::operator=(other);
    return *this;
}

aMatrix& aMatrix::operator=(const aMatrix& other)
{
    Matrix::operator=(other);
    return *this;
}

aMatrix& aMatrix::operator=(aMatrix&& other) noexcept
{
    if (this != &other) {
        m_rows = std::exchange(other.m_rows, 0);
        m_cols = std::exchange(other.m_cols, 0);
        m_data = std::move(other.m_data);
    }
    return *this;
}

aMatrix::~aMatrix() = default;

void aMatrix::setZero()
{
    fill(0.0);
}

void aMatrix::copyValues(const Matrix& m)
{
    // Only the upper left block common to both is written; elements beyond it keep their values.
    const int rows = std::min(m_rows, m.rows());
    const int cols = std::min(m_cols, m.cols());
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j)
            m_data[i * m_cols + j] = m.at(i, j);
    }
}

void aMatrix::setRow(int i, const Vector& v)
{
    // A shorter vector leaves the rest of the row as it was, and surplus elements are ignored. The
    // row index itself is not checked.
    const int n = std::min(m_cols, v.size());
    for (int j = 0; j < n; ++j)
        m_data[i * m_cols + j] = v[j];
}

void aMatrix::setColumn(int j, const Vector& v)
{
    const int n = std::min(m_rows, v.size());
    for (int i = 0; i < n; ++i)
        m_data[i * m_cols + j] = v[i];
}

aMatrix aMatrix::transposed() const
{
    aMatrix t(m_cols, m_rows);
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m_cols; ++j)
            t[j][i] = at(i, j);
    }
    return t;
}

aMatrix aMatrix::operator*(const Matrix& m) const
{
    // Starts as zeros in the size of the product, which is also what a mismatch returns. Being a
    // separate matrix, it lets m be this matrix itself.
    aMatrix product(m_rows, m.cols());
    if (m_cols != m.rows()) {
        reportError("\n<aMatrix::operator*(aMatrix& m)> ERROR - this.cols != m.rows !!\n");
        return product;
    }
    for (int i = 0; i < m_rows; ++i) {
        for (int j = 0; j < m.cols(); ++j) {
            double sum = 0.0;
            for (int k = 0; k < m_cols; ++k)
                sum += at(i, k) * m.at(k, j);
            product[i][j] = sum;
        }
    }
    return product;
}

bool aMatrix::setFrameFromPoints(const geometry3D::Point& p0, const geometry3D::Point& p1,
    const geometry3D::Point& p2, double tol)
{
    geometry3D::Point u = p1 - p0;
    geometry3D::Point w = u.cross(p2 - p0);
    // The length of w is twice the area of the triangle, so tol is measured against an area, not a
    // distance. The matrix is still untouched when this returns false.
    if (tol > w.length())
        return false;
    // Crossing the normal with u gives the axis in the plane on p2's side. For (0, 0, 0), (2, 0,
    // 0), (1, 3, 0), w is (0, 0, 6) and y is (0, 12, 0), so the frame is the identity.
    geometry3D::Point y = w.cross(u);
    u.normalize();
    y.normalize();
    w.normalize();
    if (m_rows != 3 || m_cols != 3)
        *this = aMatrix(3);
    // The axes become the rows, so the matrix times a vector gives that vector's components along
    // them.
    const geometry3D::Point frame[3] = {u, y, w};
    for (int i = 0; i < 3; ++i) {
        m_data[i * 3] = frame[i].x;
        m_data[i * 3 + 1] = frame[i].y;
        m_data[i * 3 + 2] = frame[i].z;
    }
    return true;
}

Vector operator*(const Matrix& m, const Vector& v)
{
    Vector result(m.rows());
    // Elements missing from a shorter vector count as 0, and surplus ones are ignored.
    const int n = std::min(m.cols(), v.size());
    for (int i = 0; i < m.rows(); ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += m.at(i, j) * v[j];
        result[i] = sum;
    }
    return result;
}

Vector operator*(const Vector& v, const Matrix& m)
{
    Vector result(m.cols());
    const int n = std::min(m.rows(), v.size());
    for (int i = 0; i < m.cols(); ++i) {
        double sum = 0.0;
        // Here the vector is a row, so the sum runs down column i; the result equals the
        // transposed matrix times v.
        for (int j = 0; j < n; ++j)
            sum += v[j] * m.at(j, i);
        result[i] = sum;
    }
    return result;
}

aMatrix rotationMatrix(const Vector& axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The axis needs three elements and unit length, as it is not normalised here. About (0, 0, 1)
    // by a quarter turn, c is 0 and s is 1, so the matrix times (1, 0, 0) gives (0, 1, 0) up to
    // rounding.
    const double t = 1.0 - c;
    const double ux = axis[0];
    const double uy = axis[1];
    const double uz = axis[2];
    const double values[9] = {
        ux * ux * t + c, ux * uy * t - s * uz, ux * uz * t + s * uy, //
        ux * uy * t + s * uz, uy * uy * t + c, uy * uz * t - s * ux, //
        ux * uz * t - s * uy, uy * uz * t + s * ux, uz * uz * t + c, //
    };
    return aMatrix(3, 3, values);
}

aMatrix rotationToAxis(const Vector& axis)
{
    // Only the first three elements take part; missing ones count as 0.
    const Vector v = geometry3D::Point(axis).toVector();
    Vector x(3);
    int nearZero = -1;
    // The first component close to 0 ends the search: the coordinate axis of that component is
    // already perpendicular to v within the tolerance. For (0, 0, 1) it is the x axis, and the
    // result is the identity.
    for (int i = 0; i < 3 && nearZero < 0; ++i) {
        if (std::fabs(v[i]) < 1e-6)
            nearZero = i;
    }
    if (nearZero >= 0) {
        x[nearZero] = 1.0;
    } else {
        // Any a gives x . v = 0; this choice follows the larger of neighbouring components.
        int a = 0;
        for (int j = 1; j < 3; ++j) {
            if (std::fabs(v[j]) > std::fabs(v[j - 1]))
                a = j;
        }
        const int b = (a + 1) % 3;
        const int c = a == 0 ? 2 : a - 1;
        // No component is near 0 in this branch, so x cannot vanish and can be normalised. For
        // components 1, 2, 2, a is 1 and x is (2, -3, 2), whose product with v is 2 - 6 + 4 = 0.
        x[b] = v[a];
        x[c] = v[a];
        x[a] = -(v[c] + v[b]);
        x.normalize();
    }
    // The order v, x makes the columns x, y, v right-handed.
    Vector y = cross(v, x);
    y.normalize();
    aMatrix m(3);
    m.setColumn(0, x);
    m.setColumn(1, y);
    // v goes in as given, so the matrix is a rotation only for an axis of unit length; it then
    // takes (0, 0, 1) to the axis.
    m.setColumn(2, v);
    return m;
}

} // namespace vmp
