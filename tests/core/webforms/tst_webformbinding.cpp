/*
 * Checks both directions of a web form's binding on a real page: property values filled into HTML
 * elements, and edits written back to the database. Each test builds its own BoundForm, loads a
 * small HTML body and then reads or changes the elements by JavaScript. In the page, pName and
 * pType give an element its property and datatype, and a script call to velmarQuon.dataChanged()
 * starts the write. Selection and update mode are set before load(), since the tests expect the
 * elements to be filled or locked as soon as the page is loaded.
 */
#include <webforms/databasewebinterfacewidget.h>

#include "../navigator/zr2project.h"

#include <navigator/navigatorproject.h>

#include <domainDB/databasemodel.h>

#include <modelGui/webviewwrapperwidget.h>

#include <domainBim/navigatorprojectinfo.h>

#include <db/connectiondata.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/propertytype.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QWebPage>
#include <QtTest>

#include <memory>

using velmarCoreGui::DataBaseWebInterfaceWidget;

namespace {

// A project in a temporary folder with the walls a-w0 to a-w2, a-w0 and a-w1 selected, a
// property database on a new SQLite file with immediate update, and the web-form host.
struct BoundForm
{
    testSupport::Zr2Project project {true};
    velmarCore::NavigatorProject& navigator = project.navigator;
    testSupport::ScopedPrompts prompts;
    std::unique_ptr<DataBaseWebInterfaceWidget> host;

    BoundForm()
    {
        domainBim::NavigatorProjectInfo info = navigator.getProjectInfo();
        info.setFileName(project.path(QStringLiteral("P.pfs")));
        navigator.setProjectInfo(info);
        project.addModel(QStringLiteral("a"), 3);
        db::ConnectionData connection;
        connection.setDbType(db::ConnectionData::DbTypeSqlite);
        connection.FileName = project.path(QStringLiteral("p.db"));
        basic::ErrorCode opened;
        database().openDB(opened, connection, false);
        database().setImmediateUpdate(true);
        navigator.selectObject(QStringLiteral("a-w0"), true);
        navigator.selectObject(QStringLiteral("a-w1"), true);
        host = std::make_unique<DataBaseWebInterfaceWidget>(&navigator);
    }
    // The host holds a pointer to the navigator, so it goes first, while navigator, database and
    // prompts still exist.
    ~BoundForm() { host.reset(); }

