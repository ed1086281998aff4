#pragma once

#include "element.h"
#include "kernel.h"
#include "settings.h"

#include <memory>
#include <vector>

namespace IfcParse {
class IfcEntity;
class IfcFile;
}

namespace IfcGeom {

// The geometry pass over a parsed file: one element per product that has a body representation
// in a model context, converted by the kernel and triangulated with a deflection of 0.001 m, in
// the product's coordinates with its placement as a matrix.
//
// initialize reads the file's units and the modelling precision (the smallest Precision of the
// representation contexts, in metres; at least 1e-7, with a warning when the file asks for
// less; 1e-5 when no context gives one) and converts up to the first product that gives an
// element. get answers the current element, next moves to the following one; both answer false
// or null at the end. done and total count the products taken and to take.
template<typename P>
class Iterator
{
public:
    Iterator(IteratorSettings settings, IfcParse::IfcFile* file);
    ~Iterator();
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    Kernel& kernel() { return kernel_; }

    bool initialize();
    TriangulationElement<P>* get() const { return current_.get(); }
    bool next();

    size_t done() const { return done_; }
    size_t total() const { return products_.size(); }
    // Percent of the products taken.
    int progress() const;

private:
    bool advance();
    std::unique_ptr<TriangulationElement<P>> convert(const IfcParse::IfcEntity* product);

    IteratorSettings settings_;
    IfcParse::IfcFile* file_;
    Kernel kernel_;
    std::vector<IfcParse::IfcEntity*> products_;
    size_t done_ = 0;
    std::unique_ptr<TriangulationElement<P>> current_;
};

} // namespace IfcGeom
