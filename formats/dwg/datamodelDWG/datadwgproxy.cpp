/*
 * Turns a proxy entity into a composite record by exploding it into simple drawing entities and
 * converting each piece by its type. Meshes and faces become solids, lines and curves become line
 * records, and texts become text records, all owned by the composite. The pieces get names derived
 * from the proxy's handle, so that they can be told apart while still pointing back to the proxy.
 * Solid pieces and types without a case are logged and add nothing.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <drawing/drawingdatabase.h>

#include <model/propertytype.h>

#include <QDebug>

namespace datamodelDWG {

EntityComposite* DataDWG::processGeometryProxyEntity(const drawing::Entity& proxy)
{
    static const char* const signature
        = "datamodelDWG::EntityComposite* "
          "datamodelDWG::DataDWG::processGeometryProxyEntity(OdDbProxyEntityPtr)";
    auto* composite = new EntityComposite;
    composite->className = proxy.className;
    std::vector<std::unique_ptr<drawing::Entity>> parts;
    // A failed or empty explosion still gives a composite, with only its class name set, so the
    // result is never null.
    if (proxy.explode(parts, m_database) != drawing::eOk || parts.empty())
        return composite;
    const QString& h = proxy.handle;
    // Ids are prefixed with the model name when there is one: handle "2F" in model "A" becomes
    // "A::2F".
    const auto identifierOf
        = [&](const QString& name) { return modelName.isEmpty() ? name : modelName + "::" + name; };
    // Every part carries the proxy's handle.
    const auto identify = [&](Entity* part, const QString& name, const QString& className) {
        part->handle = name;
        part->id = identifierOf(name);
        part->className = className;
        part->setProperty(QStringLiteral("AcHandle"), model::DataTypeString, h);
    };
    // The first part of a kind has no number and later ones count from 1: for handle "2F" the
    // lines are "2F-line", "2F-line-1", "2F-line-2". The counter must live outside the loop, or
    // names would repeat.
    const auto next = [&](const char* suffix, int& counter) {
        const QString base = h + QLatin1String(suffix);
        return counter++ == 0 ? base : base + QLatin1Char('-') + QString::number(counter - 1);
    };
    const int n = int(parts.size());
    int meshes = 0;
    int lines = 0;
    int polylines = 0;
    int circles = 0;
    int arcs = 0;
    int texts = 0;
    // All faces of the proxy share this one solid, made when the first face is met.
    EntitySolid* faces = nullptr;
    for (int i = 0; i < n; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        switch (piece.type) {
        case drawing::EntityType::PolyFaceMesh: {
            auto* mesh = new EntitySolid;
            processGeometryPolyFaceMesh(piece, mesh, false);
            // A mesh that is the only piece stands for the whole proxy and takes its handle and
            // class name unchanged; no other part can then claim the same name.
            identify(mesh, n == 1 ? h : next("-mesh", meshes),
                n == 1 ? proxy.className : piece.className);
            mesh->originalClassName = proxy.proxyClassName;
            mesh->originalDxfName = proxy.proxyDxfName;
            mesh->appDescription = proxy.proxyApplication;
            composite->solids.append(mesh);
            break;
        }
        case drawing::EntityType::Face: {
            if (!faces) {
                faces = new EntitySolid;
                identify(faces, h, proxy.className);
                // Only the id gets the suffix; the handle stays that of the proxy.
                faces->id = identifierOf(h + QStringLiteral("-solid"));
                composite->solids.append(faces);
            }
            // The four corners are split along the diagonal from c[0] to c[2], which keeps their
            // winding in both triangles. A piece with fewer than four points adds no triangles.
            if (piece.points.size() >= 4) {
                const std::vector<geometry3D::Point>& c = piece.points;
                faces->triangles.append(Triangle {{c[0], c[1], c[2]}});
                faces->triangles.append(Triangle {{c[0], c[2], c[3]}});
            }
            break;
        }
        case drawing::EntityType::Line: {
            auto* line = new EntityLines;
            appendLineSegment(piece, line);
            identify(line, next("-line", lines), piece.className);
            // By block: no material.
            if (!piece.color.isByBlock())
                line->material = materialFor(piece, nullptr);
            composite->lines.append(line);
            break;
        }
        case drawing::EntityType::Polyline2d: {
            auto* polyline = new EntityLines;
            tessellate2dPolyline(piece, polyline);
            // Both polyline types draw on the same counter, so a 2D polyline followed by a light
            // one gives "-polyline" and "-polyline-1".
            identify(polyline, next("-polyline", polylines), piece.className);
            composite->lines.append(polyline);
            break;
        }
        case drawing::EntityType::LwPolyline: {
            bool merged = false;
            Entity* polyline = processGeometryPolyline(piece, merged, nullptr);
            identify(polyline, next("-polyline", polylines), piece.className);
            // The cast is unchecked and relies on the returned record being an EntityLines; the
            // circle case below does the same.
            composite->lines.append(static_cast<EntityLines*>(polyline));
            break;
        }
        case drawing::EntityType::Circle: {
            Entity* circle = processGeometryCircle(piece, QString());
            identify(circle, next("-circle", circles), piece.className);
            composite->lines.append(static_cast<EntityLines*>(circle));
            break;
        }
        case drawing::EntityType::Arc: {
            auto* arc = new EntityLines;
            tessellateArc(piece, arc);
            identify(arc, next("-arc", arcs), piece.className);
            composite->lines.append(arc);
            break;
        }
        case drawing::EntityType::Text: {
            // Passing null makes a new record for each piece. A text that boundText turns down
            // still comes back as a record without items and is appended.
            EntityText* text = processGeometryText(piece, nullptr);
            identify(text, next("-text", texts), piece.className);
            composite->texts.append(text);
            break;
        }
        case drawing::EntityType::MText: {
            EntityText* text = processGeometryMText(piece);
            identify(text, next("-text", texts), piece.className);
            composite->texts.append(text);
            break;
        }
        case drawing::EntityType::Solid:
            qDebug("<%s> (%d/%d) type %s todo!", signature, i, n, qPrintable(piece.className));
            break;
        default:
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, n, qPrintable(piece.className));
            break;
        }
    }
    return composite;
}

} // namespace datamodelDWG
