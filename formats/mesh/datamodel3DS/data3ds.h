#pragma once

#include "chunkreader.h"

#include <basic/color.h>
#include <basic/nesting.h>
#include <basic/progress.h>
#include <basic/triangleuv.h>

#include <geometry/point3d.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace model {
class Element;
} // namespace model

namespace domainGeometry3D {
class Material;
class Surface;
} // namespace domainGeometry3D

namespace datamodel3DS {

class FactoryBase;

// Reads one 3D Studio file (a tree of little-endian chunks) into the factory's geometry model:
// model "3DS Model [<file name>]", an import root (identifier: the file's base name without
// blanks), one surface per triangle mesh with its material, one material per material block,
// containers for the keyframer's dummy nodes, and the keyframer's hierarchy. Identifiers are
// namespace + "::" + name (the namespace is the file name when the options give none, blanks
// removed); a name whose identifier the factory already holds gets a new UUID text + "::" in
// front. Points are scaled, moved and rotated by the options; the axis selectors are not
// applied. A texture file that is not found is asked for (Yes, Yes to All, No: choose a file);
// folders chosen that way are searched by every later 3DS import of the program run.
//
// The status is 1 when the file was read, 0 when it could not be opened, -1 when it is damaged,
// cut off or holds no mesh: the reader then reads as far as the file is whole, never past its
// bytes or past a chunk, and tells of the damage with an error line; the caller takes no model.
class Data3ds : public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(Data3ds)

public:
    Data3ds();
    ~Data3ds() override;

    void importFile(
        FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress);

    // The folders picked in earlier texture questions, searched after the file's own folder.
    static QStringList rememberedTextureFolders();
    static void forgetTextureFolders();

private:
    struct Node
    {
        qint16 id = -1;
        qint16 parent = -1;
        QString name;
        QString instance;
    };

    struct Mesh
    {
        QString name;
        QString material;
        QVector<geometry3D::Point> points;
        QVector<quint32> indices;
        QVector<basic::TriangleUV::Corner> uv;
    };

    void readChunks(ChunkReader& reader, int level);
    void readNamedObject(ChunkReader& reader, const Chunk& chunk);
    // Reads the chunks of a mesh and, for the face list, the chunks inside it.
    void readMeshChunks(ChunkReader& reader, Mesh& mesh);
    void readKeyframer(ChunkReader& reader);
    void readObjectNode(ChunkReader& reader);
    void readMaterial(ChunkReader& reader);
    // Reads the chunks of a material and, for a texture map, the chunks inside it.
    void readMaterialChunks(
        ChunkReader& reader, domainGeometry3D::Material*& material, float& alpha);
    // Opens one level of chunks inside a chunk: false (the file damaged) past
    // basic::maximumNestingDepth.
    bool withinNestingLimit(const basic::NestingLevel& level);
    basic::Color4 readColour(ChunkReader& reader, float alpha);
    float readPercentage(ChunkReader& reader);
    void readTexture(domainGeometry3D::Material* material, const QString& storedName);
    void createSurface(Mesh& mesh);
    void finishSurfaces();
    void buildTree();
    // The identifier a name of the file asks for (the factory numbers a taken one).
    QString identifierOf(const QString& name) const;
    void reportProgress(int offset);
    // An error line for a part of the file that is damaged or cut off; the import then fails.
    void reportDamage(const QString& text);

    FactoryBase* m_factory = nullptr;
    QByteArray m_bytes;
    QFileInfo m_file;
    QString m_nameSpace;
    QHash<qint16, Node> m_nodes;
    qint16 m_highestNode = 0;
    QHash<QString, domainGeometry3D::Material*> m_materials;
    QHash<QString, model::Element*> m_objects;
    QList<domainGeometry3D::Surface*> m_surfaces;
    QMultiHash<QString, domainGeometry3D::Surface*> m_waiting;
    domainGeometry3D::Material* m_defaultMaterial = nullptr;
    bool m_ignoreMissingTextures = false;
    bool m_objectsStarted = false;
    bool m_materialsStarted = false;
    bool m_structureStarted = false;
    bool m_damaged = false;
    // The levels of chunks open in the readers that call themselves for the chunks inside one.
    int m_depth = 0;
};

} // namespace datamodel3DS
