#include "iterator.h"

#include "triangulation.h"

#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace IfcGeom {

namespace Type = Ifc4x1::Type;
using IfcParse::Argument;
using IfcParse::IfcEntity;
using IfcParse::Logger;

namespace {

constexpr double meshDeflection = 0.001;
constexpr double smallestPrecision = 1e-7;
constexpr double defaultPrecision = 1e-5;
// How many products a renewed kernel converts (IteratorSettings::RenewCachePeriodically).
constexpr size_t renewalPeriod = 128;
// How many products each thread may convert ahead of the one taken. The elements come out in
// the file's order, so one slow product (a wall with many openings) holds up the taking of all
// behind it: the window must hold enough cheap products to keep the other threads busy meanwhile.
constexpr size_t aheadPerThread = 32;

int threadCount(int asked)
{
    if (asked > 0)
        return asked;
    const unsigned int cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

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

// The result of one product: its element, if any, and the log lines its conversion wrote.
template<typename P>
struct Iterator<P>::Outcome
{
    std::unique_ptr<TriangulationElement<P>> element;
    std::string log;
};

namespace {

// A kernel for a run of products: a fresh copy of the configured kernel at the start of every
// renewal period when the settings ask for it.
class RunKernel
{
public:
    RunKernel(const Kernel& configured, bool renew) : configured_(configured), kernel_(configured), renew_(renew) {}

    Kernel& forProduct(size_t index)
    {
        const size_t period = index / renewalPeriod;
        if (renew_ && period != period_)
            kernel_ = configured_;
        period_ = period;
        return kernel_;
    }

private:
    const Kernel& configured_;
    Kernel kernel_;
    bool renew_;
    size_t period_ = 0;
};

} // namespace

// The threads that convert the products ahead of the one taken, each with its own kernel. With
// no thread, take converts on the calling thread.
template<typename P>
class Iterator<P>::Workers
{
public:
    Workers(const Iterator& iterator, int threads)
        : iterator_(iterator), outcomes_(iterator.products_.size()), ready_(iterator.products_.size(), false),
          ahead_(aheadPerThread * static_cast<size_t>(threads)),
          inline_(iterator.kernel_, iterator.settings_.get(IteratorSettings::RenewCachePeriodically))
    {
        if (threads < 2)
            return;
        for (int i = 0; i < threads; ++i) {
            try {
                threads_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    ~Workers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wanted_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    Outcome take(size_t index)
    {
        if (threads_.empty())
            return iterator_.convertProduct(inline_.forProduct(index), index);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return bool(ready_[index]); });
        Outcome outcome = std::move(outcomes_[index]);
        taken_ = index + 1;
        lock.unlock();
        wanted_.notify_all();
        return outcome;
    }

private:
    void work()
    {
        RunKernel kernel(iterator_.kernel_, iterator_.settings_.get(IteratorSettings::RenewCachePeriodically));
        const size_t total = outcomes_.size();
        for (;;) {
            size_t index = 0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wanted_.wait(lock, [&] { return stop_ || next_ >= total || next_ < taken_ + ahead_; });
                if (stop_ || next_ >= total)
                    return;
                index = next_++;
            }
            Outcome outcome = iterator_.convertProduct(kernel.forProduct(index), index);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                outcomes_[index] = std::move(outcome);
                ready_[index] = true;
            }
            done_.notify_all();
        }
    }

    const Iterator& iterator_;
    std::mutex mutex_;
    std::condition_variable wanted_; // a product was taken, or the iterator ends
    std::condition_variable done_;   // a product was converted
    std::vector<Outcome> outcomes_;
    std::vector<bool> ready_;
    size_t next_ = 0;  // the first product no thread has begun
    size_t taken_ = 0; // the products taken
    size_t ahead_;
    bool stop_ = false;
    RunKernel inline_;
    std::vector<std::thread> threads_;
};

template<typename P>
Iterator<P>::Iterator(IteratorSettings settings, IfcParse::IfcFile* file, int threads)
    : settings_(settings), file_(file), threads_(threadCount(threads))
{
}

template<typename P>
Iterator<P>::~Iterator() = default;

template<typename P>
bool Iterator<P>::initialize()
{
    workers_.reset();
    products_.clear();
    done_ = 0;
    current_.reset();
    if (!file_)
        return false;
    kernel_.setSettings(settings_.word());
    kernel_.setUnitsFromFile(*file_);
    double precision = precision_;
    if (precision <= 0.0) {
        precision = contextPrecision(*file_) * kernel_.getValue(Kernel::LengthUnit);
        if (precision <= 0.0) {
            precision = defaultPrecision;
        } else if (precision < smallestPrecision) {
            Logger::message(Logger::Warning, "Precision lower than 0.0000001 meter not enforced");
            precision = smallestPrecision;
        }
    }
    kernel_.setValue(Kernel::Precision, precision);
    for (IfcEntity* product : file_->instancesByType(Type::IfcProduct)) {
        if (Kernel::bodyRepresentation(product))
            products_.push_back(product);
    }
    workers_ = std::make_unique<Workers>(*this, products_.size() > 1 ? threads_ : 1);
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
    while (workers_ && done_ < products_.size()) {
        Outcome outcome = workers_->take(done_++);
        Logger::append(outcome.log);
        if (outcome.element) {
            current_ = std::move(outcome.element);
            return true;
        }
    }
    return false;
}

template<typename P>
typename Iterator<P>::Outcome Iterator<P>::convertProduct(Kernel& kernel, size_t index) const
{
    Outcome outcome;
    const Logger::Capture capture(outcome.log);
    try {
        outcome.element = convert(kernel, products_[index]);
    } catch (...) {
        Logger::setCurrentProduct(nullptr);
        Logger::message(Logger::Error, "Caught exception: create_shape_model_for_next_entity().");
    }
    if (!outcome.element)
        Logger::message(Logger::Notice, "No element created, go to next shape.");
    return outcome;
}

template<typename P>
std::unique_ptr<TriangulationElement<P>> Iterator<P>::convert(Kernel& kernel, const IfcEntity* product) const
{
    Logger::setCurrentProduct(product);
    kernel.setSweptDiskSolidMode(0, product->is(Type::IfcReinforcingBar)
                                        && settings_.get(IteratorSettings::SimplifyReinforcingBar));
    const std::unique_ptr<BRepElement> element =
        kernel.create_brep_for_representation_and_product(settings_, Kernel::bodyRepresentation(product), product);
    std::unique_ptr<TriangulationElement<P>> result;
    if (element)
        result = std::make_unique<TriangulationElement<P>>(element->info, placementMatrix(element->placement),
                                                           triangulate(*element, meshDeflection));
    Logger::setCurrentProduct(nullptr);
    return result;
}

template class Iterator<double>;

} // namespace IfcGeom
