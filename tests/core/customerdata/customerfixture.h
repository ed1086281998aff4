#pragma once

#include "../navigator/testnavigator.h"

#include <customerdata/dataproviderfanek.h>
#include <customerdata/dataproviderfanekwidget.h>
#include <customerdata/statusdefinition.h>

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <basic/platform.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testsupport.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextBrowser>

namespace testSupport {

// A saved project "P.pfs" with an open SQLite property database, the geometric elements e1 to
// e3 and the customer provider the navigator made in its configuration step. Prompts are
// answered by the test; the provider reports to `progress`.
struct CustomerFixture
{
    TempFolder root;
    ScopedPrompts prompts;
    velmarCore::NavigatorProject navigator;
    RecordingProgress progress;
    velmarCore::DataProviderFanek* provider = nullptr;
    domainGeometry3D::Model* model = nullptr;

    explicit CustomerFixture(bool saved = true)
    {
        navigator.setCustomerProviderInstaller(
            [](velmarCore::NavigatorProject& project) -> QObject* {
                return velmarCore::DataProviderFanek::install(project);
            });
        setVersion(navigator);
        provider = qobject_cast<velmarCore::DataProviderFanek*>(navigator.getCustomerProvider());
        if (saved)
            openProjectDatabase(navigator, projectFile(), root.filePath(QStringLiteral("P.db")));
        // The materials of the statuses live in the default model.
        navigator.getDomainGeometry()->getProject()->setDefaultModel(
            new domainGeometry3D::Model(QStringLiteral("auxiliary")));
        // The surfaces e1 to e3 below the container "top" of the model "M".
        domainBim::DomainGeometry* domain = navigator.getDomainGeometry();
        model = domain->createModel(QStringLiteral("M"), true, QString(), QStringLiteral("top"));
        auto* top = domain->findContainer(model->getID(), QStringLiteral("top"));
        for (const char* id : {"e1", "e2", "e3"})
            model->getRepository()->addObject(new domainGeometry3D::Surface(
                top, QString::fromLatin1(id), QString::fromLatin1(id)));
        provider->setProgress(&progress);
    }
    ~CustomerFixture()
    {
        provider->removeProgress(&progress);
        navigator.closeProject(false);
    }

    QString projectFile() const { return root.filePath(QStringLiteral("P.pfs")); }

    void setValue(const QString& id, const QString& name, int dataType, const QVariant& value)
    {
        model->getRepository()->setProperty(id,
            model::PropertyType::createTypedProperty(name, dataType, 1, QString(), true, value));
        provider->beginUpdate();
        provider->endUpdate();
    }

    // The geometry project's value of the element as text; "none" without one.
    QString value(const QString& id, const QString& name, int dataType)
    {
        domainGeometry3D::Project* geometry = navigator.getDomainGeometry()->getProject();
        int mask = 1;
        auto* node = dynamic_cast<model::IContainerObject*>(navigator.findObject(id, mask));
        const model::IProperty* property
            = geometry->getProperty(node, name, dataType, true, nullptr);
        return property ? property->getValue().toString() : QStringLiteral("none");
    }

    // Writes the configuration folder "cfg" with the interval list and loads it.
    void loadIntervalList(const QByteArray& statuses, const QByteArray& colours = QByteArray())
    {
        root.writeFile(QStringLiteral("cfg/IntervalList.TF.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config " + colours + ">\n" + statuses
                + "</config>\n");
        root.writeFile(QStringLiteral("cfg/Config.TF.xml"),
            "<config><userList><user name=\"" + basic::currentUserName().toUtf8()
                + "\"/></userList></config>\n");
        provider->loadConfiguration(root.filePath(QStringLiteral("cfg")), QString(), QStringList());
    }

    QString log() const { return provider->widget()->logBrowser()->toPlainText(); }
};

} // namespace testSupport
