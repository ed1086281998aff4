/*
 * Checks how the sign of code decides the outcome: -4 has failed, 2 has succeeded, and 0 is
 * neither.
 */
#include <basic/errorcode.h>

#include <testSupport/testregistry.h>

#include <QtTest>

class TestErrorCode : public QObject
{
    Q_OBJECT

private slots:
    void freshAndResetResultsAreNeutral()
    {
        basic::ErrorCode result;
        QCOMPARE(result.code, 0);
        QVERIFY(result.text.isEmpty());
        QVERIFY(!result.failed());
        QVERIFY(!result.succeeded());

        result = basic::ErrorCode(-4, QStringLiteral("broken"));
        QVERIFY(result.failed());
        result.reset();
        QCOMPARE(result.code, 0);
        QVERIFY(result.message().isEmpty());
    }

    void copiesAreIndependent()
    {
        // A positive code may carry a text: 2 is a success with a remark.
        basic::ErrorCode remark(2, QStringLiteral("files left out"));
        QVERIFY(remark.succeeded());
        basic::ErrorCode copy(remark);
        copy.text = QStringLiteral("changed");
        QString message = remark.message();
        // Appending to the string taken from message() must not reach the text inside remark.
        message.append(QStringLiteral("!"));
        QCOMPARE(remark.code, 2);
        QCOMPARE(remark.text, QStringLiteral("files left out"));
        QCOMPARE(copy.code, 2);
    }
};

VELMAR_TEST(TestErrorCode)
#include "tst_errorcode.moc"
