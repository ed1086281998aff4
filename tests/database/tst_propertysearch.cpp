/*
 * Tests finding elements by property values: the user's search with name and value patterns, the
 * selection by table and condition, and the grouping of elements by a property's value. The
 * SearchDatabase links project elements to rows of a SQLite file; a test enters values, calls the
 * DataBaseModel and reads the result from the elements' selection. Further tests check the helpers
 * below that level, which build patterns, stored booleans and the SELECT statement for each
 * database type, and run the statements on a MariaDB server where one is available.
 */
#include "mariadbserver.h"

#include <domainDB/databasemodel.h>
#include <domainDB/propertyschema.h>
#include <domainDB/searchstatements.h>
#include <domainDB/valuetables.h>

#include <db/sqlhelpers.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;
using modelTestSupport::TestElement;

namespace {

// Three walls of the geometry domain and a task of the activities domain, with a property
// database on a new SQLite file whose types and values the test enters with plain SQL.
struct SearchDatabase
{
    // Builds the elements first, then opens the database, then enters the elements there, since
    // the mapping table needs their ids and the open connection.
    SearchDatabase()
    {
        global.addProject(&geometry);
        global.addProject(&activities);
        auto* tree = geometry.createModel(QStringLiteral("M"));
        for (const char* name : {"W1", "W2", "W3"})
            walls.append(tree->addElement(QString::fromLatin1(name)));
        task = activities.createModel(QStringLiteral("S"))->addElement(QStringLiteral("T"));
        ConnectionData connection;
        connection.setDbType(ConnectionData::DbTypeSqlite);
        connection.FileName = folder.filePath(QStringLiteral("p.db"));
        basic::ErrorCode result;
        model.openDB(result, connection, false);
        QCOMPARE(result.code, 1);
        int objectIndex = 0;
        // Numbers the objects from 1 in the order W1, W2, W3, T. value() and the tests address
        // them by these numbers.
        for (model::Element* element : walls + QVector<model::Element*> {task})
            run(QStringLiteral("INSERT INTO ObjID_ObjIndex (ObjID, ObjIndex) VALUES (?, ?)"),
                QVariantList {element->getID(), ++objectIndex});
    }

