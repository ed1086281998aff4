#include "iterator.h"

#include "triangulation.h"

#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <algorithm>
#include <exception>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::Argument;
using IfcParse::IfcEntity;
using IfcParse::Logger;

namespace {

constexpr double meshDeflection = 0.001;
constexpr double smallestPrecision = 1e-7;
constexpr double defaultPrecision = 1e-5;

// The smallest Precision that a context (not a sub-context, whose precision is its parent's)
// gives, in the file's length unit; 0 when none gives one.
double contextPrecision(IfcParse::IfcFile& file)
{
    double smallest = 0.0;
    for (const IfcEntity* context : file.instancesByType(Type::IfcGeometricRepresentationContext)) {
        if (context->is(Type::IfcGeometricRepresentationSubContext))
            continue;
        try {
            if (!context->isSet("Precision") || context->get("Precision").kind() == Argument::Kind::Derived)
                continue;
            const double precision = context->getDouble("Precision");
            if (precision > 0.0 && (smallest == 0.0 || precision < smallest))
                smallest = precision;
        } catch (const std::exception& e) {
            Logger::message(Logger::Warning, e.what(), context);
        }
    }
    return smallest;
}

} // namespace

template<typename P>
Iterator<P>::Iterator(IteratorSettings settings, IfcParse::IfcFile* file) : settings_(settings), file_(file)
{
}

template<typename P>
Iterator<P>::~Iterator() = default;

template<typename P>
bool Iterator<P>::initialize()
{
    products_.clear();
    done_ = 0;
    current_.reset();
    if (!file_)
        return false;
    kernel_.setSettings(settings_.word());
    kernel_.setUnitsFromFile(*file_);
    double precision = contextPrecision(*file_) * kernel_.getValue(Kernel::LengthUnit);
    if (precision <= 0.0) {
        precision = defaultPrecision;
    } else if (precision < smallestPrecision) {
        Logger::message(Logger::Warning, "Precision lower than 0.0000001 meter not enforced");
        precision = smallestPrecision;
    }
    kernel_.setValue(Kernel::Precision, precision);
    for (IfcEntity* product : file_->instancesByType(Type::IfcProduct)) {
        if (Kernel::bodyRepresentation(product))
            products_.push_back(product);
    }
    return advance();
}

template<typename P>
bool Iterator<P>::next()
{
    return advance();
}

template<typename P>
int Iterator<P>::progress() const
{
    return products_.empty() ? 100 : static_cast<int>(done_ * 100 / products_.size());
}

template<typename P>
bool Iterator<P>::advance()
{
    current_.reset();
    while (done_ < products_.size()) {
        const IfcEntity* product = products_[done_++];
        try {
            current_ = convert(product);
        } catch (...) {
            Logger::setCurrentProduct(nullptr);
            Logger::message(Logger::Error, "Caught exception: create_shape_model_for_next_entity().");
        }
        if (current_)
            return true;
        Logger::message(Logger::Notice, "No element created, go to next shape.");
    }
    return false;
}

template<typename P>
std::unique_ptr<TriangulationElement<P>> Iterator<P>::convert(const IfcEntity* product)
{
    Logger::setCurrentProduct(product);
    kernel_.setSweptDiskSolidMode(0, product->is(Type::IfcReinforcingBar)
                                         && settings_.get(IteratorSettings::SimplifyReinforcingBar));
    const std::unique_ptr<BRepElement> element =
        kernel_.create_brep_for_representation_and_product(settings_, Kernel::bodyRepresentation(product), product);
    std::unique_ptr<TriangulationElement<P>> result;
    if (element)
        result = std::make_unique<TriangulationElement<P>>(element->info, placementMatrix(element->placement),
                                                           triangulate(*element, meshDeflection));
    Logger::setCurrentProduct(nullptr);
    return result;
}

template class Iterator<double>;

} // namespace IfcGeom
