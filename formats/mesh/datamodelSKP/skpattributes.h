#pragma once

#include "records.h"
#include "skpapi.h"

#include <QString>

#include <string>
#include <vector>

namespace model {
struct zriPropertyData;
} // namespace model

namespace datamodelSKP {

// Texts of the SketchUp interface. The name functions make a string, let the getter fill it,
// convert it and release it; a failing getter throws std::exception.
SUStringRef createSUString();
void releaseSUString(SUStringRef& string);
std::string suStringToStdString(SUStringRef string);
QString suStringToQString(SUStringRef string);

QString getModelName(SUModelRef model);
QString getLayerName(SULayerRef layer);
QString getMaterialName(SUMaterialRef material);
QString getDefinitionName(SUComponentDefinitionRef definition);
QString getDefinitionGuid(SUComponentDefinitionRef definition);
QString getDefinitionDescription(SUComponentDefinitionRef definition);
QString getInstanceName(SUComponentInstanceRef instance);
QString getInstanceGuid(SUComponentInstanceRef instance);
QString getGroupName(SUGroupRef group);
QString getGroupGuid(SUGroupRef group);

// Throws std::exception when the call failed.
void check(SUResult result);

// The attribute dictionaries of an entity as records, and one property value written into a
// dictionary. Values of a type code above 10 are skipped with a debug line.
class AttributesHelper
{
public:
    // In dictionary order, then key order; empty keys and empty values are skipped.
    AttributeList getAttributes(SUEntityRef entity) const;
    AttributeList getModelAttributes(SUModelRef model) const;
    // Sets value and datatype by the type code; false (nothing set) for an unknown code.
    bool convertValue(int type, SUTypedValueRef value, AttributeInfo& info) const;
    // Throws std::exception when the dictionary refuses the value.
    void setValue(
        SUAttributeDictionaryRef dictionary, const model::zriPropertyData& property) const;

private:
    AttributeList readDictionaries(const std::vector<SUAttributeDictionaryRef>& dictionaries) const;
};

// The layer, materials and colour of every element on the path from the top of the model to the
// element being read: an element without its own layer or material takes the one of its
// nearest enclosing element.
class InheritanceManager
{
public:
    virtual ~InheritanceManager();

    void pushComponentDefinition(SUComponentDefinitionRef definition);
    void pushComponentInstance(SUComponentInstanceRef instance);
    void pushGroup(SUGroupRef group);
    void pushFace(SUFaceRef face);
    void pushEdge(SUEdgeRef edge);
    void pushEmpty();
    // Removes the top entry; nothing on empty stacks.
    void pop();

    // The first non-null entry from the top; null when none.
    SULayerRef getLayer() const;
    SUMaterialRef getFrontMaterial() const;
    SUMaterialRef getBackMaterial() const;
    // The top entry itself; 0, 0, 0, 0 on empty stacks.
    SUColor getColor() const;
    int depth() const { return int(m_layers.size()); }

private:
    void pushMaterial(SUDrawingElementRef element);
    void pushLayer(SUDrawingElementRef element);
    void pushDrawingElement(SUDrawingElementRef element);

    std::vector<SULayerRef> m_layers;
    std::vector<SUMaterialRef> m_frontMaterials;
    std::vector<SUMaterialRef> m_backMaterials;
    std::vector<SUColor> m_colours;
};

} // namespace datamodelSKP
