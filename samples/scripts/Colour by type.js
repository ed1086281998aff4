// Gives the objects of each IFC type a colour of their own; "Reset the colours" undoes it.
var palette = [[230, 120, 60], [80, 150, 220], [110, 190, 90], [230, 200, 70],
    [170, 110, 200], [210, 90, 120], [80, 200, 190], [150, 150, 150]];
var ids = velmarAPI.getAllElements("geometry");
var byType = {};
var types = [];
for (var i = 0; i < ids.length; ++i) {
    var type = velmarAPI.getPropertyValueAsString(ids[i], "ifcType", "xs:string");
    if (type == "")
        type = "(no type)";
    if (!byType[type]) {
        byType[type] = [];
        types.push(type);
    }
    byType[type].push(ids[i]);
}
types.sort();
var lines = [];
for (var t = 0; t < types.length; ++t) {
    var colour = palette[t % palette.length];
    var id = "colour-by-type-" + t;
    velmarAPI.createMaterial("<material ID='" + id + "' name='" + id + "'><diff r='" + colour[0]
        + "' g='" + colour[1] + "' b='" + colour[2] + "'/></material>");
    velmarAPI.setMaterialToObjects(id, byType[types[t]].join(";"));
    lines.push(types[t] + ": " + byType[types[t]].length);
}
lines.join("\n");
