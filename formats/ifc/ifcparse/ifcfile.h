#pragma once

#include "entity.h"

#include <ifcparse/ifc4x1types.h>
#include <ifcparse/schema.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QFile;

namespace basic {
class IProgress;
}

namespace IfcParse {

class ArgumentArray;

// A parsed IFC file (ISO 10303-21 text). init maps the whole file into memory and reads it in
// one pass: every instance statement is checked token by token and indexed by its number and by
// its type; the attributes are typed only when asked for (IfcEntity). After the pass the inverse
// attributes are indexed. The file stays mapped while the IfcFile lives.
//
// Failure contract: init returns false, with an error line in the log (Logger), when the file
// cannot be opened or mapped or is no ISO 10303-21 text. At the first unreadable token it logs
// an error line that ends in "Parsing terminated", keeps the instances read before it, and still
// returns true: callers check terminatedEarly(). Nothing in the file's text can make it crash, hang
// or allocate beyond what the file holds.
//
// Progress: with a sink set, after every 1000 instances the fraction of the file's bytes read,
// and 1.0 when the pass is complete.
//
// Threads: init and the changing calls (setArgument, set) run on one thread with no reader
// beside them. Once a file is read, any number of threads may read it at the same time: handles
// are made and attributes typed once, whichever thread asks first.
//
// Memory: typed attributes stay until releaseAttributes (or IfcEntity::releaseArguments) frees
// them; a reference that IfcEntity::argument() or get() gave, and every view or pointer into it,
// is valid until then. The handles stay at their addresses as long as the file lives.
class IfcFile
{
public:
    IfcFile();
    ~IfcFile();
    IfcFile(const IfcFile&) = delete;
    IfcFile& operator=(const IfcFile&) = delete;

    void setProgress(basic::IProgress* progress) { progress_ = progress; }
    basic::IProgress* progress() const { return progress_; }

    // path in the local 8-bit encoding. Reads a new file, replacing what an earlier init read;
    // the handles of the earlier file are gone then.
    bool init(const std::string& path);

    // The first name of the header's FILE_SCHEMA, as written ("IFC2X3", "IFC4"); empty when none.
    const std::string& schemaName() const { return schemaName_; }
    // Whether the last init stopped at an unreadable token before the end of the file.
    bool terminatedEarly() const { return terminatedEarly_; }

    size_t instanceCount() const { return records_.size(); }
    // The instance with that number; throws IfcException "No entity with id #%d available in
    // file!" when there is none.
    IfcEntity* entityById(unsigned int id);
    // The same without throwing: null when there is none.
    IfcEntity* findEntity(unsigned int id);
    // The instances of a type and its subtypes in file order; empty for -1.
    std::vector<IfcEntity*> instancesByType(int type);
    std::vector<IfcEntity*> instancesByTypeExcludingSubtypes(int type);
    // By name without regard to case; also finds instances of entities the schema does not know.
    std::vector<IfcEntity*> instancesByTypeName(std::string_view name);
    // Every instance in file order.
    std::vector<IfcEntity*> instances();
    // The names (upper case, as the file writes them) of the entities of the file that the schema
    // does not know and that are not read as a stand-in (Schema::findForeignProduct).
    std::vector<std::string> unknownTypeNames() const;
    // The instance numbers that the file defines more than once, in file order; each number
    // means its first definition.
    const std::vector<unsigned int>& redefinedIds() const { return redefinedIds_; }

    // Frees the typed attributes of every instance; they are typed again from the file's text
    // when next asked for. Attributes changed in memory (IfcEntity::set) stay. Runs on the thread
    // that owns the file, with no other thread reading it and no reference into the attributes
    // held: while a ReadingThreads scope is open it frees nothing and answers false.
    bool releaseAttributes();
    // Gives the pages of the file's text that are in memory back to the system, for a reader
    // that will rarely need the text again: what is read later is paged in from the file anew.
    void releaseText();

    // Open while threads other than the file's owner read the file (a geometry pass on several
    // threads): releaseAttributes and IfcEntity::releaseArguments free nothing meanwhile.
    class ReadingThreads
    {
    public:
        explicit ReadingThreads(IfcFile& file);
        ~ReadingThreads();
        ReadingThreads(const ReadingThreads&) = delete;
        ReadingThreads& operator=(const ReadingThreads&) = delete;

