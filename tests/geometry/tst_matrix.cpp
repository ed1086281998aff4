/*
 * Checks matrix storage, arithmetic, determinants, and the rotations and local frames built on
 * matrices. Some failing operations report on standard error and still return a value, so those
 * tests redirect that stream to a temporary file and compare the exact text. Geometric results are
 * compared within a tolerance, stored elements and small integer results mostly exactly. Points
 * and vectors are multiplied from either side in these tests, and the side decides which way a
 * rotation turns.
 */
#include <geometry/matrix.h>
#include <geometry/point3d.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <cmath>
#include <cstdio>
#include <unistd.h>

using geometry3D::Point;
using vmp::aMatrix;
using vmp::Vector;

// Needed for the Vector columns of the rotationToAxis table.
Q_DECLARE_METATYPE(vmp::Vector)

namespace {

// Collects what is written to standard error while it lives.
class StandardErrorCapture
{
public:
    // Redirects the descriptor, not the stream object, so output from any code in the process is
    // caught. The flush comes first so that text already buffered still reaches the real standard
    // error.
    StandardErrorCapture()
    {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = dup(STDERR_FILENO);
        // If either step failed, standard error stays as it was and text() returns nothing.
        if (m_file && m_saved >= 0)
            dup2(fileno(m_file), STDERR_FILENO);
    }
    // Runs also when a failing check leaves the test early, so later tests get their standard
    // error back. The file goes away when it is closed.
    ~StandardErrorCapture()
    {
        restore();
        if (m_file)
            std::fclose(m_file);
    }

    // Ends the capture before reading, so output after this call goes to the real standard error.
    // A second call returns the same text again.
    QByteArray text()
    {
        restore();
        QByteArray content;
        if (!m_file)
            return content;
        // The redirected descriptor shares its file position with m_file, which therefore stands
        // at the end of what was written.
        std::rewind(m_file);
        char buffer[256];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            content.append(buffer, int(n));
        return content;
    }

private:
    // Puts the original descriptor back once; m_saved = -1 turns further calls, such as the
    // destructor's after text(), into no-ops.
    void restore()
    {
        if (m_saved < 0)
            return;
        // Has to come before dup2, or text still in the buffer would go to the terminal and be
        // absent from the capture.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

bool near(const Point& a, const Point& b, double tol = 1e-12)
{
    return a.distance(b) <= tol;
}

// The size check comes first, so vectors of different length count as not near and are not
// subtracted.
bool near(const Vector& a, const Vector& b, double tol = 1e-12)
{
    return a.size() == b.size() && (a - b).isZero(tol);
}

} // namespace

class TestMatrix : public QObject
{
    Q_OBJECT

private slots:
    void construction()
    {
        // One argument gives a square matrix, and new elements start at 0.
        const aMatrix square(3);
        QCOMPARE(square.rows(), 3);
        QCOMPARE(square.cols(), 3);
        QVERIFY(square == aMatrix(3, 3));
        QCOMPARE(square[2][2], 0.0);

        const double values[] = {1, 2, 3, 4, 5, 6};
        // Values are taken row by row: the fourth one, 4, starts the second row.
        const aMatrix m(2, 3, values);
        QCOMPARE(m[0][2], 3.0);
        QCOMPARE(m[1][0], 4.0);
        QCOMPARE(m.at(1, 2), 6.0);

        const vmp::Matrix& base = m;
        const aMatrix copy(base);
        QVERIFY(copy == m);
        QCOMPARE(aMatrix().rows(), 0);
        // Negative dimensions are treated as 0.
        QCOMPARE(aMatrix(-2, -3).rows(), 0);
        QCOMPARE(aMatrix(-2, -3).cols(), 0);
    }

    void copiesAreDeep()
    {
        aMatrix a(2);
        a[0][1] = 5;
        aMatrix b(a);
        b[0][1] = 7;
        QCOMPARE(a[0][1], 5.0);

        const double values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        const aMatrix big(3, 3, values);
        // Assignment takes over the size too: a grows from 2 x 2 to 3 x 3.
        a = big;
        QCOMPARE(a.rows(), 3);
        QCOMPARE(a.cols(), 3);
        QVERIFY(a == big);
        a[2][2] = 0;
        QCOMPARE(big[2][2], 9.0);

        // Self-assignment must not release or clear the elements before copying them.
        aMatrix& self = a;
        a = self;
        QCOMPARE(a[2][1], 8.0);

        // Assigning through the base class must likewise resize b and copy every element, not just
        // the base part.
        vmp::Matrix& base = b;
        base = big;
        QVERIFY(b == big);
    }

