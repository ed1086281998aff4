/*
 * Converts texts, attribute definitions and multi-line texts into text records. Each path ends in
 * processGeometryText, which has boundText check and limit the input before an item is stored. A
 * multi-line text is exploded first, and its text pieces are gathered in one record.
 */
#include "datadwg.h"

#include <drawing/drawingdatabase.h>

#include <QDebug>

#include <cmath>
#include <memory>
#include <vector>

namespace datamodelDWG {

// Fills the item, or reports an error and returns false before touching it. Infinite and NaN
// values need their own test, because a comparison with NaN is false and would let it through the
// height limit. The limit is on the absolute height, so negative heights within it pass.
bool DataDWG::boundText(const drawing::Entity& text, domainGeometry3D::TextItem& item)
{
    if (!std::isfinite(text.height) || std::fabs(text.height) > maxTextHeight
        || !std::isfinite(text.insertion.x) || !std::isfinite(text.insertion.y)
        || !std::isfinite(text.insertion.z)) {
        progressError(tr("Text %1 of height %2 is not imported: its height or position is out "
                         "of range.")
                          .arg(text.handle)
                          .arg(text.height, 0, 'g', 6));
        return false;
    }
    item.text = text.text;
    // An overlong text is shortened and reported but still counts as a success.
    if (item.text.size() > maxTextLength) {
        progressError(tr("Text %1 is longer than %2 characters; the rest is left out.")
                          .arg(text.handle)
                          .arg(maxTextLength));
        item.text.truncate(maxTextLength);
    }
    item.height = text.height;
    item.setRotationZ(text.rotation);
    return true;
}

EntityText* DataDWG::processGeometryText(const drawing::Entity& text, EntityText* record)
{
    // Null asks for a new record; otherwise the item is added to the one given, and the same
    // pointer comes back.
    if (!record)
        record = new EntityText;
    domainGeometry3D::TextItem item;
    if (!boundText(text, item))
        return record;
    // The two lists run in parallel by index, so both are appended to, or neither.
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
    // On failure the caller gets an empty record, not null.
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
