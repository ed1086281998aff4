/*
 * Maps a STEP file into memory, passes over it once and keeps for each instance a record of its
 * number, type and offset in the text. Handles are made on first request and attributes are parsed
 * from the mapped text later, so that text must stay mapped as long as the records are used. The
 * header is read before the data because its schema name decides how entity names foreign to the
 * schema are read. After the pass the number index is built first, since the inverse references
 * are resolved through it. Record indexes follow the order of the file and tie together records,
 * handles, type lists and inverse references.
 */
#include "ifcfile.h"

#include "argumentarray.h"
#include "exception.h"
#include "logger.h"
#include "schema.h"
#include "steplexer.h"

#include <basic/progress.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sys/mman.h>

namespace IfcParse {
namespace {

constexpr int progressInterval = 1000;
// Must be a power of two: typeSlot masks its sum with this value minus one to get an index within
// the table.
constexpr size_t recentTypeSlots = 512;

// Mixes the length with the last, middle and three-quarter characters. For IFCWALL that is 7*31 +
// 'L'*7 + 'W'*13 + 'L' = 1956, and 1956 & 511 gives slot 420. Two names may share a slot; typeOf
// compares the whole name before it trusts one.
size_t typeSlot(std::string_view name)
{
    const size_t n = name.size();
    if (n == 0)
        return 0;
    const auto c = [&](size_t i) { return static_cast<unsigned char>(name[i]); };
    return (n * 31 + c(n - 1) * 7 + c(n / 2) * 13 + c(n * 3 / 4)) & (recentTypeSlots - 1);
}

// The references (#n) written in the given top-level attributes of a checked parameter list,
// in order; strings and comments are passed over.
template<typename Found>
void forEachReference(std::string_view text, const std::vector<int>& attributes, Found found)
{
    // Depth 1 is the parameter list itself, and only commas at that depth move on to the next
    // attribute. With text (#5,(#6,#7),$) and attribute 1 wanted, #5 is passed over, and #6 and #7
    // are both reported for attribute 1, because the comma between them is at depth 2.
    int depth = 0;
    int attribute = 0;
    bool wanted = false;
    const auto isWanted = [&](int index) {
        return std::find(attributes.begin(), attributes.end(), index) != attributes.end();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Strings are skipped as a whole because a '#', comma or parenthesis inside one would
        // otherwise be taken for a reference or upset the counting.
        if (c == '\'') {
            size_t from = i + 1;
            while (true) {
                const size_t close = text.find('\'', from);
                if (close == std::string_view::npos)
                    return;
                if (close + 1 < text.size() && text[close + 1] == '\'') {
                    from = close + 2; // a doubled quote inside the string
                    continue;
                }
                i = close;
                break;
            }
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t close = text.find("*/", i + 2);
            if (close == std::string_view::npos)
                return;
            i = close + 1;
        } else if (c == '(') {
            // Only the outermost parenthesis starts attribute 0; a nested list keeps the state of
            // the attribute it is in.
            if (++depth == 1)
                wanted = isWanted(0);
        } else if (c == ')') {
            --depth;
        } else if (c == ',' && depth == 1) {
            wanted = isWanted(++attribute);
        } else if (c == '#' && wanted) {
            unsigned long long id = 0;
            size_t j = i + 1;
            // The loop stops as soon as the number no longer fits 32 bits, so the 64-bit sum
            // cannot overflow. Such a number, 4294967296 for example, is not reported.
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && id <= 0xFFFFFFFFull)
                id = id * 10 + static_cast<unsigned>(text[j++] - '0');
            if (j > i + 1 && id <= 0xFFFFFFFFull)
                found(attribute, static_cast<unsigned int>(id));
            // The outer loop adds one, so the scan goes on at the first character after the
            // digits, or right after a '#' that has none.
            i = j - 1;
        }
    }
}

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Moves p past the keyword only on a match. Otherwise p stays where it was, so the caller can try
// something else at the same place, as readData does after the last DATA section.
bool isKeyword(const char*& p, const char* end, std::string_view keyword)
{
    const char* q = step::skipSpace(p, end);
    const char* e = step::keywordEnd(q, end);
    if (std::string_view(q, static_cast<size_t>(e - q)) != keyword)
        return false;
    p = e;
    return true;
}

bool isSemicolon(const char*& p, const char* end)
{
    const char* q = step::skipSpace(p, end);
    if (q >= end || *q != ';')
        return false;
    p = q + 1;
    return true;
}

// For every type, the indexes of its attributes that an inverse attribute of the schema points
// back through (IfcRelDefinesByProperties.RelatedObjects for IsDefinedBy, ...).
const std::vector<std::vector<int>>& inverseAttributes()
{
    // Built once, on first use. An attribute's index counts the supertypes' attributes first, so
    // the index found for an entity holds for its subtypes too.
    static const std::vector<std::vector<int>> table = [] {
        std::vector<std::vector<int>> result(static_cast<size_t>(Schema::entityCount()));
        for (const InverseDef* inverse : Schema::allInverses())
            for (int type : Schema::withSubtypes(inverse->entity)) {
                std::vector<int>& list = result[static_cast<size_t>(type)];
                // Several inverse attributes may go back through the same attribute; listing it
                // twice would record each of its references twice.
                if (std::find(list.begin(), list.end(), inverse->attribute) == list.end())
                    list.push_back(inverse->attribute);
            }
        return result;
    }();
    return table;
}

// Walks the argument lists the STEP lexer read; scanParameterList bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
void collectReferences(const Argument& argument, std::vector<unsigned int>& ids)
{
    // Takes references at any list depth, as forEachReference does for the text, so both ways of
    // building the inverses agree on nested lists.
    if (argument.kind() == Argument::Kind::Reference)
        ids.push_back(argument.toReference());
    else if (argument.kind() == Argument::Kind::List)
        for (const Argument& item : argument.items())
            collectReferences(item, ids);
}

} // namespace

