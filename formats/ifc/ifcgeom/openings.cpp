#include "kernel.h"

#include "readers.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/logger.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_CompSolid.hxx>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::IfcEntity;
using IfcParse::Logger;
using namespace readers;

namespace {

bool valid(const TopoDS_Shape& shape)
{
    return !shape.IsNull() && BRepCheck_Analyzer(shape, true).IsValid();
}

TopoDS_Shape placedItem(const ShapeItem& item, const char* nonUniformWarning, const IfcEntity* product)
{
    if (!isUniform(item.placement))
        Logger::message(Logger::Warning, nonUniformWarning, product);
    return transformed(item.shape, item.placement);
}

// One cut, answered as done or not; what OpenCascade throws is logged against the product.
bool cut(const TopoDS_Shape& shape, const TopTools_ListOfShape& tools, double fuzzy, const IfcEntity* product,
         TopoDS_Shape& result)
{
    try {
        TopTools_ListOfShape arguments;
        arguments.Append(shape);
        BRepAlgoAPI_Cut operation;
        operation.SetArguments(arguments);
        operation.SetTools(tools);
        operation.SetFuzzyValue(fuzzy);
        operation.Build();
        if (!operation.IsDone() || operation.HasErrors())
            return false;
        result = operation.Shape();
        return true;
    } catch (const Standard_Failure&) {
        Logger::message(Logger::Error, "Caught exception: Error processing openings for:", product);
    }
    return false;
}

bool cut(const TopoDS_Shape& shape, const TopoDS_Shape& tool, double fuzzy, const IfcEntity* product,
         TopoDS_Shape& result)
{
    TopTools_ListOfShape tools;
    tools.Append(tool);
    return cut(shape, tools, fuzzy, product, result);
}

} // namespace

ShapeItems Kernel::openingShapes(const std::vector<IfcEntity*>& openings, const gp_Trsf& productPlacement)
{
    ShapeItems shapes;
    const gp_Trsf toProduct = productPlacement.Inverted();
    for (const IfcEntity* relation : openings) {
        const IfcEntity* opening = nullptr;
        try {
            opening = relation->getEntity("RelatedOpeningElement");
        } catch (...) {
            Logger::message(Logger::Error, "Failed to get related opening.");
            continue;
        }
        const IfcEntity* shape = opening->is(Type::IfcOpeningElement) ? optionalEntity(opening, "Representation") : nullptr;
        if (!shape)
            continue;
        gp_Trsf placement;
        try {
            if (const IfcEntity* objectPlacement = optionalEntity(opening, "ObjectPlacement"))
                placement = this->placement(objectPlacement);
        } catch (...) {
            Logger::message(Logger::Error, "Failed to convert ObjectPlacement for opening");
            placement = gp_Trsf();
        }
        const gp_GTrsf relative(toProduct * placement);
        const size_t first = shapes.size();
        for (const IfcEntity* representation : shape->getEntities("Representations"))
            convertRepresentation(representation, shapes);
        for (size_t i = first; i < shapes.size(); ++i)
            shapes[i].placement = relative.Multiplied(shapes[i].placement);
    }
    return shapes;
}

bool Kernel::convert_openings(const IfcEntity* product, const std::vector<IfcEntity*>& openings, const ShapeItems& items,
                              const gp_Trsf& productPlacement, ShapeItems& result)
{
    const ShapeItems tools = openingShapes(openings, productPlacement);
    if (tools.empty())
        return false;
    for (const ShapeItem& item : items) {
        ShapeItem placed{solidFromLooseFaces(item.shape), item.placement, item.style};
        TopoDS_Shape shape = placedItem(placed, "Applying non uniform transformation to:", product);
        for (const ShapeItem& tool : tools) {
            const ShapeItem opening{solidFromLooseFaces(tool.shape), tool.placement, nullptr};
            const TopoDS_Shape o = placedItem(opening, "Applying non uniform transformation to opening of:", product);
            if (shape.ShapeType() == TopAbs_COMPSOLID) {
                TopoDS_CompSolid remaining;
                BRep_Builder builder;
                builder.MakeCompSolid(remaining);
                for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next()) {
                    TopoDS_Shape cutSolid;
                    const bool done = cut(solid.Current(), o, precision(), product, cutSolid);
                    const bool good = done && valid(cutSolid);
                    if (done && !good)
                        Logger::message(Logger::Error, "Shape not valid after opening substraction:", product);
                    bool any = false;
                    if (good) {
                        for (TopExp_Explorer part(cutSolid, TopAbs_SOLID); part.More(); part.Next(), any = true)
                            builder.Add(remaining, part.Current());
                    }
                    if (!any) {
                        builder.Add(remaining, solid.Current());
                        Logger::message(Logger::Error, "convert_openings: Failed to process subtraction:", product);
                    }
                }
                shape = remaining;
                continue;
            }
            TopoDS_Shape cutShape;
            if (!cut(shape, o, precision(), product, cutShape)) {
                Logger::message(Logger::Error, "convert_openings: Failed to process subtraction:", product);
                continue;
            }
            try {
                ShapeFix_Shape fix(cutShape);
                fix.Perform();
                cutShape = fix.Shape();
            } catch (...) {
                Logger::message(Logger::Warning, "Shape healing failed on opening subtraction result", product);
            }
            if (valid(cutShape))
                shape = cutShape;
            else
                Logger::message(Logger::Error, "convert_openings: Invalid result from subtraction:", product);
        }
        result.push_back({shape, gp_GTrsf(), item.style});
    }
    return true;
}

bool Kernel::convert_openings_fast(const IfcEntity* product, const std::vector<IfcEntity*>& openings,
                                   const ShapeItems& items, const gp_Trsf& productPlacement, ShapeItems& result)
{
    TopTools_ListOfShape tools;
    for (const ShapeItem& tool : openingShapes(openings, productPlacement))
        tools.Append(transformed(tool.shape, tool.placement));
    if (tools.IsEmpty())
        return false;
    for (const ShapeItem& item : items) {
        const ShapeItem placed{solidFromLooseFaces(item.shape), item.placement, item.style};
        const TopoDS_Shape shape = placedItem(placed, "Applying non uniform transformation to:", product);
        TopoDS_Shape cutShape;
        if (!cut(shape, tools, precision(), product, cutShape) || !valid(cutShape)) {
            Logger::message(Logger::Warning, "Subtracting combined openings compound failed:", product);
            return false;
        }
        result.push_back({cutShape, gp_GTrsf(), item.style});
    }
    return true;
}

} // namespace IfcGeom
