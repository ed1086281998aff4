#include "iterator.h"

#include "triangulation.h"

#include <basic/parallel.h>
#include <basic/pipeframe.h>
#include <basic/workerprocess.h>

#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>
#include <ifcparse/ifcfile.h>
#include <ifcparse/logger.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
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

// How many products a thread looks at in one go while the iterator finds those with a body.
constexpr size_t productsPerTake = 256;

// The products with a body representation, in the file's order, looked for on up to threads
// threads at once; what the look-up logs reaches the log in the products' order, as from one
// thread.
std::vector<IfcEntity*> productsWithBody(IfcParse::IfcFile& file, int threads)
{
    const std::vector<IfcEntity*> products = file.instancesByType(Type::IfcProduct);
    std::vector<char> hasBody(products.size(), 0);
    std::vector<std::string> logs(products.size());
    basic::forEachOnThreads(products.size(), productsPerTake, std::max(threads, 1), [&](size_t i) {
        const Logger::Capture capture(logs[i]);
        hasBody[i] = Kernel::bodyRepresentation(products[i]) != nullptr;
    });
    std::vector<IfcEntity*> result;
    for (size_t i = 0; i < products.size(); ++i) {
        Logger::append(logs[i]);
        if (hasBody[i])
            result.push_back(products[i]);
    }
    return result;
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
    RunKernel(const Kernel& configured, bool renew)
        : configured_(configured)
        , kernel_(configured)
        , renew_(renew)
    {
        kernel_.setShapeCache(shapes_);
    }

    // A renewed kernel keeps the shapes of the mapped items of the kernels before it.
    Kernel& forProduct(size_t index)
    {
        const size_t period = index / renewalPeriod;
        if (renew_ && period != period_) {
            kernel_ = configured_;
            kernel_.setShapeCache(shapes_);
        }
        period_ = period;
        return kernel_;
    }

private:
    const Kernel& configured_;
    // This runner's own: the shapes are meshed on its thread alone.
    std::shared_ptr<ShapeCache> shapes_ = std::make_shared<ShapeCache>();
    Kernel kernel_;
    bool renew_;
    size_t period_ = 0;
};

} // namespace

// What converts the products ahead of the one taken: threads or worker processes.
template<typename P>
class Iterator<P>::Workers
{
public:
    Workers() = default;
    virtual ~Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // The outcome of the product, converted or waited for; products are taken in order.
    virtual Outcome take(size_t index) = 0;
};

// The threads that convert the products ahead of the one taken, each with its own kernel. With
// no thread, take converts on the calling thread.
template<typename P>
class Iterator<P>::Threads : public Iterator<P>::Workers
{
public:
    Threads(const Iterator& iterator, int threads)
        : iterator_(iterator), outcomes_(iterator.products_.size()), ready_(iterator.products_.size(), false),
          ahead_(aheadPerThread * static_cast<size_t>(threads)),
          inline_(iterator.kernel_, iterator.settings_.get(IteratorSettings::RenewCachePeriodically)),
          reading_(*iterator.file_)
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

