/*
 * Takes screenshots of a plain green view through each way out: a file by name, the save dialog,
 * base64 text, PDF and the clipboard. Each result is read back and checked for the view's size and
 * colour, or for being absent when the target cannot be written. Dialogs are answered by scripted
 * prompts, which must be alive and filled before the view opens one. Files go to a temporary
 * folder made anew for each run of a test.
 */
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglwidget.h>

#include <basic/color.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QApplication>
#include <QClipboard>
#include <QImageWriter>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

using xqtgl::xQGLWidget;

namespace {

// Scripted answers that also record where the save dialog opened and what it offered.
class SavePrompts : public testSupport::ScopedPrompts
{
public:
    // Records the call before forwarding it, so a dialog that ends up cancelled is listed too. A
    // null selectedFilter is stored as an empty string, which keeps the three lists equally long.
    QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
        const QString& filter, QString* selectedFilter) override
    {
        dirs << dir;
        filters << filter;
        selectedFilters << (selectedFilter ? *selectedFilter : QString());
        return ScopedPrompts::saveFileName(parent, caption, dir, filter, selectedFilter);
    }

    // Entry i of each list belongs to the i-th save dialog.
    QStringList dirs;
    QStringList filters;
    QStringList selectedFilters;
};

} // namespace

// A 160 × 120 view of an empty scene on a green background.
class TestXQGLWidgetScreenshots : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<xQGLWidget> m_view;
    std::unique_ptr<testSupport::TempFolder> m_folder;

    // The size is compared first, so a null image from a missing or unreadable file fails without
    // a pixel being read. The colour must match exactly, which suits lossless formats such as the
    // PNG and BMP used here.
    static bool isViewImage(const QImage& image)
    {
        return image.size() == QSize(160, 120) && image.pixelColor(80, 60) == QColor(Qt::green);
    }

    // A path below a plain file, where no file can be created.
    QString unwritablePath(const QString& name) const
    {
        // The parent of the returned path is a regular file, so creating the target fails whatever
        // rights the user has.
        return m_folder->writeFile(QStringLiteral("plain"), "x") + QLatin1Char('/') + name;
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_folder = std::make_unique<testSupport::TempFolder>();
        m_view = std::make_unique<xQGLWidget>();
        m_view->resize(160, 120);
        // Grid and origin marks would paint over the background, and the centre pixel could then
        // differ from pure green.
        m_view->getOptions().setDrawGrid(false);
        m_view->getOptions().setDrawOrigin(false);
        m_view->getOptions().setMultisampling(false);
        m_view->getOptions().setBgColor(basic::Color3(0.0f, 1.0f, 0.0f));
        m_view->show();
        // Without an exposed window there may be no frame to grab yet.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        m_view->repaint();
    }

    void cleanup()
    {
        m_view.reset();
        m_folder.reset();
        m_backend.reset();
    }

    // Saving by name does not repair the name: an unknown or missing suffix is refused, whereas
    // the dialog appends .png to such names.
    void savingByNameFollowsTheSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("saved");
        QTest::newRow("png") << QStringLiteral("shot.png") << true;
        QTest::newRow("bmp") << QStringLiteral("shot.bmp") << true;
        QTest::newRow("no image writer") << QStringLiteral("shot.xyz") << false;
        QTest::newRow("no suffix") << QStringLiteral("shot") << false;
    }

    void savingByNameFollowsTheSuffix()
    {
        QFETCH(QString, name);
        QFETCH(bool, saved);
        const QString path = m_folder->filePath(name);
        QCOMPARE(m_view->savePixmap(path), saved);
        // Checked apart from the return value, because a refused save must not leave an empty file
        // behind either.
        QCOMPARE(QFile::exists(path), saved);
        if (saved)
            QVERIFY(isViewImage(QImage(path)));
    }

    void savingToAnUnwritableFolderFails()
    {
        const QString path = unwritablePath(QStringLiteral("shot.png"));
        QVERIFY(!m_view->savePixmap(path));
        QVERIFY(!QFile::exists(path));
    }

    void theDialogSavesInTheFormatOfTheName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("png") << QStringLiteral("view.png") << QStringLiteral("view.png");
        QTest::newRow("no dot") << QStringLiteral("view") << QStringLiteral("view.png");
        QTest::newRow("no image writer")
            << QStringLiteral("view.xyz") << QStringLiteral("view.xyz.png");
    }

    // The folder listing must hold just the written name, so "view.xyz" may not remain beside
    // "view.xyz.png". The remembered path is the folder of the file, not the file itself.
    void theDialogSavesInTheFormatOfTheName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        SavePrompts prompts;
        prompts.enqueue(m_folder->filePath(chosen));
        m_view->savePixmap();
        QCOMPARE(prompts.askedTitles(), QStringList {"Choose a filename to save screenshot"});
        QVERIFY(isViewImage(QImage(m_folder->filePath(written))));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList {written});
        QCOMPARE(prompts.selectedFilters, QStringList {"PNG (*.png)"});
        QCOMPARE(m_view->getScreenshotLastPath(), QFileInfo(m_folder->path()).absoluteFilePath());
    }

    // No answer is queued, so the dialog counts as cancelled, yet its filter has been recorded.
    // The JPEG checks depend on the installed image plugins; where they apply, JPG has to appear
    // once, as the last entry.
    void theDialogOffersEveryWriterFormat()
    {
        SavePrompts prompts;
        m_view->savePixmap();
        QCOMPARE(prompts.filters.size(), 1);
        const QString filter = prompts.filters.first();
        QVERIFY(filter.endsWith(QLatin1String(";;")));
        QVERIFY(filter.contains(QLatin1String("PNG (*.png);;")));
        if (QImageWriter::supportedImageFormats().contains("jpeg")) {
            QVERIFY(filter.contains(QLatin1String("JPEG (*.jpeg);;")));
            QVERIFY(filter.endsWith(QLatin1String("JPG (*.jpg);;")));
            QCOMPARE(filter.count(QLatin1String("(*.jpg)")), 1);
        }
    }

    // A cancelled dialog writes nothing but keeps the documents folder it started in; the
    // next dialog opens in the folder of the last saved file.
    void theDialogOpensInTheLastFolder()
    {
        SavePrompts prompts;
        m_view->savePixmap();
        const QString documents
            = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(m_view->getScreenshotLastPath(), documents);
        QCOMPARE(prompts.dirs, QStringList {documents});

        QDir(m_folder->path()).mkdir(QStringLiteral("sub"));
        // The third dialog must open in "sub", where the second one saved. Reading dirs with
        // value(2) yields an empty string if fewer dialogs came up, so the comparison fails
        // instead of asserting.
        prompts.enqueue(m_folder->filePath(QStringLiteral("sub/first.png")));
        m_view->savePixmap();
        prompts.enqueue(m_folder->filePath(QStringLiteral("second.png")));
        m_view->savePixmap();
        QCOMPARE(prompts.dirs.value(2), QFileInfo(m_folder->filePath("sub")).absoluteFilePath());
        QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("second.png"))));
    }

    void aScreenshotThatCannotBeSavedIsReported()
    {
        SavePrompts prompts;
        const QString path = unwritablePath(QStringLiteral("view.png"));
        // Answers are used in the order queued: first the file name, then the button of the
        // message box that reports the failure.
        prompts.enqueue(path);
        prompts.enqueue(int(QMessageBox::Ok));
        m_view->savePixmap();
        QCOMPARE(prompts.askedTitles(),
            (QStringList {"Choose a filename to save screenshot", "Screenshot"}));
        QVERIFY(prompts.askedTexts().value(1).contains(QDir::toNativeSeparators(path)));
        QCOMPARE(prompts.unexpectedPrompts(), 0);
    }

    void base64DecodesToAPngOfTheView()
    {
        // Invalid characters are skipped when decoding, so a prefix before the data would shift
        // the bytes and break the signature check below.
        const QByteArray bytes = QByteArray::fromBase64(m_view->getViewAsBase64().toLatin1());
        QVERIFY(bytes.startsWith("\x89PNG"));
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QVERIFY(isViewImage(image));
    }

    void thePdfHoldsOnePage()
    {
        const QString path = m_folder->filePath(QStringLiteral("view.pdf"));
        m_view->saveScreenshotAsPdf(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(content.startsWith("%PDF"));
        QVERIFY(content.contains("/Image"));
        // The page tree's "/Type /Pages" begins with the same text as a page. Counting the text
        // with the character that follows it leaves the tree out.
        QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r")
                + content.count("/Type /Page>") + content.count("/Type /Page "),
            1);
    }

    void aPdfThatCannotBeWrittenLeavesNothing()
    {
        const QString path = unwritablePath(QStringLiteral("view.pdf"));
        m_view->saveScreenshotAsPdf(path);
        QVERIFY(!QFile::exists(path));
    }

    void thePdfImageIsFifteenCentimetresWide()
    {
        // At 1200 dots per inch, 15 cm are 15 / 2.54 * 1200 = 7086.6, cut to 7086. The height
        // follows the image's ratio: 7086 * 600 / 800 = 5314.5, cut to 5314. The corner at 1181
        // and 2362 is 2.5 cm from the left and 5 cm from the top.
        QCOMPARE(
            xQGLWidget::screenshotPdfRect(QSize(800, 600), 1200), QRect(1181, 2362, 7086, 5314));
    }

    void theClipboardHoldsTheView()
    {
        m_view->copyToClippboard();
        QVERIFY(isViewImage(QApplication::clipboard()->image()));
    }

    void slotsAreMetaMethods()
    {
        const QMetaObject& meta = xQGLWidget::staticMetaObject;
        // Callers that invoke by name or connect with strings find a method only if it is a slot
        // with exactly this signature. The two forms of savePixmap are looked up separately.
        for (const char* signature : {"savePixmap()", "getViewAsBase64()", "savePixmap(QString)",
                 "saveScreenshotAsPdf(QString)", "copyToClippboard()", "getScreenshotLastPath()",
                 "setScreenshotLastPath(QString)"})
            QVERIFY2(meta.indexOfSlot(signature) >= 0, signature);
    }
};

VELMAR_TEST(TestXQGLWidgetScreenshots)

#include "tst_xqglwidgetscreenshots.moc"
