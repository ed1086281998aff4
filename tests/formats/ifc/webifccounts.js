#!/usr/bin/env node
// What web-ifc reads of an IFC file's property sets, quantities and spatial containment:
//   node webifccounts.js FILE.ifc
// Prints one JSON object: the number of element quantities, of quantities by entity, of the single
// values of the property sets (but the system's own) by the type of their NominalValue and of those
// without a value or with an empty text, and the products (other than spatial elements and
// openings) that no spatial element contains and no other product aggregates or hosts. web-ifc
// must be on NODE_PATH.
'use strict';
const fs = require('fs');
const WebIFC = require('web-ifc');

async function main() {
  const api = new WebIFC.IfcAPI();
  await api.Init();
  const model = api.OpenModel(new Uint8Array(fs.readFileSync(process.argv[2])));
  const ids = (type, inherited) => {
    const vector = api.GetLineIDsWithType(model, type, inherited);
    const result = [];
    for (let i = 0; i < vector.size(); i++) result.push(vector.get(i));
    return result;
  };
  const counts = { elementQuantities: ids(WebIFC.IFCELEMENTQUANTITY).length, quantities: {}, values: {}, emptyValues: 0 };
  for (const name of ['IFCQUANTITYLENGTH', 'IFCQUANTITYAREA', 'IFCQUANTITYVOLUME', 'IFCQUANTITYCOUNT',
                      'IFCQUANTITYWEIGHT', 'IFCQUANTITYTIME'])
    counts.quantities[name] = ids(WebIFC[name]).length;
  // The system's own set of an object's attributes is left out.
  const singles = [];
  for (const id of ids(WebIFC.IFCPROPERTYSET)) {
    const set = api.GetLine(model, id);
    if (set.Name && set.Name.value === 'Pset_Velmar') continue;
    for (const member of set.HasProperties) singles.push(member.value);
  }
  for (const id of singles) {
    const line = api.GetLine(model, id);
    if (line.type !== WebIFC.IFCPROPERTYSINGLEVALUE) continue;
    const value = line.NominalValue;
    if (!value || value.value === '') { counts.emptyValues++; continue; }
    const type = value.constructor && value.constructor.name ? value.constructor.name.toUpperCase() : 'UNKNOWN';
    counts.values[type] = (counts.values[type] || 0) + 1;
  }
  const placed = new Set();
  const related = (type, attribute) => {
    for (const id of ids(type)) {
      const line = api.GetLine(model, id);
      const items = Array.isArray(line[attribute]) ? line[attribute] : [line[attribute]];
      for (const item of items) if (item && item.value) placed.add(item.value);
    }
  };
  related(WebIFC.IFCRELCONTAINEDINSPATIALSTRUCTURE, 'RelatedElements');
  related(WebIFC.IFCRELAGGREGATES, 'RelatedObjects');
  related(WebIFC.IFCRELNESTS, 'RelatedObjects');
  related(WebIFC.IFCRELVOIDSELEMENT, 'RelatedOpeningElement');
  const skipped = new Set([...ids(WebIFC.IFCSPATIALSTRUCTUREELEMENT, true), ...ids(WebIFC.IFCOPENINGELEMENT, true)]);
  counts.products = 0;
  counts.withoutContainer = [];
  for (const id of ids(WebIFC.IFCPRODUCT, true)) {
    if (skipped.has(id) || ids(WebIFC.IFCSITE).includes(id)) continue;
    counts.products++;
    if (!placed.has(id)) counts.withoutContainer.push(api.GetLine(model, id).GlobalId.value);
  }
  console.log(JSON.stringify(counts));
  api.CloseModel(model);
}

main().catch((e) => { console.error(String(e)); process.exit(1); });