    // Values are bound by position, one for each question mark. A failing statement fails the test
    // with the driver's message.
    void run(const QString& statement, const QVariantList& values)
    {
        QSqlQuery query(QSqlDatabase::database(model.getConnectionData().ConnectionName, false));
        query.prepare(statement);
        for (const QVariant& value : values)
            query.addBindValue(value);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // Called once for every value, so the same type may be asked for repeatedly. The result of the
    // creation is not looked at; the id comes from the look-up by name and datatype.
    int type(const QString& name, int datatype)
    {
        basic::ErrorCode created;
        model.createPropertyType(created, name, datatype, QString(), model::DomainAll, true);
        return model.getPropertyTypeId(model::PropertyTypeKey(name, datatype));
    }

    // A value of the object with the 1-based index (walls 1 to 3, the task 4).
    void value(const QString& name, int datatype, int objectIndex, const QVariant& value)
    {
        const int typeId = type(name, datatype);
        // The datatype decides where the value is stored; a string goes to the column sValue of
        // PropertyString. Table and column names cannot be bound, so they are put into the text,
        // while the values are bound.
        const QPair<QString, QString> table = domainDB::valueTableForDatatype(datatype);
        run(QStringLiteral("INSERT INTO %1 (ObjIndex, TypeID, %2) VALUES (?, ?, ?)")
                .arg(table.first, table.second),
            QVariantList {objectIndex, typeId, value});
    }

    // The names come in creation order, not in the order of selection, so expected lists are
    // written as W1, W2, W3, T. The task is included to show up if it is selected by mistake.
    QStringList selected() const
    {
        QStringList names;
        for (model::Element* element : walls + QVector<model::Element*> {task})
            if (element->isSelected())
                names.append(element->getName());
        return names;
    }

    // The projects need the global project during construction, so it comes before them. The model
    // is last and thus destroyed first, while its file and the elements still exist.
    testSupport::TempFolder folder;
    modelTestSupport::TestGlobalProject global;
    modelTestSupport::TestProject geometry {&global};
    modelTestSupport::TestProject activities {&global, model::DomainActivities};
    QVector<model::Element*> walls;
    model::Element* task = nullptr;
    DataBaseModel model {&global};
};

} // namespace

class TestPropertySearch : public QObject
{
    Q_OBJECT

private slots:
    // Surrounds each data row as well as each plain test, so that every SearchDatabase starts with
    // fresh singletons.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The expected walls follow from the values entered in search(). An empty name pattern leaves
    // the property name open.
    void search_data()
    {
        QTest::addColumn<QString>("namePattern");
        QTest::addColumn<QString>("valuePattern");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        // The pattern covers the whole value: "wallXbeton" of W1 fits, "Wallbeton2" of W2 does not
        // because of the 2 at its end.
        QTest::newRow("star pattern") << QString() << "wall*beton" << QStringList {"W1"};
        QTest::newRow("letter case") << QString() << "WALL*" << QStringList {"W1", "W2"};
        // The percent sign stands for itself: W3 has "100%", and the "1000" of W1 must not be
        // found.
        QTest::newRow("own percent") << QString() << "100%" << QStringList {"W3"};
        // Unlike the percent sign, the underscore stays a wildcard and finds both "abc" and "a_c".
        QTest::newRow("underscore is any one character")
            << QString() << "a_c" << QStringList {"W1", "W2"};
        // W1 has a boolean stored as 1, W3 the text "true". The search covers both kinds of value.
        QTest::newRow("true as stored") << QString() << "true" << QStringList {"W1", "W3"};
        QTest::newRow("false") << QString() << "false" << QStringList {"W2"};
        // Only the lower-case word stands for the boolean, so W1 drops out and just the texts of
        // W3 remain.
        QTest::newRow("True is text only") << QString() << "True" << QStringList {"W3"};
        // The comma is read as a decimal point. Width 3.0 of W1 and Count 5 of W3 are greater; the
        // 2.5 of W2 is not.
        QTest::newRow("greater than decimal comma")
            << QString() << "> 2,5" << QStringList {"W1", "W3"};
        // Finds Count 2 of W2. The boolean 1 of W1 would also be small enough, so booleans take no
        // part in number comparisons.
        QTest::newRow("less or equal") << QString() << "<=2" << QStringList {"W2"};
        // Without an operator the pattern is compared as text, and the number 2.5 of W2 is not
        // found.
        QTest::newRow("number without operator") << QString() << "2,5" << none;
        QTest::newRow("name pattern") << "Mat*"
                                      << "*" << QStringList {"W1", "W2"};
        QTest::newRow("name pattern underscore") << "Mat_rial"
                                                 << "*" << QStringList {"W1", "W2"};
        // The quotes are part of the text looked for and do not end a string in the statement.
        QTest::newRow("quote") << QString() << "x' OR '1'='1" << none;
        QTest::newRow("date text") << QString() << "2024-05*" << QStringList {"W2"};
    }

    void search()
    {
        QFETCH(QString, namePattern);
        QFETCH(QString, valuePattern);
        QFETCH(QStringList, expected);
        SearchDatabase db;
        db.value(
            QStringLiteral("Material"), model::DataTypeString, 1, QStringLiteral("wallXbeton"));
        db.value(
            QStringLiteral("Material"), model::DataTypeString, 2, QStringLiteral("Wallbeton2"));
        db.value(QStringLiteral("Code"), model::DataTypeString, 2, QStringLiteral("a_c"));
        db.value(QStringLiteral("Code"), model::DataTypeString, 1, QStringLiteral("abc"));
        db.value(QStringLiteral("Code"), model::DataTypeString, 3, QStringLiteral("100%"));
        db.value(QStringLiteral("Label"), model::DataTypeString, 1, QStringLiteral("1000"));
        db.value(QStringLiteral("Label"), model::DataTypeString, 3, QStringLiteral("True"));
        db.value(QStringLiteral("Fire"), model::DataTypeBoolean, 1, 1);
        db.value(QStringLiteral("Fire"), model::DataTypeBoolean, 2, 0);
        db.value(QStringLiteral("Width"), model::DataTypeDouble, 1, 3.0);
        db.value(QStringLiteral("Width"), model::DataTypeDouble, 2, 2.5);
        db.value(QStringLiteral("Count"), model::DataTypeLong, 2, 2);
        db.value(QStringLiteral("Count"), model::DataTypeLong, 3, 5);
        db.value(QStringLiteral("Built"), model::DataTypeDate, 2, QStringLiteral("2024-05-01"));
        db.value(QStringLiteral("Text"), model::DataTypeString, 3, QStringLiteral("true"));
        // Walls start hidden and W2 starts selected, so a correct result needs the search to show
        // what it finds and to drop the old selection.
        db.geometry.setVisibleAll(false);
        db.walls[1]->setSelected(true);

        db.model.search(namePattern, valuePattern);
        QCOMPARE(db.selected(), expected);
        // Holds for the rows without a match too: nothing is selected then, and all walls stay
        // hidden.
        for (model::Element* wall : db.walls)
            QCOMPARE(wall->isVisible(), wall->isSelected());
    }

