/*
 * Searches the source tree as plain text for calls that turn file contents into numbers, and holds
 * what it finds against three hand-kept lists of paths relative to VELMAR_SOURCE_DIR. The lists
 * sort such sources into those that check their own numbers, those whose numbers another source
 * checks, and those whose numbers need no site check. One test compares the lists with the tree in
 * both directions, so a new reader and a stale entry both fail. The other opens the sources named
 * as checkers and looks for a call of a check in their text. Nothing of the scanned code is run,
 * so the tests need the source tree at the path compiled into them.
 */
#include <testSupport/testregistry.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every library: the file formats, the native model and project files, the viewpoints, the
// domains' files, the script API, the remote channel, the web forms, the team database and the
// primitives and settings all of them read through.
const QStringList& readerFolders()
{
    // These are the top folders below VELMAR_SOURCE_DIR, and the first part of a listed path has
    // to be one of them: the scan does not look elsewhere, so an entry from another folder would
    // be reported as gone. No list names a source under "app", which means that a number read
    // added there fails until its source is listed. The tests' own folder is left out, so the
    // readers used by tests need no entry.
    static const QStringList folders {"foundation", "geometry", "render", "model", "scene",
        "view3d", "database", "server", "domains", "bim", "formats", "core", "app"};
    return folders;
}

// Where a source takes a number from the bytes or the text of a file.
const QRegularExpression& numberRead()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(\b(?:toDouble|toFloat|toDoubleGermanFirst|toDoublePlainFirst|from_chars|strtod|strtof|stod|stof|atof|sscanf|readFloat|readDouble|readRawData)\()"));
    return pattern;
}

// A call of the site limit check or of the count check.
const QRegularExpression& siteCheck()
{
    // Built like the pattern of numberRead, but the two share no name. A source that takes its
    // numbers only through readSiteNumber is therefore no reader for the scan, and an entry for it
    // in one of the lists would be reported as gone. A new check function has to be added here
    // before a source can rely on it alone.
    static const QRegularExpression pattern(QStringLiteral(
        R"(\b(?:withinSite|withinSiteScale|readSiteNumber|readSiteValue|readOptionalSiteNumber|countFitsBytes|countFitsCompressed|streamCanHold|leaveOutBeyondSite)\()"));
    return pattern;
}

// The sources that check the coordinates, lengths, scales and counts they read themselves.
const QStringList& checkingSources()
{
    // An entry has to satisfy both tests: its text must match numberRead, or it is reported as
    // gone, and it must match siteCheck, or checkingSourcesCallTheCheck fails. When the last
    // number read moves out of a source, its entry has to go as well. Paths are compared as whole
    // strings, so case and folder have to be those on the disk.
    static const QStringList sources {
        "bim/domainBim/automationapigeometry.cpp",
        "bim/domainBim/automationapimodels.cpp",
        "bim/domainBim/importoptions.cpp",
        "core/customerdata/quantitysheets.cpp",
        "core/navigator/createobjectoptions.cpp",
        "core/projectapi/projectapi.cpp",
        "core/projectapi/remote.cpp",
        "core/projectapi/scriptsitenumbers.cpp",
        "domains/domainBuildingStructure/buildingstructuremodel.cpp",
        "formats/citygml/datamodelCityGML/readbounds.cpp",
        "formats/datamodelZr2/zr2format.cpp",
        "formats/datamodelZri/zriobjectsectionreader.cpp",
        "formats/ifc/ifcShared/prescan.cpp",
        "formats/landxml/datamodelLandXML/datalandxml.cpp",
        "formats/landxml/datamodelShapeXML/datashapexml.cpp",
        "formats/mesh/datamodel3DS/data3ds.cpp",
        "formats/mesh/datamodelFBX/fbxdefinitions.cpp",
        "formats/mesh/datamodelVRML/datavrml.cpp",
        "geometry/geometry/boundingbox.cpp",
        "geometry/geometry/point3d.cpp",
        "geometry/geometry/sitelimits.h",
        "render/xqtglData/xqgllight.cpp",
        "render/xqtglData/xqglwidgetoptions.cpp",
        "scene/domainGeometry3D/locationdata.cpp",
        "scene/domainGeometry3D/objectalignmentexchange.cpp",
        "scene/domainGeometry3D/objectalignmentregions.cpp",
        "scene/domainGeometry3D/objectlines.cpp",
        "scene/domainGeometry3D/objecttext.cpp",
        "view3d/xqtgl/xqglcamera.cpp",
    };
    return sources;
}

