#pragma once

#include "element.h"
#include "kernel.h"
#include "settings.h"

#include <functional>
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
// initialize reads the file's units and the modelling precision (the one setPrecision gave;
// else the smallest Precision of the representation contexts, in metres; at least 1e-7, with a
// warning when the file asks for less; 1e-5 when no context gives one) and converts up to the
// first product that gives an element. get answers the current element, next moves to the
// following one; both answer false or null at the end. done and total count the products taken
// and to take.
//
// Products convert on several threads at once (each with its own copy of the kernel), a few
// ahead of the one taken; the elements come out in the file's order of the products, and every
// product's log lines reach the log (IfcParse::Logger) when the iterator takes that product, so
// that elements and log are those of a conversion on one thread. The iterator itself, and
// kernel(), belong to the thread that made it; change the kernel only before initialize. The
// kernel meshes extrusions of polygons itself (Kernel::setPrismMeshes) unless told otherwise.
template<typename P>
class Iterator
{
public:
    // threads: how many products convert at once; 0 takes one per core.
    Iterator(IteratorSettings settings, IfcParse::IfcFile* file, int threads = 0);
    ~Iterator();
    Iterator(const Iterator&) = delete;
    Iterator& operator=(const Iterator&) = delete;

    Kernel& kernel() { return kernel_; }
    // Products convert in as many worker processes as threads, each a copy of this process
    // made at initialize, instead of on threads: the conversions then share no OpenCascade
    // object, whose reference counts and collection allocator slow threads down. The elements and
    // the log are the same. Threads convert when no process can be made. Takes effect at
    // initialize.
    void setWorkerProcesses(bool processes) { workerProcesses_ = processes; }

    // The modelling precision of every product, in metres, instead of the file's; 0 or less:
    // the file's. Takes effect at initialize.
    void setPrecision(double metres) { precision_ = metres; }

    // Called once for every element before it is taken, on the thread that converted it or, from
    // a worker process, received it (only a product converted on the taking thread prepares
    // there): what the consumer derives from the element alone, so that the taking thread finds it
    // ready (TriangulationElement::setPrepared). It runs on several threads at once and must touch
    // nothing but the element. Set it before initialize.
    void setPreparation(std::function<void(TriangulationElement<P>&)> prepare) { prepare_ = std::move(prepare); }

    bool initialize();
    TriangulationElement<P>* get() const { return current_.get(); }
    bool next();

    size_t done() const { return done_; }
    size_t total() const { return products_.size(); }
    // Percent of the products taken.
    int progress() const;

private:
    struct Outcome;
    class Workers;
    class Threads;
    class Processes;

    bool advance();
    void prepare(Outcome& outcome) const;
    Outcome convertProduct(Kernel& kernel, size_t index) const;
    std::unique_ptr<TriangulationElement<P>> convert(Kernel& kernel, const IfcParse::IfcEntity* product) const;

    IteratorSettings settings_;
    IfcParse::IfcFile* file_;
    int threads_;
    double precision_ = 0.0;
    bool workerProcesses_ = false;
    std::function<void(TriangulationElement<P>&)> prepare_;
    Kernel kernel_;
    std::vector<IfcParse::IfcEntity*> products_;
    size_t done_ = 0;
    std::unique_ptr<TriangulationElement<P>> current_;
    std::unique_ptr<Workers> workers_;
};

} // namespace IfcGeom
