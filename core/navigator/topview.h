#pragma once

#include <QList>
#include <QString>

#include <memory>

class QGraphicsLineItem;
class QGraphicsScene;

namespace velmarCore {

// One top view of the project: a named 2D drawing of lines on a graphics scene that the record
// owns, with its line items in the order they were added.
class TopView
{
public:
    // No name, an empty scene without item index.
    TopView();
    ~TopView();
    TopView(const TopView&) = delete;
    TopView& operator=(const TopView&) = delete;

    // A grey line (120, 120, 120) of the default width on the scene, appended to the lines.
    QGraphicsLineItem* addLine(double x1, double y1, double x2, double y2);

    QGraphicsScene* getScene() const { return m_scene.get(); }
    const QList<QGraphicsLineItem*>& getLines() const { return m_lines; }

    QString name;

private:
    std::unique_ptr<QGraphicsScene> m_scene;
    QList<QGraphicsLineItem*> m_lines;
};

} // namespace velmarCore
