// Every object shows its own material again.
velmarAPI.resetMaterials(true);
"Colours reset";
