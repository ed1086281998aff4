/*
 * Binds the input, select and textarea elements of the current web page to properties of the
 * database model, in both directions. fillForm writes each property's value into its element and
 * remembers the text in m_shownValues; writeBackForm reads the elements again and writes those
 * whose text differs from the remembered one. Both must therefore use the same key for an element,
 * which bindingKey builds. A finished page load, a finished database update and lockTable(false)
 * lead to a fill, dataChanged to a write. Without a database model neither direction does
 * anything.
 */
#include "databasewebinterfacewidget.h"

#include <navigator/navigatorproject.h>

#include <domainDB/databasemodel.h>
#include <domainDB/propertytyperecord.h>

#include <modelGui/webviewwrapperwidget.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/formula.h>
#include <model/propertytype.h>

#include <basicGui/promptservice.h>

#include <basic/filenumbers.h>
#include <basic/textutils.h>

#include <QDate>
#include <QDateTime>
#include <QHash>

namespace velmarCoreGui {

namespace {

using modelGui::WebElement;

// The attributes a page puts on an element to bind it. Elements without pName are skipped by
// filling, locking and writing alike; pReadOnly matters to fillForm only, pDomain to writeBackForm
// only.
const QString PropertyName = QStringLiteral("pName");
const QString PropertyType = QStringLiteral("pType");
const QString ObjectIds = QStringLiteral("pObjIDs");
const QString PropertyDomain = QStringLiteral("pDomain");
const QString ReadOnly = QStringLiteral("pReadOnly");

// The bound element kinds in the order they are collected.
QList<WebElement> formElements(modelGui::WebViewWrapperWidget& page)
{
    // The result is grouped by tag, not in page order, and still contains elements without a
    // binding, so callers have to check pName themselves.
    QList<WebElement> elements;
    for (const char* tag : {"input", "select", "textarea"}) {
        elements.append(page.findAll(QLatin1String(tag)));
    }
    return elements;
}

// HTML ignores case in tag names and in the type value, so "INPUT" with type "CheckBox" counts as
// well.
bool isCheckbox(const WebElement& element)
{
    return element.tagName().compare(QLatin1String("input"), Qt::CaseInsensitive) == 0
        && element.attribute(QStringLiteral("type"))
               .compare(QLatin1String("checkbox"), Qt::CaseInsensitive)
        == 0;
}

void setValue(WebElement& element, const QString& text)
{
    // The text becomes part of a script, so it must go in as a literal made by
    // toScriptStringLiteral; inserted raw, a quote or line break in a property value would break
    // the statement.
    element.evaluateJavaScript(
        QStringLiteral("this.value = %1;").arg(model::toScriptStringLiteral(text)));
}

// A checkbox answers with its checked state, not its value, because fillForm uses the value of a
// checkbox to hold the state as text.
QString elementValue(WebElement& element)
{
    if (isCheckbox(element))
        return element.evaluateJavaScript(QStringLiteral("this.checked")).toBool()
            ? QStringLiteral("true")
            : QStringLiteral("false");
    return element.evaluateJavaScript(QStringLiteral("this.value")).toString();
}

// The inputs that show a checkbox's value while it is not definite.
QList<WebElement> companions(modelGui::WebViewWrapperWidget& page, const WebElement& checkbox)
{
    QString id = checkbox.attribute(QStringLiteral("id"));
    // Without an id no input can name this checkbox as its parent, and the selector would match
    // inputs whose parent attribute is empty.
    if (id.isEmpty())
        return {};
    // The id stands inside a quoted selector string. Backslashes are doubled first; the other
    // order would double the backslash just added before a quote. The id a'b becomes a\'b.
    id.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\''), QLatin1String("\\'"));
    return page.findAll(QStringLiteral("input[parent='%1']").arg(id));
}

// The raw pObjIDs text is part of the key, so one property shown for two different object lists
// keeps two remembered texts. Elements that agree in name, datatype and list share one entry.
QString bindingKey(const WebElement& element, int datatype)
{
    return model::PropertyTypeKey::makeKeyString(element.attribute(PropertyName), datatype)
        + element.attribute(ObjectIds);
}

