#pragma once

#include <geometry/vector.h>

#include <memory>

namespace geometry3D {
class Point;
} // namespace geometry3D

namespace vmp {

// Dense matrix of doubles, rows x cols in row-major order. Element (i, j) is m[i][j]: the row
// operator gives a pointer to the first element of row i, which holds cols elements and stays
// valid while the matrix keeps its storage. Indices are not checked.
class Matrix
{
public:
    virtual ~Matrix();

    virtual double* operator[](int row) = 0;
    virtual const double* operator[](int row) const = 0;
    virtual void setZero() = 0;
    // Zeros with 1 on the diagonal (also for a non-square matrix).
    virtual void setIdentity();

    // Nothing for self-assignment; takes the other matrix's dimensions and elements.
    Matrix& operator=(const Matrix& other);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // Element (i, j) without going through the row operator, for the per-point loops.
    double at(int row, int col) const { return m_data[row * m_cols + col]; }

    void fill(double value);
    // Same dimensions and exactly equal elements.
    bool operator==(const Matrix& other) const;
    bool operator!=(const Matrix& other) const { return !(*this == other); }
    // For a square matrix: every element within tol of the identity's.
    bool isIdentity(double tol) const;
    // Column j as a vector of length rows.
    Vector column(int j) const;
    // Sizes 1 to 3 only; others print an error to standard error and give 0.
    double determinant() const;

protected:
    Matrix() = default;
    // Records the dimensions; the derived class allocates.
    Matrix(int rows, int cols);
    // Copies the dimensions only.
    Matrix(const Matrix& other);

    // Storage for the recorded dimensions, zero-filled; none when either is 0.
    void allocate();

    int m_cols = 0;
    int m_rows = 0;
    std::unique_ptr<double[]> m_data;
};

// The general dense matrix.
class aMatrix : public Matrix
{
public:
    aMatrix() = default;
    // n x n zeros.
    explicit aMatrix(int n);
    // rows x cols zeros.
    aMatrix(int rows, int cols);
    // Element (i, j) = values[i * cols + j].
    aMatrix(int rows, int cols, const double* values);
    aMatrix(const Matrix& other);
    aMatrix(const aMatrix& other);
    aMatrix(aMatrix&& other) noexcept;
    aMatrix& operator=(const Matrix& other);
    aMatrix& operator=(const aMatrix& other);
    aMatrix& operator=(aMatrix&& other) noexcept;
    ~aMatrix() override;

    double* operator[](int row) override { return m_data.get() + row * m_cols; }
    const double* operator[](int row) const override { return m_data.get() + row * m_cols; }
    void setZero() override;

    // Element (i, j) = m(i, j) over this matrix's dimensions, as far as m reaches.
    void copyValues(const Matrix& m);
    // Row i = the first cols elements of v (as far as v reaches).
    void setRow(int i, const Vector& v);
    // Column j = the first rows elements of v (as far as v reaches).
    void setColumn(int j, const Vector& v);
    aMatrix transposed() const;
    // this x m; mismatched dimensions print an error and give a zero matrix rows x m.cols.
    aMatrix operator*(const Matrix& m) const;
    // Makes this a 3 x 3 matrix whose rows are the unit frame of three points: x along
    // p1 - p0, z along the normal of their plane. False (matrix unchanged) when the points are
    // collinear within tol.
    bool setFrameFromPoints(const geometry3D::Point& p0, const geometry3D::Point& p1,
        const geometry3D::Point& p2, double tol);
};

// M v: length rows, r[i] = sum over j < cols of M(i, j) v[j].
Vector operator*(const Matrix& m, const Vector& v);
// v M (v as a row vector, equal to transposed(M) v): length cols.
Vector operator*(const Vector& v, const Matrix& m);

// 3 x 3 right-handed rotation by angle (radians) about the unit vector axis, for column
// vectors. The axis is used as given.
aMatrix rotationMatrix(const Vector& axis, double angle);
// 3 x 3 matrix whose columns are two unit vectors perpendicular to v and v itself: a point
// taken as a row vector times it is expressed in the frame (x, y, v).
aMatrix rotationToAxis(const Vector& v);

} // namespace vmp
