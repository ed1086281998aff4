#include "testbimproject.h"

namespace bimTestSupport {

basic::ErrorCode TestBimProject::readProjectFile(const QString&, model::OpenProjectOptions)
{
    return basic::ErrorCode();
}

void TestBimProject::deleteDocument(domainBim::Document* document)
{
    deletedDocuments.append(document);
}

} // namespace bimTestSupport