// The text as a value of the datatype, for writing.
QVariant valueForWriting(const QString& text, int datatype)
{
    switch (datatype) {
    case model::DataTypeLong:
    case model::DataTypeInt:
        return basic::plainInteger(text);
    case model::DataTypeDouble:
    case model::DataTypeFloat:
        return basic::plainNumber(text);
    case model::DataTypeBoolean:
        return basic::toBool(text);
    // "h" stands for the current date, or the current date and time in the case below. Other text
    // has to be in ISO form, such as 2024-03-05, which is also what shownText produces; text that
    // cannot be parsed gives an invalid date.
    case model::DataTypeDate:
        return text == QLatin1String("h") ? QDate::currentDate()
                                          : QDate::fromString(text.trimmed(), Qt::ISODate);
    case model::DataTypeDateTime:
        return text == QLatin1String("h") ? QDateTime::currentDateTime()
                                          : QDateTime::fromString(text.trimmed(), Qt::ISODate);
    default:
        return text;
    }
}

QString shownText(const QVariant& value, int datatype)
{
    // "..." must pass through as text: QVariant would convert it to true, and the checkbox would
    // look definite.
    if (datatype == model::DataTypeBoolean && value.toString() != QLatin1String("..."))
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.type() == QVariant::Date)
        return value.toDate().toString(Qt::ISODate);
    if (value.type() == QVariant::DateTime)
        return value.toDateTime().toString(Qt::ISODate);
    return value.toString();
}

} // namespace

QList<model::Element*> DataBaseWebInterfaceWidget::listedObjects(
    const QString& ids, int& domainMask) const
{
    QList<model::Element*> objects;
    for (const QString& id : ids.split(QLatin1Char(';'))) {
        // The lookup works on a copy of the mask, so an id that yields no Element leaves
        // domainMask as it was. Such ids are dropped silently; the others keep their order, and an
        // id listed twice gives its object twice.
        int mask = domainMask;
        if (auto* element = dynamic_cast<model::Element*>(m_project->findObject(id, mask))) {
            objects.append(element);
            domainMask = mask;
        }
    }
    return objects;
}

