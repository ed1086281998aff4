// Reads an IFC file with the open reader IFC++ and prints what it read, for the export tests:
//   products warnings
// the number of IfcProduct instances and the number of warnings and errors IFC++ reported.
// A peer the tests hold the export against, not part of the program.

#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/model/BuildingModel.h>
#include <ifcpp/reader/ReaderSTEP.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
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
    for (const auto& entry : model->getMapIfcEntities()) {
        if (std::dynamic_pointer_cast<IfcProduct>(entry.second))
            ++products;
    }
    std::printf("%zu %d\n", products, warnings);
    return 0;
}
