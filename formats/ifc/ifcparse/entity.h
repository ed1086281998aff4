#pragma once

#include "argument.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace IfcParse {

class ArgumentArray;
class IfcFile;

// One instance of a parsed file: its number, its entity type and its attributes, read from the
// file's text the first time they are asked for. Handles are owned by their IfcFile and stay
// valid, at the same address, as long as the file lives; a file hands out one handle per
// instance.
//
// Attributes are addressed by their index or by their schema name (supertypes' attributes
// first, as the file writes them). The schema is IFC4X1; files of older schemas are read
// leniently: an attribute the file does not write (IFC2X3's IfcWall has no PredefinedType)
// throws IfcException when asked for; attributes beyond the schema's are kept but have no name.
// The typed readers (getString, getDouble, ...) throw IfcException, naming the instance and the
// attribute, for an attribute that is missing, not set ($) or of another kind; isSet answers
// without throwing. An instance of an entity the schema does not know has type() -1, keeps its
// name as the file writes it and answers its attributes by index only; a product of an IFC2X3 or
// IFC4X3 file that IFC4X1 lacks (Schema::findForeignProduct) is read as its stand-in instead: its
// type() is the stand-in's, its typeName() its own ("IfcRoad").
class IfcEntity
{
public:
    IfcEntity(const IfcEntity&) = delete;
    IfcEntity& operator=(const IfcEntity&) = delete;
    ~IfcEntity();

    unsigned int id() const { return id_; }
    // The entity type as an Ifc4x1::Type number, -1 when the schema does not know it.
    int type() const { return type_; }
    // "IfcWallStandardCase" (schema spelling), the foreign product's spelling ("IfcRoad"), or the
    // name as the file writes it when unknown.
    std::string typeName() const;
    // True when the instance is of that type or one of its subtypes.
    bool is(int type) const;
    IfcFile* file() const { return file_; }

    int argumentCount() const;
    const Argument& argument(int index) const;
    const Argument& get(std::string_view name) const;
    // The attribute is written in the file with a value other than $.
    bool isSet(std::string_view name) const;

    std::string getString(std::string_view name) const; // decoded (CharacterDecoder)
    double getDouble(std::string_view name) const;
    long long getInt(std::string_view name) const;
    bool getBool(std::string_view name) const;
    std::string getEnum(std::string_view name) const; // the literal without dots
    IfcEntity* getEntity(std::string_view name) const;
    // The instances of a list (or a list of lists, flattened) of references, in order.
    std::vector<IfcEntity*> getEntities(std::string_view name) const;
    std::vector<double> getDoubles(std::string_view name) const;

    // The instances that point at this one through the named inverse attribute of the schema
    // (IsDefinedBy, HasAssociations, StyledByItem, ...), in file order, each once. Throws
    // IfcException for a name that is no inverse attribute of the type.
    std::vector<IfcEntity*> getInverse(std::string_view name) const;

    // Changes an attribute in memory; the file's inverse attributes follow the change. index
    // must be below the schema's attribute count (the instance is padded with $ when the file
    // wrote fewer); throws IfcException otherwise.
    void setArgument(int index, Argument value);
    void set(std::string_view name, Argument value);

    // The instance as a STEP statement, "#12=IFCWALL('2O2Fr$t4X7Zf8NOew3FLOH',#5,...);".
    std::string toString() const;

private:
    friend class IfcFile;
    IfcEntity(IfcFile* file, size_t record, unsigned int id, int type);

    ArgumentSpan arguments() const;
    int indexOf(std::string_view name) const;
    [[noreturn]] void fail(std::string_view name, const std::string& what) const;
    template<typename Read>
    auto read(std::string_view name, Read read) const;

    IfcFile* file_;
    size_t record_;
    unsigned int id_;
    int type_;
    // Owned; set once by the first thread that reads the attributes (under the file's typing mutex).
    mutable std::atomic<ArgumentArray*> arguments_{nullptr};
};

} // namespace IfcParse
