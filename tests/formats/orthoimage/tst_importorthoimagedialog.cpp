/*
 * Drives the import dialog through its child widgets, looked up by object name, and checks the
 * fields, the log, the files beside the image and the factory. A test writes an image and, where
 * it needs one, a world file, builds the dialog on a factory and that path, changes widgets and
 * clicks Open; options and model are then read from the factory. Dialogs that would wait for a
 * user are answered by a script object that must live while they run. The number texts depend on
 * the German default locale set before the first test.
 */
#include <datamodelOrthoImage/factory.h>
#include <datamodelOrthoImageGui/importorthoimagedialog.h>

#include <domainGeometry3D/geometrymodel.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextBrowser>
#include <QLocale>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using datamodelOrthoImageGui::ImportOrthoImageDialog;

// Takes the place of the user while it is in scope: a dialog handed to runDialog() goes to the
// callback instead of waiting for input, so no test blocks.
class DialogScript : public testSupport::ScopedPrompts
{
public:
    int runDialog(QDialog* dialog) override
    {
        // Without a callback the dialog is left as it came; one that was neither accepted nor
        // rejected has the result 0, QDialog::Rejected.
        if (onDialog)
            onDialog(dialog);
        return dialog->result();
    }
    std::function<void(QDialog*)> onDialog;
};

