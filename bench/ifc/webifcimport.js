#!/usr/bin/env node
// Reads an IFC file with web-ifc and streams the placed meshes of every product, the way a web
// viewer built on it would, and prints one line of figures for scripts/bench-ifc.sh:
//   reader total_s parse_s geometry_s geometry_cores peak_MB products triangles cpu_s
// (cpu_s: the processor seconds, user and system, of the whole process from the start of the read)
// An anchor of the import benchmark, not part of the program; web-ifc comes from NODE_PATH.
'use strict';
const fs = require('fs');

function seconds(from) {
  const [s, ns] = process.hrtime(from);
  return s + ns / 1e9;
}

function processorSeconds() {
  const usage = process.cpuUsage();
  return (usage.user + usage.system) / 1e6;
}

async function main() {
  const file = process.argv[2];
  if (!file) { console.error('usage: node webifcimport.js FILE.ifc'); process.exit(2); }
  const WebIFC = require('web-ifc');
  const start = process.hrtime();
  const startProcessor = processorSeconds();
  const api = new WebIFC.IfcAPI();
  await api.Init();
  const model = api.OpenModel(new Uint8Array(fs.readFileSync(file)), { COORDINATE_TO_ORIGIN: false });
  const parsed = seconds(start);
  const parsedProcessor = processorSeconds();
  let products = 0;
  let triangles = 0;
  api.StreamAllMeshes(model, (mesh) => {
    let productTriangles = 0;
    for (let g = 0; g < mesh.geometries.size(); g++) {
      const geometry = api.GetGeometry(model, mesh.geometries.get(g).geometryExpressID);
      api.GetVertexArray(geometry.GetVertexData(), geometry.GetVertexDataSize());
      productTriangles += api.GetIndexArray(geometry.GetIndexData(), geometry.GetIndexDataSize()).length / 3;
      geometry.delete();
    }
    products += productTriangles > 0 ? 1 : 0;
    triangles += productTriangles;
  });
  const total = seconds(start);
  const geometry = total - parsed;
  const cores = geometry > 0 ? (processorSeconds() - parsedProcessor) / geometry : 0;
  const peak = process.resourceUsage().maxRSS * 1024 / 1e6;
  const processor = processorSeconds() - startProcessor;
  console.log(`web-ifc ${total.toFixed(3)} ${parsed.toFixed(3)} ${geometry.toFixed(3)} ${cores.toFixed(2)} ${peak.toFixed(1)} ${products} ${triangles} ${processor.toFixed(3)}`);
  api.CloseModel(model);
  process.exit(products > 0 ? 0 : 1);
}

main().catch((e) => { console.error(String(e)); process.exit(1); });
