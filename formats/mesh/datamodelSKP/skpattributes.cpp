/*
 * Turns refs of the SketchUp C interface into Qt values and tracks what a nested element inherits.
 * The text functions let a getter fill an interface string, copy it out and release it, and throw
 * through check on failure. AttributesHelper flattens attribute dictionaries into records and
 * writes single property values back, each with a switch on a type code. InheritanceManager holds
 * four parallel stacks that grow together, so a caller pairs every push with a pop and asks for
 * layer, material or colour in between.
 */
#include "skpattributes.h"

#include <model/propertydata.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QDateTime>
#include <QTimeZone>
#include <QtDebug>

#include <stdexcept>

namespace datamodelSKP {

// The result code does not travel with the exception. A caller that reacts to particular codes has
// to look at the result first, as SkpReader::readModel does after opening a file.
void check(SUResult result)
{
    if (result != SUSuccess)
        throw std::exception();
}

SUStringRef createSUString()
{
    SUStringRef string;
    // The result of SUStringCreate is not looked at: if it writes nothing, ptr stays null and
    // releaseSUString skips the string.
    string.ptr = nullptr;
    SUStringCreate(&string);
    return string;
}

void releaseSUString(SUStringRef& string)
{
    if (string.ptr)
        SUStringRelease(&string);
}

// The result is one character longer than the text, because the closing zero is part of the
// std::string: 5 bytes of text give size() 6. The callers here therefore go through c_str() and do
// not use the size.
std::string suStringToStdString(SUStringRef string)
{
    size_t length = 0;
    SUStringGetUTF8Length(string, &length);
    std::string text(length + 1, '\0');
    size_t count = 0;
    SUStringGetUTF8(string, length, &text[0], &count);
    return text;
}

QString suStringToQString(SUStringRef string)
{
    return QString::fromUtf8(suStringToStdString(string).c_str());
}

namespace {

// Fetches one text; the string is released on every path.
template <typename Ref, typename Getter> QString fetchText(Ref ref, Getter getter)
{
    SUStringRef string = createSUString();
    const SUResult result = getter(ref, &string);
    const QString text = result == SUSuccess ? suStringToQString(string) : QString();
    releaseSUString(string);
    // The check comes last because it throws: before the release, it would leave the string behind
    // when the getter fails.
    check(result);
    return text;
}

} // namespace

QString getModelName(SUModelRef model)
{
    return fetchText(model, SUModelGetName);
}
QString getLayerName(SULayerRef layer)
{
    return fetchText(layer, SULayerGetName);
}
QString getMaterialName(SUMaterialRef material)
{
    return fetchText(material, SUMaterialGetName);
}
QString getDefinitionName(SUComponentDefinitionRef definition)
{
    return fetchText(definition, SUComponentDefinitionGetName);
}
QString getDefinitionGuid(SUComponentDefinitionRef definition)
{
    return fetchText(definition, SUComponentDefinitionGetGuid);
}
QString getDefinitionDescription(SUComponentDefinitionRef definition)
{
    return fetchText(definition, SUComponentDefinitionGetDescription);
}
QString getInstanceName(SUComponentInstanceRef instance)
{
    return fetchText(instance, SUComponentInstanceGetName);
}
QString getInstanceGuid(SUComponentInstanceRef instance)
{
    return fetchText(instance, SUComponentInstanceGetGuid);
}
QString getGroupName(SUGroupRef group)
{
    return fetchText(group, SUGroupGetName);
}
QString getGroupGuid(SUGroupRef group)
{
    return fetchText(group, SUGroupGetGuid);
}

// AttributesHelper ---------------------------------------------------------------------------

AttributeList AttributesHelper::getAttributes(SUEntityRef entity) const
{
    size_t count = 0;
    SUEntityGetNumAttributeDictionaries(entity, &count);
    if (count == 0)
        return AttributeList();
    std::vector<SUAttributeDictionaryRef> dictionaries(count);
    SUEntityGetAttributeDictionaries(entity, count, dictionaries.data(), &count);
    // The second call reports how many refs it filled in, and the list is cut to that number so
    // that readDictionaries sees no unfilled ones.
    dictionaries.resize(count);
    return readDictionaries(dictionaries);
}

AttributeList AttributesHelper::getModelAttributes(SUModelRef model) const
{
    size_t count = 0;
    SUModelGetNumAttributeDictionaries(model, &count);
    if (count == 0)
        return AttributeList();
    std::vector<SUAttributeDictionaryRef> dictionaries(count);
    SUModelGetAttributeDictionaries(model, count, dictionaries.data(), &count);
    dictionaries.resize(count);
    return readDictionaries(dictionaries);
}

namespace {

QString dictionaryName(SUAttributeDictionaryRef dictionary)
{
    SUStringRef string = createSUString();
    SUAttributeDictionaryGetName(dictionary, &string);
    const QString name = suStringToQString(string);
    releaseSUString(string);
    return name;
}

} // namespace

// Makes one flat list out of all dictionaries. Every record carries the name of its dictionary,
// which keeps equal keys of two dictionaries apart.
AttributeList AttributesHelper::readDictionaries(
    const std::vector<SUAttributeDictionaryRef>& dictionaries) const
{
    AttributeList attributes;
    for (SUAttributeDictionaryRef dictionary : dictionaries) {
        const QString name = dictionaryName(dictionary);
        size_t keyCount = 0;
        SUAttributeDictionaryGetNumKeys(dictionary, &keyCount);
        if (keyCount == 0) {
            qDebug("<%s> - No entries in dictionary %s!", Q_FUNC_INFO, qUtf8Printable(name));
            continue;
        }
        // The interface fills strings that already exist, so every slot gets one before the keys
        // are fetched. All keyCount strings are released after the loop, also those past given
        // that were not filled.
        std::vector<SUStringRef> keys(keyCount);
        for (SUStringRef& key : keys)
            key = createSUString();
        size_t given = 0;
        SUAttributeDictionaryGetKeys(dictionary, keyCount, keys.data(), &given);
        for (size_t i = 0; i < given && i < keyCount; ++i) {
            SUTypedValueRef value;
            SUTypedValueCreate(&value);
            const std::string keyText = suStringToStdString(keys[i]);
            const QString key = QString::fromUtf8(keyText.c_str());
            SUAttributeDictionaryGetValue(dictionary, keyText.c_str(), &value);
            // The comma in the condition below first fetches the type and then tests it, and only
            // for a key that is not empty. Starting as SUTypedValueEmpty, a type that is not
            // filled in counts as an empty value.
            SUTypedValueType type = SUTypedValueEmpty;
            if (key.isEmpty()) {
                qDebug("<%s> - empty key value!", Q_FUNC_INFO);
            } else if (SUTypedValueGetType(value, &type), type == SUTypedValueEmpty) {
                qDebug("<%s> - empty type!", Q_FUNC_INFO);
            } else {
                AttributeInfo info;
                info.dictionary = name;
                info.key = key;
                if (convertValue(type, value, info))
                    attributes.append(info);
                else
                    qDebug("<%s> - value type %d of key %s skipped!", Q_FUNC_INFO, int(type),
                        qUtf8Printable(key));
            }
            // Reached after every outcome above; a continue in one of the branches would skip this
            // release.
            SUTypedValueRelease(&value);
        }
        for (SUStringRef& key : keys)
            releaseSUString(key);
    }
    return attributes;
}

// info is written only in branches that return true. Byte, colour and vector become
// DataTypeString, so setValue would write them back as strings and not as their former type.
bool AttributesHelper::convertValue(int type, SUTypedValueRef value, AttributeInfo& info) const
{
    switch (type) {
    case SUTypedValueByte: {
        char byte = 0;
        SUTypedValueGetByte(value, &byte);
        // The cast keeps bytes above 127 positive where char is signed: 0xE9 becomes 233 and so
        // the character U+00E9.
        info.value = QString(QChar(static_cast<unsigned char>(byte)));
        info.datatype = model::DataTypeString;
        return true;
    }
    case SUTypedValueInt16: {
        int16_t number = 0;
        SUTypedValueGetInt16(value, &number);
        info.value = int(number);
        info.datatype = model::DataTypeInt;
        return true;
    }
    case SUTypedValueInt32: {
        int32_t number = 0;
        SUTypedValueGetInt32(value, &number);
        info.value = int(number);
        info.datatype = model::DataTypeInt;
        return true;
    }
    case SUTypedValueFloat: {
        float number = 0.0f;
        SUTypedValueGetFloat(value, &number);
        info.value = number;
        info.datatype = model::DataTypeFloat;
        return true;
    }
    case SUTypedValueDouble: {
        double number = 0.0;
        SUTypedValueGetDouble(value, &number);
        info.value = number;
        info.datatype = model::DataTypeDouble;
        return true;
    }
    case SUTypedValueBool: {
        bool flag = false;
        SUTypedValueGetBool(value, &flag);
        info.value = flag;
        info.datatype = model::DataTypeBoolean;
        return true;
    }
    case SUTypedValueColor: {
        SUColor colour;
        SUTypedValueGetColor(value, &colour);
        info.value
            = QStringLiteral("RGB(%1,%2,%3)").arg(colour.red).arg(colour.green).arg(colour.blue);
        info.datatype = model::DataTypeString;
        return true;
    }
    case SUTypedValueTime: {
        int64_t milliseconds = 0;
        SUTypedValueGetTime(value, &milliseconds);
        // Milliseconds since 1970 in UTC, the same unit that setValue writes: 86400000 is midnight
        // one day after the epoch.
        info.value = QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), Qt::UTC);
        info.datatype = model::DataTypeDateTime;
        return true;
    }
    case SUTypedValueString: {
        SUStringRef text = createSUString();
        SUTypedValueGetString(value, &text);
        info.value = suStringToQString(text);
        releaseSUString(text);
        info.datatype = model::DataTypeString;
        return true;
    }
    case SUTypedValueVector3D: {
        double vector[3] = {0.0, 0.0, 0.0};
        SUTypedValueGetVector3d(value, vector);
        // Fixed notation with three decimals: 0.12345 is written as 0.123, so the text does not
        // hold the full value.
        info.value = QStringLiteral("Vector3D(%1,%2,%3)")
                         .arg(vector[0], 0, 'f', 3)
                         .arg(vector[1], 0, 'f', 3)
                         .arg(vector[2], 0, 'f', 3);
        info.datatype = model::DataTypeString;
        return true;
    }
    default:
        return false;
    }
}

