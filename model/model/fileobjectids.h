#pragma once

#include <basic/namenumbers.h>

#include <QString>

#include <functional>

namespace model {

class Element;
class Repository;

// The identifiers of the objects a reader adds to one repository under identifiers its file
// gives. A file may repeat an identifier (two items with one GUID, two projects numbering their
// tasks from 1); an identifier taken by an object already there would put the new object in
// its place and leave the earlier one unregistered while its links and assignments live on.
// Every reader that takes object identifiers from a file asks this class (or uniqueObjectId)
// before it creates the object.
class FileObjectIds
{
public:
    using Taken = std::function<bool(const QString& id)>;

    // The file's identifier while no object of the repository holds it, else that identifier
    // numbered ":2", ":3", ...; a fresh identifier for an empty one. `alsoTaken`, when set, names
    // identifiers held outside the repository (the other models of the project the objects join).
    QString unique(
        const Repository& repository, const QString& id, const Taken& alsoTaken = Taken());

private:
    basic::NameNumbers m_numbers;
};

// FileObjectIds::unique for one object: what a reader that adds a few objects asks before it
// creates the object.
QString uniqueObjectId(const Repository& repository, const QString& fromFile,
    const FileObjectIds::Taken& alsoTaken = FileObjectIds::Taken());
// The same rule where `taken` alone knows the identifiers held (an operation that adds an object
// under a given identifier anywhere in a project).
QString uniqueObjectId(const QString& fromFile, const FileObjectIds::Taken& taken);

// The token Element::setID asks for. Only changeObjectId makes one, so an identifier is replaced
// the checked way or not at all.
class IDChanger final
{
public:
    IDChanger(const IDChanger&) = delete;
    IDChanger& operator=(const IDChanger&) = delete;

private:
    IDChanger() = default;
    friend QString changeObjectId(
        Repository& repository, Element* element, const QString& id, const Element* replaced);
};

// Gives the element the identifier `id`, or, when another object of the repository holds `id`,
// that identifier numbered as uniqueObjectId numbers it, so that a rename never takes another
// object's place. `replaced` is an object the element is about to stand in for: its holding
// `id` is no obstacle. An element registered in the repository under its old identifier is
// registered under the new one, with its values. Answers the identifier the element has now.
QString changeObjectId(
    Repository& repository, Element* element, const QString& id, const Element* replaced = nullptr);

// The entry of the objects a reader made into their repository: an object whose identifier
// another object of the repository holds already is first numbered as uniqueObjectId numbers
// it, so that it never takes the other's place, whatever identifier the reader gave it. An
// object registered under its identifier already stays as it is, and one that the reader read
// again in place of `replaced` takes its place while `replaced` is the object registered there.
void addFileObject(Repository& repository, Element* object, const Element* replaced = nullptr);

// The entry of an object under an identifier the program gave it: a fresh one, its model's for
// a model's root, or that of the object it stands in for (`replaced`, as above). Such an
// identifier is held by no other object; should one hold it all the same, the object is
// numbered as addFileObject numbers it rather than put in the other's place.
//
// These two are the only ways into a repository from outside this library: the build of every
// other library and module checks that it does not reach Repository::addObject
// (cmake/CheckReaderAdditions.cmake).
void addOwnObject(Repository& repository, Element* object, const Element* replaced = nullptr);

} // namespace model
