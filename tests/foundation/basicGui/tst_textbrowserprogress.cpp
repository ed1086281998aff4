/*
 * Feeds progress reports to a sink that writes into a real QTextEdit and reads the widget's plain
 * text back. One test goes through a progress delegate, which holds the prefix; the other calls
 * the sink directly, before and after its browser is deleted.
 */
#include <basicGui/textbrowserprogress.h>

#include <testSupport/testregistry.h>

#include <QTextEdit>
#include <QtTest>

#include <memory>

class TestTextBrowserProgress : public QObject
{
    Q_OBJECT

private slots:
    void reportsBecomePrefixedLines()
    {
        QTextEdit browser;
        basicGui::TextBrowserProgress sink(&browser);
        basic::IProgressDelegate delegate;
        delegate.setProgress(&sink);

        // Each report lets pending events run, so dialogs repaint and see Cancel clicks.
        bool delivered = false;
        // A queued call runs only when events are processed, so the flag turns true only if the
        // report below processes them itself.
        QMetaObject::invokeMethod(
            &browser, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        delegate.progressMessage(QStringLiteral("Reading"));
        QVERIFY(delivered);
        delegate.progressSetPrefix(QStringLiteral("Model:"));
        QCOMPARE(delegate.progressPrefix(), QStringLiteral("Model:"));
        delegate.progressMessage(QStringLiteral("walls"));
        delegate.progressError(QStringLiteral("no roof"));
        delegate.progressStatus(QStringLiteral("busy"));
        delegate.progressValue(0.5);
        // Numbers are shown with up to six significant digits: 1/3 becomes 0.333333, while 1e-7
        // turns into the exponent form 1e-07.
        delegate.progressValue(1.0 / 3.0);
        delegate.progressSetPrefix(QString());
        delegate.progressValue(1e-7);

        QCOMPARE(browser.toPlainText().split(QLatin1Char('\n')),
            QStringList({QStringLiteral("Reading"), QStringLiteral("Model:walls"),
                QStringLiteral("Model:no roof"), QStringLiteral("Model:busy"),
                QStringLiteral("Model:0.5"), QStringLiteral("Model:0.333333"),
                QStringLiteral("1e-07")}));
        QVERIFY(!delegate.progressCanceled());
    }

    void sinkOutlivingItsBrowserStaysSafe()
    {
        auto browser = std::make_unique<QTextEdit>();
        basicGui::TextBrowserProgress sink(browser.get());
        sink.message(QStringLiteral("first"));
        QCOMPARE(browser->toPlainText(), QStringLiteral("first"));
        // The sink does not own the browser. Calls after this point must notice that it is gone
        // and do nothing instead of touching the deleted widget.
        browser.reset();
        sink.message(QStringLiteral("after"));
        sink.setProgress(0.5);
    }
};

VELMAR_TEST(TestTextBrowserProgress)
#include "tst_textbrowserprogress.moc"
