/*
 * Holds the vocabulary of the zrixml files as namespace-level constants. A QLatin1String only
 * points at its literal, so comparing one with a parsed name copies and allocates nothing.
 * Comparisons with == are case sensitive, which is why two constants may differ in case alone.
 * Some spellings occur under several constants, since the same short attribute name stands in
 * different elements; the element around it decides which constant belongs there.
 */
#pragma once

#include <QLatin1String>

// Element and attribute names of zrixml documents, each defined once for readers and writers.
namespace datamodelZri::names {

// Root element and its attributes, in the order they are written.
const QLatin1String objects("objects");
// Declares the prefix that the schema location's name carries. Both literals spell "xsi" out, so a
// change of prefix has to be made in the two together.
const QLatin1String xmlnsXsi("xmlns:xsi");
const QLatin1String schemaLocation("xsi:noNamespaceSchemaLocation");
const QLatin1String projectId("projectID");
const QLatin1String createdBy("createdBy");
const QLatin1String sourceApp("sourceApp");
const QLatin1String sourceFormat("sourceFormat");
const QLatin1String created("created");
const QLatin1String zriVersion("zriversion");
const QLatin1String sourceFileName("sourceFileName");

// XML compares namespace names as plain character strings, so this text has to stay exactly as it
// is; a parser does not fetch it.
const QLatin1String xsiNamespace("http://www.w3.org/2001/XMLSchema-instance");
const QLatin1String schemaFile("ZRI-Objects.xsd");

// Table of contents.
const QLatin1String content("content");
const QLatin1String section("section");
const QLatin1String name("name");
const QLatin1String version("version");
// Versions are texts here, not numbers: sorted as strings, "1.10" would come before "1.2".
const QLatin1String contentVersion("1.2");

// Sections.
const QLatin1String idMapping("IDMapping");
const QLatin1String objectSection("objectSection");
const QLatin1String materialSection("materialSection");
const QLatin1String rootContainer("rootContainer");
const QLatin1String propertySection("propertySection");
const QLatin1String setSection("setSection");
const QLatin1String extendedObjectSection("extendedObjectSection");
const QLatin1String topologySection("topologySection");
const QLatin1String objectDataSection("objectDataSection");

// Attributes shared by the sections.
const QLatin1String unit("unit");
const QLatin1String ifcType("ifcType");
const QLatin1String ifcSet("ifcSet");
const QLatin1String id("ID");
const QLatin1String refId("refID");
const QLatin1String matId("matID");
const QLatin1String vTrans("vTrans");
// Differs from vTrans in the case of one letter. To a case sensitive lookup these are two
// attributes, and a search for one does not find the other.
const QLatin1String vTransLower("vtrans");

// The object section and the material section.
const QLatin1String container("container");
const QLatin1String objectProxy("objectProxy");
const QLatin1String object3D("object3D");
const QLatin1String objectLines("objectLines");
const QLatin1String objectText("objectText");
const QLatin1String genericObject("genericObject");
const QLatin1String objectPoint("objectPoint");
const QLatin1String objectAlignment("objectAlignment");
const QLatin1String composite("composite");
const QLatin1String negative("negative");
const QLatin1String mRot("mRot");
const QLatin1String mRotLower("mrot");
const QLatin1String x("x");
const QLatin1String y("y");
const QLatin1String z("z");
const QLatin1String length("len");
const QLatin1String stationStart("staStart");
const QLatin1String type("type");
const QLatin1String material("material");
const QLatin1String ambient("amb");
const QLatin1String diffuse("diff");
const QLatin1String specular("spec");
const QLatin1String transparency("trans");
const QLatin1String shininess("shin");
const QLatin1String texture("tex");
const QLatin1String textureFile("texfile");
const QLatin1String file("file");
const QLatin1String red("r");
const QLatin1String green("g");
const QLatin1String blue("b");
const QLatin1String value("v");
const QLatin1String key("k");
const QLatin1String importFileName("ImportFileName");

// Values.
const QLatin1String trueText("true");
const QLatin1String falseText("false");
const QLatin1String formatName("zrixml");

// Property section.
const QLatin1String propInst("propInst");
const QLatin1String propSet("propSet");
const QLatin1String property("property");
const QLatin1String instanceNumber("nr");
const QLatin1String dataType("datatype");
const QLatin1String valuePart("val");
const QLatin1String instanceFormVersion("1.7");
const QLatin1String propertyFormVersion("1.3");

// Topology section: height references and the levels of objects.
const QLatin1String hRefs("hRefs");
const QLatin1String hRef("hRef");
const QLatin1String hRefRel("hRefRel");
const QLatin1String hRefLower("hRefL");
const QLatin1String hRefUpper("hRefU");
const QLatin1String topologyVersion("1.3");
const QLatin1String levelPrefix("bs");

// Set section: selection sets and smart sets.
const QLatin1String set("set");
const QLatin1String smart("smart");
const QLatin1String updated("updated");
const QLatin1String smRuleList("smRuleList");
const QLatin1String smartSet("smartSet");
const QLatin1String ruleItem("ruleItem");

// Object data section.
const QLatin1String objectDataSectionVersion("1.4");
// The five data elements of the section begin with "data", the text the section reader searches
// for when it looks for places to cut a large section. A new one with another beginning would not
// be found there.
const QLatin1String data3D("data3D");
const QLatin1String dataLines("dataLines");
const QLatin1String dataText("dataText");
// Starts with the whole of dataText, so a search through raw bytes has to look at the character
// after the name to tell the two apart.
const QLatin1String dataTextItem("dataTextItem");
const QLatin1String dataAlignment("dataAlignment");
const QLatin1String dataContainer("dataContainer");
const QLatin1String point("p");
const QLatin1String pointNumber("nr");
const QLatin1String pointX("x");
const QLatin1String pointY("y");
const QLatin1String pointZ("z");
const QLatin1String triangle("t");
const QLatin1String corner1("p1");
const QLatin1String corner2("p2");
const QLatin1String corner3("p3");
// Names both an attribute of a triangle and a child element of it; the child carries its numbers
// in textureCoords.
const QLatin1String triangleTexture("tex");
const QLatin1String textureCoords("coords");
const QLatin1String solid("solid");
const QLatin1String face("face");
const QLatin1String shape("shape");
// The section reader ignores the case of this word and of curved, and takes other words as a
// planarity still to be determined.
const QLatin1String planar("Planar");
const QLatin1String curved("Curved");
const QLatin1String polyline("pl");
const QLatin1String polylineType("type");
const QLatin1String polygonType("Polygon");
const QLatin1String polylineLength("length");
// Numbers of points, separated by white space and counted from 0 in the order the points stand in
// the element.
const QLatin1String polylinePoints("points");
const QLatin1String tessellation("tess");
const QLatin1String optObb("optOBB");
const QLatin1String optObbXY("optOBBxy");
const QLatin1String obbReference("ref");
const QLatin1String obbEdgeX("vx");
const QLatin1String obbEdgeY("vy");
const QLatin1String obbEdgeZ("vz");
// Stands in the plan box (optObbXY) in the place the third edge has in optObb. It has the same
// spelling as textHeight, which belongs to text elements.
const QLatin1String obbHeight("h");
const QLatin1String line("l");
const QLatin1String textContent("c");
const QLatin1String textHeight("h");
// Takes precedence over textRotationZ in a text item that has both.
const QLatin1String textRotation("r");
const QLatin1String textRotationX("rx");
const QLatin1String textRotationY("ry");
const QLatin1String textRotationZ("rz");

// Mapping files: the links users made, with who made them and when.
const QLatin1String objectMappingSection("objectMappingSection");
const QLatin1String activityMappingSection("activityMappingSection");
const QLatin1String objectMap("eMap");
const QLatin1String taskMap("taskMap");
const QLatin1String updatedBy("updatedBy");
const QLatin1String mappingSectionVersion("1.0");
const QLatin1String objectMappingSuffix(".objMap.xml");
const QLatin1String activityMappingSuffix(".tsmap");
const QLatin1String importUserPrefix("import-");

// Schedule files.
const QLatin1String activitySection("activitySection");
const QLatin1String task("task");
const QLatin1String repository("repository");
const QLatin1String linkSection("linkSection");
const QLatin1String scheduleFormatName("tsxml");

} // namespace datamodelZri::names
