#include "datadwg.h"

#include <drawing/drawingdatabase.h>

#include <QDebug>

#include <memory>
#include <vector>

namespace datamodelDWG {

EntityText* DataDWG::processGeometryText(const drawing::Entity& text, EntityText* record)
{
    if (!record)
        record = new EntityText;
    domainGeometry3D::TextItem item;
    item.text = text.text;
    item.height = text.height;
    item.setRotationZ(text.rotation);
    record->textItems.append(item);
    record->insertionPoints.append(text.insertion);
    return record;
}

EntityText* DataDWG::processGeometryAttributeDefinition(
    const drawing::Entity& definition, EntityText* record)
{
    return processGeometryText(definition, record);
}

EntityText* DataDWG::processGeometryMText(const drawing::Entity& mtext)
{
    static const char* const signature = "processGeometryMText";
    auto* record = new EntityText;
    std::vector<std::unique_ptr<drawing::Entity>> parts;
    const int result = mtext.explode(parts);
    if (result != drawing::eOk) {
        qDebug("<%s> explode fails (code %d)!", signature, result);
        return record;
    }
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        if (piece.type == drawing::EntityType::Text)
            processGeometryText(piece, record);
        else if (piece.type == drawing::EntityType::Solid
            || piece.type == drawing::EntityType::Line)
            qDebug("<%s> (%d/%d) type %s todo!", signature, i, k, qPrintable(piece.className));
        else
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, k, qPrintable(piece.className));
    }
    return record;
}

} // namespace datamodelDWG
