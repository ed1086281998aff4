#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <vector>

namespace IfcParse {
class IfcEntity;
}

namespace model {
class IProperty;
class Repository;
} // namespace model

namespace datamodelIFC {

class DataIFC;

// The writer the property steps of the IFC importer share: it finds the element made for a
// related entity and stores properties on it in the repository of the factory's model. The
// operation text (the step's signature) heads its developer traces. Without a factory or a
// model the writer is not valid and stores nothing.
class ElementProperties
{
public:
    ElementProperties(const DataIFC& importer, const char* operation);

    bool isValid() const { return m_repository != nullptr; }
    model::Repository* repository() const { return m_repository; }

    // The identifier of the element made for the entity; empty, with the trace
    // "<operation> NO PROCESSED GUID FOUND FOR OBJECT #n.", when there is none.
    QString elementId(const IfcParse::IfcEntity* entity) const;
    // A copy of every property on the element of each related entity, in order. With
    // keepExisting a property the element has a value of already is passed over for it.
    void distribute(const QVector<model::IProperty*>& properties,
        const std::vector<IfcParse::IfcEntity*>& related, bool keepExisting = false) const;
    // Takes ownership of the property and stores it on the element, replacing the earlier value
    // of its type; nothing for null.
    void store(const QString& id, model::IProperty* property) const;
    // The element's text value of the property, empty when it has none.
    QString text(const QString& id, const QString& name, int dataType) const;

private:
    const QHash<unsigned int, QString>& m_imported;
    model::Repository* m_repository = nullptr;
    const char* m_operation;
};

} // namespace datamodelIFC