// Writes one entry under the name of the property. Reading it back does not restore each type:
// Long returns as Int, Date as DateTime, and ID, IDREF and AnyURI as String. A type not listed in
// the switch leaves the value as created, and the entry is still set.
void AttributesHelper::setValue(
    SUAttributeDictionaryRef dictionary, const model::zriPropertyData& property) const
{
    const QByteArray key = property.name.toUtf8();
    SUTypedValueRef value;
    SUTypedValueCreate(&value);
    const QString text = property.value.toString();
    switch (property.dataType) {
    case model::DataTypeUnknown:
        if (!text.isEmpty())
            SUTypedValueSetString(value, text.toUtf8().constData());
        break;
    case model::DataTypeVoid:
    case model::DataTypeString:
    case model::DataTypeID:
    case model::DataTypeIDREF:
    case model::DataTypeAnyURI:
        SUTypedValueSetString(value, text.toUtf8().constData());
        break;
    case model::DataTypeLong:
    case model::DataTypeInt:
        SUTypedValueSetInt32(value, basic::plainInteger(property.value));
        break;
    case model::DataTypeDouble:
        SUTypedValueSetDouble(value, basic::plainNumber(property.value));
        break;
    case model::DataTypeFloat:
        SUTypedValueSetFloat(value, basic::plainFloat(property.value));
        break;
    case model::DataTypeBoolean:
        SUTypedValueSetBool(value, property.value.toBool());
        break;
    case model::DataTypeDate:
    case model::DataTypeDateTime:
        SUTypedValueSetTime(value, property.value.toDateTime().toMSecsSinceEpoch());
        break;
    default:
        break;
    }
    const SUResult result = SUAttributeDictionarySetValue(dictionary, key.constData(), value);
    SUTypedValueRelease(&value);
    check(result);
}

