/*
 * Runs the provider's createStatus for a date and checks what it leaves behind: a tree of
 * selection sets, a colour scheme, a CSV file and messages. The tree has one root set per status,
 * below it one snapshot per run, and below that the sets of objects by interval. Two helpers read
 * the names from this tree, and the tests compare them in order, so both the content and the
 * position of a new snapshot count. The other tests cover status names that are unfit for a file
 * name and the choice of statuses by pattern.
 */
#include "customerfixture.h"

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>

#include <testSupport/testregistry.h>

#include <QtTest>

using testSupport::CustomerFixture;

namespace {

// Names of the direct children in their stored order. Children of another type fail the cast and
// are left out, so a comparison sees selection sets only.
QStringList childNames(model::IContainer* container)
{
    QStringList names;
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* set = dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(child))
            names.append(set->getName());
    }
    return names;
}

// Gives the first direct child with this name, or null if there is none; deeper levels are not
// searched. Callers check the result before going down a level.
domainGeometry3D::SelectionSetsContainer* childNamed(
    model::IContainer* container, const QString& name)
{
    for (model::IContainerObject* child : container->getChildren()) {
        auto* set = dynamic_cast<domainGeometry3D::SelectionSetsContainer*>(child);
        if (set && set->getName() == name)
            return set;
    }
    return nullptr;
}

} // namespace

