// Build-time tool: reads EXPRESS schema files and writes the compact schema table of the IFC
// parsing library.
//
//   ifcschemagen <table.cpp> <types.h> <schema.exp> [<more.exp> ...] [--foreign <TAG> <other.exp>] ...
//
// The first file names the schema; later files add entities and types to it (a name that is
// already declared is an error). Each --foreign file is another schema (IFC2X3, IFC4X3) whose
// files the parser reads too: its products that the schema lacks are listed with the nearest
// supertype the schema has, so that their instances are read as that supertype; TAG is the
// beginning of the FILE_SCHEMA name of such files. The table holds, sorted by name: every entity with its
// supertype, abstract flag, own explicit attributes in order (name, declared type text, kind of
// the value at the bottom of the type, aggregate depth, OPTIONAL) and inverse attributes (name,
// entity, the attribute they invert, single or aggregate); every defined type with its kind and
// the literals of enumerations or the members of selects; the foreign products by schema tag and
// name with their stand-in entity, or -1 where the stand-in's attributes are not the first
// attributes of the foreign entity (their instances cannot be read by the stand-in's names). The header gives every entity's
// index as Ifc4x1::Type::<name>. Exit code 0 on success, 1 with a message on stderr otherwise.
// Only standard C++: the tool runs on the build host before any library of the project exists.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Token
{
    std::string text;
    int line = 0;
};

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<Token> tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '(' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*)", i + 2);
            if (end == std::string::npos)
                throw std::runtime_error("unterminated comment at line " + std::to_string(line));
            line += static_cast<int>(std::count(text.begin() + static_cast<long>(i),
                                                text.begin() + static_cast<long>(end), '\n'));
            i = end + 2;
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            while (i < n && text[i] != '\n')
                ++i;
        } else if (c == '\'') {
            size_t j = i + 1;
            while (j < n && text[j] != '\'')
                ++j;
            tokens.push_back({text.substr(i, j + 1 - i), line});
            i = j + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < n && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'
                             || text[j] == '.'))
                ++j;
            tokens.push_back({text.substr(i, j - i), line});
            i = j;
        } else {
            tokens.push_back({std::string(1, c), line});
            ++i;
        }
    }
    return tokens;
}

// A type as declared: a chain of aggregates ("LIST [1:?] OF ") above a base, which is a simple
// type keyword or a name.
struct TypeSpec
{
    std::string text;
    int aggregateDepth = 0;
    std::string base;
};

struct Attribute
{
    std::string name;
    TypeSpec type;
    bool optional = false;
};

struct Inverse
{
    std::string name;
    std::string entity;
    std::string attribute;
    bool single = true;
};

struct Entity
{
    std::string name;
    std::string supertype;
    bool abstract = false;
    std::vector<Attribute> attributes;
    std::vector<Inverse> inverses;
};

enum class DefinedKind { Simple, Enumeration, Select };

struct Defined
{
    std::string name;
    DefinedKind kind = DefinedKind::Simple;
    TypeSpec underlying;
    std::vector<std::string> members;
};

class Parser
{
public:
    Parser(std::vector<Token> tokens, std::string file)
        : tokens_(std::move(tokens)), file_(std::move(file))
    {
    }

