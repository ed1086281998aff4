/*
 * Keeps numbered instances in memory and turns them into STEP text, with the text of reserved runs
 * made by producers on other threads. add and reserve share one number sequence, in which a
 * reserved number holds a placeholder of type -1. Writing first completes the runs, then cuts the
 * instances into pieces, formats a window of pieces in parallel and hands the text to a sink in
 * file order. RunMaker starts producing early once many runs are reserved; its mutex guards the
 * list of runs and the position in it, while a run taken from the list belongs to one thread until
 * that thread is joined.
 */
#include "ifcmodelfile.h"

#include <ifcparse/schema.h>

#include <basic/parallel.h>

#include <QDateTime>
#include <QIODevice>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace datamodelIFC {

using IfcParse::Argument;
namespace Schema = IfcParse::Schema;

namespace {

// The text gathered before the sink is called, 1048576 bytes; a long run can make a chunk larger.
constexpr size_t chunkSize = 1 << 20;
// The instances of one piece of text that a thread makes while the file is written.
constexpr size_t piece = 4096;

// Calls task(0) to task(count - 1), on as many threads as the machine has and there are tasks.
template <typename Task> void inParallel(size_t count, const Task& task)
{
    // The shared counter hands an index to exactly one thread, so uneven tasks balance themselves.
    // Tasks run at the same time and must not write to anything they share.
    std::atomic<size_t> next {0};
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            task(i);
    };
    const size_t threads
        = std::min(basic::coreCount(), count);
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread works too: 8 cores and 3 tasks give 2 helpers. With
    // no tasks there are no helpers, and work() returns at once.
    for (size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

void appendText(std::string& out, std::string_view utf8)
{
    Argument::string(utf8).appendStep(out);
}

void appendUnsigned(std::string& out, unsigned long long value)
{
    // The largest 64-bit number has 20 digits, so the buffer suffices and the conversion needs no
    // error check.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A real as STEP writes it, in the shortest form that reads back as the same double, with its
// point: 1 as "1.", 1e-05 as "1.E-05"; as the parsing layer writes it, without its temporaries.
void appendReal(std::string& out, double value)
{
    // STEP has no notation for infinity or NaN; the text to_chars gives for them would make the
    // file unreadable.
    if (!std::isfinite(value)) {
        out += "0.";
        return;
    }
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const char* begin = buffer;
    const char* end = result.ptr;
    const char* exponent = std::find_if(begin, end, [](char c) { return c == 'e' || c == 'E'; });
    out.append(begin, exponent);
    // STEP requires the point even in whole numbers: 1e+22 has none before its exponent and
    // becomes "1.E+22", while 2.5 stays as it is.
    if (std::find(begin, exponent, '.') == exponent)
        out += '.';
    if (exponent != end) {
        out += 'E';
        out.append(exponent + 1, end);
    }
}

// The value as STEP text; numbers, references and lists written here directly, the texts by
// the value itself.
// Writes the argument lists the export made or the STEP lexer read; scanParameterList bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void appendArgument(std::string& out, const Argument& value)
{
    switch (value.kind()) {
    case Argument::Kind::Null:
        out += '$';
        break;
    case Argument::Kind::Integer: {
        const long long number = value.toInt();
        if (number < 0)
            out += '-';
        // Negated as unsigned, because the smallest long long has no positive counterpart: -5
        // converts to 2^64 - 5, and 0 minus that wraps round to 5.
        appendUnsigned(out,
            number < 0 ? 0ull - static_cast<unsigned long long>(number)
                       : static_cast<unsigned long long>(number));
        break;
    }
    case Argument::Kind::Real:
        appendReal(out, value.toDouble());
        break;
    case Argument::Kind::Reference:
        out += '#';
        appendUnsigned(out, value.toReference());
        break;
    case Argument::Kind::List: {
        out += '(';
        bool first = true;
        for (const Argument& item : value.items()) {
            if (!first)
                out += ',';
            first = false;
            appendArgument(out, item);
        }
        out += ')';
        break;
    }
    default:
        value.appendStep(out);
        break;
    }
}

} // namespace

// The threads that make the text of reserved runs in the order they were reserved, while the
// file is still being made.
class IfcModelFile::RunMaker
{
public:
    RunMaker(std::deque<Run>& runs, size_t threads)
        : m_runs(runs)
    {
        for (size_t t = 0; t < threads; ++t)
            m_threads.emplace_back([this] { make(false); });
    }

    // Stops without making the runs still waiting; a producer already running is waited for. The
    // flag is set under the mutex so that a thread between testing its condition and going to
    // sleep cannot miss the wake-up.
    ~RunMaker()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }

    // Called after runs were added.
    void added() { m_wake.notify_all(); }

    // Makes the runs left, with the calling thread and `helpers` more, and waits for all.
    void finish(size_t helpers)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_draining = true;
        }
        m_wake.notify_all();
        // With `true` these threads do not wait for new runs but leave when the list is used up.
        // The background threads do the same once m_draining is set.
        std::vector<std::thread> more;
        for (size_t t = 0; t < helpers; ++t)
            more.emplace_back([this] { make(true); });
        make(true);
        for (std::thread& thread : more)
            thread.join();
        // Joining is what makes the texts readable without a lock. The list is then cleared, as
        // the destructor would otherwise join the same threads again.
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    std::mutex& mutex() { return m_mutex; }

private:
    // The next run to make; null when there is none and none will come, or when stopped.
    Run* take(bool draining)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!draining)
            m_wake.wait(lock, [this] { return m_stop || m_draining || m_next < m_runs.size(); });
        // m_stop wins over runs still waiting, while m_draining lets the list run out first.
        if (m_stop || m_next >= m_runs.size())
            return nullptr;
        // Advanced under the lock, so no two threads get the same run. The pointer is used after
        // the lock is released, which works because adding at the end of a deque does not move its
        // elements.
        return &m_runs[m_next++];
    }

    void make(bool draining)
    {
        while (Run* run = take(draining)) {
            // A run without a producer was made by an earlier write; its text is kept.
            if (!run->produce)
                continue;
            run->text = run->produce(run->firstId);
            // Frees what the producer captured and marks the run as made, which is how makeRuns
            // tells it from a pending one.
            run->produce = nullptr;
        }
    }

    std::deque<Run>& m_runs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // The first run not handed out yet; read and changed under m_mutex.
    size_t m_next = 0;
    bool m_draining = false;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