    // Each row has a stored value that would fit if not for one obstacle: no value pattern, no
    // active type, or an object of another domain.
    void searchSelectsNothing_data()
    {
        QTest::addColumn<QString>("namePattern");
        QTest::addColumn<QString>("valuePattern");
        QTest::addColumn<bool>("typesActive");
        QTest::newRow("empty value pattern") << "Mat*" << QString() << true;
        QTest::newRow("no active type") << QString() << "*" << false;
        QTest::newRow("task outside the geometry domain") << QString() << "task*" << true;
    }

    void searchSelectsNothing()
    {
        QFETCH(QString, namePattern);
        QFETCH(QString, valuePattern);
        QFETCH(bool, typesActive);
        SearchDatabase db;
        db.value(QStringLiteral("Material"), model::DataTypeString, 1, QStringLiteral("wall"));
        db.value(QStringLiteral("Material"), model::DataTypeString, 4, QStringLiteral("task"));
        if (!typesActive)
            db.model.propertyTypeModel()->setActiveTypes({});
        // Selected beforehand to tell an emptied selection from one that was left alone.
        db.walls[2]->setSelected(true);
        db.model.search(namePattern, valuePattern);
        QCOMPARE(db.selected(), QStringList());
    }

    // Without immediate update the search rebuilds the table itself and unlocks it; with it
    // the selection change does that.
    void searchUpdatesTheTable_data()
    {
        QTest::addColumn<bool>("immediate");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("immediate update off") << false << 1 << true;
        QTest::newRow("immediate update on") << true << 0 << false;
    }

    void searchUpdatesTheTable()
    {
        QFETCH(bool, immediate);
        QFETCH(int, rows);
        QFETCH(bool, unlocked);
        SearchDatabase db;
        db.value(QStringLiteral("Material"), model::DataTypeString, 1, QStringLiteral("wall"));
        db.model.setImmediateUpdate(immediate);
        // Created after setImmediateUpdate(), so only lock signals sent during the search are
        // recorded.
        QSignalSpy locks(&db.model, &DataBaseModel::sigChangeLock);
        db.model.search(QString(), QStringLiteral("wall"));
        QCOMPARE(db.selected(), QStringList {"W1"});
        QCOMPARE(db.model.items().size(), rows);
        // With immediate update on, the search must send no lock signal at all; otherwise the last
        // one has to carry false, leaving the table unlocked.
        QCOMPARE(!locks.isEmpty(), unlocked);
        if (unlocked)
            QCOMPARE(locks.last().at(0).toBool(), false);
    }

