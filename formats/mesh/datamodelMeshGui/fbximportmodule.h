#pragma once

#include <QString>

namespace basic {
class IProgress;
}
namespace domainBim {
class ImportOptions;
}
namespace domainGeometry3D {
class Model;
}

// The entry of the module "fbxImport" (basic::moduleEntry), which holds the FBX and Collada
// import with its dialog and assimp, loaded at the first such file. Reads the file through the
// import dialog when interactive, else at once with the progress; the model made (the caller
// takes it, whatever the status) and the options the import ended with come back through the
// arguments. Answers the reader's status: above 0 read. Nothing is thrown.
extern "C" int velmarImportFbx(const QString& path, domainBim::ImportOptions& options,
    bool interactive, basic::IProgress* progress, domainGeometry3D::Model*& model);