IfcFile::IfcFile()
{
    // Gives byType_ and recentTypes_ their full sizes, which the lookups index into without
    // checking, even before a file is read.
    clear();
}

IfcFile::~IfcFile()
{
    clear();
}

// Returns the object to the state before any file was read. Pointers to entities handed out
// earlier are dangling afterwards, as are views into the text. The order matters at the end:
// recentTypes_ points into the mapped text and is emptied before the unmapping, and size_ is still
// needed by munmap.
void IfcFile::clear()
{
    for (std::atomic<IfcEntity*>& entity : entities_)
        delete entity.load(std::memory_order_relaxed);
    entities_ = std::vector<std::atomic<IfcEntity*>>();
    records_.clear();
    records_.shrink_to_fit();
    byType_.assign(static_cast<size_t>(Schema::entityCount()), {});
    unknownNames_.clear();
    unknownForeign_.clear();
    foreignRecords_.clear();
    byUnknownType_.clear();
    typeCache_.clear();
    recentTypes_.assign(recentTypeSlots, CachedType());
    denseIds_.clear();
    sparseIds_.clear();
    redefinedIds_.clear();
    inversesBuilt_.store(false);
    inverseRefs_.clear();
    changedRecords_.clear();
    for (std::vector<std::uint32_t>& records : typedRecords_)
        records = std::vector<std::uint32_t>();
    schemaName_.clear();
    terminatedEarly_ = false;
    if (mapping_)
        munmap(mapping_, static_cast<size_t>(size_));
    mapping_ = nullptr;
    data_ = nullptr;
    size_ = 0;
    file_.reset();
}

// Lets the system drop the pages of the text from memory while the mapping stays. Pointers into it
// remain valid, and the next access reads the page from the file again.
void IfcFile::releaseText()
{
    if (mapping_)
        madvise(mapping_, static_cast<size_t>(size_), MADV_DONTNEED);
}

