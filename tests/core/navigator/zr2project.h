#pragma once

// A navigator in a temporary folder that stores its models as zr2, for the navigator tests
// that need models with walls and, when asked, a 3D view.

#include "wallmodels.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometryproject.h>

#include <xqtgl/xqglwidget.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testsupport.h>

#include <memory>

namespace testSupport {

// A navigator in a temporary folder, storing its models as zr2. addModel builds a model "id"
// with the container "id-c" (a storey) and the triangular walls "id-w0", "id-w1", ... below
// it; wall n starts at (3n, 0, 0).
struct Zr2Project
{
    TempFolder root;
    velmarCore::NavigatorProject navigator;
    RecordingProgress progress;
    LogRecordingPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    std::unique_ptr<xqtgl::xQGLWidget> view;

    explicit Zr2Project(bool withView = false)
    {
        config.storageFormat = domainBim::ApplicationConfig::StorageZr2;
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        navigator.setProgress(&progress);
        if (withView) {
            view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
            navigator.setGLWidget(view.get());
        }
    }
    ~Zr2Project()
    {
        navigator.closeProject(false);
        navigator.removeProgress(&progress);
        if (view)
            navigator.setGLWidget(nullptr);
    }

    QString path(const QString& name) const { return root.filePath(name); }

    domainBim::Document* addModel(const QString& id, int walls)
    {
        return listGeometryModel(
            navigator, createWallModel(id, id.toUpper(), walls, QStringLiteral("w"), false));
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
};

} // namespace testSupport