class TestStatusCreation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // A snapshot per run below the status's root set, one value set per interval value, a
    // colour scheme of the snapshot's name and the status CSV; a second run of the same day
    // gets a numbered name, an overwriting one takes the plain name again.
    void snapshotsOfTheStatus()
    {
        CustomerFixture fixture;
        // The bounds are -9000 and 0, so a moderate delay falls into "late". "early" is inactive,
        // which must keep its set out of the snapshot.
        fixture.loadIntervalList(
            "<intList name=\"Montage\" active=\"true\" csv=\"true\">"
            "<prop prefix=\"\" cadSOLL=\"Soll\" cadIST=\"Ist\"/>"
            "<interval text=\"late\" abw=\"-9000\" color=\"200 0 0\"/>"
            "<interval text=\"early\" abw=\"0\" color=\"0 0 200\" active=\"false\"/>"
            "</intList>");
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Soll"), model::DataTypeDate, QDate(2024, 3, 10));
        // Two days late: 10 March minus 12 March gives -2, which is above -9000 but not above 0,
        // so e1 goes to "late".
        fixture.setValue(
            QStringLiteral("e1"), QStringLiteral("Ist"), model::DataTypeDate, QDate(2024, 3, 12));
        fixture.setValue(
            QStringLiteral("e2"), QStringLiteral("Soll"), model::DataTypeDate, QDate(2024, 3, 10));
        // Nine days early: 10 March minus 1 March gives 9, which is above 0, so e2 belongs to the
        // inactive "early".
        fixture.setValue(
            QStringLiteral("e2"), QStringLiteral("Ist"), model::DataTypeDate, QDate(2024, 3, 1));
        // The method is looked up by name and argument types at run time, so a changed signature
        // still compiles and shows only as a failed call. In the same thread the call is direct,
        // and its results can be checked right after it.
        QMetaObject::invokeMethod(fixture.provider, "createStatus",
            Q_ARG(QString, QStringLiteral("2024-03-01")), Q_ARG(QVariantMap, QVariantMap()));
        domainGeometry3D::Project* geometry = fixture.navigator.getDomainGeometry()->getProject();
        domainGeometry3D::SelectionSetsContainer* sets = geometry->getSelectionSets().getRoot();
        domainGeometry3D::SelectionSetsContainer* root
            = childNamed(sets, QStringLiteral("Montage"));
        QVERIFY(root);
        // The date is passed as 2024-03-01 but appears with dots in the set, the colour scheme and
        // the ID. Only the CSV name keeps the dashes.
        domainGeometry3D::SelectionSetsContainer* snapshot
            = childNamed(root, QStringLiteral("Montage-2024.03.01"));
        QVERIFY2(snapshot, qPrintable(childNames(root).join(QLatin1Char(','))));
        // e2's interval is inactive and e3 has no dates.
        QCOMPARE(childNames(snapshot), QStringList({"late", "n.v. (SOLL/IST)"}));
        QVERIFY(
            geometry->getColorSchemeModel().getColorScheme(QStringLiteral("Montage-2024.03.01")));
        QVERIFY(QFileInfo::exists(fixture.root.filePath(QStringLiteral("Montage-2024-03-01.csv"))));
        const model::IProperty* id = geometry->getProperty(
            snapshot, QStringLiteral("TF-Status-ID"), model::DataTypeString, false, nullptr);
        QVERIFY(id);
        // Status name and date are joined with "##", which ties the snapshot to its status apart
        // from its display name.
        QCOMPARE(id->getValue().toString(), QStringLiteral("Montage##2024.03.01##0"));
        QVERIFY(fixture.progress.messages.contains(QStringLiteral("Create Status. OK.")));

        // The same date again: the first snapshot stays, and the new one is told apart by "~(1)".
        QMetaObject::invokeMethod(fixture.provider, "createStatus",
            Q_ARG(QString, QStringLiteral("2024-03-01")), Q_ARG(QVariantMap, QVariantMap()));
        QCOMPARE(childNames(root), QStringList({"Montage-2024.03.01", "Montage-2024.03.01~(1)"}));
        QVariantMap overwrite;
        overwrite.insert(QStringLiteral("Overwrite"), true);
        // Overwriting replaces only the snapshot with the plain name. The new one is added at the
        // end, so the numbered one now comes first.
        QMetaObject::invokeMethod(fixture.provider, "createStatus",
            Q_ARG(QString, QStringLiteral("2024-03-01")), Q_ARG(QVariantMap, overwrite));
        QCOMPARE(childNames(root), QStringList({"Montage-2024.03.01~(1)", "Montage-2024.03.01"}));
    }

    // A status name comes with the project's interval list: one that would lead out of the
    // project's folder names no CSV file, and the refusal says so.
    void statusNamesNoFileOutsideTheProject_data()
    {
        // The first two names lead above the project's folder, the second by way of a folder that
        // exists. The third stays inside the project but is refused as well, because it contains a
        // separator.
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "../escaped";
        QTest::newRow("through a folder") << "sub/../../escaped";
        QTest::newRow("separator") << "sub/escaped";
    }
    void statusNamesNoFileOutsideTheProject()
    {
        QFETCH(QString, name);
        CustomerFixture fixture;
        // Creates the folder "sub". Without it, writing to a path through "sub" could fail by
        // itself, and the test would pass without any refusal.
        fixture.root.writeFile(QStringLiteral("sub/keep.txt"), "keep");
        fixture.loadIntervalList(QStringLiteral("<intList name=\"%1\" active=\"true\" csv=\"true\">"
                                                "<prop prefix=\"\" cadSOLL=\"Soll\" cadIST=\"Ist\"/>"
                                                "<interval text=\"late\" abw=\"-9000\" "
                                                "color=\"200 0 0\"/></intList>")
                                     .arg(name)
                                     .toUtf8());
        // This is where the file would land if the status name were used in the path as it stands.
        const QString escaped = fixture.root.filePath(name + QStringLiteral("-2024-03-01.csv"));
        QMetaObject::invokeMethod(fixture.provider, "createStatus",
            Q_ARG(QString, QStringLiteral("2024-03-01")), Q_ARG(QVariantMap, QVariantMap()));
        // The result is noted and the file removed before the check, since a failing QVERIFY
        // returns at once and would leave the file behind, possibly outside the fixture's folder.
        const bool written = QFileInfo::exists(escaped);
        QFile::remove(escaped);
        QVERIFY(!written);
        QVERIFY2(fixture.progress.errors.contains(
                     QStringLiteral("The status name [%1] names no file of the project folder; "
                                    "its CSV file is not written.")
                         .arg(name)),
            qPrintable(fixture.progress.errors.join(QLatin1Char('\n'))));
    }

    // A status list picks the statuses by pattern, active or not; others are skipped.
    void statusListChoosesByPattern()
    {
        CustomerFixture fixture;
        // The active flags are the reverse of what the list asks for, so a choice by flag would
        // create the wrong root.
        fixture.loadIntervalList("<intList name=\"Montage\" active=\"false\"/><intList "
                                 "name=\"Lieferung\" active=\"true\"/>");
        QVariantMap options;
        // "Mon*" fits Montage but not Lieferung.
        options.insert(QStringLiteral("Statuslist"), QStringList(QStringLiteral("Mon*")));
        QMetaObject::invokeMethod(fixture.provider, "createStatus",
            Q_ARG(QString, QStringLiteral("2024-03-01")), Q_ARG(QVariantMap, options));
        const QStringList roots = childNames(
            fixture.navigator.getDomainGeometry()->getProject()->getSelectionSets().getRoot());
        // A skipped status leaves no empty root set. Its message says "not active" although
        // Lieferung is active in the file: the same text is used for statuses that the list does
        // not pick.
        QCOMPARE(roots, QStringList("Montage"));
        QVERIFY(fixture.progress.messages.contains(
            QStringLiteral("Status [Lieferung] is not active. Skip status.")));
    }
};

VELMAR_TEST(TestStatusCreation)
#include "tst_statuscreation.moc"