void DataBaseWebInterfaceWidget::fillForm()
{
    if (!m_databaseModel)
        return;
    // An element that gets no value in this fill has no entry afterwards, so writeBackForm
    // compares it with an empty text.
    m_shownValues.clear();
    const QList<WebElement> elements = formElements(*m_webView);
    for (WebElement element : elements) {
        if (element.attribute(PropertyName).isEmpty())
            continue;
        // All bound elements are emptied before any is filled, so one that is skipped below, for
        // example for an unknown datatype, does not keep the value of an earlier selection.
        setValue(element, QString());
        if (isCheckbox(element)) {
            for (WebElement companion : companions(*m_webView, element))
                setValue(companion, QString());
        }
    }
    QHash<QString, model::PropertyTypeKey> types;
    m_databaseModel->getPropertyTypes(0xffffff, types);

    for (WebElement element : elements) {
        const QString name = element.attribute(PropertyName);
        if (name.isEmpty())
            continue;
        const bool readOnly = basic::toBool(element.attribute(ReadOnly));
        const QString typeText = element.attribute(PropertyType);
        const int datatype = model::stringToDataType(typeText);
        if (datatype == model::DataTypeUnknown) {
            basicGui::warning(this, QStringLiteral("Unknown Datatype in WebForm"),
                QStringLiteral("Unknown datatype [%1] at tag [%2/%3]")
                    .arg(typeText, element.tagName(), name));
            continue;
        }
        const QString ids = element.attribute(ObjectIds);
        QList<model::IContainerObject*> objects;
        // Without pObjIDs the element follows the selection, geometry objects only. With it the
        // listed objects are used whatever is selected, and activities are found too.
        if (ids.isEmpty()) {
            QList<model::Element*> selected;
            m_project->getSelectedObjects(selected, model::DomainGeometry);
            for (model::Element* object : qAsConst(selected))
                objects.append(object);
        } else {
            int mask = model::DomainGeometry | model::DomainActivities;
            for (model::Element* object : listedObjects(ids, mask))
                objects.append(object);
        }
        const domainDB::DataBasePropertyRecord row = objects.isEmpty()
            ? domainDB::DataBasePropertyRecord()
            : m_databaseModel->getPropertyValues(objects, name, datatype);
        const bool hasValue = row.typeId >= 0 && !row.valueRows.isEmpty();
        if (!hasValue) {
            if (isCheckbox(element))
                element.evaluateJavaScript(QStringLiteral("this.checked = false;"));
            else
                setValue(element, QString());
        } else {
            QString text = shownText(row.value, datatype);
            // Brackets mark a value the objects do not have in common: 2.5 is shown as "[2.5]".
            // The bracketed text is also what is remembered, so leaving it untouched in a text
            // field writes nothing back.
            if (!row.isCommon)
                text = QLatin1Char('[') + text + QLatin1Char(']');
            m_shownValues.insert(bindingKey(element, datatype), text);
            if (isCheckbox(element)) {
                // A checkbox may be bound to a numeric property too: "1" checks it, "0" and an
                // empty text uncheck it.
                const QString state = text.isEmpty() ? QStringLiteral("false") : text;
                bool number = false;
                const double numeric = basic::plainNumber(state, &number);
                if (state == QLatin1String("true") || (number && numeric != 0))
                    element.evaluateJavaScript(QStringLiteral("this.checked = true;"));
                else if (state == QLatin1String("false") || number)
                    element.evaluateJavaScript(QStringLiteral("this.checked = false;"));
                // A checkbox cannot display "..." or a bracketed value, so its companion inputs
                // do. For "[true]" the companions show "[true]" and the checkbox's value becomes
                // "false"; for "true" the companions are emptied and the value is "true".
                const bool indefinite
                    = state.contains(QLatin1String("...")) || state.contains(QLatin1Char('['));
                for (WebElement companion : companions(*m_webView, element))
                    setValue(companion, indefinite ? state : QString());
                setValue(element, indefinite ? QStringLiteral("false") : state);
            } else {
                setValue(element, text);
            }
        }
        // Undoes the disabling by lockTable, also for elements that have no value.
        element.evaluateJavaScript(QStringLiteral("this.disabled = false;"));
        // Only a property with a known type has its readOnly state set here: a locked type or
        // pReadOnly on the element makes it read-only, and either one is enough.
        if (types.contains(model::PropertyTypeKey::makeKeyString(name, datatype))) {
            const domainDB::DataBasePropertyTypeRecord type
                = m_databaseModel->getPropertyType(name, datatype);
            const bool editable = !type.isLocked() && !readOnly;
            element.evaluateJavaScript(editable ? QStringLiteral("this.readOnly = false;")
                                                : QStringLiteral("this.readOnly = true;"));
        }
    }
}

// Unlocking is a complete refill, since the placeholders have replaced the values in the page.
// m_shownValues is not changed by locking.
void DataBaseWebInterfaceWidget::lockTable(bool locked)
{
    if (!locked) {
        fillForm();
        return;
    }
    for (WebElement element : formElements(*m_webView)) {
        if (element.attribute(PropertyName).isEmpty() || element.attribute(PropertyType).isEmpty())
            continue;
        element.evaluateJavaScript(QStringLiteral("this.disabled = true;"));
        element.evaluateJavaScript(isCheckbox(element) ? QStringLiteral("this.value = false;")
                                                       : QStringLiteral("this.value = '###';"));
    }
}

// The refill also enables the elements that onPageLoadFinished locked while waiting for the
// update.
void DataBaseWebInterfaceWidget::onDbUpdateFinished()
{
    fillForm();
}

void DataBaseWebInterfaceWidget::dataChanged()
{
    writeBackForm();
}

