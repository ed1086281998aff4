// Selects every wall of the model and says how many there are.
var ids = velmarAPI.getAllElements("geometry");
var walls = [];
for (var i = 0; i < ids.length; ++i) {
    var type = velmarAPI.getPropertyValueAsString(ids[i], "ifcType", "xs:string");
    if (type.indexOf("IfcWall") == 0)
        walls.push(ids[i]);
}
velmarAPI.clearSelection(false);
velmarAPI.selectElements(walls.join(";"), true);
"Walls selected: " + walls.length;