    void parse(std::map<std::string, Entity>& entities, std::map<std::string, Defined>& types)
    {
        while (!atEnd()) {
            const std::string word = upper(peek());
            if (word == "ENTITY") {
                next();
                Entity e = parseEntity();
                if (entities.count(e.name) || types.count(e.name))
                    fail("declared twice: " + e.name);
                entities[e.name] = e;
            } else if (word == "TYPE") {
                next();
                Defined d = parseType();
                if (entities.count(d.name) || types.count(d.name))
                    fail("declared twice: " + d.name);
                types[d.name] = d;
            } else if (word == "FUNCTION" || word == "RULE") {
                skipTo("END_" + word);
                expect(";");
            } else {
                next();
            }
        }
    }

private:
    bool atEnd() const { return pos_ >= tokens_.size(); }
    const std::string& peek() const
    {
        static const std::string empty;
        return atEnd() ? empty : tokens_[pos_].text;
    }
    std::string next()
    {
        if (atEnd())
            fail("unexpected end of file");
        return tokens_[pos_++].text;
    }
    [[noreturn]] void fail(const std::string& what) const
    {
        const int line = atEnd() ? (tokens_.empty() ? 0 : tokens_.back().line) : tokens_[pos_].line;
        throw std::runtime_error(file_ + ":" + std::to_string(line) + ": " + what);
    }
    void expect(const std::string& text)
    {
        if (upper(next()) != upper(text))
            fail("expected '" + text + "'");
    }
    void skipTo(const std::string& keyword)
    {
        while (upper(next()) != keyword) {
        }
    }
    bool isKeyword(const std::set<std::string>& words) const { return words.count(upper(peek())) > 0; }

    // NOLINTNEXTLINE(misc-no-recursion): build tool: walks the schema the sources bring
    TypeSpec parseTypeSpec()
    {
        TypeSpec spec;
        const std::string word = upper(peek());
        if (word == "LIST" || word == "SET" || word == "ARRAY" || word == "BAG") {
            next();
            std::string bounds;
            if (peek() == "[") {
                next();
                const std::string low = next();
                expect(":");
                const std::string high = next();
                expect("]");
                bounds = " [" + low + ":" + high + "]";
            }
            expect("OF");
            std::string modifiers;
            while (isKeyword({"UNIQUE", "OPTIONAL"}))
                modifiers += upper(next()) + " ";
            TypeSpec inner = parseTypeSpec();
            spec.text = word + bounds + " OF " + modifiers + inner.text;
            spec.aggregateDepth = inner.aggregateDepth + 1;
            spec.base = inner.base;
            return spec;
        }
        spec.base = next();
        spec.text = spec.base;
        if (peek() == "(") { // STRING(22) FIXED, REAL(15), BINARY(32)
            while (next() != ")") {
            }
            if (upper(peek()) == "FIXED")
                next();
        }
        return spec;
    }

    std::vector<std::string> parseNameList()
    {
        std::vector<std::string> names;
        expect("(");
        while (true) {
            names.push_back(next());
            const std::string sep = next();
            if (sep == ")")
                break;
            if (sep != ",")
                fail("expected ',' or ')'");
        }
        return names;
    }

    Defined parseType()
    {
        Defined d;
        d.name = next();
        expect("=");
        const std::string word = upper(peek());
        if (word == "ENUMERATION") {
            next();
            expect("OF");
            d.kind = DefinedKind::Enumeration;
            d.members = parseNameList();
        } else if (word == "SELECT") {
            next();
            d.kind = DefinedKind::Select;
            d.members = parseNameList();
        } else {
            d.underlying = parseTypeSpec();
        }
        expect(";");
        skipTo("END_TYPE");
        expect(";");
        return d;
    }