// False means that the file could not be opened or mapped, or does not begin as a STEP file. An
// unreadable header or data section still gives true: the records read up to that place are kept
// and indexed, and terminatedEarly_ tells the difference.
bool IfcFile::init(const std::string& path)
{
    clear();
    file_ = std::make_unique<QFile>(QFile::decodeName(path.c_str()));
    if (!file_->open(QIODevice::ReadOnly)) {
        Logger::message(Logger::Error, "Unable to open file " + path);
        file_.reset();
        return false;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(file_->size());
    // Mapped whole and read ahead at once: the pass reads every byte.
    void* mapped = size > 0 ? mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                                   file_->handle(), 0)
                            : MAP_FAILED;
    // A mapping of length zero is not possible, so an empty file takes this path without a call to
    // mmap and gets its own message.
    if (mapped == MAP_FAILED) {
        Logger::message(Logger::Error, size > 0 ? "Unable to map file " + path : "Empty file " + path);
        file_.reset();
        return false;
    }
    mapping_ = mapped;
    size_ = size;
    data_ = static_cast<const char*>(mapped);
    const char* begin = data_;
    const char* end = data_ + size_;
    const char* p = begin;
    // From here on the mapping exists, so a failure has to go through clear(), which unmaps it,
    // and not just close the file.
    if (!step::readKeywordStatement(p, end, "ISO-10303-21")) {
        Logger::message(Logger::Error, "Not an ISO 10303-21 file: " + path);
        clear();
        return false;
    }
    // At most one instance per semicolon: the records never move while the pass fills them.
    size_t statements = 0;
    // Semicolons in strings and comments are counted too, which only makes the estimate larger.
    // The size of the file limits it: 700 bytes reserve at most 101 records, even if they hold 600
    // semicolons.
    for (const char* q = p; (q = static_cast<const char*>(std::memchr(q, ';', static_cast<size_t>(end - q)))); ++q)
        ++statements;
    // Every instance takes at least seven bytes ("#1=A();"), whatever the semicolons say.
    records_.reserve(std::min<size_t>(statements, static_cast<size_t>(size_ / 7) + 1));
    // The header comes first because typeOfName looks up foreign products by the schema name found
    // there. If either part fails, the end of the file is not checked, but the steps below still
    // run on what was read.
    if (readHeader(p, end) && readData(p, end, begin)) {
        if (!step::readKeywordStatement(p, end, "END-ISO-10303-21"))
            Logger::message(Logger::Warning, "The file does not end with END-ISO-10303-21;");
    }
    // The order is fixed: buildInverses finds its targets through the number index and looks into
    // entities_, which needs one empty slot for each record and can be sized only when the pass is
    // over.
    buildIdIndex();
    entities_ = std::vector<std::atomic<IfcEntity*>>(records_.size());
    buildInverses();
    if (progress_)
        progress_->setProgress(1.0);
    return true;
}

void IfcFile::reportUnreadable(const char* at, const std::string& what, const char* begin, const char* end)
{
    terminatedEarly_ = true;
    const long line = 1 + std::count(begin, at, '\n');
    std::string near(at, std::min<const char*>(at + 24, end));
    near = near.substr(0, near.find_first_of("\r\n"));
    for (char& c : near)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    Logger::message(Logger::Error, "Unreadable token at line " + std::to_string(line) + ", offset "
                                       + std::to_string(at - begin) + " (" + what + ") near '" + near
                                       + "': Parsing terminated");
}

bool IfcFile::readHeader(const char*& p, const char* end)
{
    const char* begin = data_;
    if (!step::readKeywordStatement(p, end, "HEADER")) {
        reportUnreadable(step::skipSpace(p, end), "expected HEADER;", begin, end);
        return false;
    }
    while (true) {
        std::string_view name;
        std::string_view parameters;
        step::ScanError error;
        const step::ReadResult result = step::readHeaderEntity(p, end, name, parameters, error);
        if (result == step::ReadResult::EndOfSection)
            return true;
        if (result == step::ReadResult::Error) {
            reportUnreadable(error.at, error.what, begin, end);
            return false;
        }
        if (name == "FILE_SCHEMA") {
            try {
                // The first parameter is itself a list, as in (('IFC2X3')), and its first string
                // is taken. If the values cannot be read so, schemaName_ keeps its value and the
                // header is read on.
                const std::vector<Argument> values = step::parseParameterList(parameters);
                if (!values.empty() && !values.front().items().empty())
                    schemaName_ = values.front().items().front().toString();
            } catch (const IfcException&) {
                Logger::message(Logger::Warning, "Unreadable FILE_SCHEMA in the header");
            }
        }
    }
}

