#include <model/element.h>
#include <model/repository.h>

// A module that adds an object to a repository by itself: what the build's check of the
// program's libraries and modules refuses.
extern "C" Q_DECL_EXPORT void velmarRawAddition(
    model::Repository* repository, model::Element* object)
{
    repository->addObject(object);
}
