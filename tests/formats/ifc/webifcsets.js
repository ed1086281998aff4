#!/usr/bin/env node
// What web-ifc reads of an IFC file's property sets:
//   node webifcsets.js FILE.ifc
// Prints one JSON object: "sets", one entry per IfcPropertySet related to objects, with the set's
// name, the GlobalIds of its objects and the names and values of its properties in their order
// (a value as web-ifc reads it, null where a property has none); "quantities", one entry per
// IfcElementQuantity related to objects, with the set's name, the GlobalIds of its objects and
// the names of its quantities. web-ifc must be on NODE_PATH.
'use strict';
const fs = require('fs');
const WebIFC = require('web-ifc');

async function main() {
  const api = new WebIFC.IfcAPI();
  await api.Init();
  const model = api.OpenModel(new Uint8Array(fs.readFileSync(process.argv[2])));
  const ids = (type) => {
    const vector = api.GetLineIDsWithType(model, type);
    const result = [];
    for (let i = 0; i < vector.size(); i++) result.push(vector.get(i));
    return result;
  };
  const sets = [];
  const quantities = [];
  for (const id of ids(WebIFC.IFCRELDEFINESBYPROPERTIES)) {
    const relation = api.GetLine(model, id);
    const set = api.GetLine(model, relation.RelatingPropertyDefinition.value);
    const objects = relation.RelatedObjects.map((o) => api.GetLine(model, o.value).GlobalId.value);
    if (set.type === WebIFC.IFCELEMENTQUANTITY) {
      const names = set.Quantities.map((q) => api.GetLine(model, q.value).Name.value);
      quantities.push({name : set.Name ? set.Name.value : '', objects, names});
      continue;
    }
    if (set.type !== WebIFC.IFCPROPERTYSET) continue;
    const properties = set.HasProperties.map((p) => api.GetLine(model, p.value));
    const names = properties.map((p) => p.Name.value);
    const values = properties.map((p) => (p.NominalValue ? p.NominalValue.value : null));
    sets.push({name : set.Name ? set.Name.value : '', objects, names, values});
  }
  console.log(JSON.stringify({ sets, quantities }));
  api.CloseModel(model);
}

main().catch((e) => { console.error(String(e)); process.exit(1); });
