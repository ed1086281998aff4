#pragma once

#include <QList>

class QWidget;

namespace xqtgl {
class xQGLView;
class xQGLViewModel;
} // namespace xqtgl

// The BCF commands of the viewpoint page. Both ask through the prompt service and tell the
// user the outcome in a message box.

// Asks for an archive name, proposing the name given (".bcf" is BCF 2.1; ".bcfzip" is BCF 2.0,
// or 1.0 when that filter is chosen) and writes the viewpoints as its topics. False when cancelled,
// without viewpoints or when the export failed.
bool exportViewpointsToBcf(QWidget* parent, xqtgl::xQGLViewModel* model,
    const QList<xqtgl::xQGLView*>& viewpoints, const QString& proposedName);

// Asks for a BCF archive and imports its topics into the model; false when cancelled or failed.
bool importBcfArchive(QWidget* parent, xqtgl::xQGLViewModel* model);
