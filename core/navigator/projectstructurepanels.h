#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace model {
class IContainerObject;
class IProject;
} // namespace model

namespace velmarCoreGui {

// The popup of the project structure's create button: a new model, a new container in the
// selected containers, a new object in them. A click hides the popup and emits the choice.
class ProjectStructureCreateItemWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectStructureCreateItemWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    QToolButton* createModelButton() const { return m_model; }
    QToolButton* createContainerButton() const { return m_container; }

signals:
    void createModel();
    void createContainer();
    void createObject();

private:
    QToolButton* m_model;
    QToolButton* m_container;
    QToolButton* m_object;
};

// The popup of the project structure's delete button: the selected elements, the selected
// models. A click hides the popup and emits the choice.
class ProjectStructureDeleteItemWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectStructureDeleteItemWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    QToolButton* deleteElementsButton() const { return m_elements; }

signals:
    void deleteElements();
    void deleteModels();

private:
    QToolButton* m_elements;
    QToolButton* m_models;
};

// What the project structure shows of one node: its name, kind, identifier and the number of
// its children; empty when cleared.
class ProjectStructureDetailsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectStructureDetailsWidget(QWidget* parent = nullptr);

    void showNode(model::IContainerObject* node);
    void clear();
    // The node shown; null after clear.
    model::IContainerObject* node() const { return m_node; }
    QString text() const;

private:
    QLabel* m_label;
    model::IContainerObject* m_node = nullptr;
};

} // namespace velmarCoreGui