    Entity parseEntity()
    {
        Entity e;
        e.name = next();
        while (peek() != ";") {
            const std::string word = upper(next());
            if (word == "ABSTRACT") {
                e.abstract = true;
            } else if (word == "SUBTYPE") {
                expect("OF");
                const std::vector<std::string> supers = parseNameList();
                if (supers.size() != 1)
                    fail("multiple inheritance is not supported: " + e.name);
                e.supertype = supers.front();
            } else if (word == "SUPERTYPE") {
                expect("OF");
                int depth = 0;
                do {
                    const std::string t = next();
                    depth += t == "(" ? 1 : t == ")" ? -1 : 0;
                } while (depth > 0);
            }
        }
        expect(";");
        const std::set<std::string> sections = {"DERIVE", "INVERSE", "UNIQUE", "WHERE", "END_ENTITY"};
        while (!isKeyword(sections)) {
            Attribute a;
            a.name = next();
            expect(":");
            if (upper(peek()) == "OPTIONAL") {
                next();
                a.optional = true;
            }
            a.type = parseTypeSpec();
            expect(";");
            e.attributes.push_back(a);
        }
        while (upper(peek()) != "END_ENTITY") {
            if (upper(peek()) == "INVERSE") {
                next();
                while (!isKeyword(sections)) {
                    Inverse inv;
                    inv.name = next();
                    expect(":");
                    const std::string word = upper(peek());
                    if (word == "SET" || word == "BAG") {
                        next();
                        if (peek() == "[") {
                            while (next() != "]") {
                            }
                        }
                        expect("OF");
                        inv.single = false;
                    }
                    inv.entity = next();
                    expect("FOR");
                    inv.attribute = next();
                    expect(";");
                    e.inverses.push_back(inv);
                }
            } else {
                next();
                while (!isKeyword(sections))
                    next();
            }
        }
        expect("END_ENTITY");
        expect(";");
        return e;
    }

    std::vector<Token> tokens_;
    std::string file_;
    size_t pos_ = 0;
};

const std::map<std::string, std::string> simpleKinds = {
    {"REAL", "Real"},       {"INTEGER", "Integer"}, {"NUMBER", "Number"}, {"STRING", "String"},
    {"BOOLEAN", "Boolean"}, {"LOGICAL", "Logical"}, {"BINARY", "Binary"},
};

struct Resolved
{
    std::string kind;
    int depth = 0;
};

class Resolver
{
public:
    Resolver(const std::map<std::string, Entity>& entities, const std::map<std::string, Defined>& types)
        : entities_(entities), types_(types)
    {
    }

    // The kind of value at the bottom of a declared type, and the number of aggregate levels
    // above it, counting those of defined types on the way.
    // NOLINTNEXTLINE(misc-no-recursion): build tool: walks the schema the sources bring
    Resolved resolve(const TypeSpec& spec) const
    {
        Resolved r;
        r.depth = spec.aggregateDepth;
        const std::string base = upper(spec.base);
        auto simple = simpleKinds.find(base);
        if (simple != simpleKinds.end()) {
            r.kind = simple->second;
            return r;
        }
        if (entities_.count(spec.base)) {
            r.kind = "Entity";
            return r;
        }
        auto type = types_.find(spec.base);
        if (type == types_.end())
            throw std::runtime_error("unknown type " + spec.base);
        if (type->second.kind == DefinedKind::Enumeration) {
            r.kind = "Enumeration";
        } else if (type->second.kind == DefinedKind::Select) {
            r.kind = "Select";
        } else {
            const Resolved inner = resolve(type->second.underlying);
            r.kind = inner.kind;
            r.depth += inner.depth;
        }
        return r;
    }

private:
    const std::map<std::string, Entity>& entities_;
    const std::map<std::string, Defined>& types_;
};

std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

struct ForeignSchema
{
    std::string tag;
    std::string path;
};

// The attribute names of an entity with those of its supertypes first.
std::vector<std::string> attributeNames(const std::map<std::string, Entity>& entities, const std::string& name)
{
    std::vector<const Entity*> chain;
    for (auto it = entities.find(name); it != entities.end(); it = entities.find(it->second.supertype))
        chain.push_back(&it->second);
    std::vector<std::string> names;
    for (auto e = chain.rbegin(); e != chain.rend(); ++e)
        for (const Attribute& a : (*e)->attributes)
            names.push_back(a.name);
    return names;
}

