#pragma once

#include <memory>

namespace geometry3D {
class Point;
} // namespace geometry3D

namespace vmp {

// A dense vector of doubles with deep-copy value semantics, the operand of the matrix code.
// An empty vector (size 0) holds no storage.
class Vector
{
public:
    Vector() = default;
    // n zeros; no storage for n <= 0.
    explicit Vector(int n);
    // n values copied from an array.
    Vector(int n, const double* values);
    Vector(double x, double y, double z);
    Vector(double x, double y);
    Vector(const Vector& other);
    Vector(Vector&& other) noexcept;
    // Reallocates only when the sizes differ.
    Vector& operator=(const Vector& other);
    Vector& operator=(Vector&& other) noexcept;
    virtual ~Vector();

    int size() const { return m_size; }
    // Element i without a bounds check: the caller keeps 0 <= i < size.
    double& operator[](int i) { return m_data[i]; }
    double operator[](int i) const { return m_data[i]; }

    Vector& operator*=(double factor);
    Vector& operator/=(double divisor);
    // Elementwise over this vector's size; elements the other vector lacks count as 0.
    Vector& operator+=(const Vector& other);
    Vector& operator-=(const Vector& other);
    Vector operator+(const Vector& other) const;
    Vector operator-(const Vector& other) const;
    // Same size and exactly equal elements; two empty vectors are equal.
    bool operator==(const Vector& other) const;
    bool operator!=(const Vector& other) const { return !(*this == other); }

    double norm() const;
    // Divides by the length only when it is above 0.
    void normalize();
    // True when every element's magnitude is at most tol; an empty vector is zero.
    bool isZero(double tol) const;

private:
    int m_size = 0;
    std::unique_ptr<double[]> m_data;
};

// A new vector of v's size.
Vector operator*(const Vector& v, double factor);
// Sum of products; 0 when the sizes differ.
double dot(const Vector& a, const Vector& b);
// dot / (norm(a) norm(b)), kept within [-1, 1]; 0 when either norm is 0.
double cosAngle(const Vector& a, const Vector& b);
// a x b for two 3-vectors; three zeros when either size is not 3.
Vector cross(const Vector& a, const Vector& b);
// The point of the first three elements (missing ones 0).
geometry3D::Point toPoint(const Vector& v);

} // namespace vmp
