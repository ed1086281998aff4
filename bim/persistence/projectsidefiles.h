#pragma once

#include <QLatin1String>
#include <QStringList>

namespace domainBim {

// The files beside a project's file, each named by the suffix after the project's name. The
// opening reads each of them and the save writes each one the project holds. One rule holds
// for all of them: a file the opening cannot read whole is named to the user, marked unread
// (model::markUnreadFile) and kept byte for byte; the save writes what the project holds of
// it beside it (model::besideUnreadFile), never over it; the read-only files of older programs
// (readOnly) are not written at all.
namespace sideFiles {

constexpr QLatin1String projectProperties(".prjProp.xml");
constexpr QLatin1String cuttingLines(".cut.xml");
constexpr QLatin1String geometryModels(".prjGEO.xml");
constexpr QLatin1String selectionSets(".setGEO.xml");
constexpr QLatin1String alignmentRegions(".rgn.xml");
constexpr QLatin1String scheduleModels(".prjACT.xml");
constexpr QLatin1String colourSchemes(".cs.xml");
constexpr QLatin1String viewpoints(".vp.xml");
constexpr QLatin1String topViews(".tv.xml");
constexpr QLatin1String notes(".cdoc");
constexpr QLatin1String geometryPrograms(".prg.xml");
constexpr QLatin1String schedulePrograms(".prgAP.xml");
constexpr QLatin1String taskVisualisation(".vis.xml");
constexpr QLatin1String taskRestrictions(".restr.xml");
constexpr QLatin1String calendars(".cal.xml");
constexpr QLatin1String lockedObjects(".lck.xml");
constexpr QLatin1String objectMapping(".objMap.xml");
constexpr QLatin1String wireModeSchemas(".wms.xml");
constexpr QLatin1String documentModels(".prjDOC.xml");
constexpr QLatin1String legacyDocuments(".doc.xml");
constexpr QLatin1String quantityModels(".prjQTO.xml");
constexpr QLatin1String buildingStructureModels(".prjBS.xml");
constexpr QLatin1String billModels(".prjBOQ.xml");
constexpr QLatin1String typeModels(".prjTYP.xml");
constexpr QLatin1String processComponentModels(".prjPC.xml");
constexpr QLatin1String resourceModels(".prjRES.xml");
constexpr QLatin1String checkModels(".prjQA.xml");
constexpr QLatin1String attributeChecks(".qa.xml");
constexpr QLatin1String clashModels(".prjCD.xml");
constexpr QLatin1String location(".location.xml");
constexpr QLatin1String propertyTypes(".ptype.xml");
constexpr QLatin1String objectLists(".tip.xml");

// Every suffix above.
const QStringList& all();
// The files of older programs among them, which the opening reads while the project has no
// file of the current kind and no save writes: what they held goes to the current files, and
// a damaged one stays as it is without a copy beside it.
const QStringList& readOnly();
// Whether the file at path is one of the read-only side files of its project.
bool isReadOnly(const QString& path);

} // namespace sideFiles

} // namespace domainBim
