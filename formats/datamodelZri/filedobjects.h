#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace model {
class Element;
class Repository;
} // namespace model

namespace datamodelZri {

// The objects a factory has filed, one per identifier. An object of the model is filed by the
// index its identifier has in the model's repository, which filing it there finds anyway;
// an object of another model (a level of the building structure) by its identifier. The
// repository of the objects filed last must live while the table is used, as their objects
// must; objects filed with another repository before are no longer found.
class FiledObjects
{
public:
    void clear();
    // Null when none is filed under the identifier.
    model::Element* value(const QString& id) const;
    // Files the object under its identifier, which the repository has just filed it under; true
    // when another object was filed there.
    bool fileRegistered(model::Repository& repository, model::Element* object);
    // Files the object under the identifier, which the repository does not hold it under;
    // true when another object was filed there.
    bool fileElsewhere(const QString& id, model::Element* object);
    // True when an object was filed under the identifier.
    bool remove(const QString& id);
    // The identifiers objects are filed under.
    QStringList ids() const;

private:
    // The index of the identifier among those filed by index; -1 for none.
    int indexOf(const QString& id) const;

    model::Repository* m_repository = nullptr;
    std::vector<model::Element*> m_byIndex;
    QHash<QString, model::Element*> m_elsewhere;
};

} // namespace datamodelZri
