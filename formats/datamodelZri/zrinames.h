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
constexpr QLatin1String id("ID");
constexpr QLatin1String refId("refID");
constexpr QLatin1String matId("matID");
constexpr QLatin1String vTrans("vTrans");
constexpr QLatin1String vTransLower("vtrans");

// Values.
constexpr QLatin1String trueText("true");
constexpr QLatin1String falseText("false");
constexpr QLatin1String formatName("zrixml");

// Topology section: height references and the levels of objects.
constexpr QLatin1String hRefs("hRefs");
constexpr QLatin1String hRef("hRef");
constexpr QLatin1String hRefRel("hRefRel");
constexpr QLatin1String hRefLower("hRefL");
constexpr QLatin1String hRefUpper("hRefU");
constexpr QLatin1String z("z");
constexpr QLatin1String topologyVersion("1.3");
constexpr QLatin1String levelPrefix("bs");

// Set section: selection sets and smart sets.
constexpr QLatin1String container("container");
constexpr QLatin1String set("set");
constexpr QLatin1String smart("smart");
constexpr QLatin1String updated("updated");
constexpr QLatin1String smRuleList("smRuleList");
constexpr QLatin1String smartSet("smartSet");
constexpr QLatin1String ruleItem("ruleItem");

} // namespace datamodelZri::names