// Reads one DATA section after another into the same records. It returns false at the first
// unreadable place or when there is no DATA section at all; records added before that remain.
bool IfcFile::readData(const char*& p, const char* end, const char* begin)
{
    bool any = false;
    while (isKeyword(p, end, "DATA")) {
        any = true;
        const char* q = step::skipSpace(p, end);
        if (q < end && *q == '(') { // a named data section of edition 3
            step::ScanError error;
            q = step::scanParameterList(q, end, error);
            if (!q) {
                reportUnreadable(error.at, error.what, begin, end);
                return false;
            }
            p = q;
        }
        if (!isSemicolon(p, end)) {
            reportUnreadable(step::skipSpace(p, end), "expected ';'", begin, end);
            return false;
        }
        while (true) {
            step::InstanceText instance;
            step::ScanError error;
            p = step::skipSpace(p, end);
            // readInstance moves p past the statement, so its start is kept here: the record's
            // offset has to lead back to the beginning of the instance for later reading.
            const char* statement = p;
            const step::ReadResult result = step::readInstance(p, end, instance, error);
            if (result == step::ReadResult::EndOfSection)
                break;
            if (result == step::ReadResult::Error) {
                reportUnreadable(error.at, error.what, begin, end);
                return false;
            }
            addRecord(instance.id, typeOf(instance.type), static_cast<std::uint64_t>(statement - begin));
            if (progress_ && records_.size() % progressInterval == 0)
                progress_->setProgress(static_cast<double>(p - begin) / static_cast<double>(size_));
        }
    }
    if (!any) {
        reportUnreadable(step::skipSpace(p, end), "expected DATA;", begin, end);
        return false;
    }
    return true;
}

// A small cache in front of typeOfName for names that keep coming back. A slot holds a pointer to
// the name and no copy, so the name must lie in text that outlives the slot, which the mapped file
// does until clear(). A name that falls on a taken slot replaces it.
int IfcFile::typeOf(std::string_view name)
{
    CachedType& slot = recentTypes_[typeSlot(name)];
    if (slot.name && slot.length == name.size() && std::memcmp(slot.name, name.data(), name.size()) == 0)
        return slot.type;
    const int type = typeOfName(name);
    slot = {name.data(), static_cast<std::uint32_t>(name.size()), type};
    return type;
}

// Gives the schema index of a known entity, or -2 - k for the name at place k of unknownNames_:
// the first unknown name becomes -2, the third -4. Names are compared in upper case there, so each
// gets one number and one message. Complex instances, which come with an empty name, share one
// number and are not reported.
int IfcFile::typeOfName(std::string_view name)
{
    auto cached = typeCache_.find(name);
    if (cached != typeCache_.end())
        return cached->second;
    int type = name.empty() ? -1 : Schema::findEntity(name);
    if (type < 0) {
        const std::string text = name.empty() ? std::string("(complex instance)") : upper(name);
        auto known = std::find(unknownNames_.begin(), unknownNames_.end(), text);
        if (known == unknownNames_.end()) {
            const ForeignProductDef* foreign = name.empty() ? nullptr : Schema::findForeignProduct(schemaName_, text);
            if (foreign && foreign->standIn < 0)
                foreign = nullptr;
            // These three vectors grow together, since the same number indexes all of them.
            unknownNames_.push_back(text);
            unknownForeign_.push_back(foreign);
            byUnknownType_.emplace_back();
            if (foreign)
                Logger::message(Logger::Notice, "Entity " + text + " of " + schemaName_ + " is read as "
                                                    + Schema::entity(foreign->standIn).name);
            else if (!name.empty())
                Logger::message(Logger::Warning, "Entity " + text + " is not in the IFC4X1 schema; its instances are kept without attribute names");
            known = unknownNames_.end() - 1;
        }
        type = -2 - static_cast<int>(known - unknownNames_.begin());
    }
    typeCache_.emplace(name, type);
    return type;
}

