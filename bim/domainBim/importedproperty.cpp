/*
 * Turns a database record into a typed property, trying the datatype code first, then the datatype
 * name, then creation from text, and hands the result to a model's repository.
 */
#include "importedproperty.h"

#include <model/model.h>
#include <model/propertydata.h>
#include <model/propertytype.h>

namespace domainBim {

model::IProperty* createImportedProperty(const model::zriPropertyData& record, int domainMask)
{
    if (record.dataType != model::DataTypeUnknown) {
        return model::PropertyType::createTypedProperty(
            record.name, record.dataType, domainMask, record.unit, true, record.value);
    }
    // From here on the value is passed as text, while a known code passes the variant as it came.
    const int named = model::stringToDataType(record.dataTypeName);
    if (named != model::DataTypeUnknown) {
        return model::PropertyType::createTypedProperty(
            record.name, named, domainMask, record.unit, true, record.value.toString());
    }
    return model::PropertyType::createPropertyFromText(
        record.name, record.dataTypeName, domainMask, record.unit, true, record.value.toString());
}

model::IProperty* setPropertyFromRecord(
    const model::zriPropertyData& record, model::IModel* model, int domainMask)
{
    // Checked before anything is created: a property made without a repository to take it would be
    // left to nobody.
    if (!model)
        return nullptr;
    model::IProperty* property = createImportedProperty(record, domainMask);
    if (property)
        model->getRepository()->setProperty(record.objectId, property);
    return property;
}

} // namespace domainBim
