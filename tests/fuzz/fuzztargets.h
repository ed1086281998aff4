#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The readers that take files from outside, each as one entry that takes any bytes: the
// mutation driver and the regression test over the inputs it once found feed them alike. A
// target must return, whatever the bytes; a crash, a hang or a sanitizer report is a fault of
// the reader.
namespace fuzzTargets {

// "ifc" (the IFC parser, every attribute of every instance read), "zrixml", "zrb" and "zr2"
// (the model imports of the project navigator), "pfs" (the project data file reader), "zra"
// (the packed archive: read, project data file taken out, unpacked), "bcf" (the input as the
// markup and viewpoint file of a BCF topic, imported), "vpxml" (a viewpoint file imported),
// "clash" and "qa" (a clash-detection and a quality-check model file), "qaattr" (the
// attribute-check file), "tsxml" (a schedule file with its property sections), "obj" and
// "3ds" (the mesh readers, with the MTL and texture files an input names left missing), "mpx",
// "tilos" and "ppl" (MS Project XML, Tilos and pro-Plan schedule files through the readers of
// the add-file route), "ply", "pts", "zrls" and "e57" (the point-cloud readers), "dwf" (DWF
// and DWFx packages with their W3D streams), "gaeb" (a GAEB DA XML bill of quantities),
// "citygml" (a CityGML city model), "dae" and "fbx" (Collada and FBX scenes through the library
// that reads them), "wrl" (a VRML scene), "dxf" (a DXF drawing through the drawing importer),
// "skp" (a SketchUp model in the tests' stand-in file format) and "astapp" (an Asta
// Powerproject plan, the input opened by the automation stand-in as MS Project XML). Besides
// these, every reader the project reaches through a list of its own: "add.<suffix>" for each
// suffix of the files the navigator adds to a project (the input added to an empty project
// through the route of its suffix), and "side<suffix>" for each side file of a project
// ("side.cut.xml": the input beside an empty project, which is opened).
QStringList names();

// The file suffix a target's inputs carry.
QString suffix(const QString& target);

// The inputs the program writes itself for a target whose kind no kept file holds: SketchUp
// models in the stand-in's format, images, a notes data file, a property database; none for
// the other targets, whose seeds are files (scripts/fuzz.sh names them).
QList<QByteArray> writtenSeeds(const QString& target);

// Runs the target on the bytes; the reader's status (an unknown target gives -1000). Needs a
// QApplication. Each run starts from an empty project.
int run(const QString& target, const QByteArray& data);

// Ends the navigator and the scratch folder the runs share; call it before the application
// ends.
void shutDown();

} // namespace fuzzTargets
