#pragma once

#include "viewpointfixture.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/locationdata.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPair>
#include <QVector>
#include <QtTest>

namespace testSupport {

// The viewpoint fixture with the elements e1 to e5 in its geometry project.
struct BcfProject : ViewpointFixture
{
    BcfProject()
    {
        domainBim::DomainGeometry* domain = navigator.getDomainGeometry();
        domainGeometry3D::Model* model
            = domain->createModel(QStringLiteral("N"), true, QString(), QStringLiteral("top"));
        auto* top = domain->findContainer(model->getID(), QStringLiteral("top"));
        for (const char* id : {"e4", "e5"})
            model->getRepository()->addObject(new domainGeometry3D::GenericElement(
                top, QString::fromLatin1(id), QString::fromLatin1(id)));
    }

    domainGeometry::LocationData& location() const { return geometry()->getLocationData(); }
};

using ZipEntries = QVector<QPair<QString, QByteArray>>;

// Writes an archive entry by entry with the names exactly as given, as other programs (and
// hostile senders) make them.
inline void writeZip(const QString& path, const ZipEntries& entries)
{
    QuaZip zip(path);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (const auto& entry : entries) {
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)));
        QCOMPARE(file.write(entry.second), qint64(entry.second.size()));
        file.close();
    }
    zip.close();
}

inline QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testSupport
