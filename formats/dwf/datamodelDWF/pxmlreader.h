#pragma once

#include <model/propertytype.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QCoreApplication>
#include <QHash>
#include <QMultiHash>
#include <QString>

class QXmlStreamReader;

namespace basic {
class UnitCatalog;
} // namespace basic

namespace datamodelDWF {

class Factory;

// The project's place from a companion property file: geographic position, then the offset
// and the rotation about Z in degrees.
struct PxmlProjectLocation
{
    double latitude = 0.0;
    double longitude = 0.0;
    double elevation = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double angle = 0.0;
};

// Reads the companion ".pxml" property file of a package: the project location, material
// objects, typed property definitions and property values for the objects already in the
// factory's model. One reader per call.
class PxmlReader : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(PxmlReader)

public:
    PxmlReader();
    ~PxmlReader() override;

    // True when a projectLocation was read (the site values may be filled without one).
    bool readProjectLocation(const QString& fileName, PxmlProjectLocation& location);
    // True when at least one property value was attached; result() tells the outcome
    // (1 attached, 0 aborted, -1 missing or unreadable, -2 malformed, -3 nothing attached).
    bool importFile(Factory* factory, const QString& fileName, basic::IProgress* progress);
    const basic::ErrorCode& result() const { return m_result; }
    int added() const { return m_added; }
    int skipped() const { return m_skipped; }

    struct TypeEntry
    {
        QString group;
        model::PropertyType type;
        double factor = 1.0;
    };

private:
    void readMaterials(QXmlStreamReader& xml);
    void readPropertySection(QXmlStreamReader& xml);
    void readPropertyTypes(QXmlStreamReader& xml);
    void readPropertyValues(QXmlStreamReader& xml);
    void readValue(QXmlStreamReader& xml);
    void checkCancel(QXmlStreamReader& xml) const;
    void reportOffset(const QXmlStreamReader& xml) const;

    Factory* m_factory = nullptr;
    QHash<QString, TypeEntry> m_types;
    QMultiHash<QString, QString> m_groupKeys;
    basic::UnitCatalog* m_unitCatalog = nullptr;
    basic::ErrorCode m_result;
    int m_added = 0;
    int m_progressStep = 1000;
    int m_skipped = 0;
    qint64 m_fileSize = 0;
    QString m_version;
};

} // namespace datamodelDWF