void IfcFile::addRecord(unsigned int id, int type, std::uint64_t offset)
{
    const auto index = static_cast<std::uint32_t>(records_.size());
    if (type < -1) {
        const auto unknown = static_cast<std::uint32_t>(-2 - type);
        byUnknownType_[unknown].push_back(index);
        if (const ForeignProductDef* foreign = unknownForeign_[unknown]) {
            type = foreign->standIn;
            foreignRecords_.emplace_back(index, unknown);
        }
    }
    records_.push_back({id, type, offset});
    // Records are added with rising index, so this list is sorted, as is foreignRecords_;
    // instancesByType merges and foreignProduct searches on that basis.
    if (type >= 0)
        byType_[static_cast<size_t>(type)].push_back(index);
}

void IfcFile::buildIdIndex()
{
    unsigned int maxId = 0;
    for (const Record& r : records_)
        maxId = std::max(maxId, r.id);
    // A plain vector serves as long as the numbers are not too scattered. With 1000 records it is
    // used up to #5024; a higher number switches to the hash map, so that one huge number does not
    // claim memory for all those below it.
    const bool dense = records_.empty() || maxId <= 4 * records_.size() + 1024;
    if (dense)
        denseIds_.assign(static_cast<size_t>(maxId) + 1, 0);
    std::vector<unsigned int>& duplicates = redefinedIds_;
    duplicates.clear();
    // Both indexes store the record index plus one, so that 0 can mean no record. The first
    // definition of a number wins; later ones stay among the records and in the type lists, but
    // are not found by number.
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        const unsigned int id = records_[i].id;
        bool fresh = false;
        if (dense) {
            fresh = denseIds_[id] == 0;
            if (fresh)
                denseIds_[id] = i + 1;
        } else {
            fresh = sparseIds_.emplace(id, i + 1).second;
        }
        if (!fresh)
            duplicates.push_back(id);
    }
    for (std::uint32_t id : duplicates)
        Logger::message(Logger::Warning, "Instance #" + std::to_string(id)
                                             + " is defined more than once; the first definition is used");
}

// Returns -1 for a number without a record. When both indexes are empty the first branch is taken
// and every number is out of range.
long IfcFile::recordOf(unsigned int id) const
{
    if (!denseIds_.empty() || sparseIds_.empty()) {
        if (id >= denseIds_.size())
            return -1;
        return static_cast<long>(denseIds_[id]) - 1;
    }
    auto it = sparseIds_.find(id);
    return it == sparseIds_.end() ? -1 : static_cast<long>(it->second) - 1;
}

// Makes the handle on the first request and returns the same pointer from then on, until clear()
// deletes it. No lock is needed: if the exchange fails, it has put the other thread's pointer into
// entity. Unknown types are all passed on as -1, since their codes mean something only in this
// class.
IfcEntity* IfcFile::entityAt(size_t record)
{
    std::atomic<IfcEntity*>& slot = entities_[record];
    IfcEntity* entity = slot.load(std::memory_order_acquire);
    if (entity)
        return entity;
    const Record& r = records_[record];
    auto made = std::unique_ptr<IfcEntity>(new IfcEntity(this, record, r.id, r.type >= 0 ? r.type : -1));
    // Another thread may have made the handle meanwhile: its handle stays, ours goes.
    if (slot.compare_exchange_strong(entity, made.get(), std::memory_order_acq_rel))
        return made.release();
    return entity;
}

// The view points into the mapped text and ends with it. It is empty if the statement cannot be
// read.
std::string_view IfcFile::parameterText(size_t record) const
{
    // The statement was checked by the pass; reading it again only finds its end.
    const char* p = data_ + records_[record].offset;
    step::InstanceText instance;
    step::ScanError error;
    if (step::readInstance(p, data_ + size_, instance, error) != step::ReadResult::Instance)
        return std::string_view();
    return instance.parameters;
}