    private:
        IfcFile& file_;
    };

private:
    friend class IfcEntity;

    struct Record
    {
        unsigned int id;
        int type;             // schema type; below -1: unknown name number -(type + 2)
        std::uint64_t offset; // of the statement
    };
    // One reference of an attribute that an inverse attribute inverts: target is pointed at by
    // attribute of source (record numbers).
    struct InverseRef
    {
        std::uint32_t target;
        std::uint32_t source;
        std::uint32_t attribute;
    };
    struct CachedType
    {
        const char* name = nullptr;
        std::uint32_t length = 0;
        int type = -1;
    };

    void clear();
    bool readHeader(const char*& p, const char* end);
    bool readData(const char*& p, const char* end, const char* begin);
    void reportUnreadable(const char* at, const std::string& what, const char* begin, const char* end);
    int typeOf(std::string_view name);
    int typeOfName(std::string_view name);
    void addRecord(unsigned int id, int type, std::uint64_t offset);
    void buildIdIndex();
    long recordOf(unsigned int id) const;
    IfcEntity* entityAt(size_t record);
    // The mutex that guards the first typing of the record's attributes.
    std::mutex& typingMutex(size_t record) { return typingMutexes_[record % typingMutexes_.size()]; }
    // Notes the record's first typing since the last release; under the record's typing mutex.
    void noteTyped(size_t record)
    {
        typedRecords_[record % typedRecords_.size()].push_back(static_cast<std::uint32_t>(record));
    }
    void ensureInverses();
    std::string_view parameterText(size_t record) const;
    // The record's attributes parsed from its parameter list alone: the statement around it was
    // checked when the file was read.
    ArgumentArray* parseAttributes(size_t record) const;
    std::string unknownName(const Record& record) const;
    // The foreign product type of a record read as its stand-in; null for any other record.
    const ForeignProductDef* foreignProduct(size_t record) const;
    void buildInverses();
    std::vector<IfcEntity*> entitiesOf(const std::vector<std::uint32_t>& records);
    void changed(size_t record, int type, int attribute);
    // Whether the record's typed attributes may be freed now.
    bool mayRelease(size_t record) const;

    basic::IProgress* progress_ = nullptr;
    std::unique_ptr<QFile> file_;
    void* mapping_ = nullptr;
    const char* data_ = nullptr;
    std::uint64_t size_ = 0;
    std::string schemaName_;
    bool terminatedEarly_ = false;

    std::vector<Record> records_;
    // By record (owned), each made when first asked for; the table is made when the file is read.
    std::vector<std::atomic<IfcEntity*>> entities_;
    std::array<std::mutex, 64> typingMutexes_;
    // The records typed since the last releaseAttributes, each list guarded by the typing mutex
    // of the same number.
    std::array<std::vector<std::uint32_t>, std::tuple_size<decltype(typingMutexes_)>::value> typedRecords_;
    std::vector<std::vector<std::uint32_t>> byType_;
    std::vector<std::string> unknownNames_;
    std::vector<const ForeignProductDef*> unknownForeign_; // by unknown name; null when not read as a stand-in
    std::vector<std::pair<std::uint32_t, std::uint32_t>> foreignRecords_; // record, unknown name; by record
    std::vector<std::vector<std::uint32_t>> byUnknownType_;
    std::unordered_map<std::string_view, int> typeCache_;
    std::vector<CachedType> recentTypes_; // direct-mapped in front of typeCache_
    std::vector<std::uint32_t> denseIds_; // id -> record + 1
    std::unordered_map<unsigned int, std::uint32_t> sparseIds_;
    std::vector<unsigned int> redefinedIds_;

    std::atomic<bool> inversesBuilt_{false};
    std::mutex inversesMutex_;
    std::vector<InverseRef> inverseRefs_; // by target, then in file order

    std::atomic<int> readingThreads_{0}; // open ReadingThreads scopes
    // The records whose attributes were changed in memory: they are never released.
    std::unordered_set<std::uint32_t> changedRecords_;
};

} // namespace IfcParse