    // W3 is selected before the call and belongs to every expected list: matches are added to the
    // selection, and a refused condition leaves it unchanged. "ID" stands for the real type id,
    // which exists only once the test has built its database.
    void selectObjectsKeepsSelection_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("typeIds");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("like") << "PropertyString"
                              << "sValue LIKE b*"
                              << "ID" << QStringList {"W1", "W3"};
        // Texts can be compared by order as well: "c2" is not less than "c", "b1" is.
        QTest::newRow("compare") << "PropertyString"
                                 << "sValue >= c"
                                 << "ID" << QStringList {"W2", "W3"};
        // An empty id list finds nothing; it does not mean all types.
        QTest::newRow("no type ids") << "PropertyString"
                                     << "sValue LIKE b*"
                                     << "" << QStringList {"W3"};
        // Only value tables are accepted, so the names in PropertyTypes cannot be searched this
        // way.
        QTest::newRow("foreign table") << "PropertyTypes"
                                       << "Name LIKE *"
                                       << "ID" << QStringList {"W3"};
        // The condition would hold for each stored value, but it names a column other than the
        // value column of the table.
        QTest::newRow("foreign column") << "PropertyString"
                                        << "ObjIndex > 0"
                                        << "ID" << QStringList {"W3"};
        // This comparison is not among the accepted ones, although both stored names differ from
        // "x".
        QTest::newRow("other comparison") << "PropertyString"
                                          << "sValue != x"
                                          << "ID" << QStringList {"W3"};
        // Type ids must be numbers. Put into the statement as it stands, this text would close the
        // id list and add a condition that is true for each row.
        QTest::newRow("id not a number") << "PropertyString"
                                         << "sValue LIKE *"
                                         << "1) OR (1=1" << QStringList {"W3"};
    }

    void selectObjectsKeepsSelection()
    {
        QFETCH(QString, table);
        QFETCH(QString, condition);
        QFETCH(QString, typeIds);
        QFETCH(QStringList, expected);
        SearchDatabase db;
        db.value(QStringLiteral("Name"), model::DataTypeString, 1, QStringLiteral("b1"));
        db.value(QStringLiteral("Name"), model::DataTypeString, 2, QStringLiteral("c2"));
        const int id = db.type(QStringLiteral("Name"), model::DataTypeString);
        db.walls[2]->setSelected(true);
        db.model.selectObjects(table, condition,
            QString(typeIds).replace(QLatin1String("ID"), QString::number(id)), QString());
        QCOMPARE(db.selected(), expected);
    }

    // Collects elements under the text of their value, across all datatypes a property name occurs
    // with. GUID exists here as string, integer and URI, so W1 appears under two keys.
    void selectObjectsByPropertyName()
    {
        SearchDatabase db;
        db.value(QStringLiteral("GUID"), model::DataTypeString, 1, QStringLiteral("a"));
        db.value(QStringLiteral("GUID"), model::DataTypeString, 2, QStringLiteral("a"));
        // An empty value gives no key; W3 is found only through its number 42.
        db.value(QStringLiteral("GUID"), model::DataTypeString, 3, QString());
        db.value(QStringLiteral("GUID"), model::DataTypeLong, 3, 42);
        db.value(QStringLiteral("GUID"), model::DataTypeAnyURI, 1, QStringLiteral("http://x"));
        db.value(QStringLiteral("Other"), model::DataTypeString, 3, QStringLiteral("a"));
        // The first object found keeps the look-ups in the geometry domain: the task is not found.
        db.value(QStringLiteral("GUID"), model::DataTypeString, 4, QStringLiteral("a"));
        QMap<QString, QVector<model::Element*>> objects;
        db.model.selectObjectsByPropertyName(objects, QStringLiteral("GUID"));
        // QMap returns its keys sorted: the digit comes first, then "a", then "h".
        QCOMPARE(objects.keys(), QStringList({"42", "a", "http://x"}));
        QCOMPARE(objects.value("a"), (QVector<model::Element*> {db.walls[0], db.walls[1]}));
        QCOMPARE(objects.value("42"), QVector<model::Element*> {db.walls[2]});
    }

    // The same input "a!*[%_b*" for each database type: the star becomes a percent sign, the
    // underscore stays, and a percent sign of the user is escaped.
    void dialects_data()
    {
        QTest::addColumn<int>("dbType");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape");
        QTest::addColumn<int>("storedTrue");
        QTest::newRow("SQLite") << int(ConnectionData::DbTypeSqlite) << "a!!%[!%_b%"
                                << " ESCAPE '!'" << 1;
        // SQL Server also reads "[" as the start of a character set, so the bracket is escaped
        // here in addition.
        QTest::newRow("SQL Server") << int(ConnectionData::DbTypeSqlServer) << "a!!%![!%_b%"
                                    << " ESCAPE '!'" << 1;
        QTest::newRow("MySQL") << int(ConnectionData::DbTypeMySql) << "a!!%[!%_b%"
                               << " ESCAPE '!'" << 1;
        // Access gets no ESCAPE clause. Special characters are put in brackets instead, "%"
        // becoming "[%]", the exclamation mark stays single, and true is stored as -1.
        QTest::newRow("MS Access")
            << int(ConnectionData::DbTypeAccess) << "a!%[[][%]_b%" << QString() << -1;
    }

