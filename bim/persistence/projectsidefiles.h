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

const QLatin1String projectProperties(".prjProp.xml");
const QLatin1String cuttingLines(".cut.xml");
const QLatin1String geometryModels(".prjGEO.xml");
const QLatin1String selectionSets(".setGEO.xml");
const QLatin1String alignmentRegions(".rgn.xml");
const QLatin1String scheduleModels(".prjACT.xml");
const QLatin1String colourSchemes(".cs.xml");
const QLatin1String viewpoints(".vp.xml");
const QLatin1String topViews(".tv.xml");
const QLatin1String notes(".cdoc");
const QLatin1String geometryPrograms(".prg.xml");
const QLatin1String schedulePrograms(".prgAP.xml");
const QLatin1String taskVisualisation(".vis.xml");
const QLatin1String taskRestrictions(".restr.xml");
const QLatin1String calendars(".cal.xml");
const QLatin1String lockedObjects(".lck.xml");
const QLatin1String objectMapping(".objMap.xml");
const QLatin1String wireModeSchemas(".wms.xml");
const QLatin1String documentModels(".prjDOC.xml");
const QLatin1String legacyDocuments(".doc.xml");
const QLatin1String quantityModels(".prjQTO.xml");
const QLatin1String buildingStructureModels(".prjBS.xml");
const QLatin1String billModels(".prjBOQ.xml");
const QLatin1String typeModels(".prjTYP.xml");
const QLatin1String processComponentModels(".prjPC.xml");
const QLatin1String resourceModels(".prjRES.xml");
const QLatin1String checkModels(".prjQA.xml");
const QLatin1String attributeChecks(".qa.xml");
const QLatin1String clashModels(".prjCD.xml");
const QLatin1String location(".location.xml");
const QLatin1String propertyTypes(".ptype.xml");
const QLatin1String objectLists(".tip.xml");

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
