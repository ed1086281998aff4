#include "prescan.h"

#include <ifcparse/argument.h>
#include <ifcparse/exception.h>
#include <ifcparse/steplexer.h>

#include <geometry/sitelimits.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace datamodelIFC {
namespace {

using IfcParse::Argument;
namespace step = IfcParse::step;

std::string upper(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// A file mapped for reading, with the position behind its header.
class MappedFile
{
public:
    explicit MappedFile(const QString& fileName) : file_(fileName)
    {
        if (!file_.open(QIODevice::ReadOnly) || file_.size() <= 0)
            return;
        const uchar* data = file_.map(0, file_.size());
        if (!data)
            return;
        begin_ = reinterpret_cast<const char*>(data);
        end_ = begin_ + file_.size();
    }

    bool isOpen() const { return begin_ != nullptr; }
    const char* end() const { return end_; }

    // Calls entity(name, parameters) for the header entities in order until it returns true
    // (Instance). EndOfSection when the header ended before that, Error when it cannot be read;
    // p is behind the last statement read.
    template<typename Entity>
    step::ReadResult forEachHeaderEntity(const char*& p, Entity entity) const
    {
        p = begin_;
        if (!step::readKeywordStatement(p, end_, "ISO-10303-21") || !step::readKeywordStatement(p, end_, "HEADER"))
            return step::ReadResult::Error;
        while (true) {
            std::string_view name;
            std::string_view parameters;
            step::ScanError error;
            const step::ReadResult result = step::readHeaderEntity(p, end_, name, parameters, error);
            if (result != step::ReadResult::Instance)
                return result;
            if (entity(name, parameters))
                return step::ReadResult::Instance;
        }
    }

    // The position of the first statement of the first DATA section; null when there is none.
    const char* dataStart() const
    {
        const char* p = nullptr;
        if (forEachHeaderEntity(p, [](std::string_view, std::string_view) { return false; })
            != step::ReadResult::EndOfSection)
            return nullptr;
        return step::readKeywordStatement(p, end_, "DATA") ? p : nullptr;
    }

private:
    QFile file_;
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
};

} // namespace

bool readFileSchema(const QString& fileName, QString& version)
{
    version.clear();
    MappedFile file(fileName);
    if (!file.isOpen())
        return false;
    const char* p = nullptr;
    return file.forEachHeaderEntity(p, [&version](std::string_view name, std::string_view parameters) {
        if (upper(name) != "FILE_SCHEMA")
            return false;
        const std::string schema = upper(parameters);
        if (schema.find("IFC4X1") != std::string::npos)
            version = QStringLiteral("4x1");
        else if (schema.find("IFC4") != std::string::npos)
            version = QStringLiteral("4");
        else if (schema.find("IFC2X3") != std::string::npos)
            version = QStringLiteral("2x3");
        return !version.isEmpty();
    }) == step::ReadResult::Instance;
}

namespace {

// Calls statement(instance) for the instances of the DATA section from data on, until it
// returns true (then true); false at the end of the section or at an unreadable token.
template<typename Statement>
bool forEachInstance(const char* data, const char* end, Statement statement)
{
    const char* p = data;
    while (true) {
        step::InstanceText instance;
        step::ScanError error;
        if (step::readInstance(p, end, instance, error) != step::ReadResult::Instance)
            return false;
        if (statement(instance))
            return true;
    }
}

// The parameters of the instance with that number; empty when there is none.
std::vector<Argument> parametersOf(const char* data, const char* end, unsigned int id)
{
    std::vector<Argument> values;
    forEachInstance(data, end, [&](const step::InstanceText& instance) {
        if (instance.id != id || instance.type.empty())
            return false;
        values = step::parseParameterList(instance.parameters);
        return true;
    });
    return values;
}

// The instance number that the attribute at index refers to; 0 when there is none.
unsigned int referenceAt(const std::vector<Argument>& values, size_t index)
{
    if (index >= values.size() || values[index].kind() != Argument::Kind::Reference)
        return 0;
    return values[index].toReference();
}

bool isEnumeration(const std::vector<Argument>& values, size_t index, const char* literal)
{
    return index < values.size() && values[index].kind() == Argument::Kind::Enumeration
        && upper(values[index].stepText()) == literal;
}

} // namespace

bool readSiteTranslationFromIfc(const QString& fileName, geometry3D::Point& point)
{
    MappedFile file(fileName);
    const char* data = file.isOpen() ? file.dataStart() : nullptr;
    if (!data)
        return false;
    const char* end = file.end();
    try {
        // One pass for the units and the site's placement, then one for each link of the chain
        // (each may point forward or back).
        std::vector<unsigned int> millimetreUnits;
        std::map<unsigned int, std::vector<unsigned int>> assignments;
        unsigned int firstAssignment = 0;
        unsigned int projectUnits = 0;
        bool projectFound = false;
        std::vector<Argument> site;
        bool siteFound = false;
        forEachInstance(data, end, [&](const step::InstanceText& instance) {
            const std::string type = upper(instance.type);
            if (type == "IFCSIUNIT") {
                const std::vector<Argument> values = step::parseParameterList(instance.parameters);
                if (isEnumeration(values, 1, "LENGTHUNIT") && isEnumeration(values, 2, "MILLI"))
                    millimetreUnits.push_back(instance.id);
            } else if (type == "IFCUNITASSIGNMENT") {
                const std::vector<Argument> values = step::parseParameterList(instance.parameters);
                if (!firstAssignment)
                    firstAssignment = instance.id;
                std::vector<unsigned int>& units = assignments[instance.id];
                if (!values.empty() && values[0].kind() == Argument::Kind::List)
                    for (const Argument& unit : values[0].items())
                        if (unit.kind() == Argument::Kind::Reference)
                            units.push_back(unit.toReference());
            } else if (type == "IFCPROJECT" && !projectFound) {
                projectUnits = referenceAt(
                    step::parseParameterList(instance.parameters), 8); // UnitsInContext
                projectFound = true;
            } else if (type == "IFCSITE" && !siteFound) {
                site = step::parseParameterList(instance.parameters);
                siteFound = true;
            }
            return false;
        });
        // The length unit is the one the project's unit assignment names (the file's first
        // assignment without a project that names one); other units of the file do not count.
        const auto assignment = assignments.find(projectUnits ? projectUnits : firstAssignment);
        bool millimetres = false;
        if (assignment != assignments.end()) {
            for (const unsigned int unit : assignment->second)
                millimetres = millimetres
                    || std::find(millimetreUnits.begin(), millimetreUnits.end(), unit)
                        != millimetreUnits.end();
        }

        const unsigned int placement = referenceAt(site, 5); // ObjectPlacement
        const unsigned int relative = placement ? referenceAt(parametersOf(data, end, placement), 1) : 0;
        const unsigned int location = relative ? referenceAt(parametersOf(data, end, relative), 0) : 0;
        if (!location)
            return false;
        const std::vector<Argument> values = parametersOf(data, end, location);
        if (values.empty() || values[0].kind() != Argument::Kind::List || values[0].items().size() != 3)
            return false;
        // A coordinate that is "nan", endless or beyond any real site gives no translation
        // rather than a shift of the whole model.
        double xyz[3] = {0.0, 0.0, 0.0};
        for (size_t i = 0; i < 3; ++i) {
            const Argument& coordinate = values[0].items()[i].untyped();
            if (coordinate.kind() == Argument::Kind::Real || coordinate.kind() == Argument::Kind::Integer)
                xyz[i] = coordinate.toDouble();
            if (!geometry3D::withinSite(xyz[i]))
                return false;
        }
        const double scale = millimetres ? 0.001 : 1.0;
        point = geometry3D::Point(xyz[0] * scale, xyz[1] * scale, xyz[2] * scale);
        return true;
    } catch (const IfcParse::IfcException&) {
        return false;
    }
}

} // namespace datamodelIFC
