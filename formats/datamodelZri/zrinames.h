#pragma once

#include <QLatin1String>

// Element and attribute names of zrixml documents, each defined once for readers and writers.
namespace datamodelZri::names {

// Root element and its attributes, in the order they are written.
constexpr QLatin1String objects("objects");
constexpr QLatin1String xmlnsXsi("xmlns:xsi");
constexpr QLatin1String schemaLocation("xsi:noNamespaceSchemaLocation");
constexpr QLatin1String projectId("projectID");
constexpr QLatin1String createdBy("createdBy");
constexpr QLatin1String sourceApp("sourceApp");
constexpr QLatin1String sourceFormat("sourceFormat");
constexpr QLatin1String created("created");
constexpr QLatin1String zriVersion("zriversion");
constexpr QLatin1String sourceFileName("sourceFileName");

constexpr QLatin1String xsiNamespace("http://www.w3.org/2001/XMLSchema-instance");
constexpr QLatin1String schemaFile("ZRI-Objects.xsd");

// Table of contents.
constexpr QLatin1String content("content");
constexpr QLatin1String section("section");
constexpr QLatin1String name("name");
constexpr QLatin1String version("version");
constexpr QLatin1String contentVersion("1.2");

// Sections.
constexpr QLatin1String idMapping("IDMapping");
constexpr QLatin1String objectSection("objectSection");
constexpr QLatin1String materialSection("materialSection");
constexpr QLatin1String rootContainer("rootContainer");
constexpr QLatin1String propertySection("propertySection");
constexpr QLatin1String setSection("setSection");
constexpr QLatin1String extendedObjectSection("extendedObjectSection");
constexpr QLatin1String topologySection("topologySection");
constexpr QLatin1String objectDataSection("objectDataSection");

// Attributes shared by the sections.
constexpr QLatin1String unit("unit");
constexpr QLatin1String ifcType("ifcType");
constexpr QLatin1String ifcSet("ifcSet");
constexpr QLatin1String id("ID");
constexpr QLatin1String refId("refID");
constexpr QLatin1String matId("matID");
constexpr QLatin1String vTrans("vTrans");
constexpr QLatin1String vTransLower("vtrans");

// The object section and the material section.
constexpr QLatin1String container("container");
constexpr QLatin1String objectProxy("objectProxy");
constexpr QLatin1String object3D("object3D");
constexpr QLatin1String objectLines("objectLines");
constexpr QLatin1String objectText("objectText");
constexpr QLatin1String genericObject("genericObject");
constexpr QLatin1String objectPoint("objectPoint");
constexpr QLatin1String objectAlignment("objectAlignment");
constexpr QLatin1String composite("composite");
constexpr QLatin1String negative("negative");
constexpr QLatin1String mRot("mRot");
constexpr QLatin1String mRotLower("mrot");
constexpr QLatin1String x("x");
constexpr QLatin1String y("y");
constexpr QLatin1String z("z");
constexpr QLatin1String length("len");
constexpr QLatin1String stationStart("staStart");
constexpr QLatin1String type("type");
constexpr QLatin1String material("material");
constexpr QLatin1String ambient("amb");
constexpr QLatin1String diffuse("diff");
constexpr QLatin1String specular("spec");
constexpr QLatin1String transparency("trans");
constexpr QLatin1String shininess("shin");
constexpr QLatin1String texture("tex");
constexpr QLatin1String textureFile("texfile");
constexpr QLatin1String file("file");
constexpr QLatin1String red("r");
constexpr QLatin1String green("g");
constexpr QLatin1String blue("b");
constexpr QLatin1String value("v");
constexpr QLatin1String key("k");
constexpr QLatin1String importFileName("ImportFileName");

// Values.
constexpr QLatin1String trueText("true");
constexpr QLatin1String falseText("false");
constexpr QLatin1String formatName("zrixml");

// Property section.
constexpr QLatin1String propInst("propInst");
constexpr QLatin1String propSet("propSet");
constexpr QLatin1String property("property");
constexpr QLatin1String instanceNumber("nr");
constexpr QLatin1String dataType("datatype");
constexpr QLatin1String valuePart("val");
constexpr QLatin1String instanceFormVersion("1.7");
constexpr QLatin1String propertyFormVersion("1.3");

// Topology section: height references and the levels of objects.
constexpr QLatin1String hRefs("hRefs");
constexpr QLatin1String hRef("hRef");
constexpr QLatin1String hRefRel("hRefRel");
constexpr QLatin1String hRefLower("hRefL");
constexpr QLatin1String hRefUpper("hRefU");
constexpr QLatin1String topologyVersion("1.3");
constexpr QLatin1String levelPrefix("bs");

// Set section: selection sets and smart sets.
constexpr QLatin1String set("set");
constexpr QLatin1String smart("smart");
constexpr QLatin1String updated("updated");
constexpr QLatin1String smRuleList("smRuleList");
constexpr QLatin1String smartSet("smartSet");
constexpr QLatin1String ruleItem("ruleItem");

// Object data section.
constexpr QLatin1String objectDataSectionVersion("1.4");
constexpr QLatin1String data3D("data3D");
constexpr QLatin1String dataLines("dataLines");
constexpr QLatin1String dataText("dataText");
constexpr QLatin1String dataTextItem("dataTextItem");
constexpr QLatin1String dataAlignment("dataAlignment");
constexpr QLatin1String dataContainer("dataContainer");
constexpr QLatin1String point("p");
constexpr QLatin1String pointNumber("nr");
constexpr QLatin1String pointX("x");
constexpr QLatin1String pointY("y");
constexpr QLatin1String pointZ("z");
constexpr QLatin1String triangle("t");
constexpr QLatin1String corner1("p1");
constexpr QLatin1String corner2("p2");
constexpr QLatin1String corner3("p3");
constexpr QLatin1String triangleTexture("tex");
constexpr QLatin1String textureCoords("coords");
constexpr QLatin1String solid("solid");
constexpr QLatin1String face("face");
constexpr QLatin1String shape("shape");
constexpr QLatin1String planar("Planar");
constexpr QLatin1String curved("Curved");
constexpr QLatin1String polyline("pl");
constexpr QLatin1String polylineType("type");
constexpr QLatin1String polygonType("Polygon");
constexpr QLatin1String polylineLength("length");
constexpr QLatin1String polylinePoints("points");
constexpr QLatin1String tessellation("tess");
constexpr QLatin1String optObb("optOBB");
constexpr QLatin1String optObbXY("optOBBxy");
constexpr QLatin1String obbReference("ref");
constexpr QLatin1String obbEdgeX("vx");
constexpr QLatin1String obbEdgeY("vy");
constexpr QLatin1String obbEdgeZ("vz");
constexpr QLatin1String obbHeight("h");
constexpr QLatin1String line("l");
constexpr QLatin1String textContent("c");
constexpr QLatin1String textHeight("h");
constexpr QLatin1String textRotation("r");
constexpr QLatin1String textRotationX("rx");
constexpr QLatin1String textRotationY("ry");
constexpr QLatin1String textRotationZ("rz");

// Mapping files: the links users made, with who made them and when.
constexpr QLatin1String objectMappingSection("objectMappingSection");
constexpr QLatin1String activityMappingSection("activityMappingSection");
constexpr QLatin1String objectMap("eMap");
constexpr QLatin1String taskMap("taskMap");
constexpr QLatin1String updatedBy("updatedBy");
constexpr QLatin1String mappingSectionVersion("1.0");
constexpr QLatin1String objectMappingSuffix(".objMap.xml");
constexpr QLatin1String activityMappingSuffix(".tsmap");
constexpr QLatin1String importUserPrefix("import-");

// Schedule files.
constexpr QLatin1String activitySection("activitySection");
constexpr QLatin1String task("task");
constexpr QLatin1String repository("repository");
constexpr QLatin1String linkSection("linkSection");
constexpr QLatin1String scheduleFormatName("tsxml");

} // namespace datamodelZri::names
