/*
 * Serves the attributes of one instance, parsing them on first demand and keeping the result. The
 * attribute readers all pass through arguments(), which parses under a mutex and publishes the
 * array through an atomic pointer. Readers by name resolve it with indexOf, fetch the value with
 * get, and convert it inside read, which adds the instance and attribute to any error. References
 * become handles through the file's lookup, and getInverse searches the file's table of back
 * references. Growing or dropping the array ends the life of spans and references handed out
 * before.
 */
#include "entity.h"

#include "argumentarray.h"
#include "exception.h"
#include "ifcfile.h"
#include "schema.h"

#include <algorithm>
#include <mutex>

namespace IfcParse {

IfcEntity::IfcEntity(IfcFile* file, size_t record, unsigned int id, int type)
    : file_(file), record_(record), id_(id), type_(type)
{
}

IfcEntity::~IfcEntity()
{
    // Relaxed order is enough, since no other thread may still use the handle at this point.
    delete arguments_.load(std::memory_order_relaxed);
}

std::string IfcEntity::typeName() const
{
    if (type_ >= 0) {
        const ForeignProductDef* foreign = file_->foreignProduct(record_);
        return foreign ? foreign->name : Schema::entity(type_).name;
    }
    return file_->unknownName(file_->records_[record_]);
}

bool IfcEntity::is(int type) const
{
    return Schema::isSubtypeOf(type_, type);
}

ArgumentSpan IfcEntity::arguments() const
{
    // The common path takes no lock. Acquire pairs with the release store below, so a thread that
    // sees the pointer also sees the finished values.
    if (const ArgumentArray* typed = arguments_.load(std::memory_order_acquire))
        return typed->view();
    std::lock_guard<std::mutex> lock(file_->typingMutex(record_));
    // Another thread may have parsed while this one waited for the mutex. Without the second look
    // its array would be replaced and leaked. The mutex already gives the ordering, so relaxed
    // suffices.
    if (const ArgumentArray* typed = arguments_.load(std::memory_order_relaxed))
        return typed->view();
    ArgumentArray* typed = nullptr;
    try {
        typed = file_->parseAttributes(record_);
    } catch (const IfcException& e) {
        // Nothing has been stored when parsing fails, so the next call tries again and throws
        // again.
        throw IfcException("#" + std::to_string(id_) + " " + typeName() + ": " + e.what());
    }
    file_->noteTyped(record_);
    arguments_.store(typed, std::memory_order_release);
    return typed->view();
}

int IfcEntity::argumentCount() const
{
    return static_cast<int>(arguments().size());
}

const Argument& IfcEntity::argument(int index) const
{
    const ArgumentSpan values = arguments();
    // Checked against the values present, not against the schema, so an instance may have fewer or
    // more than its type declares.
    if (index < 0 || index >= static_cast<int>(values.size()))
        throw IfcException("#" + std::to_string(id_) + " " + typeName() + ": attribute " + std::to_string(index)
                           + " is not in the file (the instance has " + std::to_string(values.size()) + ")");
    return values[static_cast<size_t>(index)];
}

int IfcEntity::indexOf(std::string_view name) const
{
    // Without a schema type there are no names to search, so each name is refused.
    const int index = type_ >= 0 ? Schema::attributeIndex(type_, name) : -1;
    if (index < 0)
        throw IfcException("#" + std::to_string(id_) + " " + typeName() + " has no attribute " + std::string(name));
    return index;
}

void IfcEntity::fail(std::string_view name, const std::string& what) const
{
    throw IfcException("#" + std::to_string(id_) + " " + typeName() + "." + std::string(name) + ": " + what);
}

const Argument& IfcEntity::get(std::string_view name) const
{
    const int index = indexOf(name);
    // A valid schema attribute can lie behind the last value written. Testing here lets the
    // message carry the attribute's name, where argument() could give only its index.
    if (index >= argumentCount())
        fail(name, "the attribute is not in the file");
    return argument(index);
}

bool IfcEntity::isSet(std::string_view name) const
{
    // Each IfcException counts as not set, so a name unknown to the schema and attributes that
    // fail to parse also answer false.
    try {
        return !get(name).isNull();
    } catch (const IfcException&) {
        return false;
    }
}

template<typename Read>
auto IfcEntity::read(std::string_view name, Read read) const
{
    // Stays outside the try block because get already names the instance in its errors; inside,
    // the message would be prefixed twice.
    const Argument& value = get(name);
    if (value.isNull())
        fail(name, "the attribute is not set");
    try {
        return read(value);
    } catch (const IfcException& e) {
        fail(name, e.what());
    }
}

std::string IfcEntity::getString(std::string_view name) const
{
    return read(name, [](const Argument& a) { return a.toString(); });
}

double IfcEntity::getDouble(std::string_view name) const
{
    return read(name, [](const Argument& a) { return a.toDouble(); });
}

long long IfcEntity::getInt(std::string_view name) const
{
    return read(name, [](const Argument& a) { return a.toInt(); });
}

bool IfcEntity::getBool(std::string_view name) const
{
    return read(name, [](const Argument& a) { return a.toBool(); });
}

std::string IfcEntity::getEnum(std::string_view name) const
{
    return read(name, [](const Argument& a) { return a.toEnum(); });
}

IfcEntity* IfcEntity::getEntity(std::string_view name) const
{
    const unsigned int id = read(name, [](const Argument& a) { return a.toReference(); });
    // Looked up after read has returned, so that a number without an instance gets its own
    // message.
    IfcEntity* entity = file_->findEntity(id);
    if (!entity)
        fail(name, "#" + std::to_string(id) + " is not in the file");
    return entity;
}

namespace {

// Walks the argument lists the STEP lexer read; scanParameterList bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void flattenReferences(const Argument& value, std::vector<unsigned int>& ids)
{
    // ((#1,#2),(#3)) yields 1, 2, 3. An item that is neither list nor reference, such as $, makes
    // toReference throw and fails the whole call.
    if (value.kind() == Argument::Kind::List) {
        for (const Argument& item : value.items())
            flattenReferences(item, ids);
    } else {
        ids.push_back(value.toReference());
    }
}

} // namespace

std::vector<IfcEntity*> IfcEntity::getEntities(std::string_view name) const
{
    // The numbers are gathered inside read so that conversion errors name the attribute. An empty
    // list gives an empty result, and repeated references stay repeated.
    const std::vector<unsigned int> ids = read(name, [](const Argument& a) {
        std::vector<unsigned int> result;
        for (const Argument& item : a.items())
            flattenReferences(item, result);
        return result;
    });
    std::vector<IfcEntity*> result;
    result.reserve(ids.size());
    for (unsigned int id : ids) {
        IfcEntity* entity = file_->findEntity(id);
        if (!entity)
            fail(name, "#" + std::to_string(id) + " is not in the file");
        result.push_back(entity);
    }
    return result;
}

std::vector<double> IfcEntity::getDoubles(std::string_view name) const
{
    return read(name, [](const Argument& a) {
        std::vector<double> result;
        for (const Argument& item : a.items())
            result.push_back(item.toDouble());
        return result;
    });
}

std::vector<IfcEntity*> IfcEntity::getInverse(std::string_view name) const
{
    const InverseDef* inverse = type_ >= 0 ? Schema::findInverse(type_, name) : nullptr;
    if (!inverse)
        throw IfcException("#" + std::to_string(id_) + " " + typeName() + " has no inverse attribute " + std::string(name));
    // Must come before inverseRefs_ is touched, as the table is prepared on demand.
    file_->ensureInverses();
    std::vector<IfcEntity*> result;
    const auto& refs = file_->inverseRefs_;
    // The binary search relies on the table being sorted by target; the loop then stops at the
    // first entry for another record.
    auto it = std::lower_bound(refs.begin(), refs.end(), record_,
                               [](const IfcFile::InverseRef& ref, size_t record) { return ref.target < record; });
    // The last source accepted. An instance that lists this one twice has its entries side by side
    // and is returned once; -1 matches no record.
    long last = -1;
    for (; it != refs.end() && it->target == record_; ++it) {
        if (static_cast<int>(it->attribute) != inverse->attribute || static_cast<long>(it->source) == last)
            continue;
        // An attribute index alone is ambiguous, since another entity type can have a different
        // attribute at the same position.
        if (!Schema::isSubtypeOf(file_->records_[it->source].type, inverse->entity))
            continue;
        last = static_cast<long>(it->source);
        result.push_back(file_->entityAt(it->source));
    }
    return result;
}

// Needs the instance to itself: the value is overwritten without a lock, and references obtained
// earlier may end up pointing into a deleted array.
void IfcEntity::setArgument(int index, Argument value)
{
    // The limit of 0 makes every index fail for an entity without schema.
    const int limit = type_ >= 0 ? Schema::entity(type_).attributeCount : 0;
    if (index < 0 || index >= limit)
        throw IfcException("#" + std::to_string(id_) + " " + typeName() + ": attribute " + std::to_string(index)
                           + " is not in the schema");
    // Called for its effect: it loads the other attributes, so that they are kept and the pointer
    // read next is not null.
    arguments();
    ArgumentArray* values = arguments_.load(std::memory_order_relaxed);
    // With 5 values and index 7 the new array has 8, items 5 and 6 being $. The old values are
    // moved over, so the old array is only good for deletion.
    if (index >= static_cast<int>(values->size())) {
        // Padded with $ up to the attribute.
        ArgumentArray* grown = ArgumentArray::create(values->data(), values->size(), static_cast<size_t>(index) + 1);
        arguments_.store(grown, std::memory_order_release);
        delete values;
        values = grown;
    }
    (*values)[static_cast<size_t>(index)] = std::move(value);
    // Comes after the assignment, so the file finds the new value in place when it follows the
    // change.
    file_->changed(record_, type_, index);
}

void IfcEntity::set(std::string_view name, Argument value)
{
    setArgument(indexOf(name), std::move(value));
}

std::string IfcEntity::toString() const
{
    std::string out = "#" + std::to_string(id_) + "=";
    const ArgumentArray* typed = arguments_.load(std::memory_order_acquire);
    const std::string unknown = file_->unknownName(file_->records_[record_]);
    const ForeignProductDef* foreign = file_->foreignProduct(record_);
    // An entity without schema cannot be changed through setArgument, so the file's text still
    // holds for it even after its values were read.
    if (type_ < 0 || !typed) {
        // Not read yet, or an entity without schema: as the file writes it.
        if (foreign)
            out += foreign->upperName;
        else if (type_ >= 0)
            out += Schema::entity(type_).upperName;
        else if (!unknown.empty() && unknown.front() != '(')
            out += unknown;
        // The text brings its own parentheses, so only the semicolon is added.
        out += file_->parameterText(record_);
        return out + ";";
    }
    out += foreign ? foreign->upperName : Schema::entity(type_).upperName;
    out += '(';
    for (size_t i = 0; i < typed->size(); ++i) {
        if (i > 0)
            out += ',';
        (*typed)[i].appendStep(out);
    }
    return out + ");";
}

bool IfcEntity::releaseArguments()
{
    // The file decides; on refusal the values stay loaded.
    if (!file_->mayRelease(record_))
        return false;
    dropArguments();
    return true;
}

void IfcEntity::dropArguments()
{
    // The pointer is detached before the array is deleted, so two calls cannot delete the same
    // one. The next access parses again.
    delete arguments_.exchange(nullptr, std::memory_order_acq_rel);
}

} // namespace IfcParse