// InheritanceManager -------------------------------------------------------------------------

InheritanceManager::~InheritanceManager() = default;

// Grows three of the four stacks, and pushLayer adds to the fourth. They have to be called
// together, as in pushDrawingElement, or pop would remove entries of different elements. An
// element without a material pushes a null entry, which nearest passes over.
void InheritanceManager::pushMaterial(SUDrawingElementRef element)
{
    SUMaterialRef material;
    if (SUDrawingElementGetMaterial(element, &material) != SUSuccess)
        material.ptr = nullptr;
    m_frontMaterials.push_back(material);
    m_backMaterials.push_back(material);
    SUColor colour;
    if (material.ptr) {
        qDebug("Drawing Element has material [%s]", qUtf8Printable(getMaterialName(material)));
        if (SUMaterialGetColor(material, &colour) != SUSuccess)
            colour = SUColor();
    }
    m_colours.push_back(colour);
}

void InheritanceManager::pushLayer(SUDrawingElementRef element)
{
    SULayerRef layer;
    if (SUDrawingElementGetLayer(element, &layer) != SUSuccess)
        layer.ptr = nullptr;
    m_layers.push_back(layer);
}

void InheritanceManager::pushDrawingElement(SUDrawingElementRef element)
{
    pushMaterial(element);
    pushLayer(element);
}