    void dialects()
    {
        QFETCH(int, dbType);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(int, storedTrue);
        QCOMPARE(domainDB::likePattern(QStringLiteral("a!*[%_b*"), dbType), pattern);
        QCOMPARE(domainDB::likeEscapeClause(dbType), escape);
        QCOMPARE(domainDB::storedBool(true, dbType), QVariant(storedTrue));
        QCOMPARE(domainDB::storedBool(false, dbType), QVariant(0));
        const QString statement = domainDB::selectObjectsStatement(QStringLiteral("PropertyBool"),
            {QStringLiteral("bValue"), QStringLiteral("="), storedTrue}, {3, 7}, true, dbType);
        // The value and the name pattern appear as question marks to be bound, in this order; only
        // the type ids are written into the text. The first join is in parentheses because Access
        // requires that for two joins, and the other databases accept it.
        QCOMPARE(statement,
            QStringLiteral("SELECT ObjID_ObjIndex.ObjID, PropertyBool.ObjIndex, PropertyTypes.Name "
                           "FROM (PropertyBool INNER JOIN PropertyTypes ON PropertyBool.TypeID = "
                           "PropertyTypes.Id) INNER JOIN ObjID_ObjIndex ON ObjID_ObjIndex.ObjIndex "
                           "= PropertyBool.ObjIndex WHERE PropertyBool.bValue = ? AND "
                           "PropertyTypes.Name LIKE ?%1 AND PropertyBool.TypeID IN (3,7)")
                .arg(escape));
    }