IfcModelFile::IfcModelFile() = default;

// Numbers start at 1 at the lowest, as reserve answers 0 for "no numbers".
IfcModelFile::IfcModelFile(unsigned int firstId)
    : m_firstId(std::max(1u, firstId))
{
}

// Defined here, where RunMaker is complete, as the unique_ptr needs. m_maker is declared after
// m_runs and so destroyed first: its threads are joined while the runs they write to still exist.
IfcModelFile::~IfcModelFile() = default;

IfcModelFile::Instance* IfcModelFile::add(int type)
{
    if (type < 0 || type >= Schema::entityCount())
        return nullptr;
    m_instances.emplace_back();
    Instance& instance = m_instances.back();
    // The number follows from the position, and instance() relies on this to find it again: with
    // m_firstId 1 the third entry is #3. Entries must therefore never be removed or reordered.
    instance.id = m_firstId + static_cast<unsigned int>(m_instances.size() - 1);
    instance.type = type;
    // One slot per attribute of the entity, so an index from the schema needs no range check in
    // set and get.
    instance.arguments.resize(static_cast<size_t>(Schema::entity(type).attributeCount));
    return &instance;
}

// Takes up the numbers at once and leaves the text for later. After 10 instances from #1,
// reserve(5, ...) answers 11, fills #11 to #15 with placeholders, and the next add makes #16.
// Without a count or a producer no number is used.
unsigned int IfcModelFile::reserve(unsigned int count, RunText produce)
{
    if (count == 0 || !produce)
        return 0;
    Run run;
    run.firstId = m_firstId + static_cast<unsigned int>(m_instances.size());
    run.count = count;
    run.produce = std::move(produce);
    for (unsigned int i = 0; i < count; ++i) {
        m_instances.emplace_back();
        m_instances.back().id = run.firstId + i;
    }
    const unsigned int first = run.firstId;
    // Past a few runs, the text of the runs is made on two threads while the file is made.
    if (!m_maker && m_runs.size() >= 64 && basic::coreCount() > 2)
        m_maker = std::make_unique<RunMaker>(m_runs, 2);
    if (m_maker) {
        {
            // The threads of the maker read the size and elements of m_runs under this mutex. Runs
            // added without a wake-up are not lost: a thread that finishes a run looks again by
            // itself, and finish takes the rest.
            const std::lock_guard<std::mutex> lock(m_maker->mutex());
            m_runs.push_back(std::move(run));
        }
        // The threads are woken for a few runs at a time.
        if (m_runs.size() % 16 == 0)
            m_maker->added();
    } else {
        m_runs.push_back(std::move(run));
    }
    return first;
}

