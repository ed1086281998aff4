/*
 * Implements a heap-backed vector of doubles. The copying and component constructors delegate to
 * the sizing one, and the buffer is null exactly when the size is 0, also after a move. Binary
 * operators copy the left operand and apply the compound form, while norm, normalize and cosAngle
 * rest on dot. Mismatched sizes raise no error: sums run over the common length, and products fall
 * back to zeros.
 */
#include "vector.h"

#include <geometry/point3d.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vmp {

// The buffer length is read from m_size, so m_size must stay declared before m_data. The trailing
// () zeroes the elements.
Vector::Vector(int n)
    : m_size(n > 0 ? n : 0)
    , m_data(m_size > 0 ? new double[m_size]() : nullptr)
{
}

Vector::Vector(int n, const double* values)
    : Vector(n)
{
    // A null array leaves the zeros of the delegated constructor; copying an empty vector takes
    // this path.
    if (values)
        std::copy(values, values + m_size, m_data.get());
}

Vector::Vector(double x, double y, double z)
    : Vector(3)
{
    m_data[0] = x;
    m_data[1] = y;
    m_data[2] = z;
}

Vector::Vector(double x, double y)
    : Vector(2)
{
    m_data[0] = x;
    m_data[1] = y;
}

Vector::Vector(const Vector& other)
    : Vector(other.m_size, other.m_data.get())
{
}

Vector::Vector(Vector&& other) noexcept
    : m_size(std::exchange(other.m_size, 0))
    , m_data(std::move(other.m_data))
{
}

Vector& Vector::operator=(const Vector& other)
{
    if (this == &other)
        return *this;
    // Equal sizes keep the buffer. A new one is not zeroed, because the copy below overwrites
    // every element.
    if (m_size != other.m_size) {
        m_size = other.m_size;
        m_data.reset(m_size > 0 ? new double[m_size] : nullptr);
    }
    std::copy(other.m_data.get(), other.m_data.get() + m_size, m_data.get());
    return *this;
}

Vector& Vector::operator=(Vector&& other) noexcept
{
    if (this != &other) {
        m_size = std::exchange(other.m_size, 0);
        m_data = std::move(other.m_data);
    }
    return *this;
}

Vector::~Vector() = default;

Vector& Vector::operator*=(double factor)
{
    for (int i = 0; i < m_size; ++i)
        m_data[i] *= factor;
    return *this;
}

Vector& Vector::operator/=(double divisor)
{
    for (int i = 0; i < m_size; ++i)
        m_data[i] /= divisor;
    return *this;
}

Vector& Vector::operator+=(const Vector& other)
{
    // The left operand fixes the size, so addition is not symmetric: (1, 2, 3) + (10, 20) gives
    // (11, 22, 3), but (10, 20) + (1, 2, 3) gives (11, 22).
    const int n = std::min(m_size, other.m_size);
    for (int i = 0; i < n; ++i)
        m_data[i] += other.m_data[i];
    return *this;
}

Vector& Vector::operator-=(const Vector& other)
{
    const int n = std::min(m_size, other.m_size);
    for (int i = 0; i < n; ++i)
        m_data[i] -= other.m_data[i];
    return *this;
}

Vector Vector::operator+(const Vector& other) const
{
    Vector sum(*this);
    sum += other;
    return sum;
}

Vector Vector::operator-(const Vector& other) const
{
    Vector difference(*this);
    difference -= other;
    return difference;
}

bool Vector::operator==(const Vector& other) const
{
    // The sizes are compared first, so std::equal cannot read past the shorter buffer.
    return m_size == other.m_size
        && std::equal(m_data.get(), m_data.get() + m_size, other.m_data.get());
}

double Vector::norm() const
{
    return std::sqrt(dot(*this, *this));
}

void Vector::normalize()
{
    const double length = norm();
    if (length > 0.0)
        *this /= length;
}

bool Vector::isZero(double tol) const
{
    return std::all_of(m_data.get(), m_data.get() + m_size,
        [tol](double value) { return std::fabs(value) <= tol; });
}

Vector operator*(const Vector& v, double factor)
{
    Vector scaled(v);
    scaled *= factor;
    return scaled;
}

double dot(const Vector& a, const Vector& b)
{
    if (a.size() != b.size())
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

double cosAngle(const Vector& a, const Vector& b)
{
    const double norms = a.norm() * b.norm();
    if (norms == 0.0)
        return 0.0;
    // Rounding can push the quotient for parallel vectors just above 1, where std::acos would
    // return NaN.
    return std::clamp(dot(a, b) / norms, -1.0, 1.0);
}

Vector cross(const Vector& a, const Vector& b)
{
    if (a.size() != 3 || b.size() != 3)
        return Vector(3);
    return Vector(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

geometry3D::Point toPoint(const Vector& v)
{
    return geometry3D::Point(v);
}

} // namespace vmp