    // The statements of the search on a MariaDB server: the escaped "*" patterns and the stored
    // form of booleans of that dialect.
    void statementsOnTheServer_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("namePattern");
        QTest::addColumn<QStringList>("expected");
        const int mySql = ConnectionData::DbTypeMySql;
        // Must find "100%" of W1 and not "1000" of W2, which an unescaped percent sign would let
        // through.
        QTest::newRow("own percent")
            << "PropertyString"
            << "sValue"
            << "LIKE" << QVariant(domainDB::likePattern(QStringLiteral("100%"), mySql)) << QString()
            << QStringList {"W1"};
        // The value pattern becomes "a_%!!", where the doubled mark means one real exclamation
        // mark. It fits "abc!" of W2 and "a_b!" of W3, both of the type "Code" that "Co*" allows.
        QTest::newRow("star and underscore")
            << "PropertyString"
            << "sValue"
            << "LIKE" << QVariant(domainDB::likePattern(QStringLiteral("a_*!"), mySql)) << "Co*"
            << QStringList {"W2", "W3"};
        QTest::newRow("true") << "PropertyBool"
                              << "bValue"
                              << "=" << domainDB::storedBool(true, mySql) << QString()
                              << QStringList {"W2"};
        // The limit itself is excluded: W1 has 3, W2 exactly 2.5.
        QTest::newRow("number") << "PropertyDouble"
                                << "dValue"
                                << ">" << QVariant(2.5) << QString() << QStringList {"W1"};
    }

    void statementsOnTheServer()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, comparison);
        QFETCH(QVariant, value);
        QFETCH(QString, namePattern);
        QFETCH(QStringList, expected);
        ConnectionData record;
        // Without a test server the rows are skipped, not failed. This comes before anything that
        // would need cleaning up.
        if (!testSupport::mariadbTestServer(record, false))
            QSKIP(testSupport::MariadbSkipText);
        const QString name = QStringLiteral("searchServer");
        const int mySql = ConnectionData::DbTypeMySql;
        record.setDbType(mySql);
        record.ConnectionName = name;
        basic::ErrorCode result;
        db::openConnection(result, record, nullptr);
        QVERIFY2(result.code == 1, qPrintable(result.text));
        QStringList found;
        // Runs on every way out from here on, also when a check below fails and returns early, so
        // the server keeps no test database.
        const auto dropDatabase = qScopeGuard([&name] {
            {
                // The inner block ends the life of this handle before removeDatabase(), which must
                // not be called while a handle to the connection is in use.
                QSqlDatabase connection = QSqlDatabase::database(name, false);
                QSqlQuery(connection).exec(QStringLiteral("DROP DATABASE IF EXISTS velmar_search"));
                connection.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        {
            QSqlDatabase connection = QSqlDatabase::database(name, false);
            QSqlQuery query(connection);
            // A run that was broken off may have left the database behind, and CREATE DATABASE
            // would then fail.
            QVERIFY(query.exec(QStringLiteral("DROP DATABASE IF EXISTS velmar_search")));
            QVERIFY(query.exec(QStringLiteral("CREATE DATABASE velmar_search")));
            QVERIFY(query.exec(QStringLiteral("USE velmar_search")));
            // Creates the tables in the database chosen by USE; the INSERT statements below depend
            // on both steps.
            domainDB::updatePropertySchema(connection, mySql);
            // ObjID holds the wall names directly, so the query result can be compared without any
            // elements. The boolean and double values refer to type 1 although its datatype is
            // STR; the statement joins by TypeID alone and does not look at the datatype.
            const QStringList setup {
                "INSERT INTO PropertyTypes (Id, Name, Datatype) VALUES (1, 'Code', 'STR')",
                "INSERT INTO PropertyTypes (Id, Name, Datatype) VALUES (2, 'Label', 'STR')",
                "INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (1, 'W1', 1), "
                "(2, 'W2', 2), (3, 'W3', 3)",
                "INSERT INTO PropertyString (Id, ObjIndex, TypeID, sValue) VALUES "
                "(1, 1, 2, '100%'), (2, 2, 2, '1000'), (3, 3, 1, 'a_b!'), (4, 2, 1, 'abc!')",
                "INSERT INTO PropertyBool (Id, ObjIndex, TypeID, bValue) VALUES (1, 2, 1, 1), "
                "(2, 3, 1, 0)",
                "INSERT INTO PropertyDouble (Id, ObjIndex, TypeID, dValue) VALUES (1, 1, 1, 3), "
                "(2, 2, 1, 2.5)"};
            for (const QString& statement : setup)
                QVERIFY2(query.exec(statement), qPrintable(statement));
            QVERIFY(query.prepare(domainDB::selectObjectsStatement(
                table, {column, comparison, value}, {1, 2}, !namePattern.isEmpty(), mySql)));
            // The order of binding follows the question marks: first the value, then the name
            // pattern, which has a place in the statement only if one was given.
            query.addBindValue(value);
            if (!namePattern.isEmpty())
                query.addBindValue(domainDB::likePattern(namePattern, mySql));
            QVERIFY(query.exec());
            while (query.next())
                found.append(query.value(0).toString());
        }
        // The statement has no ORDER BY, so the server may return the rows in any order.
        found.sort();
        QCOMPARE(found, expected);
    }

    void numberComparison_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<double>("number");
        // Blanks are allowed before the operator, between operator and number, and at the end; the
        // number may be negative.
        QTest::newRow("blanks") << " >=  -1.5 " << true << ">=" << -1.5;
        QTest::newRow("not equal") << "<>4" << true << "<>" << 4.0;
        QTest::newRow("no operator") << "2.5" << false << QString() << 0.0;
        QTest::newRow("no number") << "> x" << false << QString() << 0.0;
        QTest::newRow("infinite") << "> inf" << false << QString() << 0.0;
        QTest::newRow("two numbers") << "> 1 2" << false << QString() << 0.0;
    }

    void numberComparison()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, valid);
        QFETCH(QString, comparison);
        QFETCH(double, number);
        QString parsedComparison;
        double parsedNumber = 0;
        // For a refused pattern the outputs are expected to be an empty comparison and 0, the
        // values they start with.
        QCOMPARE(domainDB::parseNumberComparison(pattern, parsedComparison, parsedNumber), valid);
        QCOMPARE(parsedComparison, comparison);
        QCOMPARE(parsedNumber, number);
    }
};

VELMAR_TEST(TestPropertySearch)
#include "tst_propertysearch.moc"