// Finds a widget by type and object name, at any depth below the dialog. It does not return null:
// a name or type that does not match ends the test program, so callers use the result unchecked.
template <typename Widget> Widget* child(QObject* dialog, const char* name)
{
    auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

QString text(QObject* dialog, const char* name)
{
    return child<QLineEdit>(dialog, name)->text();
}

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails there.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class TestImportOrthoImageDialog : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests of the class, so each test gives its image a name of its own; a
    // world file left by one would otherwise be found by another.
    testSupport::TempFolder m_folder;

    // A 40 x 20 pixel image with its world file (when given).
    QString image(const QString& name, const QByteArray& worldFile)
    {
        const QString path = m_folder.filePath(name + QStringLiteral(".png"));
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.save(path);
        // Null and empty differ here: a null array writes no world file, an empty one that is not
        // null would write an empty file.
        if (!worldFile.isNull())
            m_folder.writeFile(name + QStringLiteral(".pgw"), worldFile);
        return path;
    }

private slots:
    // The number fields follow the user's locale: these cases are a German user's.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale belongs to the whole process, so it is set back for whatever runs after
    // this class.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void cleanup() { testSupport::resetSingletons(); }

    // A world file read is shown read-only; the resolution slider shows the pixel terms and
    // the size at its value, the reference point stays.
    void worldFileIsShownAndTheResolutionPreviewed()
    {
        // The lines are x pixel size, two rotation terms, y pixel size, then x and y of the
        // reference point.
        const QString path = image(QStringLiteral("site"), "0.5\n0\n0\n0.25\n1000\n2000\n");
        datamodelOrthoImage::Factory factory;
        ImportOrthoImageDialog dialog(&factory, path);
        QVERIFY(dialog.worldFileLoaded());
        QVERIFY(!child<QLineEdit>(&dialog, "lineEditScaleX")->isEnabled());
        QVERIFY(child<QSlider>(&dialog, "horizontalSliderResolution")->isEnabled());
        // A positive y pixel size turns the flip on.
        QVERIFY(child<QCheckBox>(&dialog, "checkBoxFlipImage")->isChecked());
        QCOMPARE(text(&dialog, "lineEditWidth"), QStringLiteral("40"));
        const QString log = child<QTextBrowser>(&dialog, "textBrowserLog")->toPlainText();
        QVERIFY(log.contains(QStringLiteral("loaded.")));
        QVERIFY(log.contains(QStringLiteral("Height: 20")));
        // The signal is emitted by hand because setValue() on a slider that is not held down does
        // not send sliderMoved. At 50 percent 40 x 20 pixels become 20 x 10 and the pixel sizes
        // double, 0.5 to 1 and 0.25 to 0.5, so the ground covered stays 20 x 5.
        emit child<QSlider>(&dialog, "horizontalSliderResolution")->sliderMoved(50);
        QCOMPARE(text(&dialog, "lineEditScaleX"), QStringLiteral("1,000000"));
        QCOMPARE(text(&dialog, "lineEditScaleY"), QStringLiteral("0,500000"));
        QCOMPARE(text(&dialog, "lineEditWidth"), QStringLiteral("20"));
        QCOMPARE(text(&dialog, "lineEditHeight"), QStringLiteral("10"));
        // The German locale groups thousands with a point and writes decimals after a comma.
        QCOMPARE(text(&dialog, "lineEditRefX"), QStringLiteral("1.000,000000"));
    }

    // Without loadable world data the user types them; Open keeps the old file as .bak, writes
    // the typed values and the import places the image by them.
    void typedWorldDataAreSaved()
    {
        const QString path = image(QStringLiteral("plan"), "not a world file\n");
        const QString worldFile = m_folder.filePath(QStringLiteral("plan.pgw"));
        DialogScript prompts;
        // The callback must be set before execImportDialog() is called, as the dialog is filled in
        // and opened entirely inside that call.
        prompts.onDialog = [](QDialog* dialog) {
            child<QLineEdit>(dialog, "lineEditRefX")->setText(QStringLiteral("100,5"));
            child<QLineEdit>(dialog, "lineEditScaleX")->setText(QStringLiteral("2"));
            child<QLineEdit>(dialog, "lineEditScaleY")->setText(QStringLiteral("-2"));
            child<QPushButton>(dialog, "pushButtonOpen")->click();
        };
        datamodelOrthoImage::Factory factory;
        basic::ErrorCode code;
        QCOMPARE(datamodelOrthoImageGui::execImportDialog(&factory, path, code), 1);
        QCOMPARE(code.code, 1);
        QCOMPARE(fileText(worldFile + QStringLiteral(".bak")), QByteArray("not a world file\n"));
        // The file has decimal points although the fields were typed with commas. The two rotation
        // terms and the y reference were not typed and come out as zero.
        QCOMPARE(fileText(worldFile),
            QByteArray("2.000000\n0.000000\n0.000000\n-2.000000\n100.500000\n0.000000\n"));
        QVERIFY(factory.model);
        // The world file names the centre of the top-left pixel.
        QCOMPARE(factory.model->getBoundingBox().minX, 99.5);
        // The left edge is the typed centre less half a pixel, 100.5 - 2 / 2 = 99.5, and 40 pixels
        // of 2 units make the width 80.
        QCOMPARE(factory.model->getBoundingBox().maxX, 99.5 + 80.0);
        factory.deleteModel();
    }

    // A world file that cannot be replaced is reported, never announced as saved.
    void unwritableWorldFileIsReported()
    {
        const QString path = image(QStringLiteral("blocked"), QByteArray());
        // A directory under the world file's name can be neither read nor written as a file,
        // whatever rights the test runs with.
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("blocked.pgw")));
        datamodelOrthoImage::Factory factory;
        ImportOrthoImageDialog dialog(&factory, path);
        QVERIFY(!dialog.worldFileLoaded());
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        const QString log = child<QTextBrowser>(&dialog, "textBrowserLog")->toPlainText();
        QVERIFY2(!log.contains(QStringLiteral("World-File saved.")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("blocked.pgw] could not be")));
        // The directory must still be in its place: moving it aside as a backup would have cleared
        // the way for the file.
        QVERIFY(QFileInfo(m_folder.filePath(QStringLiteral("blocked.pgw"))).isDir());
        factory.deleteModel();
    }

    // The flip turns an image whose world file has a positive y pixel size north up.
    void flipFollowsTheCheckBox_data()
    {
        QTest::addColumn<bool>("flip");
        QTest::addColumn<double>("minY");
        QTest::addColumn<double>("maxY");
        // The centre of the first pixel is at y = 0 and 20 rows of 1 unit follow. Flipped, they
        // run down from 0.5 to -19.5; as written, they run up from -0.5 to 19.5.
        QTest::newRow("flipped") << true << -19.5 << 0.5;
        QTest::newRow("as written") << false << -0.5 << 19.5;
    }
    void flipFollowsTheCheckBox()
    {
        QFETCH(bool, flip);
        QFETCH(double, minY);
        QFETCH(double, maxY);
        const QString path = image(QStringLiteral("up"), "1\n0\n0\n1\n0\n0\n");
        datamodelOrthoImage::Factory factory;
        ImportOrthoImageDialog dialog(&factory, path);
        // Set after construction, because the dialog itself ticks the box for a positive y pixel
        // size; the second row has to untick it.
        child<QCheckBox>(&dialog, "checkBoxFlipImage")->setChecked(flip);
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QCOMPARE(dialog.importResult().code, 1);
        QCOMPARE(factory.options.flipImage, flip);
        QVERIFY(factory.model);
        QCOMPARE(factory.model->getBoundingBox().minY, minY);
        QCOMPARE(factory.model->getBoundingBox().maxY, maxY);
        factory.deleteModel();
    }

    // Transparency without a chosen colour takes the button's white; a dark colour chosen gets
    // white text on its button.
    void transparentColour()
    {
        const QString path = image(QStringLiteral("t"), "1\n0\n0\n-1\n0\n0\n");
        datamodelOrthoImage::Factory factory;
        {
            ImportOrthoImageDialog dialog(&factory, path);
            child<QCheckBox>(&dialog, "checkBoxSetTransparency")->setChecked(true);
            // Called by name through the meta object; invokeMethod() returns false when there is
            // no such method, so a renamed slot fails here.
            QVERIFY(QMetaObject::invokeMethod(&dialog, "updateOptions"));
            QCOMPARE(factory.options.transparencyColour, QColor(Qt::white));
        }
        DialogScript prompts;
        prompts.onDialog = [](QDialog* dialog) {
            // The cast is unchecked and relies on the colour button opening a QColorDialog. The
            // colour must be set before accept(), which takes the current colour as the selected
            // one.
            static_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(20, 30, 40));
            dialog->accept();
        };
        ImportOrthoImageDialog dialog(&factory, path);
        child<QPushButton>(&dialog, "pushButtonChooseTransparentColor")->click();
        // The factory still holds white from the first dialog, so this value can only come from
        // the choice just made.
        QCOMPARE(factory.options.transparencyColour, QColor(20, 30, 40));
        QVERIFY(child<QPushButton>(&dialog, "pushButtonChooseTransparentColor")
                    ->styleSheet()
                    .contains(QStringLiteral("color: #ffffff")));
    }

    // A failed import leaves the dialog open on its log.
    void failureStaysOpen()
    {
        const QString path = m_folder.writeFile(QStringLiteral("broken.png"), "no image");
        datamodelOrthoImage::Factory factory;
        ImportOrthoImageDialog dialog(&factory, path);
        // The dialog has to be shown first, or isVisible() would be false whatever Open did.
        dialog.show();
        child<QPushButton>(&dialog, "pushButtonOpen")->click();
        QVERIFY(dialog.importResult().code < 1);
        QVERIFY(dialog.isVisible());
        QVERIFY(!factory.model);
    }
};

VELMAR_TEST(TestImportOrthoImageDialog)
#include "tst_importorthoimagedialog.moc"