void DataBaseWebInterfaceWidget::writeBackForm()
{
    // The flag stops a nested call, such as a dataChanged raised while values are being written.
    // Each return after it is set has to clear it, or later changes would be ignored.
    if (m_writingBack || !m_databaseModel)
        return;
    m_project->progressMessage(QString());
    m_writingBack = true;
    QList<WebElement> elements = formElements(*m_webView);
    QList<model::Element*> selected;
    m_project->getSelectedObjects(selected, m_databaseModel->getSupportedDomainMask());
    // A page whose elements all carry pObjIDs can be written without a selection.
    const bool needsSelection = std::any_of(elements.begin(), elements.end(),
        [](const WebElement& element) { return element.attribute(ObjectIds).isEmpty(); });
    if (selected.isEmpty() && needsSelection) {
        m_project->progressMessage(tr("No elements selected."));
        m_writingBack = false;
        return;
    }
    // Every value is read before the first write: a write may refill the form.
    QList<QString> values;
    // Unbound elements are read as well, so that values and elements share the same index in the
    // loop below.
    for (WebElement& element : elements)
        values.append(elementValue(element));
    QStringList written;
    QStringList notWritten;
    for (int i = 0; i < elements.size(); ++i) {
        WebElement& element = elements[i];
        const QString name = element.attribute(PropertyName);
        const QString typeText = element.attribute(PropertyType);
        if (name.isEmpty() || typeText.isEmpty())
            continue;
        const QString domain = element.attribute(PropertyDomain);
        // With pObjIDs this is only the mask the lookup starts with; listedObjects replaces it
        // with the domain of the last object found, and both write calls then use that one.
        int mask = domain.isEmpty() ? model::DomainGeometry : model::domainsFromString(domain);
        const int datatype = model::stringToDataType(typeText);
        const QString old = m_shownValues.value(bindingKey(element, datatype));
        const QString& current = values.at(i);
        // Only edited elements are written. If "2.5" was shown and the field now holds "3", the
        // texts differ and 3 is written; a field still holding "2.5" is passed over.
        if (old == current)
            continue;
        const QString ids = element.attribute(ObjectIds);
        QList<model::Element*> objects;
        // Writing takes two steps: the first call prepares the property with an empty value, and
        // the real value follows only if that call returned no negative code. A negative code from
        // either step counts as not written.
        basic::ErrorCode prepared;
        if (ids.isEmpty()) {
            prepared = m_databaseModel->createPropertyForSelection(
                name, datatype, QString(), mask, true);
        } else {
            objects = listedObjects(ids, mask);
            prepared = m_databaseModel->setPropertyValues(
                objects, name, datatype, mask, QVariant(), true, true, QString());
        }
        const QVariant value = valueForWriting(current, datatype);
        int result = prepared.code;
        if (result >= 0) {
            result = ids.isEmpty()
                ? m_databaseModel->setPropertyValue(name, datatype, uint(mask), value)
                : m_databaseModel
                      ->setPropertyValues(
                          objects, name, datatype, mask, value, false, true, QString())
                      .code;
        }
        if (result < 0) {
            notWritten.append(QLatin1Char('\'') + name + QLatin1Char('\''));
            // The element goes back to the text of the last fill, so the page does not go on
            // showing a value the database did not take.
            if (isCheckbox(element))
                element.evaluateJavaScript(basic::toBool(old)
                        ? QStringLiteral("this.checked = true;")
                        : QStringLiteral("this.checked = false;"));
            else
                setValue(element, old);
        } else {
            written.append(name);
        }
    }
    // One reload serves all writes, and it runs while m_writingBack is still set, so a dataChanged
    // it causes returns at once.
    if (!written.isEmpty())
        m_databaseModel->reload();
    m_writingBack = false;
    if (notWritten.isEmpty())
        m_project->progressMessage(tr("Data written to Database."));
    else
        m_project->progressMessage(tr("Data changed for %1 property types. Data is not written to "
                                      "database for these property types: %2")
                                       .arg(written.size())
                                       .arg(notWritten.join(QStringLiteral(", "))));
}

void DataBaseWebInterfaceWidget::onPageLoadFinished(bool)
{
    // Without immediate update the values are not current yet, so the elements stay locked until
    // onDbUpdateFinished or lockTable(false) fills them.
    if (m_databaseModel && m_databaseModel->isOpen()) {
        if (m_databaseModel->isImmediateUpdate())
            fillForm();
        else
            lockTable(true);
    }
    // Runs with or without an open database, because the print templates come from the page
    // itself.
    updatePrintMenu();
}

} // namespace velmarCoreGui