IfcModelFile::Instance* IfcModelFile::instance(unsigned int id)
{
    // Tested before the subtraction, which would wrap round for a smaller number.
    if (id < m_firstId || id - m_firstId >= m_instances.size())
        return nullptr;
    Instance& found = m_instances[id - m_firstId];
    return found.type < 0 ? nullptr : &found;
}

std::vector<IfcModelFile::Instance*> IfcModelFile::instancesOfType(int type)
{
    std::vector<Instance*> found;
    for (Instance& instance : m_instances) {
        if (Schema::isSubtypeOf(instance.type, type))
            found.push_back(&instance);
    }
    return found;
}

bool IfcModelFile::isOf(const Instance* instance, int type)
{
    return instance && Schema::isSubtypeOf(instance->type, type);
}

// Finds an attribute's position, remembering it by the address of the name. A failed search is
// stored as negative and made anew next time. The cache changes even in const calls and has no
// lock; appendInstance, which runs on several threads, does not use it.
int IfcModelFile::attributeIndex(int type, std::string_view attribute) const
{
    const AttributeKey key {type, attribute.data(), attribute.size()};
    const auto found = m_attributeIndices.find(key);
    // The same address may hold another text by now: the name is compared once more.
    if (found != m_attributeIndices.end() && found->second >= 0
        && attribute == Schema::attribute(type, found->second).name)
        return found->second;
    const int index = Schema::attributeIndex(type, attribute);
    m_attributeIndices[key] = index;
    return index;
}

bool IfcModelFile::set(Instance* instance, std::string_view attribute, Argument value)
{
    if (!instance)
        return false;
    const int index = attributeIndex(instance->type, attribute);
    if (index < 0) {
        qDebug("IfcModelFile::set: %s has no attribute %.*s", Schema::entity(instance->type).name,
            int(attribute.size()), attribute.data());
        return false;
    }
    instance->arguments[static_cast<size_t>(index)] = std::move(value);
    // A plain value replaces the raw list of the same attribute; if rawAttribute stayed,
    // appendInstance would write the old numbers instead.
    if (instance->rawAttribute == index) {
        instance->rawAttribute = -1;
        instance->rawReals.clear();
        instance->rawIndices.clear();
    }
    return true;
}

const Argument* IfcModelFile::get(const Instance* instance, std::string_view attribute) const
{
    if (!instance)
        return nullptr;
    const int index = attributeIndex(instance->type, attribute);
    return index < 0 ? nullptr : &instance->arguments[static_cast<size_t>(index)];
}

IfcModelFile::Instance* IfcModelFile::referenced(
    const Instance* instance, std::string_view attribute)
{
    const Argument* value = get(instance, attribute);
    if (!value || value->kind() != Argument::Kind::Reference)
        return nullptr;
    return this->instance(value->toReference());
}

bool IfcModelFile::setRealTuples(
    Instance* instance, std::string_view attribute, int tuple, std::vector<double> values)
{
    // Checks instance and attribute, and drops an earlier raw list of this attribute, before the
    // new one is stored. The argument itself stays unset; rawAttribute tells appendInstance to
    // write the numbers in its place.
    if (!set(instance, attribute, Argument()))
        return false;
    instance->rawAttribute = attributeIndex(instance->type, attribute);
    instance->rawTuple = tuple;
    instance->rawReals = std::move(values);
    return true;
}

bool IfcModelFile::setIndexTuples(
    Instance* instance, std::string_view attribute, int tuple, std::vector<std::uint32_t> values)
{
    if (!set(instance, attribute, Argument()))
        return false;
    instance->rawAttribute = attributeIndex(instance->type, attribute);
    instance->rawTuple = tuple;
    instance->rawIndices = std::move(values);
    return true;
}

Argument IfcModelFile::text(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Argument::string(std::string_view(utf8.constData(), size_t(utf8.size())));
}

