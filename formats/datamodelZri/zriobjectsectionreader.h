#pragma once

#include <domainBim/importoptions.h>

#include <QCoreApplication>
#include <QList>
#include <QString>

class QXmlStreamReader;

namespace model {
class IContainer;
} // namespace model

namespace domainGeometry3D {
class GeometricContainer;
class GeometricElement;
class Material;
class Model;
} // namespace domainGeometry3D

namespace datamodelZri {

class DataZri;
class FactoryBase;

// Reads one section element of a zrixml document into the import's factory: the object section
// (unit, materials, root containers and the containers, proxies and elements below them) and
// the extended object section (the reference elements of composite containers, which hang in
// no container). One reader serves one section element. Every read operation takes the stream
// on its element's start tag and leaves it on that element's end tag, or at the end of the
// document.
class ZriObjectSectionReader
{
    Q_DECLARE_TR_FUNCTIONS(ZriObjectSectionReader)

public:
    // The driver has its factory; the factory gets its model when it has none yet. The default
    // model is where a material the document does not define is looked up; null for none.
    ZriObjectSectionReader(DataZri& driver, domainGeometry3D::Model* defaultModel);
    ZriObjectSectionReader(const ZriObjectSectionReader&) = delete;
    ZriObjectSectionReader& operator=(const ZriObjectSectionReader&) = delete;

    // The driver's reader of the sections: a new reader for the element the stream stands on,
    // with the project's default geometry model. False when the section did not read to its
    // end; the stream then carries the error.
    static bool readSectionElement(DataZri& driver, QXmlStreamReader& reader);
    // Dispatches the section element by its name.
    bool read(QXmlStreamReader& reader);

    void readObjectSection(QXmlStreamReader& reader);
    void readMaterialSection(QXmlStreamReader& reader);
    void readMaterial(QXmlStreamReader& reader);
    void readRootContainer(QXmlStreamReader& reader);
    // The elements of the hierarchy, with the general reader or with FastXmlReader on the
    // document's bytes (a root container the section feed left out is read so).
    template <typename Reader> void readContainer(Reader& reader);
    template <typename Reader> void readObjectProxy(Reader& reader);
    template <typename Reader> void readObject3D(Reader& reader);
    template <typename Reader> void readObjectLines(Reader& reader);
    template <typename Reader> void readObjectText(Reader& reader);
    template <typename Reader> void readGenericObject(Reader& reader);
    template <typename Reader> void readObjectPoint(Reader& reader);
    template <typename Reader> void readObjectAlignment(Reader& reader);
    void readExtendedObjectSection(QXmlStreamReader& reader);

    // The root containers this reader created, in document order.
    const QList<domainGeometry3D::GeometricContainer*>& rootContainers() const
    {
        return m_rootContainers;
    }

private:
    // Reads the children of a container or proxy with the dispatch of containers (or, inside a
    // proxy, without containers), the new parent being current meanwhile.
    template <typename Reader>
    void readChildren(Reader& reader, model::IContainer* parent, bool inProxy);
    template <typename Reader> bool readElement(Reader& reader, bool containersToo);
    // The children of a root container whose content the section feed left out, from the
    // document's bytes; false (the general reader then carries the error) when they do not
    // read to the root container's end tag.
    bool readCutRootContainer(QXmlStreamReader& reader, model::IContainer* root);
    // The element's place below the current root container, its material, and the stream moved
    // to its end tag.
    template <typename Reader>
    void finishElement(Reader& reader, domainGeometry3D::GeometricElement* element,
        domainGeometry3D::Material* material);
    domainGeometry3D::Material* documentMaterial(QStringView materialId) const;
    void readTranslation(QStringView text, geometry3D::Point& translation, bool& present) const;
    void markImportFileName();
    // The root of the geometry project's selection-set tree; null without a geometry project.
    domainGeometry3D::GeometricContainer* selectionSetRoot() const;
    void loadTexture(domainGeometry3D::Material& material, const QString& file) const;

    DataZri& m_driver;
    FactoryBase& m_factory;
    model::IContainer* m_currentParent = nullptr;
    domainGeometry3D::GeometricContainer* m_currentRoot = nullptr;
    // How many containers and proxies enclose the element being read.
    int m_depth = 0;
    QList<domainGeometry3D::GeometricContainer*> m_rootContainers;
    domainGeometry3D::Model* m_defaultModel = nullptr;
    // The offset and rotation of the import options, which points are placed with.
    domainBim::ImportOptions m_placement;
};

} // namespace datamodelZri
