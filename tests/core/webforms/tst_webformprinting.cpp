/*
 * Checks that a web form can be printed to PDF through an HTML template whose [[...]] placeholders
 * are filled from the project, the database and the page's own script. PrintingForm sets up
 * project, database and host; a test then writes the files it needs into the project folder, loads
 * a form and creates the PDF by a script call or on the host directly. The result is judged by the
 * returned name, the prompts, the files the desktop was asked to open and the PDF's text. Reading
 * that text needs the pdftotext tool on the machine.
 */
#include <webforms/databasewebinterfacewidget.h>

#include "../navigator/zr2project.h"

#include <navigator/navigatorproject.h>

#include <domainDB/databasemodel.h>

#include <modelGui/webviewwrapperwidget.h>

#include <domainBim/navigatorprojectinfo.h>

#include <db/connectiondata.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebPage>
#include <QtTest>

#include <memory>

#include <unistd.h>

using velmarCoreGui::DataBaseWebInterfaceWidget;

namespace {

// Records the files the desktop is asked to open instead of opening them.
class FileOpener : public QObject
{
    Q_OBJECT

public:
    // The handler is registered for the whole process and calls the slot by its name, so open has
    // to stay a slot taking a QUrl, and the destructor must unregister it before the object is
    // gone.
    FileOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FileOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toLocalFile()); }
};

// A project "P.pfs" with the walls a-w0 to a-w2 (a-w0 selected, its Height 2.5 in a new
// SQLite property database) and the web-form host showing a form of the project folder.
struct PrintingForm
{
    testSupport::Zr2Project project {true};
    testSupport::ScopedPrompts prompts;
    FileOpener desktop;
    // Declared last and reset first, so project, prompts and desktop outlive the host that uses
    // them.
    std::unique_ptr<DataBaseWebInterfaceWidget> host;

    PrintingForm()
    {
        velmarCore::NavigatorProject& navigator = project.navigator;
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        info.setFileName(project.path(QStringLiteral("P.pfs")));
        navigator.setProjectInfo(info);
        project.addModel(QStringLiteral("a"), 3);
        db::ConnectionData connection;
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        connection.FileName = project.path(QStringLiteral("p.db"));
        basic::ErrorCode opened;
        navigator.getDataBaseModel()->openDB(opened, connection, false);
        navigator.selectObject(QStringLiteral("a-w0"), true);
        model::Element* wall = navigator.getDomainGeometry()->getProject()->findObject(
            QStringLiteral("a-w0"), nullptr);
        navigator.getDataBaseModel()->setPropertyValues(QList<model::Element*> {wall},
            QStringLiteral("Height"), model::DataTypeDouble, model::DomainGeometry, 2.5, true, true,
            QString());
        // Markup in the value shows later whether the template receives it as text: the PDF has to
        // contain the tags themselves.
        navigator.getDataBaseModel()->setPropertyValues(QList<model::Element*> {wall},
            QStringLiteral("Label"), model::DataTypeString, model::DomainGeometry,
            QStringLiteral("<b>bold</b>"), true, true, QString());
        host = std::make_unique<DataBaseWebInterfaceWidget>(&navigator);
    }
    ~PrintingForm() { host.reset(); }

    // Creates missing folders first, so a name such as victim/keep.pdf works in a new project
    // folder. The file is closed when the function ends. A failed QVERIFY leaves only this helper,
    // not the calling test.
    void write(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(project.path(name)).absolutePath());
        QFile file(project.path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    bool load(const QByteArray& body)
    {
        write(QStringLiteral("form.html"), "<html><body>" + body + "</body></html>");
        modelGui::WebViewWrapperWidget* page = host->getWebViewWrapper();
        // Set up before loadUrl, so that a load finishing inside the call isn't missed.
        QSignalSpy loaded(page->page(), &QWebPage::loadFinished);
        host->loadUrl(project.path(QStringLiteral("form.html")));
        return loaded.count() > 0 || loaded.wait(5000);
    }
    QString js(const QString& script) const
    {
        return host->getWebViewWrapper()->evaluateJavaScript(script).toString();
    }
    // "-" sends the text to standard output, and simplified() turns line breaks and runs of spaces
    // into single spaces, so a comparison doesn't depend on where the page wraps. A tool that
    // fails to start or takes over twenty seconds gives a text no test expects.
    QString pdfText(const QString& relative) const
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {project.path(relative), QStringLiteral("-")});
        if (!pdftotext.waitForFinished(20000))
            return QStringLiteral("pdftotext failed");
        return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    }
};

} // namespace

