// Asks for a model file of any format the program reads (IFC, DXF, OBJ, point clouds,
// schedules, bills of quantities, ...) and adds it to the project with its import dialog; the
// project's next save keeps it. The dialog starts in the folder of the file chosen last.
var file = velmarAPI.showOpenFileDialog("Add a model file", "", velmarAPI.getModelFileFilter());
var model = file == "" ? -1 : velmarAPI.importModel(file, true);
file == "" ? "No file chosen."
    : model == -1 ? "The file [" + file + "] was not added: the project's messages tell why."
    : "Added [" + file + "] as the model " + velmarAPI.getModelName(model) + ".";
