#pragma once

#include <ifcparse/argument.h>
#include <ifcparse/ifc4x1types.h>

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QIODevice;

namespace datamodelIFC {

// An IFC model being built in memory and written as one STEP physical file (ISO 10303-21) of
// the project's IFC schema table (IfcParse::Schema), the same table the parser reads with. An
// instance is made with every attribute of its entity ($, not set) and numbered in the order
// made, from #1; the file owns it, and the pointer stays valid as long as the file lives.
// Attributes are set by their schema name; a name the entity does not have is a programming
// error and is refused (false, with a developer trace), the instance unchanged.
//
// Texts are handed in as UTF-8 and written as the standard requires: printable ASCII as it
// is, everything else as \X2\ (or \X4\) escapes, so no character is lost. Reals are written in
// the shortest form that reads back as the same double. The large lists of a mesh (the points
// of an IfcCartesianPointList3D, the indices of an IfcTriangulatedFaceSet) are kept as plain
// numbers and written from there (setRealTuples, setIndexTuples).
//
// A run of numbers can be reserved for instances that are made elsewhere (reserve): their text
// is made on other threads while the file is made and written, and stands in the file
// in the run's place, so that the file reads as if they had been made here.
class IfcModelFile
{
public:
    struct Instance
    {
        unsigned int id = 0;
        int type = -1;
        std::vector<IfcParse::Argument> arguments;
        // A list of tuples of numbers standing for the argument of index rawAttribute.
        int rawAttribute = -1;
        int rawTuple = 0;
        std::vector<double> rawReals;
        std::vector<std::uint32_t> rawIndices;
    };

    // What the HEADER section says.
    struct Header
    {
        std::string description = "ViewDefinition [CoordinationView]";
        std::string implementationLevel = "2;1";
        std::string name;
        std::string timeStamp; // ISO 8601; the time of writing when empty
        std::string author;
        std::string organization;
        std::string preprocessorVersion;
        std::string originatingSystem;
        std::string authorization;
        std::string schema = "IFC4X1";
    };

    IfcModelFile();
    // A file whose instances are numbered from `firstId` on: the instances of a reserved run
    // of another file.
    explicit IfcModelFile(unsigned int firstId);
    virtual ~IfcModelFile();
    IfcModelFile(const IfcModelFile&) = delete;
    IfcModelFile& operator=(const IfcModelFile&) = delete;

    Header& header() { return m_header; }
    const Header& header() const { return m_header; }

    // A new instance of a schema entity type with every attribute unset; null for a type the
    // schema does not know.
    Instance* add(int type);
    // The numbers given so far, reserved runs included.
    size_t instanceCount() const { return m_instances.size(); }
    // The next `count` numbers, for instances that `produce` makes and writes as text (the
    // STEP lines of exactly those numbers, from the first one given to it on). It is called
    // once, on a thread of its own, when the file is first written or before, while the file
    // is still being made: it may only read what no one changes meanwhile, and not this file.
    // Answers the first number; 0 for no numbers.
    using RunText = std::function<std::string(unsigned int firstId)>;
    unsigned int reserve(unsigned int count, RunText produce);
    // Null for a number that names no instance, or one of a reserved run.
    Instance* instance(unsigned int id);
    // The instances of the type and its subtypes, in the order made.
    std::vector<Instance*> instancesOfType(int type);
    static bool isOf(const Instance* instance, int type);

    bool set(Instance* instance, std::string_view attribute, IfcParse::Argument value);
    // Null when the entity has no such attribute.
    const IfcParse::Argument* get(const Instance* instance, std::string_view attribute) const;
    // The instance an attribute refers to; null when it is unset or no reference.
    Instance* referenced(const Instance* instance, std::string_view attribute);

    // The raw number lists of a mesh: tuples of `tuple` values each.
    bool setRealTuples(
        Instance* instance, std::string_view attribute, int tuple, std::vector<double> values);
    bool setIndexTuples(Instance* instance, std::string_view attribute, int tuple,
        std::vector<std::uint32_t> values);

    // Argument makers.
    static IfcParse::Argument text(const QString& text);
    static IfcParse::Argument text(std::string_view utf8)
    {
        return IfcParse::Argument::string(utf8);
    }
    static IfcParse::Argument ref(const Instance* instance);
    static IfcParse::Argument refs(const std::vector<Instance*>& instances);
    static IfcParse::Argument reals(const std::vector<double>& values);
    static IfcParse::Argument typed(const char* upperTypeName, IfcParse::Argument value);

    // Writes the whole file into the device, in pieces of about a megabyte. False as soon as a
    // write fails; the device then holds a cut-off file that the caller discards.
    bool write(QIODevice& device) const;
    // The same text in memory, for small files and tests.
    std::string toText() const;
    // The lines of the instances alone, without header and end.
    std::string instancesText() const;

private:
    // Attribute names come as literals of the callers: the index of a type's attribute is kept
    // by the text's address and length, and checked against the name when found again.
    struct AttributeKey
    {
        int type;
        const char* text;
        size_t size;
        bool operator==(const AttributeKey& other) const
        {
            return type == other.type && text == other.text && size == other.size;
        }
    };
    struct AttributeKeyHash
    {
        size_t operator()(const AttributeKey& key) const
        {
            return std::hash<const void*>()(key.text) ^ (size_t(key.type) * 0x9E3779B97F4A7C15ull)
                ^ key.size;
        }
    };

    // A reserved run; its text once made, when its producer is let go.
    struct Run
    {
        unsigned int firstId = 0;
        unsigned int count = 0;
        RunText produce;
        std::string text;
    };

    int attributeIndex(int type, std::string_view attribute) const;
    // The header and end with `whole`.
    template <typename Sink> bool writeTo(Sink& sink, bool whole) const;
    void appendInstance(std::string& out, const Instance& instance) const;
    class RunMaker;
    // Makes the text of the runs not made yet, on several threads, and waits for those being
    // made.
    void makeRuns() const;
    // The instances from begin to end (indices), the first run at or after begin being `run`;
    // where a run stands, its place in the text and its index are added to `runs`.
    void appendInstances(std::string& out, std::vector<std::pair<size_t, size_t>>& runs,
        size_t begin, size_t end, size_t run) const;
    void appendHeader(std::string& out) const;

    Header m_header;
    unsigned int m_firstId = 1;
    // Every number has its instance here; those of reserved runs are placeholders of no type.
    std::deque<Instance> m_instances;
    // A deque: a run stays where it is while others are added, as other threads make it.
    mutable std::deque<Run> m_runs;
    // Makes runs in the background once there are many; null before.
    mutable std::unique_ptr<RunMaker> m_maker;
    mutable std::unordered_map<AttributeKey, int, AttributeKeyHash> m_attributeIndices;
};

} // namespace datamodelIFC