    ~Threads() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wanted_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    Outcome take(size_t index) override
    {
        if (threads_.empty()) {
            Outcome outcome = iterator_.convertProduct(inline_.forProduct(index), index);
            iterator_.prepare(outcome);
            return outcome;
        }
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
            iterator_.prepare(outcome);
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
    // No attributes are released while the threads read them.
    IfcParse::IfcFile::ReadingThreads reading_;
    std::vector<std::thread> threads_;
};

namespace {

// The counters of the worker processes, in memory they all share: the next product to take and
// how many products the iterator has taken.
// At most this many worker processes; each notes the product it has taken and not yet delivered
// (noProduct while it has none), so that the importer converts that product itself when the
// worker ends without it.
constexpr int maximumProcesses = 256;
constexpr uint64_t noProduct = UINT64_MAX;
struct SharedCounter
{
    std::atomic<uint64_t> next {0};
    std::atomic<uint64_t> taken {0};
    std::array<std::atomic<uint64_t>, maximumProcesses> holding {};
};
static_assert(std::atomic<uint64_t>::is_always_lock_free, "the worker processes count without locks");

// How long a worker process that is a window ahead of the taken products waits before it looks
// again: at first briefly, then longer the longer the importer takes nothing.
constexpr useconds_t shortestPause = 200;
constexpr useconds_t longestPause = 20000;
// A worker process that waits this long without the importer taking a product takes the
// importer for hung and ends; the importer converts what it would have delivered itself.
constexpr uint64_t idleLimitMicroseconds = uint64_t(300) * 1000 * 1000;

// Whether the process that made this worker still runs and still reads its pipe (a pipe whose
// reading end is closed polls as an error).
bool importerListens(pid_t importer, int fd)
{
    if (getppid() != importer)
        return false;
    pollfd end {fd, 0, 0};
    return !(::poll(&end, 1, 0) > 0 && (end.revents & (POLLERR | POLLHUP | POLLNVAL)));
}

} // namespace

// Worker processes that convert the products, each a copy of this process made when the
// iterator starts, with the parsed file and the configured kernel in it: they share no
// OpenCascade object, no reference count and no allocator, which threads in one process do.
// Each process takes the next product from a shared counter, converts it once it lies within a
// window ahead of the products taken (a second shared counter), and sends its outcome through its
// own pipe; a thread per pipe reads the outcomes as they come and prepares their elements, so
// that no pipe fills and the taking thread wakes only the reader it waits for. A product that no process delivered, because
// the one that took it ended early, converts on the taking thread once that one has ended.
template<typename P>
class Iterator<P>::Processes : public Iterator<P>::Workers
{
public:
    Processes(const Iterator& iterator, int processes)
        : iterator_(iterator), outcomes_(iterator.products_.size()), ready_(iterator.products_.size(), false),
          lost_(iterator.products_.size(), false), ahead_(aheadPerThread * static_cast<size_t>(processes)),
          inline_(iterator.kernel_, iterator.settings_.get(IteratorSettings::RenewCachePeriodically))
    {
        void* shared = mmap(nullptr, sizeof(SharedCounter), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return;
        counter_ = new (shared) SharedCounter;
        for (std::atomic<uint64_t>& held : counter_->holding)
            held = noProduct;
        std::vector<int> pipes;
        const pid_t importer = getpid();
        for (int i = 0; i < std::min(processes, maximumProcesses); ++i) {
            int ends[2] = {-1, -1};
            if (pipe2(ends, O_CLOEXEC) != 0)
                break;
            const pid_t child = basic::forkWorker();
            if (child == 0) {
                for (int fd : pipes)
                    ::close(fd);
                ::close(ends[0]);
                work(ends[1], importer, static_cast<size_t>(i));
            }
            ::close(ends[1]);
            if (child < 0) {
                ::close(ends[0]);
                break;
            }
            children_.push_back(child);
            pipes.push_back(ends[0]);
        }
        running_ = pipes.size();
        for (size_t slot = 0; slot < pipes.size(); ++slot) {
            const int fd = pipes[slot];
            try {
                readers_.emplace_back([this, fd, slot] { read(fd, slot); });
            } catch (const std::system_error&) {
                ::close(fd);
                std::lock_guard<std::mutex> lock(mutex_);
                --running_;
            }
        }
    }

    ~Processes() override
    {
        for (pid_t child : children_)
            kill(child, SIGKILL);
        for (std::thread& reader : readers_)
            reader.join();
        for (pid_t child : children_) {
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (counter_)
            munmap(counter_, sizeof(SharedCounter));
    }

    // Whether any worker process runs.
    bool started() const { return !children_.empty(); }

    Outcome take(size_t index) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return bool(ready_[index]) || bool(lost_[index]) || running_ == 0; });
        counter_->taken = index + 1;
        if (!ready_[index]) {
            lock.unlock();
            Outcome outcome = iterator_.convertProduct(inline_.forProduct(index), index);
            iterator_.prepare(outcome);
            return outcome;
        }
        return std::move(outcomes_[index]);
    }

private:
    // The worker process: converts products until none is left, or until the importer no longer
    // reads or stands still too long, then ends without running this process's exit handlers.
    [[noreturn]] void work(int fd, pid_t importer, size_t slot)
    {
        signal(SIGPIPE, SIG_IGN);
        RunKernel kernel(iterator_.kernel_, iterator_.settings_.get(IteratorSettings::RenewCachePeriodically));
        const uint64_t total = outcomes_.size();
        for (uint64_t index = counter_->next++; index < total; index = counter_->next++) {
            counter_->holding[slot] = index;
            if (!waitForWindow(index, fd, importer))
                break;
            const Outcome outcome = iterator_.convertProduct(kernel.forProduct(index), index);
            basic::Frame frame;
            frame.number(index);
            encode(outcome, frame);
            const uint64_t size = frame.buffer().size();
            if (!basic::writeAll(fd, &size, sizeof size)
                || !basic::writeAll(fd, frame.buffer().data(), frame.buffer().size()))
                break;
            counter_->holding[slot] = noProduct;
        }
        ::close(fd);
        _exit(0);
    }