    const QStringList& messages() const { return project.progress.messages; }
    domainDB::DataBaseModel& database() const { return *navigator.getDataBaseModel(); }
    model::Element* element(const QString& id) const
    {
        return navigator.getDomainGeometry()->getProject()->findObject(id, nullptr);
    }
    // Writes one value straight through the database model, without the form. When the code is
    // negative, QVERIFY leaves only this helper: the test is marked as failed, but the calling
    // test function runs on.
    void store(const QString& id, const QString& name, int datatype, const QVariant& value)
    {
        QVERIFY(database()
                    .setPropertyValues(QList<model::Element*> {element(id)}, name, datatype,
                        model::DomainGeometry, value, true, true, QString())
                    .code
            >= 0);
    }
    // Reads past the form, so a check here doesn't depend on what the page shows. The variant is
    // null where the object has no such value, which the tests use to prove that nothing was
    // written.
    QVariant stored(const QString& id, const QString& name, int datatype) const
    {
        return database()
            .getPropertyValues(QList<model::IContainerObject*> {element(id)}, name, datatype)
            .value;
    }
    modelGui::WebViewWrapperWidget* page() const { return host->getWebViewWrapper(); }
    // Results come back as text: a JavaScript boolean reads as "true" or "false", and a script
    // without a result gives an empty string.
    QString js(const QString& script) const
    {
        return page()->evaluateJavaScript(script).toString();
    }
    QString value(const char* id) const
    {
        return js(QStringLiteral("document.getElementById('%1').value").arg(QLatin1String(id)));
    }
    // Loads the form from the project folder and waits for it.
    bool load(const QByteArray& body)
    {
        const QString file = project.path(QStringLiteral("form.html"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write("<html><body>" + body + "</body></html>");
        // Closed before loading, so the buffered text is on disk when the page reads it.
        out.close();
        // The spy has to exist before loadUrl: a load that finishes inside that call is then
        // already counted, while wait() would look only for a further signal. True means that
        // loadFinished came, if need be after waiting up to five seconds.
        QSignalSpy loaded(page()->page(), &QWebPage::loadFinished);
        host->loadUrl(file);
        return loaded.count() > 0 || loaded.wait(5000);
    }
};

} // namespace

// The elements of a web form bound to properties of the selected or listed objects.
class TestWebFormBinding : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Covers how one element stands for several objects: the plain value if all share it, the
    // value in brackets if only some have it, and dots if the values differ. With a-w0 and a-w1
    // selected, Height 3 and 4 give "...", Name only on a-w0 gives "[abc]", and Note, equal on
    // both, appears as it is.
    void elementsShowTheSelectionsValues()
    {
        BoundForm form;
        form.store(QStringLiteral("a-w0"), QStringLiteral("Height"), model::DataTypeDouble, 3.0);
        form.store(QStringLiteral("a-w1"), QStringLiteral("Height"), model::DataTypeDouble, 4.0);
        form.store(QStringLiteral("a-w0"), QStringLiteral("Name"), model::DataTypeString, "abc");
        // Line break, quotes and backslash would each disturb a script string if put there
        // unescaped, so this text must reach the page unchanged.
        for (const char* id : {"a-w0", "a-w1"})
            form.store(QString::fromLatin1(id), QStringLiteral("Note"), model::DataTypeString,
                QStringLiteral("a\n\"b\"\\"));
        form.store(QStringLiteral("a-w0"), QStringLiteral("Done"), model::DataTypeBoolean, true);
        // pObjIDs replaces the selection for one element, and the empty entry between the two
        // semicolons doesn't affect the result: a-w0 has Height 3 and a-w2 has none, hence "[3]".
        // 'TRUE ' checks that pReadOnly ignores case and the trailing space.
        QVERIFY(form.load("<input id='h' pName='Height' pType='xs:double'>"
                          "<input id='n' pName='Name' pType='xs:string'>"
                          "<textarea id='t' pName='Note' pType='xs:string'></textarea>"
                          "<input id='c' type='checkbox' pName='Done' pType='xs:boolean'><input "
                          "id='cc' parent='c'>"
                          "<input id='o' pName='Height' pType='xs:double' pObjIDs='a-w0;;a-w2'>"
                          "<input id='e' pName='Missing' pType='xs:string'>"
                          "<input id='r' pName='Name' pType='xs:string' pReadOnly='TRUE '>"
                          "<input id='u' pName='Name' pType='xs:text'>"));
        QCOMPARE(form.value("h"), QStringLiteral("..."));
        QCOMPARE(form.value("n"), QStringLiteral("[abc]"));
        QCOMPARE(form.value("t"), QStringLiteral("a\n\"b\"\\"));
        // A checkbox has no room for brackets, so with Done set on one of two walls it reads
        // false, and the element naming it as parent shows "[true]" instead.
        QCOMPARE(form.value("c"), QStringLiteral("false"));
        QCOMPARE(form.value("cc"), QStringLiteral("[true]"));
        QCOMPARE(form.value("o"), QStringLiteral("[3]"));
        QCOMPARE(form.value("e"), QString());
        QCOMPARE(form.js(QStringLiteral("document.getElementById('r').readOnly")),
            QStringLiteral("true"));
        QCOMPARE(form.js(QStringLiteral("document.getElementById('n').readOnly")),
            QStringLiteral("false"));
        // Each filling warns of it: after the load and after the selection's values are read.
        QStringList warned = form.prompts.askedTexts();
        warned.removeDuplicates();
        QCOMPARE(warned,
            QStringList {QStringLiteral("Unknown datatype [xs:text] at tag [INPUT/Name]")});

        // Locking hides the value and disables the element; unlocking brings the value back
        // without loading the page again.
        form.host->lockTable(true);
        QCOMPARE(form.value("n"), QStringLiteral("###"));
        QCOMPARE(form.js(QStringLiteral("document.getElementById('n').disabled")),
            QStringLiteral("true"));
        form.host->lockTable(false);
        QCOMPARE(form.value("n"), QStringLiteral("[abc]"));
        QCOMPARE(form.js(QStringLiteral("document.getElementById('n').disabled")),
            QStringLiteral("false"));
    }

    // The page's text reaches the database as a value, quotes and all; unchanged elements
    // write nothing.
    void changedValuesAreWrittenBack()
    {
        BoundForm form;
        form.store(QStringLiteral("a-w0"), QStringLiteral("Height"), model::DataTypeDouble, 3.0);
        form.store(QStringLiteral("a-w1"), QStringLiteral("Height"), model::DataTypeDouble, 4.0);
        QVERIFY(form.load("<input id='h' pName='Height' pType='xs:double'>"
                          "<input id='n' pName='Name' pType='xs:string'>"
                          "<input id='l' pName='Count' pType='xs:long' pObjIDs='a-w2'>"));
        // The same text stands twice: here as C++ sees it, and below once more, escaped for a
        // JavaScript string in double quotes. Both have to change together.
        const QString text = QStringLiteral("O'Brien\"); DROP TABLE PropertyTypes; --");
        // Only n and l are edited. h keeps showing "...", and that mark must not be stored as a
        // Height.
        form.js(QStringLiteral("document.getElementById('n').value = %1;"
                               " document.getElementById('l').value = '12';"
                               " velmarQuon.dataChanged();")
                    .arg(QStringLiteral("\"O'Brien\\\"); DROP TABLE PropertyTypes; --\"")));
        QCOMPARE(form.messages().last(), QStringLiteral("Data written to Database."));
        for (const char* id : {"a-w0", "a-w1"})
            QCOMPARE(
                form.stored(QString::fromLatin1(id), QStringLiteral("Name"), model::DataTypeString)
                    .toString(),
                text);
        // l lists a-w2 alone, so Count goes there and not to the selected walls.
        QVERIFY(form.stored(QStringLiteral("a-w0"), QStringLiteral("Count"), model::DataTypeLong)
                    .isNull());
        QCOMPARE(form.stored(QStringLiteral("a-w2"), QStringLiteral("Count"), model::DataTypeLong)
                     .toInt(),
            12);
        QCOMPARE(
            form.stored(QStringLiteral("a-w0"), QStringLiteral("Height"), model::DataTypeDouble)
                .toDouble(),
            3.0);
        QCOMPARE(
            form.stored(QStringLiteral("a-w1"), QStringLiteral("Height"), model::DataTypeDouble)
                .toDouble(),
            4.0);
        QCOMPARE(form.value("n"), text);
    }