// The sources whose coordinates end in elements or points that another source checks: the
// reader and the source that leaves out what lies beyond the site.
const QMap<QString, QString>& sourcesCheckedElsewhere()
{
    // The key is the source that reads, the value the one that has to call a check. For example,
    // the scan finds dxfreader.cpp and accepts it as a key; the other test then demands a check in
    // datadwg.cpp. Several keys may share a checker, but a key has just one, since a second entry
    // for the same key would replace the first. The value needs no number read of its own, but if
    // it has one, it has to stand in a list itself, as createobjectoptions.cpp does in
    // checkingSources. With the last key that names a checker goes the demand on that checker,
    // unless checkingSources holds it.
    static const QMap<QString, QString> sources {
        {"core/navigator/navigatorprojectfile.cpp", "core/navigator/createobjectoptions.cpp"},
        {"formats/citygml/datamodelCityGML/datacitygmlgeometry.cpp",
            "formats/citygml/datamodelCityGML/datacitygml.cpp"},
        {"formats/dwf/datamodelDWF/dwfpackage.cpp", "scene/domainGeometry3D/geometryproject.cpp"},
        {"formats/dwg/drawing/dgnreader.cpp", "formats/dwg/datamodelDWG/datadwg.cpp"},
        {"formats/dwg/drawing/dxfreader.cpp", "formats/dwg/datamodelDWG/datadwg.cpp"},
        {"formats/dwg/drawing/dxftags.cpp", "formats/dwg/datamodelDWG/datadwg.cpp"},
        {"formats/dwg/drawing/dxftags.h", "formats/dwg/datamodelDWG/datadwg.cpp"},
        {"formats/ifc/datamodelIFC/dataifcannotations.cpp",
            "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/datamodelIFC/dataifctessellation.cpp",
            "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/ifcgeom/breps.cpp", "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/ifcgeom/curves.cpp", "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/ifcgeom/kernel.cpp", "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/ifcgeom/readers.cpp", "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/ifcparse/argument.cpp", "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/ifcparse/argument.h", "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/ifcparse/entity.cpp", "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/ifc/ifcparse/steplexer.cpp", "formats/ifc/datamodelIFC/dataifcimport.cpp"},
        {"formats/landxml/datamodelLandXML/landxmlpoints.cpp",
            "formats/landxml/datamodelLandXML/datalandxml.cpp"},
        {"formats/laserscan/laserScanE57/e57file.cpp",
            "formats/laserscan/datamodelLaserScan/readerframe.cpp"},
        {"formats/laserscan/datamodelLaserScan/plyimport.cpp",
            "formats/laserscan/datamodelLaserScan/readerframe.cpp"},
        {"formats/laserscan/datamodelLaserScan/textcolumns.cpp",
            "formats/laserscan/datamodelLaserScan/readerframe.cpp"},
        {"formats/laserscan/datamodelLaserScan/textimport.cpp",
            "formats/laserscan/datamodelLaserScan/readerframe.cpp"},
        {"formats/laserscan/datamodelLaserScan/textlines.cpp",
            "formats/laserscan/datamodelLaserScan/readerframe.cpp"},
        {"formats/mesh/datamodelOBJ/objtokens.cpp", "formats/mesh/meshImport/meshfactory.cpp"},
        {"formats/mesh/datamodelSKP/skpapi.cpp", "formats/mesh/meshImport/meshfactory.cpp"},
        {"formats/mesh/datamodelVRML/datavrmlgeometry.cpp",
            "formats/mesh/datamodelVRML/datavrml.cpp"},
        {"scene/domainGeometry3D/geometricelement.cpp",
            "scene/domainGeometry3D/geometryproject.cpp"},
        {"scene/domainGeometry3D/objectpoint.cpp", "scene/domainGeometry3D/geometryproject.cpp"},
        {"scene/domainLaserScan/pointcloud.cpp", "scene/domainGeometry3D/geometryproject.cpp"},
    };
    return sources;
}