    // Waits until the product lies within the window ahead of the taken ones; false when the
    // importer ended, closed the pipe or took nothing for the idle limit meanwhile.
    bool waitForWindow(uint64_t index, int fd, pid_t importer) const
    {
        useconds_t pause = shortestPause;
        uint64_t idle = 0;
        uint64_t taken = counter_->taken;
        while (index >= taken + ahead_) {
            if (!importerListens(importer, fd) || idle >= idleLimitMicroseconds)
                return false;
            usleep(pause);
            idle += pause;
            pause = std::min(pause * 2, longestPause);
            const uint64_t now = counter_->taken;
            if (now != taken) {
                taken = now;
                idle = 0;
                pause = shortestPause;
            }
        }
        return true;
    }

    // Reads the outcomes of one process until its pipe ends.
    void read(int fd, size_t slot)
    {
        std::string buffer;
        for (;;) {
            uint64_t size = 0;
            if (!basic::readAll(fd, &size, sizeof size) || size > (uint64_t(1) << 40))
                break;
            buffer.resize(size);
            if (!basic::readAll(fd, &buffer[0], buffer.size()))
                break;
            basic::FrameReader frame(buffer);
            uint64_t index = 0;
            Outcome outcome;
            if (!frame.number(index) || index >= outcomes_.size() || !decode(frame, outcome))
                break;
            iterator_.prepare(outcome);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                outcomes_[index] = std::move(outcome);
                ready_[index] = true;
            }
            done_.notify_one();
        }
        ::close(fd);
        // The pipe ends once its process has ended: a product it held never comes.
        const uint64_t held = counter_->holding[slot];
        std::lock_guard<std::mutex> lock(mutex_);
        if (held < lost_.size() && !ready_[held])
            lost_[held] = true;
        --running_;
        done_.notify_all();
    }

    // The outcome of a product as a worker process sends it through its pipe (after its index):
    // whether it made an element, the element's data, its log lines.
    static void encode(const Outcome& outcome, basic::Frame& frame)
    {
        frame.number(outcome.element ? 1 : 0);
        if (outcome.element) {
            const TriangulationElement<P>& element = *outcome.element;
            const ElementInfo& info = element.info();
            frame.number(info.id);
            frame.text(info.name);
            frame.text(info.type);
            frame.text(info.guid);
            frame.text(info.context);
            frame.text(info.damage);
            frame.number(info.representationId);
            frame.values(element.matrix().data(), element.matrix().size());
            const Triangulation<P>& mesh = element.geometry();
            frame.values(mesh.verts);
            frame.values(mesh.faces);
            frame.values(mesh.materialIds);
            frame.number(mesh.materials.size());
            for (const SurfaceStyle& style : mesh.materials) {
                frame.number(style.id);
                frame.text(style.name);
                frame.number(style.hasColour ? 1 : 0);
                frame.values(style.colour.data(), style.colour.size());
                frame.bytes(&style.transparency, sizeof style.transparency);
            }
        }
        frame.text(outcome.log);
    }

    static bool decode(basic::FrameReader& frame, Outcome& outcome)
    {
        uint64_t hasElement = 0;
        if (!frame.number(hasElement))
            return false;
        if (hasElement) {
            ElementInfo info;
            uint64_t id = 0;
            uint64_t representation = 0;
            std::vector<P> matrix;
            Triangulation<P> mesh;
            uint64_t materials = 0;
            if (!frame.number(id) || !frame.text(info.name) || !frame.text(info.type) || !frame.text(info.guid)
                || !frame.text(info.context) || !frame.text(info.damage) || !frame.number(representation)
                || !frame.values(matrix)
                || matrix.size() != 12 || !frame.values(mesh.verts) || !frame.values(mesh.faces)
                || !frame.values(mesh.materialIds) || !frame.number(materials))
                return false;
            info.id = static_cast<unsigned int>(id);
            info.representationId = static_cast<unsigned int>(representation);
            for (uint64_t m = 0; m < materials; ++m) {
                SurfaceStyle style;
                uint64_t styleId = 0;
                uint64_t hasColour = 0;
                std::vector<double> colour;
                if (!frame.number(styleId) || !frame.text(style.name) || !frame.number(hasColour)
                    || !frame.values(colour) || colour.size() != 3
                    || !frame.bytes(&style.transparency, sizeof style.transparency))
                    return false;
                style.id = static_cast<unsigned int>(styleId);
                style.hasColour = hasColour != 0;
                std::copy(colour.begin(), colour.end(), style.colour.begin());
                mesh.materials.push_back(std::move(style));
            }
            std::array<P, 12> placement {};
            std::copy(matrix.begin(), matrix.end(), placement.begin());
            outcome.element =
                std::make_unique<TriangulationElement<P>>(std::move(info), placement, std::move(mesh));
        }
        return frame.text(outcome.log);
    }

    const Iterator& iterator_;
    SharedCounter* counter_ = nullptr;
    std::mutex mutex_;
    std::condition_variable done_; // an outcome arrived, or a process ended
    std::vector<Outcome> outcomes_;
    std::vector<bool> ready_;
    std::vector<bool> lost_; // taken by a process that ended without it
    size_t ahead_;
    size_t running_ = 0; // the pipes still read
    RunKernel inline_;
    std::vector<pid_t> children_;
    std::vector<std::thread> readers_;
};

template<typename P>
Iterator<P>::Iterator(IteratorSettings settings, IfcParse::IfcFile* file, int threads)
    : settings_(settings), file_(file), threads_(threadCount(threads))
{
    kernel_.setPrismMeshes(true);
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
    kernel_.setMeshCache(std::make_shared<MeshCache>());
    products_ = productsWithBody(*file_, threads_);
    const int workers = products_.size() > 1 ? threads_ : 1;
    if (workerProcesses_ && workers > 1) {
        auto processes = std::make_unique<Processes>(*this, workers);
        if (processes->started())
            workers_ = std::move(processes);
    }
    if (!workers_)
        workers_ = std::make_unique<Threads>(*this, workers);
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
void Iterator<P>::prepare(Outcome& outcome) const
{
    if (prepare_ && outcome.element)
        prepare_(*outcome.element);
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
                                                           triangulate(*element, meshDeflection, kernel.meshCache()));
    Logger::setCurrentProduct(nullptr);
    return result;
}

template class Iterator<double>;

} // namespace IfcGeom