// Printing web forms through print templates.
class TestWebFormPrinting : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void templatesFillTheirPlaceholders()
    {
        PrintingForm form;
        // With Height 2.5 the placeholder used twice gives "2.5 and 2.5"; ProjectName gives "P"
        // for P.pfs; printTextBlock##intro gets its text from the page's
        // getPrintTextBlock('intro'). [[a##b##c##d]] fits none of these forms and must stay in the
        // text.
        form.write(QStringLiteral("report.html"),
            "<p>Name [[GlobalProject##ProjectName##xs:string]] Height [[Height##xs:double]] and "
            "[[Height##xs:double]] Block [[printTextBlock##intro]] Kept [[a##b##c##d]] "
            "Label [[Label##xs:string]]</p>");
        // A text block that brings a placeholder along keeps it as it is: the template is
        // filled in one pass, never searched again where a value stands.
        QVERIFY(form.load("<script>function getPrintTextBlock(name) {"
                          " return 'is ' + name + ' [[Label##xs:string]]'; }"
                          "</script><printTemplate file='report.html'></printTemplate>"
                          "<printTemplate file='other.html'></printTemplate>"));
        auto* button
            = form.host->findChild<QToolButton*>(QStringLiteral("toolButtonPrintByTemplate"));
        // The host is never shown here, so isVisible() would be false in any case; isHidden()
        // tells whether the button itself was hidden.
        QVERIFY(!button->isHidden());
        QStringList entries;
        for (QAction* action : button->menu()->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // One entry per printTemplate element, numbered from 0; other.html gets its entry although
        // no such file was written.
        QCOMPARE(entries, QStringList({"PDF", "Picture", "-", "Action-0", "Action-1"}));

        const QString create
            = QStringLiteral("velmarQuon.createPdfByTemplate('report.html', 'out/report')");
        // The suffix is added and the name is made unique: the first call gives out/report.pdf,
        // the second finds it taken and gives out/report-(1).pdf.
        QCOMPARE(form.js(create), QStringLiteral("out/report.pdf"));
        QCOMPARE(form.js(create), QStringLiteral("out/report-(1).pdf"));
        QCOMPARE(form.desktop.opened,
            QStringList({form.project.path(QStringLiteral("out/report.pdf")),
                form.project.path(QStringLiteral("out/report-(1).pdf"))}));
        // The page number follows the text.
        const QString text = form.pdfText(QStringLiteral("out/report.pdf"));
        QVERIFY2(
            text.startsWith(QStringLiteral(
                "Name P Height 2.5 and 2.5 Block is intro [[Label##xs:string]] Kept [[a##b##c##d]] "
                "Label <b>bold</b>")),
            qPrintable(text));
        QCOMPARE(form.prompts.unexpectedPrompts(), 0);
    }

    // A PDF is not written through a link at its name (a dangling one passes for a free name)
    // nor over another user's file: the form gets "Error", a warning says why, and what
    // stands at the name, and behind it, stays as it was.
    void linkOrForeignFileAtThePdfNameIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("dangling link") << "dangling" << false << false;
        QTest::newRow("another user's dangling link") << "dangling" << true << false;
        QTest::newRow("chosen link to a file") << "link" << false << true;
        QTest::newRow("chosen file of another user") << "file" << true << true;
    }
    void linkOrForeignFileAtThePdfNameIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, foreign);
        QFETCH(bool, chosen);
        if (foreign && ::geteuid() != 0)
            QSKIP("giving a file to another user needs the super user");
        PrintingForm form;
        form.write(QStringLiteral("report.html"), "<p>report</p>");
        // This also creates the folder victim, so a write through the dangling link could succeed,
        // and made.pdf would then show it.
        form.write(QStringLiteral("victim/keep.pdf"), "keep");
        QVERIFY(form.load("<p>form</p>"));
        const QString kept = form.project.path(QStringLiteral("victim/keep.pdf"));
        const QString made = form.project.path(QStringLiteral("victim/made.pdf"));
        QVERIFY(QDir().mkpath(form.project.path(QStringLiteral("out"))));
        const QString target = form.project.path(QStringLiteral("out/report.pdf"));
        if (kind == QLatin1String("file"))
            form.write(QStringLiteral("out/report.pdf"), "theirs");
        else
            QVERIFY(QFile::link(kind == QLatin1String("link") ? kept : made, target));
        // lchown changes the owner of the link itself, where chown would follow it and fail on a
        // dangling one.
        if (foreign)
            QCOMPARE(::lchown(QFile::encodeName(target).constData(), 65534, 65534), 0);
        // Answers are queued in the order of the prompts. With an empty name the host first asks
        // for the file and then warns, which is why the warning is text 1 for a chosen file and
        // text 0 otherwise.
        if (chosen)
            form.prompts.enqueue(target);
        form.prompts.enqueue(int(QMessageBox::Ok));
        QCOMPARE(form.host->createPdfByTemplate(QStringLiteral("report.html"),
                     chosen ? QString() : QStringLiteral("out/report")),
            QStringLiteral("Error"));
        const QString warning = form.prompts.askedTexts().value(chosen ? 1 : 0);
        QVERIFY2(warning.startsWith(
                     QStringLiteral("The PDF file %1 could not be written: ").arg(target)),
            qPrintable(warning));
        QVERIFY(form.desktop.opened.isEmpty());
        QVERIFY(!QFileInfo::exists(made));
        QCOMPARE(testSupport::readFile(kept), QByteArray("keep"));
        if (kind == QLatin1String("file"))
            QCOMPARE(testSupport::readFile(target), QByteArray("theirs"));
        else
            QVERIFY(QFileInfo(target).isSymLink());
        QCOMPARE(form.prompts.unexpectedPrompts(), 0);
    }

    void aMissingTemplateIsReported()
    {
        PrintingForm form;
        QVERIFY(form.load("<p>form</p>"));
        QVERIFY(form.host->findChild<QToolButton*>(QStringLiteral("toolButtonPrintByTemplate"))
                    ->isHidden());
        form.prompts.enqueue(int(QMessageBox::Ok));
        // A missing template doesn't stop the printing: after the message a PDF is still written
        // under the given name, and its text starts with ERROR. The name already ends in .pdf, so
        // no second suffix is added.
        QCOMPARE(
            form.host->createPdfByTemplate(QStringLiteral("none.html"), QStringLiteral("x.pdf")),
            QStringLiteral("x.pdf"));
        QCOMPARE(form.prompts.askedTexts(),
            QStringList {QStringLiteral("Template file\nnone.html\ndoes not exist.")});
        QVERIFY(form.pdfText(QStringLiteral("x.pdf")).startsWith(QStringLiteral("ERROR")));

        // The order is left, right, top, bottom, unlike QPrinter's left, top, right, bottom; four
        // different values reveal a swap.
        form.host->setPageMargins(10, 20, 30, 40);
        QCOMPARE(form.host->getPageMarginLeft(), 10.0);
        QCOMPARE(form.host->getPageMarginRight(), 20.0);
        QCOMPARE(form.host->getPageMarginTop(), 30.0);
        QCOMPARE(form.host->getPageMarginBottom(), 40.0);
    }
};

VELMAR_TEST(TestWebFormPrinting)
#include "tst_webformprinting.moc"