// The sources whose numbers are no coordinates, lengths, scales or counts, for the reason given.
const QMap<QString, QString>& sourcesOfOtherNumbers()
{
    // Only the keys take part in the tests; the reasons are for the reader and are not compared
    // with anything. An entry here frees a source from both demands, a check of its own and a
    // named checker, so a source that also reads coordinates belongs in one of the other lists. A
    // header and its source are separate files to the scan and need an entry each, as textutils.h
    // and textutils.cpp have.
    static const QMap<QString, QString> sources {
        // Schedules: durations, lags, efforts, percentages, rates and costs, kept as values.
        {"domains/domainActivities/activityexchange.cpp", "schedule values"},
        {"domains/domainActivities/activityexportmpp.cpp", "schedule values"},
        {"domains/domainActivities/activityexportpp.cpp", "schedule values"},
        {"domains/domainActivities/activityprojectschedule.cpp", "schedule values"},
        {"domains/domainActivities/activityprojectsimulation.cpp", "schedule values"},
        {"domains/domainActivities/activitysyncmpp.cpp", "schedule values"},
        {"domains/domainActivities/activitysyncpp.cpp", "schedule values"},
        {"domains/domainActivities/objecthierarchy.cpp", "schedule values"},
        {"domains/domainActivities/taskrestrictionsmodel.cpp", "schedule values"},
        {"domains/domainActivities/tasksets.cpp", "schedule values"},
        {"domains/domainActivities/tasktablereaders.cpp", "schedule values and transparency"},
        {"domains/domainActivities/scheduleconfigfiles.cpp", "simulation step and speed"},
        {"domains/domainActivities/taskvisualisationmodel.cpp", "transparency"},
        {"formats/datamodelAstaPP/dataastappschedule.cpp", "schedule values"},
        {"formats/datamodelMpp/datamppschedule.cpp", "schedule values"},
        {"formats/datamodelMpx/datampxproperties.cpp", "schedule values"},
        {"formats/datamodelPPL/datapplitems.cpp", "costs"},
        {"formats/datamodelTilos/datatilos.cpp", "schedule values"},
        {"formats/datamodelTilos/datatilostasks.cpp", "schedule values"},
        // Quantities, prices and property values, kept as the values they are.
        {"bim/persistence/persistenceqto.cpp", "costs"},
        {"domains/domainResources/processcomponentmodel.cpp", "property values"},
        {"domains/domainResources/processcomponentsxml.cpp", "quantities and prices"},
        {"domains/domainResources/resourcesmodel.cpp", "quantities and stations"},
        {"domains/domainResources/resourcesxml.cpp", "quantities and prices"},
        {"domains/domainWorkScope/workscopefile.cpp", "unit prices and quantities"},
        {"domains/domainClashDetection/clashdetectionfiles.cpp", "clash tolerances"},
        {"formats/datamodelGAEB/datagaebxml.cpp", "quantities and prices"},
        {"formats/citygml/datamodelCityGML/datacitygmlattributes.cpp", "property values"},
        {"formats/citygml/datamodelCityGML/datacitygmlfeatures.cpp", "property values"},
        {"formats/datamodelZri/zricsv.cpp", "property values"},
        {"formats/datamodelZri/zriobjectdatasectionreader.cpp", "property values"},
        {"formats/dwf/datamodelDWF/factoryproperties.cpp", "property values"},
        {"formats/dwf/datamodelDWF/pxmlreader.cpp", "property values"},
        {"formats/dwf/datamodelDWF/datadwfunits.cpp", "property values with units"},
        {"formats/ifc/datamodelIFC/factorymaterialproperties.cpp", "property values"},
        {"formats/ifc/datamodelIFC/factoryproperties.cpp", "property values"},
        {"formats/ifc/datamodelIFC/factoryunits.cpp", "unit conversion factors"},
        {"formats/mesh/datamodelSKP/skpattributes.cpp", "property values"},
        {"model/model/basedbmodel.cpp", "property values"},
        {"model/model/commonproperties.cpp", "property values"},
        {"model/model/containersort.cpp", "property values"},
        {"model/model/filter.cpp", "property values"},
        {"model/model/filterevaluation.cpp", "property values"},
        {"model/model/formula.cpp", "property values"},
        {"model/model/hierarchyexport.cpp", "property values"},
        {"model/model/listsections.cpp", "property values"},
        {"model/model/locationmetadata.cpp", "property values"},
        {"model/model/objectinfomodel.cpp", "property values"},
        {"model/model/property.cpp", "property values"},
        {"model/model/propertysections.cpp", "property values"},
        {"model/model/propertytable.cpp", "property values"},
        {"model/model/propertytype.cpp", "property values"},
        {"model/model/relationlag.cpp", "property values"},
        {"model/model/repository.cpp", "property values"},
        {"model/model/valueslot.cpp", "property values"},
        {"scene/domainGeometry3D/colorschememodel.cpp", "property values"},
        {"scene/domainGeometry3D/selectionsetgrouping.cpp", "property values"},
        {"scene/domainGeometry3D/smartsetrules.cpp", "property values"},
        // Colours, transparencies, shininess and texture coordinates.
        {"formats/citygml/datamodelCityGML/datacitygmlappearance.cpp", "colours"},
        {"formats/dwf/datamodelDWF/w3dtoolkit.cpp", "colours and the format version"},
        {"formats/mesh/datamodel3DS/chunkreader.cpp", "the chunk reader of data3ds"},
        {"formats/mesh/datamodel3DS/chunkreader.h", "the chunk reader of data3ds"},
        {"formats/mesh/datamodel3DS/data3dsmaterials.cpp", "colours"},
        {"core/navigator/projectdatafile.cpp", "colours"},
        {"scene/domainGeometry3D/material.cpp", "colours"},
        {"scene/domainGeometry3D/materialmodel.cpp", "colours"},
        {"scene/domainGeometry3D/painteroptions.cpp", "colours and display factors"},
        {"scene/domainGeometry3D/surface.cpp", "texture coordinates"},
        // Numbers the user enters or chooses, and the numbers the writers give out.
        {"core/navigator/saveprojectdialog.cpp", "font size"},
        {"scene/domainGeometry3D/cuttingobjectsmodel.cpp", "a distance held within its line"},
        {"domains/domainActivitiesGui/timelineexportwidget.cpp", "frame rate"},
        {"formats/ifc/datamodelIFCGui/importifcdialog.cpp", "modelling precision"},
        {"formats/mesh/datamodelMeshGui/meshimportdialog.cpp", "unit factor"},
        {"formats/ifc/datamodelIFCExport/ifcfilebuilder.cpp", "written values"},
        {"formats/ifc/datamodelIFCExport/ifcfilebuilderproperties.cpp", "written values"},
        {"formats/ifc/datamodelIFCExport/ifcmodelfile.cpp", "written values"},
        {"formats/ifc/datamodelIFCExport/ifcwriter.cpp", "written values"},
        {"formats/ifc/datamodelIFCExport/ifcwriterspatial.cpp", "written values"},
        {"foundation/basicGui/coordinatefields.cpp", "numbers the user types"},
        {"view3d/domainGeometry3DGL/scaletranslaterotatewidget.cpp", "numbers the user types"},
        {"foundation/basic/variantxml.cpp", "written values"},
        // The number text helpers of the foundation, below the site limit's library: the
        // sources that call them are listed here themselves.
        {"foundation/basic/textutils.cpp", "the number text helpers"},
        {"foundation/basic/textutils.h", "the number text helpers"},
        {"foundation/basic/geovalues.cpp", "geographic degrees, held by GeoLocation::isValid"},
        {"foundation/basic/workerprocess.cpp", "the memory the system reports"},
        // The team database, the script API, the web forms and the customer data: values.
        {"bim/domainBim/automationapivalues.cpp", "property values"},
        {"bim/domainBim/bimprojectservices.cpp", "property values"},
        {"bim/domainBim/coreapiformulas.cpp", "formula results"},
        {"bim/domainBim/coreapipropertyvalues.cpp", "property values"},
        {"bim/domainBim/dataprovidergeometry.cpp",
            "quantities computed from the project's geometry"},
        {"bim/domainBim/geometricquantities.cpp",
            "quantities computed from the project's geometry"},
        {"bim/domainBim/mappingapi.cpp", "property values"},
        {"bim/domainBim/objectselector.cpp", "property values"},
        {"bim/domainBim/tools4d.cpp", "schedule values"},
        {"bim/domainBim/tools4dtasks.cpp", "schedule values"},
        {"core/customerdata/dataproviderfanek.cpp", "property values"},
        {"core/customerdata/dataproviderfanekconfig.cpp", "transparency and day counts"},
        {"core/customerdata/dataproviderfanekservice.cpp", "property values"},
        {"core/customerdata/dataproviderfanekwidget.cpp", "transparency"},
        {"core/customerdata/dataproviderfanekv5.cpp", "geographic degrees, held to the earth's"},
        {"core/customerdata/steelcomponents.cpp", "identifiers"},
        {"core/notes/commentwidgetediting.cpp", "font size"},
        {"core/projectapi/projectapi4d.cpp", "schedule values and legend rows"},
        {"core/webforms/webformbinding.cpp", "property values"},
        {"database/domainDB/databasemodelbackup.cpp",
            "property values and record fields of a dump"},
        {"database/domainDB/databasemodeltable.cpp", "property values"},
        {"database/domainDB/databasemodeltransactions.cpp", "property values"},
        {"database/domainDB/databasemodelwrite.cpp", "property values"},
        {"database/domainDB/searchstatements.cpp", "property values"},
        {"database/domainDB/valuecache.cpp", "property values"},
        {"server/domainRdbms/datardbmstable.cpp", "property values"},
        {"server/domainRdbms/propertyvalue.cpp", "property values"},
        // Versions and other numbers of the file itself.
        {"bim/persistence/documententry.cpp", "file dates"},
        {"formats/datamodelZri/datazri.cpp", "the format version"},
        {"formats/datamodelZri/zriformat.cpp", "the number helpers of the zri readers"},
        {"formats/datamodelZri/zriformat.h", "the number helpers of the zri readers"},
    };
    return sources;
}