    // The inner statement uses row views of two matrices at once. Had they shared one static row
    // pointer, reading source would disturb the write to target.
    void rowViewsAddressTheirOwnMatrix()
    {
        const double values[] = {1, 2, 3, 4};
        aMatrix source(2, 2, values);
        aMatrix target(2);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j)
                target[j][i] = source[i][j];
        }
        QCOMPARE(target[0][1], 3.0);
        QCOMPARE(target[1][0], 2.0);
        QCOMPARE(source[0][1], 2.0);
        QCOMPARE(source.transposed(), target);
    }

    void identityAndFill()
    {
        aMatrix m(2, 3);
        m.fill(4);
        QCOMPARE(m[1][2], 4.0);
        m.setIdentity();
        // On a matrix that is not square, ones go on the diagonal as far as it reaches and the old
        // fill is cleared.
        const double expected[] = {1, 0, 0, 0, 1, 0};
        QVERIFY(m == aMatrix(2, 3, expected));

        aMatrix square(3);
        square.setIdentity();
        QVERIFY(square.isIdentity(0));
        // 1e-7 fails the exact check with tolerance 0 but passes with 1e-6. The 0.9 below then
        // shows that the diagonal is checked against 1.
        square[0][2] = 1e-7;
        QVERIFY(!square.isIdentity(0));
        QVERIFY(square.isIdentity(1e-6));
        square[1][1] = 0.9;
        QVERIFY(!square.isIdentity(1e-6));
        square.setZero();
        QVERIFY(square == aMatrix(3));
    }

    void equality()
    {
        // Neither matrix has elements, yet they differ, because the dimensions are compared as
        // well.
        QVERIFY(aMatrix() != aMatrix(0, 5));
        QVERIFY(aMatrix(2, 3) != aMatrix(3, 2));
        aMatrix a(2);
        QVERIFY(a == a);
        aMatrix b(2);
        // Equality has no tolerance; even 1e-300 counts as a difference.
        b[1][1] = 1e-300;
        QVERIFY(a != b);
    }

    void rowsAndColumns()
    {
        aMatrix m(2, 3);
        m.setRow(0, Vector(1, 2, 3));
        m.setRow(1, Vector(4, 5, 6));
        QCOMPARE(m.column(1), Vector(2, 5));
        m.setColumn(2, Vector(7, 8));
        QCOMPARE(m.column(2), Vector(7, 8));
        QCOMPARE(m[0][0], 1.0);
        // A shorter vector fills only as far as it reaches.
        m.setRow(1, Vector(9, 9));
        // Row 1 received two values, so its third element is still the 8 set through the column.
        QCOMPARE(m.column(2), Vector(7, 8));

        const aMatrix t = m.transposed();
        QCOMPARE(t.rows(), 3);
        QCOMPARE(t.cols(), 2);
        QCOMPARE(t[2][0], 7.0);
        QCOMPARE(t[0][1], 9.0);
    }

