#pragma once

#include <model/propertytype.h>

namespace model {

class IContainerObject;
class IProject;

// The order a container sort uses as "less than"; it reads the state set for the sort.
using ContainerComparison = bool (*)(IContainerObject* a, IContainerObject* b);

// The comparison of one sort: the project whose providers answer the values, the key and the
// order. Process-wide, as the sort's comparisons are plain functions; the GUI thread runs one
// sort at a time.
void setContainerSort(IProject* project, const PropertyTypeKey& key, ContainerComparison compare);
ContainerComparison containerSortComparison();
// Forgets the project, the key and the comparison.
void resetContainerSort();

// Strict weak orders over tree nodes. Visible elements come first in the order asked, then
// hidden elements, then nodes without an element, each group keeping its order in a stable
// sort. Numeric datatypes compare as numbers (0 without a value), others as text (empty
// without a value, by character codes); names compare by character codes.
bool compareByValueAscending(IContainerObject* a, IContainerObject* b);
bool compareByValueDescending(IContainerObject* a, IContainerObject* b);
bool compareByNameAscending(IContainerObject* a, IContainerObject* b);
bool compareByNameDescending(IContainerObject* a, IContainerObject* b);

// Containers with more children are left unsorted.
constexpr int MaxSortedChildren = 50000;

} // namespace model