// Returns an empty text when the file cannot be opened. siteCheck finds nothing in it, so a
// checker that was moved or deleted fails the test under its own path, just like one without a
// call.
QString sourceText(const QString& relative)
{
    // Puts back the prefix that everyReaderIsListed cuts off. The macro has to be a string
    // literal, because it is joined with the slash at compile time.
    QFile source(QStringLiteral(VELMAR_SOURCE_DIR "/") + relative);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(source.readAll());
}

} // namespace

// Every coordinate, length, scale and count a reader takes from a file, a script or the team
// database passes the site limit check of geometry/sitelimits.h; a source that takes other
// numbers is listed with its reason, so that a source added later is listed or fails.
class TestSiteNumbersFromFiles : public QObject
{
    Q_OBJECT

private slots:
    // Works in two steps: first the sources found but not listed, then those listed but not found.
    // A failed QVERIFY2 leaves the method, so a renamed reader shows up first as not listed under
    // its new path, and only once that is entered as gone under its old one.
    void everyReaderIsListed()
    {
        QStringList found;
        for (const QString& folder : readerFolders()) {
            // A folder that does not exist gives an iterator without files and no error; its
            // listed sources then turn up as gone.
            QDirIterator sources(QStringLiteral(VELMAR_SOURCE_DIR "/") + folder,
                {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                QDirIterator::Subdirectories);
            while (sources.hasNext()) {
                const QString file = sources.next();
                QFile source(file);
                // A source that cannot be read ends the test, since passing over it could hide an
                // unlisted reader.
                QVERIFY(source.open(QIODevice::ReadOnly));
                // One match is enough, so a source enters the list once, however many numbers it
                // reads. The size of the literal counts its closing null, and that one character
                // more takes the slash along: with "/src" the size is 5, and "/src/core/a.cpp"
                // becomes "core/a.cpp". With the slash left on, no path would equal an entry.
                if (numberRead().match(QString::fromUtf8(source.readAll())).hasMatch())
                    found.append(file.mid(int(sizeof(VELMAR_SOURCE_DIR))));
            }
        }
        // An empty result means that the folders or the pattern no longer fit the tree. The
        // comparison below would find nothing unlisted then, and the failure would come only
        // later, with every entry reported as gone.
        QVERIFY(!found.isEmpty());
        QStringList unlisted;
        for (const QString& relative : qAsConst(found)) {
            // A place in any one of the three lists is enough.
            if (!checkingSources().contains(relative)
                && !sourcesCheckedElsewhere().contains(relative)
                && !sourcesOfOtherNumbers().contains(relative))
                unlisted.append(relative);
        }
        // Each on a line of its own: the failure message is cut after some hundred characters.
        for (const QString& relative : qAsConst(unlisted))
            qWarning().noquote() << "not listed:" << relative;
        QVERIFY2(unlisted.isEmpty(),
            qPrintable(QStringLiteral("not listed: ") + unlisted.join(QLatin1String(", "))));
        QStringList gone;
        // Of the sources checked elsewhere only the keys are joined. A checker such as
        // geometryproject.cpp may read no number itself and would wrongly count as gone; whether
        // it exists is settled by checkingSourcesCallTheCheck, which has to open it.
        const QStringList listed
            = checkingSources() + sourcesCheckedElsewhere().keys() + sourcesOfOtherNumbers().keys();
        for (const QString& relative : listed) {
            if (!found.contains(relative))
                gone.append(relative);
        }
        QVERIFY2(
            gone.isEmpty(), qPrintable(QStringLiteral("gone: ") + gone.join(QLatin1String(", "))));
    }

    void checkingSourcesCallTheCheck()
    {
        // Takes the values of the map here, where the other test takes the keys. A checker comes
        // up once for each source that relies on it, and some stand in checkingSources as well, so
        // the duplicates are removed to read each file once.
        QStringList checkers = checkingSources() + sourcesCheckedElsewhere().values();
        checkers.removeDuplicates();
        // Stops at the first source without a call and gives its path as the message; further ones
        // appear only after that one is settled. A single match anywhere in the text is enough.
        for (const QString& relative : qAsConst(checkers))
            QVERIFY2(siteCheck().match(sourceText(relative)).hasMatch(), qPrintable(relative));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the output of moc is included at the
// end, after the full class. It holds the meta object through which Qt Test finds the private
// slots to run.
VELMAR_TEST(TestSiteNumbersFromFiles)
#include "tst_sitenumbersfromfiles.moc"