Argument IfcModelFile::ref(const Instance* instance)
{
    // A null instance becomes an unset value, whereas refs reads the id of its pointers directly
    // and so must not be given null.
    return instance ? Argument::reference(instance->id) : Argument();
}

Argument IfcModelFile::refs(const std::vector<Instance*>& instances)
{
    std::vector<Argument> items;
    items.reserve(instances.size());
    for (const Instance* instance : instances)
        items.push_back(Argument::reference(instance->id));
    return Argument::list(std::move(items));
}

Argument IfcModelFile::reals(const std::vector<double>& values)
{
    std::vector<Argument> items;
    items.reserve(values.size());
    for (const double value : values)
        items.push_back(Argument::real(value));
    return Argument::list(std::move(items));
}

Argument IfcModelFile::typed(const char* upperTypeName, Argument value)
{
    return Argument::typed(upperTypeName, std::move(value));
}

void IfcModelFile::appendHeader(std::string& out) const
{
    // Works on a copy, so an empty time stamp stays empty in the header and a later write gets its
    // own time.
    std::string timeStamp = m_header.timeStamp;
    if (timeStamp.empty())
        timeStamp = QDateTime::currentDateTime().toString(Qt::ISODate).toStdString();
    out += "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((";
    appendText(out, m_header.description);
    out += "),";
    appendText(out, m_header.implementationLevel);
    out += ");\nFILE_NAME(";
    appendText(out, m_header.name);
    out += ',';
    appendText(out, timeStamp);
    out += ",(";
    appendText(out, m_header.author);
    out += "),(";
    appendText(out, m_header.organization);
    out += "),";
    appendText(out, m_header.preprocessorVersion);
    out += ',';
    appendText(out, m_header.originatingSystem);
    out += ',';
    appendText(out, m_header.authorization);
    out += ");\nFILE_SCHEMA((";
    appendText(out, m_header.schema);
    out += "));\nENDSEC;\nDATA;\n";
}

// Writes one line of the DATA section. A raw list is grouped on the way: the reals 0, 0, 0, 1, 0,
// 2.5 with a tuple of 3 become ((0.,0.,0.),(1.,0.,2.5)), and an empty list becomes ().
void IfcModelFile::appendInstance(std::string& out, const Instance& instance) const
{
    out += '#';
    appendUnsigned(out, instance.id);
    out += '=';
    out += Schema::entity(instance.type).upperName;
    out += '(';
    size_t written = instance.arguments.size();
    // IFC4 lists the points of a point list without tags, which later schemas added.
    if (m_header.schema == "IFC4" && isOf(&instance, Ifc4x1::Type::IfcCartesianPointList))
        written = std::min<size_t>(written, 1);
    for (size_t i = 0; i < written; ++i) {
        if (i > 0)
            out += ',';
        if (int(i) != instance.rawAttribute) {
            appendArgument(out, instance.arguments[i]);
            continue;
        }
        // At least 1, as the remainder below is not defined for 0.
        const size_t tuple = size_t(std::max(1, instance.rawTuple));
        const size_t count
            = instance.rawReals.empty() ? instance.rawIndices.size() : instance.rawReals.size();
        out += '(';
        for (size_t k = 0; k < count; ++k) {
            if (k % tuple == 0)
                out += k == 0 ? "(" : "),(";
            else
                out += ',';
            if (instance.rawReals.empty())
                appendUnsigned(out, instance.rawIndices[k]);
            else
                appendReal(out, instance.rawReals[k]);
        }
        if (count > 0)
            out += ')';
        out += ')';
    }
    out += ");\n";
}

// Must be finished before run texts are read. The maker, if there is one, completes its list and
// is dropped; without one, the runs are made here. Runs made by an earlier write have no producer
// left and keep their text, so writing again does not call it twice.
void IfcModelFile::makeRuns() const
{
    if (m_maker) {
        m_maker->finish(basic::coreCount() - 1);
        m_maker.reset();
    }
    std::vector<Run*> pending;
    for (Run& run : m_runs) {
        if (run.produce)
            pending.push_back(&run);
    }
    inParallel(pending.size(), [&pending](size_t i) {
        Run& run = *pending[i];
        run.text = run.produce(run.firstId);
        run.produce = nullptr;
    });
}

