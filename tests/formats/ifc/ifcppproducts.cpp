// Reads an IFC file with the open reader IFC++ and prints what it read, for the export tests:
//   products warnings elementQuantities quantities uncontained
// the number of IfcProduct instances, of warnings and errors IFC++ reported, of element
// quantities and of the simple quantities they hold, and of the products (other than spatial
// elements and openings) that no spatial element contains and no other object aggregates.
// A peer the tests hold the export against, not part of the program.

#include <ifcpp/IFC4/include/IfcElementQuantity.h>
#include <ifcpp/IFC4/include/IfcOpeningElement.h>
#include <ifcpp/IFC4/include/IfcPhysicalSimpleQuantity.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcRelAggregates.h>
#include <ifcpp/IFC4/include/IfcRelContainedInSpatialStructure.h>
#include <ifcpp/IFC4/include/IfcRelNests.h>
#include <ifcpp/IFC4/include/IfcSpatialStructureElement.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace {

int listener = 0;
int warnings = 0;

void onMessage(void*, shared_ptr<StatusCallback::Message> message)
{
    if (!message)
        return;
    if (message->m_message_type == StatusCallback::MESSAGE_TYPE_WARNING
        || message->m_message_type == StatusCallback::MESSAGE_TYPE_ERROR) {
        ++warnings;
        std::fprintf(stderr, "%ls\n", message->m_message_text.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ifcppProducts FILE.ifc\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    shared_ptr<BuildingModel> model(new BuildingModel());
    shared_ptr<ReaderSTEP> reader(new ReaderSTEP());
    model->setMessageCallBack(&listener, onMessage);
    reader->setMessageCallBack(&listener, onMessage);
    // loadModelFromFile gives up unless an en_US locale is installed; the text is the same.
    reader->loadModelFromString(content, model);
    size_t products = 0;
    size_t elementQuantities = 0;
    size_t quantities = 0;
    std::set<const BuildingEntity*> placed;
    for (const auto& entry : model->getMapIfcEntities()) {
        if (std::dynamic_pointer_cast<IfcProduct>(entry.second))
            ++products;
        if (const auto set = std::dynamic_pointer_cast<IfcElementQuantity>(entry.second)) {
            ++elementQuantities;
            for (const auto& quantity : set->m_Quantities) {
                if (std::dynamic_pointer_cast<IfcPhysicalSimpleQuantity>(quantity))
                    ++quantities;
            }
        }
        if (const auto relation
            = std::dynamic_pointer_cast<IfcRelContainedInSpatialStructure>(entry.second)) {
            for (const auto& element : relation->m_RelatedElements)
                placed.insert(element.get());
        }
        if (const auto relation = std::dynamic_pointer_cast<IfcRelAggregates>(entry.second)) {
            for (const auto& object : relation->m_RelatedObjects)
                placed.insert(object.get());
        }
        if (const auto relation = std::dynamic_pointer_cast<IfcRelNests>(entry.second)) {
            for (const auto& object : relation->m_RelatedObjects)
                placed.insert(object.get());
        }
    }
    size_t uncontained = 0;
    for (const auto& entry : model->getMapIfcEntities()) {
        const auto product = std::dynamic_pointer_cast<IfcProduct>(entry.second);
        if (product && !std::dynamic_pointer_cast<IfcSpatialStructureElement>(product)
            && !std::dynamic_pointer_cast<IfcOpeningElement>(product)
            && !placed.count(product.get()))
            ++uncontained;
    }
    std::printf("%zu %d %zu %zu %zu\n", products, warnings, elementQuantities, quantities,
        uncontained);
    return 0;
}