// The rows "{tag, UPPERNAME, name, stand-in}" of the products of a foreign schema that the
// schema lacks.
std::string foreignProducts(const ForeignSchema& foreign, const std::map<std::string, Entity>& own,
                            const std::map<std::string, int>& ownIndex)
{
    std::map<std::string, Entity> entities;
    std::map<std::string, Defined> types;
    Parser(tokenize(readFile(foreign.path)), foreign.path).parse(entities, types);
    std::ostringstream rows;
    for (const auto& entry : entities) {
        const std::string& name = entry.first;
        if (own.count(name))
            continue;
        std::string standIn;
        bool product = false;
        for (auto it = entities.find(entry.second.supertype); it != entities.end();
             it = entities.find(it->second.supertype)) {
            if (standIn.empty() && own.count(it->first))
                standIn = it->first;
            if (it->first == "IfcProduct")
                product = true;
        }
        if (!product || standIn.empty())
            continue;
        const std::vector<std::string> ownNames = attributeNames(own, standIn);
        const std::vector<std::string> foreignNames = attributeNames(entities, name);
        const bool readable = foreignNames.size() >= ownNames.size()
                              && std::equal(ownNames.begin(), ownNames.end(), foreignNames.begin());
        rows << "    {" << quoted(foreign.tag) << ", " << quoted(upper(name)) << ", " << quoted(name) << ", "
             << (readable ? ownIndex.at(standIn) : -1) << "},\n";
    }
    return rows.str();
}