void InheritanceManager::pushComponentDefinition(SUComponentDefinitionRef definition)
{
    pushDrawingElement(SUComponentDefinitionToDrawingElement(definition));
}

void InheritanceManager::pushComponentInstance(SUComponentInstanceRef instance)
{
    pushDrawingElement(SUComponentInstanceToDrawingElement(instance));
}

void InheritanceManager::pushGroup(SUGroupRef group)
{
    pushDrawingElement(SUGroupToDrawingElement(group));
}

// A face has a material for each side, and the sides inherit separately: with only a front
// material set, the back still comes from the enclosing element.
void InheritanceManager::pushFace(SUFaceRef face)
{
    SUMaterialRef front;
    if (SUFaceGetFrontMaterial(face, &front) != SUSuccess)
        front.ptr = nullptr;
    SUMaterialRef back;
    if (SUFaceGetBackMaterial(face, &back) != SUSuccess)
        back.ptr = nullptr;
    m_frontMaterials.push_back(front);
    m_backMaterials.push_back(back);
    m_colours.push_back(SUColor());
    pushLayer(SUFaceToDrawingElement(face));
}

// The null refs keep the material stacks level with the others; an edge brings only a colour and a
// layer.
void InheritanceManager::pushEdge(SUEdgeRef edge)
{
    m_frontMaterials.push_back(SUMaterialRef());
    m_backMaterials.push_back(SUMaterialRef());
    SUColor colour;
    if (SUEdgeGetColor(edge, &colour) != SUSuccess)
        colour = SUColor();
    m_colours.push_back(colour);
    pushLayer(SUEdgeToDrawingElement(edge));
}

// For elements whose own values are not looked up: layer and materials then come from the
// enclosing elements, while getColor gives the default colour and not an enclosing one.
void InheritanceManager::pushEmpty()
{
    m_frontMaterials.push_back(SUMaterialRef());
    m_backMaterials.push_back(SUMaterialRef());
    m_colours.push_back(SUColor());
    m_layers.push_back(SULayerRef());
}

// Testing the layer stack is enough, because every public push adds exactly one entry to each of
// the four.
void InheritanceManager::pop()
{
    if (m_layers.empty())
        return;
    m_layers.pop_back();
    m_frontMaterials.pop_back();
    m_backMaterials.pop_back();
    m_colours.pop_back();
}

namespace {

// Searches from the innermost element outwards: a stack of A, null, B, null gives B, and A shows
// again only once B is popped.
template <typename Ref> Ref nearest(const std::vector<Ref>& stack)
{
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->ptr)
            return *it;
    }
    return Ref();
}

} // namespace

SULayerRef InheritanceManager::getLayer() const
{
    return nearest(m_layers);
}
SUMaterialRef InheritanceManager::getFrontMaterial() const
{
    return nearest(m_frontMaterials);
}
SUMaterialRef InheritanceManager::getBackMaterial() const
{
    return nearest(m_backMaterials);
}

// Unlike layer and material, the colour is not inherited; the top entry counts even if it is only
// the default.
SUColor InheritanceManager::getColor() const
{
    return m_colours.empty() ? SUColor() : m_colours.back();
}

} // namespace datamodelSKP