// Formats ordinary instances and only notes the place of a run, whose text writeTo puts in later
// without copying it into the piece. The range must not begin or end inside a run.
void IfcModelFile::appendInstances(std::string& out, std::vector<std::pair<size_t, size_t>>& runs,
    size_t begin, size_t end, size_t run) const
{
    for (size_t i = begin; i < end; ++i) {
        if (m_instances[i].type >= 0) {
            appendInstance(out, m_instances[i]);
        } else {
            runs.emplace_back(out.size(), run);
            // The loop adds the last step itself: a run of 5 at index 10 sets i to 14, and the
            // next round starts at 15.
            i += m_runs[run++].count - 1;
        }
    }
}

template <typename Sink> bool IfcModelFile::writeTo(Sink& sink, bool whole) const
{
    makeRuns();
    // Pieces of about the same number of instances that begin at an instance or a run, with the
    // first run at or after their beginning.
    struct Piece
    {
        size_t begin;
        size_t end;
        size_t run;
        // The text of the piece's instances, and where each of its runs stands in it.
        std::string text;
        std::vector<std::pair<size_t, size_t>> runs;
    };
    std::vector<Piece> pieces;
    size_t run = 0;
    for (size_t i = 0; i < m_instances.size();) {
        Piece next {i, i, run, {}, {}};
        // A run is taken whole, so a piece can pass the limit: 4000 instances followed by a run of
        // 10000 make one piece of 14000.
        while (next.end < m_instances.size() && next.end - next.begin < piece) {
            if (m_instances[next.end].type >= 0)
                ++next.end;
            else
                next.end += m_runs[run++].count;
        }
        i = next.end;
        pieces.push_back(std::move(next));
    }
    std::string out;
    if (whole)
        appendHeader(out);
    // Gathers small texts so that the sink is called with large chunks. The answer is false only
    // when the sink fails, which ends the writing.
    const auto put = [&](const char* text, size_t size) {
        out.append(text, size);
        if (out.size() < chunkSize)
            return true;
        const bool written = sink(out);
        out.clear();
        return written;
    };
    // The pieces of a window are made on several threads and written in order, with the text
    // of their runs; a window holds two pieces per thread, so that little text stands in
    // memory.
    const size_t window = 2 * basic::coreCount();
    for (size_t first = 0; first < pieces.size(); first += window) {
        const size_t count = std::min(window, pieces.size() - first);
        // Each task fills its own Piece and otherwise only reads, so no lock is needed; inParallel
        // returns when all are done.
        inParallel(count, [&](size_t i) {
            Piece& made = pieces[first + i];
            appendInstances(made.text, made.runs, made.begin, made.end, made.run);
        });
        for (size_t i = first; i < first + count; ++i) {
            Piece& made = pieces[i];
            size_t done = 0;
            // Alternates the piece's own text up to a run's place with the text of that run; what
            // follows the last run is put after the loop.
            for (const std::pair<size_t, size_t>& at : made.runs) {
                const std::string& text = m_runs[at.second].text;
                if (!put(made.text.data() + done, at.first - done)
                    || !put(text.data(), text.size()))
                    return false;
                done = at.first;
            }
            if (!put(made.text.data() + done, made.text.size() - done))
                return false;
            // Swapped with an empty string because clear() would keep the memory of the finished
            // piece.
            std::string().swap(made.text);
        }
    }
    if (whole)
        out += "ENDSEC;\nEND-ISO-10303-21;\n";
    // Hands over what is left below the chunk size, the end of the file included; without this
    // call a small file would never reach the sink.
    return sink(out);
}

bool IfcModelFile::write(QIODevice& device) const
{
    auto sink = [&device](const std::string& text) {
        // A short write counts as a failure too, not only an error.
        return device.write(text.data(), qint64(text.size())) == qint64(text.size());
    };
    return writeTo(sink, true);
}

std::string IfcModelFile::toText() const
{
    std::string all;
    auto sink = [&all](const std::string& text) {
        all += text;
        return true;
    };
    writeTo(sink, true);
    return all;
}

std::string IfcModelFile::instancesText() const
{
    std::string all;
    // Takes the text by non-const reference so that the first chunk can be swapped in instead of
    // copied; writeTo clears its string after a chunk anyway.
    auto sink = [&all](std::string& text) {
        if (all.empty())
            all.swap(text);
        else
            all += text;
        return true;
    };
    writeTo(sink, false);
    return all;
}

} // namespace datamodelIFC
