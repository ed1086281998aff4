#include "numberedhierarchy.h"

#include "fixedcolumns.h"
#include "objectlinks.h"
#include "project.h"
#include "propertytype.h"
#include "tablecolumnsmodel.h"
#include "tablecolumnsvisiblemodel.h"

namespace model {

void NumberedObjectHierarchy::filterColumn(int column, const QString& pattern, bool checkInh)
{
    if (!filterFixedColumn(*this, column, pattern, checkInh))
        IObjectHierarchy::filterColumn(column, pattern, checkInh);
}

void NumberedObjectHierarchy::getColumnValues(int column, QStringList& values, int maxValues,
    bool& more, bool& hiddenExist, bool withInherited, basic::IProgress* progress)
{
    const auto ordinalOf = [this](IObject* object) { return ordinalNumberOf(object); };
    if (!getFixedColumnValues(*this, column, values, maxValues, more, hiddenExist, ordinalOf))
        IObjectHierarchy::getColumnValues(
            column, values, maxValues, more, hiddenExist, withInherited, progress);
}

void NumberedObjectHierarchy::fixOrdinalAndNameColumns(int domainBit)
{
    PropertyType* ordinal = PropertyType::registerType(
        QStringLiteral("OrdinalNumber"), DataTypeString, domainBit, QString(), false, QString());
    ordinal->setDisplayName(QStringLiteral("#"));
    ordinal->clearModified();
    getTableColumnsModel()->getVisibleModel()->setFixedKeys(
        {ordinal->getKey(), PropertyTypeKey(QStringLiteral("_OBJECT_NAME_"), DataTypeString)});
}

QString NumberedObjectHierarchy::linkedName(IObject* object, int role) const
{
    QString text = object->getName();
    const int links = role == Qt::DisplayRole && getProject()
        ? getProject()->getLinkSet()->countLinkedObjects(object)
        : 0;
    if (links > 0)
        text += QStringLiteral(" ( %1 %2)").arg(QChar(0x00BB)).arg(links);
    return text;
}

Qt::ItemFlags NumberedObjectHierarchy::numberedFlags(const QModelIndex& index) const
{
    const Qt::ItemFlags result = IObjectHierarchy::flags(index);
    if (!index.isValid())
        return result;
    if (index.column() == 0)
        return result | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == 1)
        return result | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return result;
}

} // namespace model
