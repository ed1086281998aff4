#pragma once

#include <QString>
#include <QtGlobal>

namespace basic {

// The program's modules: libraries that are loaded at their first use instead of with the
// program, as they bring large libraries of their own that a session may never need (the IFC
// import's geometry kernel, the point-cloud and FBX readers). A module lies beside the
// program's libraries, in the folder of this one, as "lib<name>.so", and is reached through one
// entry function that answers its interface.
//
// The entry function of the module, loading the module first; null when the module cannot be
// loaded, has no such function or has no file of its own in the library folder (a warning
// names why). A loaded module stays loaded.
QFunctionPointer moduleEntry(const QString& name, const char* entry);

// The file of the module, whether or not it exists; empty for a name that is not a plain part
// of a file name (a path, "..") or when the program's library folder is unknown.
QString modulePath(const QString& name);

// Whether a library whose file name starts with the given name ("libTKernel",
// "libifcImport") is mapped into this process.
bool isLibraryLoaded(const QString& fileNameStart);

} // namespace basic
