// Lists the storeys of the building with the number of elements below each: its objects with
// geometry and the containers among them (a window with its frame members and panes counts as
// one container and its parts); openings, which hang below the element they cut, are left out.
var lines = [];
var roots = velmarAPI.getRootNodeListByDomain("geometry");
for (var r = 0; r < roots.length; ++r) {
    var below = velmarAPI.getContainedElements(roots[r], 0);
    for (var i = 0; i < below.length; ++i) {
        var type = velmarAPI.getPropertyValueAsString(below[i], "ifcType", "xs:string");
        if (type != "IfcBuildingStorey")
            continue;
        var name = velmarAPI.getPropertyValue(below[i], "zrName", "xs:string");
        lines.push((name ? name : below[i]) + ": "
            + velmarAPI.countContainedElements(below[i], 0)
            + " elements below it, containers included");
    }
}
lines.length == 0 ? "No storeys" : "Storeys:\n" + lines.join("\n");
