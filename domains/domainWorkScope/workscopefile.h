#pragma once

#include <model/idmapping.h>

#include <QSet>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {
class IObject;
class VisibleObjectsCollector;
} // namespace model

namespace domainWorkScope {

class WorkScopeItem;
class WorkScopeModel;

// The element tree of a bill-of-quantities model file. A take-off sheet is written as
// "qtySheet", a take-off row as "rowItem", every other element as "item". Each carries "wbs",
// "ID" (its number in the mapper), "sourceID" (when set), "name", "type" (the kind), "partNo",
// "index", "cmt", "unit" (each when not empty), "up" and "qty" (when not 0, exactly), then one
// "longText" per long-text line and its children in order.

// Writes the element and everything below it; every written element is entered in `written`.
// With a collector, an element below it is written (with its own children) only when the
// collector counts it visible; without one every element is written.
void writeBoQItem(QXmlStreamWriter& writer, WorkScopeItem* item, const model::IdIndexMapper& mapper,
    QSet<model::IObject*>& written, model::VisibleObjectsCollector* visible = nullptr);

// Reads the rest of an "elementSection" into the model, the reader standing on the start tag of
// the root element, whose further data goes to the model's root item; the elements after it
// are built below their enclosing element (top-level ones below the root item) and registered
// in the model's repository. Reads up to the end tag "elementSection" or the end of the
// document.
void readBoQElements(
    QXmlStreamReader& reader, WorkScopeModel* model, const model::IdMapping& mapping);

} // namespace domainWorkScope