// Parses from the start of the list without first looking for the end of the statement, as
// parameterText would.
ArgumentArray* IfcFile::parseAttributes(size_t record) const
{
    const char* end = data_ + size_;
    return step::parseParameterArray(step::parameterListStart(data_ + records_[record].offset, end), end);
}

std::string IfcFile::unknownName(const Record& record) const
{
    return record.type < -1 ? unknownNames_[static_cast<size_t>(-2 - record.type)] : std::string();
}

const ForeignProductDef* IfcFile::foreignProduct(size_t record) const
{
    if (foreignRecords_.empty())
        return nullptr;
    // The pair's second part is 0, the lowest possible, so the search stops at the entry of this
    // record if there is one.
    const auto found = std::lower_bound(foreignRecords_.begin(), foreignRecords_.end(),
                                        std::make_pair(static_cast<std::uint32_t>(record), std::uint32_t(0)));
    if (found == foreignRecords_.end() || found->first != record)
        return nullptr;
    return unknownForeign_[found->second];
}

std::vector<std::string> IfcFile::unknownTypeNames() const
{
    std::vector<std::string> names;
    for (size_t i = 0; i < unknownNames_.size(); ++i) {
        if (!unknownForeign_[i] && !unknownNames_[i].empty() && unknownNames_[i].front() != '(')
            names.push_back(unknownNames_[i]);
    }
    return names;
}

IfcEntity* IfcFile::findEntity(unsigned int id)
{
    const long record = recordOf(id);
    return record < 0 ? nullptr : entityAt(static_cast<size_t>(record));
}

// Unlike findEntity, which returns null, throws when no record has the number.
IfcEntity* IfcFile::entityById(unsigned int id)
{
    IfcEntity* entity = findEntity(id);
    if (!entity)
        throw IfcException("No entity with id #" + std::to_string(id) + " available in file!");
    return entity;
}

std::vector<IfcEntity*> IfcFile::entitiesOf(const std::vector<std::uint32_t>& records)
{
    std::vector<IfcEntity*> result;
    result.reserve(records.size());
    for (std::uint32_t record : records)
        result.push_back(entityAt(record));
    return result;
}

// The lists of the type and its subtypes are each sorted by record, and merging them one by one
// keeps the result in file order: {2, 7} and {4} become {2, 4, 7}. An index outside the schema
// gives an empty result.
std::vector<IfcEntity*> IfcFile::instancesByType(int type)
{
    if (type < 0 || type >= Schema::entityCount())
        return {};
    std::vector<std::uint32_t> records;
    for (int t : Schema::withSubtypes(type)) {
        const std::vector<std::uint32_t>& list = byType_[static_cast<size_t>(t)];
        if (list.empty())
            continue;
        const auto middle = static_cast<long>(records.size());
        records.insert(records.end(), list.begin(), list.end());
        std::inplace_merge(records.begin(), records.begin() + middle, records.end());
    }
    return entitiesOf(records);
}

std::vector<IfcEntity*> IfcFile::instancesByTypeExcludingSubtypes(int type)
{
    if (type < 0 || type >= Schema::entityCount())
        return {};
    return entitiesOf(byType_[static_cast<size_t>(type)]);
}

std::vector<IfcEntity*> IfcFile::instancesByTypeName(std::string_view name)
{
    const int type = Schema::findEntity(name);
    if (type >= 0)
        return instancesByType(type);
    const auto known = std::find(unknownNames_.begin(), unknownNames_.end(), upper(name));
    if (known == unknownNames_.end())
        return {};
    return entitiesOf(byUnknownType_[static_cast<size_t>(known - unknownNames_.begin())]);
}

std::vector<IfcEntity*> IfcFile::instances()
{
    std::vector<IfcEntity*> result;
    result.reserve(records_.size());
    for (size_t i = 0; i < records_.size(); ++i)
        result.push_back(entityAt(i));
    return result;
}