void generateTables(const std::string& tablePath, const std::string& headerPath,
              const std::vector<std::string>& inputs, const std::vector<ForeignSchema>& foreignSchemas)
{
    std::map<std::string, Entity> entityMap;
    std::map<std::string, Defined> typeMap;
    for (const std::string& input : inputs)
        Parser(tokenize(readFile(input)), input).parse(entityMap, typeMap);

    // Sorted by upper-case name, which is how instances name their type in a file.
    std::vector<const Entity*> entities;
    for (const auto& e : entityMap)
        entities.push_back(&e.second);
    std::sort(entities.begin(), entities.end(),
              [](const Entity* a, const Entity* b) { return upper(a->name) < upper(b->name); });
    std::map<std::string, int> entityIndex;
    for (size_t i = 0; i < entities.size(); ++i)
        entityIndex[entities[i]->name] = static_cast<int>(i);

    auto allAttributes = [&](const std::string& name) { return attributeNames(entityMap, name); };

    const Resolver resolver(entityMap, typeMap);
    std::ostringstream attrs, invs, ents, tys, members;
    int attrCount = 0, invCount = 0, memberCount = 0;
    for (const Entity* e : entities) {
        int super = -1;
        if (!e->supertype.empty()) {
            auto it = entityIndex.find(e->supertype);
            if (it == entityIndex.end())
                throw std::runtime_error("unknown supertype " + e->supertype + " of " + e->name);
            super = it->second;
        }
        ents << "    {" << quoted(e->name) << ", " << quoted(upper(e->name)) << ", " << super << ", "
             << (e->abstract ? "true" : "false") << ", " << attrCount << ", " << e->attributes.size()
             << ", " << allAttributes(e->name).size() << ", " << invCount << ", " << e->inverses.size()
             << "},\n";
        for (const Attribute& a : e->attributes) {
            const Resolved r = resolver.resolve(a.type);
            attrs << "    {" << quoted(a.name) << ", " << quoted(a.type.text) << ", ValueKind::" << r.kind
                  << ", " << r.depth << ", " << (a.optional ? "true" : "false") << "},\n";
            ++attrCount;
        }
        for (const Inverse& inv : e->inverses) {
            auto target = entityIndex.find(inv.entity);
            if (target == entityIndex.end())
                throw std::runtime_error("unknown entity " + inv.entity + " in " + e->name);
            const std::vector<std::string> names = allAttributes(inv.entity);
            auto found = std::find(names.begin(), names.end(), inv.attribute);
            if (found == names.end())
                throw std::runtime_error("no attribute " + inv.attribute + " in " + inv.entity);
            invs << "    {" << quoted(inv.name) << ", " << target->second << ", " << (found - names.begin())
                 << ", " << (inv.single ? "true" : "false") << "},\n";
            ++invCount;
        }
    }
    for (const auto& entry : typeMap) {
        const Defined& d = entry.second;
        std::string kind = "Simple", underlying, valueKind = "Select";
        int depth = 0;
        if (d.kind == DefinedKind::Enumeration) {
            kind = "Enumeration";
            valueKind = "Enumeration";
        } else if (d.kind == DefinedKind::Select) {
            kind = "Select";
        } else {
            underlying = d.underlying.text;
            const Resolved r = resolver.resolve(d.underlying);
            valueKind = r.kind;
            depth = r.depth;
        }
        tys << "    {" << quoted(d.name) << ", " << quoted(upper(d.name)) << ", TypeKind::" << kind << ", "
            << quoted(underlying) << ", ValueKind::" << valueKind << ", " << depth << ", " << memberCount
            << ", " << d.members.size() << "},\n";
        for (const std::string& m : d.members) {
            members << "    " << quoted(m) << ",\n";
            ++memberCount;
        }
    }

    std::string foreign;
    for (const ForeignSchema& schema : foreignSchemas)
        foreign += foreignProducts(schema, entityMap, entityIndex);

    std::ostringstream table;
    table << "// Generated by ifcschemagen from the EXPRESS schema files; do not edit.\n"
          << "// The schema is copyright buildingSMART International Limited (see schema/README.md).\n\n"
          << "#include \"schemadata.h\"\n\nnamespace IfcParse {\nnamespace schemadata {\n\n"
          << "const AttributeDef attributes[] = {\n" << attrs.str() << "    {nullptr, nullptr, ValueKind::Entity, 0, false}};\n\n"
          << "const InverseDef inverses[] = {\n" << invs.str() << "    {nullptr, -1, -1, true}};\n\n"
          << "const EntityDef entities[] = {\n" << ents.str() << "};\n\n"
          << "const TypeDef types[] = {\n" << tys.str() << "};\n\n"
          << "const char* const members[] = {\n" << members.str() << "    nullptr};\n\n"
          << "const ForeignProductDef foreignProducts[] = {\n" << foreign << "    {nullptr, nullptr, nullptr, -1}};\n\n"
          << "const int entityCount = " << entities.size() << ";\n"
          << "const int typeCount = " << typeMap.size() << ";\n\n"
          << "} // namespace schemadata\n} // namespace IfcParse\n";
    writeFile(tablePath, table.str());

    std::ostringstream header;
    header << "// Generated by ifcschemagen from the EXPRESS schema files; do not edit.\n#pragma once\n\n"
           << "// The index of every entity type of the schema table, for IfcParse::IfcEntity::is and\n"
           << "// IfcParse::IfcFile::instancesByType.\nnamespace Ifc4x1 {\nnamespace Type {\nenum Enum : int {\n"
           << "    UNKNOWN = -1,\n";
    for (size_t i = 0; i < entities.size(); ++i)
        header << "    " << entities[i]->name << " = " << i << ",\n";
    header << "};\n} // namespace Type\n} // namespace Ifc4x1\n";
    writeFile(headerPath, header.str());
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> inputs;
    std::vector<ForeignSchema> foreign;
    for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) != "--foreign") {
            inputs.emplace_back(argv[i]);
        } else if (i + 2 < argc) {
            foreign.push_back({argv[i + 1], argv[i + 2]});
            i += 2;
        } else {
            inputs.clear();
            break;
        }
    }
    if (argc < 4 || inputs.empty()) {
        std::cerr << "usage: ifcschemagen <table.cpp> <types.h> <schema.exp> [<more.exp> ...]"
                     " [--foreign <TAG> <other.exp>] ...\n";
        return 1;
    }
    try {
        generateTables(argv[1], argv[2], inputs, foreign);
    } catch (const std::exception& e) {
        std::cerr << "ifcschemagen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