    void determinant_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QVector<double>>("values");
        QTest::addColumn<double>("expected");
        QTest::newRow("1") << 1 << QVector<double> {-4} << -4.0;
        QTest::newRow("2") << 2 << QVector<double> {1, 2, 3, 4} << -2.0;
        // Along the first row: 2 * (6 - 2) - 0 + 1 * (1 - 3) = 6.
        QTest::newRow("3") << 3 << QVector<double> {2, 0, 1, 1, 3, 2, 1, 1, 2} << 6.0;
        QTest::newRow("3 singular") << 3 << QVector<double> {1, 2, 3, 4, 5, 6, 7, 8, 9} << 0.0;
    }
    void determinant()
    {
        QFETCH(int, n);
        QFETCH(QVector<double>, values);
        QFETCH(double, expected);
        StandardErrorCapture capture;
        QCOMPARE(aMatrix(n, n, values.constData()).determinant(), expected);
        // A supported size must not print anything.
        QVERIFY(capture.text().isEmpty());
    }

    void determinantErrors_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not square")
            << 2 << 3 << QByteArray("Error : for quadratic matrices only !\n");
        QTest::newRow("4 x 4") << 4 << 4
                               << QByteArray(
                                      "Sorry determinat of matrix with dim>3 not implemented!\n");
        // 0 x 0 passes the check for being square but has no formula of its own, so it gets the
        // same message as 4 x 4.
        QTest::newRow("0 x 0") << 0 << 0
                               << QByteArray(
                                      "Sorry determinat of matrix with dim>3 not implemented!\n");
    }
    void determinantErrors()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(QByteArray, message);
        aMatrix m(rows, cols);
        // With non-zero elements, the 0 returned below marks the error and is not the sum of zero
        // products.
        m.fill(1);
        StandardErrorCapture capture;
        QCOMPARE(m.determinant(), 0.0);
        QCOMPARE(capture.text(), message);
    }

    void product()
    {
        const double left[] = {1, 2, 3, 4, 5, 6};
        const double right[] = {7, 8, 9, 10, 11, 12};
        const aMatrix p = aMatrix(2, 3, left) * aMatrix(3, 2, right);
        // The first element is 1 * 7 + 2 * 9 + 3 * 11 = 58.
        const double expected[] = {58, 64, 139, 154};
        QVERIFY(p == aMatrix(2, 2, expected));

        aMatrix identity(3);
        identity.setIdentity();
        QVERIFY(aMatrix(2, 3, left) * identity == aMatrix(2, 3, left));
    }

    // Three columns against two rows cannot be multiplied. The product reports this and comes back
    // as a 2 x 2 matrix of zeros, so a caller sees no failure in the value itself.
    void productOfMismatchedDimensions()
    {
        aMatrix a(2, 3);
        a.fill(1);
        aMatrix b(2);
        b.fill(1);
        StandardErrorCapture capture;
        const aMatrix p = a * b;
        QCOMPARE(capture.text(),
            QByteArray("\n<aMatrix::operator*(aMatrix& m)> ERROR - this.cols != m.rows !!\n"));
        QVERIFY(p == aMatrix(2, 2));
    }

    void matrixTimesVector()
    {
        const double values[] = {1, 2, 3, 4, 5, 6};
        const aMatrix m(2, 3, values);
        QCOMPARE(m * Vector(1, 0, -1), Vector(-2, -2));
        // A vector on the left counts as a row: each result is 1 * upper - 1 * lower, as in 1 - 4
        // = -3. This equals the transposed matrix times the vector.
        QCOMPARE(Vector(1, -1) * m, Vector(-3, -3, -3));
        QCOMPARE(Vector(1, -1) * m, m.transposed() * Vector(1, -1));
    }

    void rotationMatrix()
    {
        // With the vector on the right, a positive angle in radians turns x towards y about the z
        // axis.
        const aMatrix rz = vmp::rotationMatrix(Vector(0, 0, 1), M_PI / 2);
        QVERIFY(near(rz * Vector(1, 0, 0), Vector(0, 1, 0)));
        QVERIFY(near(rz * Vector(0, 1, 0), Vector(-1, 0, 0)));

        Vector axis(1, 2, 2);
        // The axis has length 3 and is scaled to 1 before it is passed on.
        axis.normalize();
        const aMatrix r = vmp::rotationMatrix(axis, 0.7);
        QVERIFY(near(r * axis, axis));
        // The transpose being the inverse shows that lengths and angles are kept; determinant +1
        // rules out a mirror image.
        QVERIFY((r * r.transposed()).isIdentity(1e-12));
        QVERIFY(std::fabs(r.determinant() - 1.0) < 1e-12);
        // The angle between a perpendicular vector and its image is the rotation angle.
        const Vector perpendicular = vmp::cross(axis, Vector(1, 0, 0));
        QVERIFY(std::fabs(vmp::cosAngle(perpendicular, r * perpendicular) - std::cos(0.7)) < 1e-12);
    }

    void rotationToAxis_data()
    {
        QTest::addColumn<Vector>("v");
        QTest::addColumn<Vector>("x");
        QTest::newRow("z axis") << Vector(0, 0, 1) << Vector(1, 0, 0);
        QTest::newRow("in the yz plane") << Vector(0, 3, 4) << Vector(1, 0, 0);
        QTest::newRow("in the xz plane") << Vector(3, 0, 4) << Vector(0, 1, 0);
        // An empty x means that the first column is not fixed by the table; it is then checked for
        // length and right angles alone.
        QTest::newRow("general") << Vector(1, 2, 3) << Vector();
        QTest::newRow("falling components") << Vector(-5, 2, 1) << Vector();
    }
    void rotationToAxis()
    {
        QFETCH(Vector, v);
        QFETCH(Vector, x);
        const aMatrix m = vmp::rotationToAxis(v);
        const Vector c0 = m.column(0);
        const Vector c1 = m.column(1);
        // The third column is v itself, not scaled to length 1. For (0, 3, 4) it has length 5, so
        // the matrix is a pure rotation just when v has unit length.
        QCOMPARE(m.column(2), v);
        if (x.size() > 0)
            QVERIFY(near(c0, x));
        QVERIFY(std::fabs(c0.norm() - 1) < 1e-12);
        QVERIFY(std::fabs(c1.norm() - 1) < 1e-12);
        QVERIFY(std::fabs(vmp::dot(c0, v)) < 1e-12);
        QVERIFY(std::fabs(vmp::dot(c1, v)) < 1e-12);
        QVERIFY(std::fabs(vmp::dot(c0, c1)) < 1e-12);
        // A point on the plane through the origin with normal v lands at third coordinate 0.
        const Vector inPlane = c0 * 2 + c1 * -3;
        // The third coordinate of a row vector times m is its dot product with v, which is 0 for
        // any mix of the first two columns.
        QVERIFY(std::fabs((inPlane * m)[2]) < 1e-12);
    }

    void rotationToAxisOfZ()
    {
        const aMatrix m = vmp::rotationToAxis(Vector(0, 0, 1));
        QCOMPARE(m.column(1), Vector(0, 1, 0));
    }

    // p0 is the origin of the frame, p1 lies on its positive x axis, and p2 fixes the plane z = 0
    // on the side of positive y. In these coordinates p1 becomes (2, 0, 0) and p2 becomes (1, 3,
    // 0).
    void frameFromPoints()
    {
        const Point p0(1, 1, 1);
        const Point p1(3, 1, 1);
        const Point p2(2, 1, 4);
        aMatrix frame(3);
        QVERIFY(frame.setFrameFromPoints(p0, p1, p2, 0.0001));
        QVERIFY(std::fabs(frame.determinant() - 1.0) < 1e-12);

        Point q = p0;
        // Called on the origin of the frame; the point passed as q is converted in place.
        p0.toLocalFrame(frame, q);
        QVERIFY(near(q, Point()));
        q = p1;
        p0.toLocalFrame(frame, q);
        QVERIFY(near(q, Point(2, 0, 0)));
        q = p2;
        p0.toLocalFrame(frame, q);
        QVERIFY(std::fabs(q.z) < 1e-12);
        QVERIFY(q.y > 0);

        const Point off(-4, 5, 9);
        q = off;
        p0.toLocalFrame(frame, q);
        // Undoes the conversion above, given the same origin and frame.
        p0.fromLocalFrame(frame, q);
        QVERIFY(near(q, off));
    }

    void frameFromCollinearPoints()
    {
        aMatrix frame(3);
        // A recognizable fill shows that a failed call leaves the frame as it was.
        frame.fill(2);
        const aMatrix before(frame);
        QVERIFY(!frame.setFrameFromPoints(Point(0, 0, 0), Point(1, 1, 1), Point(3, 3, 3), 0.0001));
        QVERIFY(frame == before);
        // Two equal points give no direction for the x axis, so this fails as well.
        QVERIFY(!frame.setFrameFromPoints(Point(0, 0, 0), Point(0, 0, 0), Point(1, 0, 0), 0.0001));
    }

    void frameOnAnotherSizeBecomesThreeByThree()
    {
        aMatrix frame(2);
        QVERIFY(frame.setFrameFromPoints(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), 0.0001));
        QCOMPARE(frame.rows(), 3);
        // The points lie on the x and y axes, so the frame matches the world axes.
        QVERIFY(frame.isIdentity(1e-12));
    }

    void rotateAboutCentre()
    {
        const aMatrix rz = vmp::rotationMatrix(Vector(0, 0, 1), M_PI / 2);
        // Row-vector rotation turns the other way than M v.
        Point p(2, 1, 5);
        // The offset from the centre is (1, 0, 5). As a row vector times rz it becomes (0, -1, 5),
        // and adding the centre gives (1, 0, 5). The transposed matrix turns it to (0, 1, 5),
        // hence (1, 2, 5) below.
        p.rotate(Point(1, 1, 0), rz);
        QVERIFY(near(p, Point(1, 0, 5)));
        Point q(2, 1, 5);
        q.rotate(Point(1, 1, 0), rz.transposed());
        QVERIFY(near(q, Point(1, 2, 5)));
    }
};

VELMAR_TEST(TestMatrix)
#include "tst_matrix.moc"