void IfcFile::buildInverses()
{
    const std::vector<std::vector<int>>& relevant = inverseAttributes();
    inverseRefs_.clear();
    const auto add = [this](std::uint32_t source, int attribute, unsigned int id) {
        const long target = recordOf(id);
        if (target >= 0)
            inverseRefs_.push_back({static_cast<std::uint32_t>(target), source, static_cast<std::uint32_t>(attribute)});
    };
    std::vector<unsigned int> ids;
    for (std::uint32_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        if (r.type < 0 || relevant[static_cast<size_t>(r.type)].empty())
            continue;
        const std::vector<int>& attributes = relevant[static_cast<size_t>(r.type)];
        const IfcEntity* entity = i < entities_.size() ? entities_[i].load(std::memory_order_acquire) : nullptr;
        const ArgumentArray* typed = entity ? entity->arguments_.load(std::memory_order_acquire) : nullptr;
        // Values already in memory come first, because after a change the text of the file still
        // holds the old references.
        if (typed) {
            // Changed in memory, or read already: from the values.
            const ArgumentArray& values = *typed;
            for (int attribute : attributes) {
                if (attribute >= static_cast<int>(values.size()))
                    continue;
                ids.clear();
                collectReferences(values[static_cast<size_t>(attribute)], ids);
                for (unsigned int id : ids)
                    add(i, attribute, id);
            }
        } else {
            forEachReference(parameterText(i), attributes,
                             [&](int attribute, unsigned int id) { add(i, attribute, id); });
        }
    }
    // Brings the entries of one target together; the stable sort leaves them in the file order of
    // their sources.
    std::stable_sort(inverseRefs_.begin(), inverseRefs_.end(),
                     [](const InverseRef& a, const InverseRef& b) { return a.target < b.target; });
    inverseRefs_.shrink_to_fit();
    inversesBuilt_.store(true, std::memory_order_release);
}

// Rebuilds the inverses if changed() has marked them stale. The flag is tested again under the
// lock, so of several threads that arrive together one builds and the others find the work done.
void IfcFile::ensureInverses()
{
    if (inversesBuilt_.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(inversesMutex_);
    if (!inversesBuilt_.load(std::memory_order_relaxed))
        buildInverses();
}

// Remembers the record so that its values are not released, since the text cannot restore them.
// The inverses are marked stale only if the attribute is one they are built from; a change to a
// plain text attribute leaves them valid.
void IfcFile::changed(size_t record, int type, int attribute)
{
    changedRecords_.insert(static_cast<std::uint32_t>(record));
    if (!inversesBuilt_ || type < 0)
        return;
    const std::vector<int>& relevant = inverseAttributes()[static_cast<size_t>(type)];
    if (std::find(relevant.begin(), relevant.end(), attribute) != relevant.end())
        inversesBuilt_.store(false);
}

// Values may go only if they can be parsed again from the text, which rules out changed records,
// and if no ReadingThreads object exists whose threads may be using them.
bool IfcFile::mayRelease(size_t record) const
{
    return readingThreads_.load(std::memory_order_acquire) == 0
        && changedRecords_.find(static_cast<std::uint32_t>(record)) == changedRecords_.end();
}

// Does nothing and returns false while a ReadingThreads object exists. Otherwise the handles stay
// and only their parsed values go. Changed records keep their values but leave the lists like the
// others.
bool IfcFile::releaseAttributes()
{
    if (readingThreads_.load(std::memory_order_acquire) > 0)
        return false;
    for (std::vector<std::uint32_t>& records : typedRecords_) {
        for (std::uint32_t record : records) {
            IfcEntity* entity = entities_[record].load(std::memory_order_acquire);
            if (entity && changedRecords_.find(record) == changedRecords_.end())
                entity->dropArguments();
        }
        records.clear();
    }
    return true;
}

// Holds back the release of attributes for as long as the object lives. It is a count and not a
// flag, so several of them may overlap, and release is possible again when the last one ends.
IfcFile::ReadingThreads::ReadingThreads(IfcFile& file) : file_(file)
{
    file_.readingThreads_.fetch_add(1, std::memory_order_acq_rel);
}

IfcFile::ReadingThreads::~ReadingThreads()
{
    file_.readingThreads_.fetch_sub(1, std::memory_order_acq_rel);
}

} // namespace IfcParse