    // A value typed into an element of each datatype the database stores is stored by that
    // datatype and shown again by the refill that follows the write.
    void everyDatatypeWritesAndShowsBack_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("string") << "xs:string"
                                << "a \"b\""
                                << "a \"b\"";
        QTest::newRow("long") << "xs:long"
                              << "42"
                              << "42";
        // Text that is no number is stored as 0 and not refused.
        QTest::newRow("long no number") << "xs:long"
                                        << "x"
                                        << "0";
        QTest::newRow("double") << "xs:double"
                                << "2.5"
                                << "2.5";
        // Case and the trailing space are ignored, and the value comes back in its normal form.
        QTest::newRow("boolean") << "xs:boolean"
                                 << "TRUE "
                                 << "true";
        QTest::newRow("date") << "xs:date"
                              << "2024-02-29"
                              << "2024-02-29";
        // "h" typed into a date element stands for the current day, so the expected text is
        // computed and not fixed.
        QTest::newRow("date today") << "xs:date"
                                    << "h" << QDate::currentDate().toString(Qt::ISODate);
        QTest::newRow("dateTime") << "xs:dateTime"
                                  << "2024-02-29T10:11:12"
                                  << "2024-02-29T10:11:12";
        QTest::newRow("anyURI") << "xs:anyURI"
                                << "http://h/x"
                                << "http://h/x";
    }

    void everyDatatypeWritesAndShowsBack()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        BoundForm form;
        QVERIFY(form.load(
            QStringLiteral("<input id='v' pName='Value' pType='%1'>").arg(type).toUtf8()));
        // The typed text ends up in a script string in single quotes, so a new row must not
        // contain a single quote or a backslash.
        form.js(QStringLiteral("document.getElementById('v').value = %1; velmarQuon.dataChanged();")
                    .arg(QStringLiteral("'%1'").arg(
                        QString(typed).replace(QLatin1Char('"'), QLatin1String("\\\"")))));
        QCOMPARE(form.messages().last(), QStringLiteral("Data written to Database."));
        // Called directly, this makes the host fill the elements again, so the check sees the
        // stored value and not the text just typed. Both selected walls got it, hence no brackets.
        form.host->onDbUpdateFinished();
        QCOMPARE(form.value("v"), shown);
    }

    // With immediate update off a new selection locks the bound elements until the update.
    void staleValuesAreLocked()
    {
        BoundForm form;
        form.store(QStringLiteral("a-w0"), QStringLiteral("Name"), model::DataTypeString, "n");
        form.database().setImmediateUpdate(false);
        QVERIFY(form.load("<input id='n' pName='Name' pType='xs:string'>"
                          "<input id='c' type='checkbox' pName='Done' pType='xs:boolean'>"
                          "<input id='free'>"));
        // "###" marks a bound text element as locked; a checkbox can't show it and reads false,
        // and an element without pName is left alone.
        QCOMPARE(form.value("n"), QStringLiteral("###"));
        QCOMPARE(form.value("c"), QStringLiteral("false"));
        QCOMPARE(form.value("free"), QString());
        // The argument false takes a-w1 out of the selection, which leaves a-w0 alone and explains
        // the plain "n" at the end.
        form.navigator.selectObject(QStringLiteral("a-w1"), false);
        form.database().updateFromDB();
        QCOMPARE(form.value("n"), QStringLiteral("###"));
        // Reading the database isn't enough: the elements stay locked until the host processes the
        // update.
        form.host->processUpdate();
        QCOMPARE(form.value("n"), QStringLiteral("n"));
        QCOMPARE(form.js(QStringLiteral("document.getElementById('n').disabled")),
            QStringLiteral("false"));
    }

    void withoutSelectionNothingIsWritten()
    {
        BoundForm form;
        form.navigator.clearSelection();
        QVERIFY(form.load("<input id='n' pName='Name' pType='xs:string'>"));
        form.js(
            QStringLiteral("document.getElementById('n').value = 'x'; velmarQuon.dataChanged();"));
        QCOMPARE(form.messages().last(), QStringLiteral("No elements selected."));
        QVERIFY(form.stored(QStringLiteral("a-w0"), QStringLiteral("Name"), model::DataTypeString)
                    .isNull());
    }
};

VELMAR_TEST(TestWebFormBinding)
#include "tst_webformbinding.moc"
