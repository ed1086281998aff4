/*
 * Sorts elements into a tree of nested selection sets by their property values, one level per key
 * and one sub-set per distinct label, with references to the elements at the bottom.
 * createSelectionSetsFromProperties makes the root and hands the elements one by one to
 * groupElementByProperties, which walks down from the root, reusing a set whose name equals the
 * label and creating it otherwise. The label text is therefore the grouping key: values that print
 * alike share a set. Each set made for a label also stores that label as a property, separate from
 * its name.
 */
#include "geometriccontainer.h"
#include "geometricproxy.h"
#include "geometryproject.h"
#include "selectionsetscontainer.h"
#include "selectionsettree.h"

#include <basic/filenumbers.h>
#include <basic/progress.h>
#include <basicGui/promptservice.h>
#include <model/objecthierarchy.h>
#include <model/property.h>

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace domainGeometry3D {

namespace {

const QString& sourceNameProperty()
{
    static const QString name = QStringLiteral("zrSourceName");
    return name;
}

QString trProject(const char* text)
{
    return QCoreApplication::translate("domainGeometry3D::Project", text);
}

// The L in the place marker formats the number by the application's default locale, so interval
// labels follow that locale, unlike the fixed German format valueLabel uses for plain doubles.
QString intervalNumber(double value)
{
    return QStringLiteral("%L1").arg(value, 0, 'f', 3);
}

// The text under which a value is grouped; empty for an invalid value.
QString valueLabel(const QVariant& value, int dataType, double intervalWidth)
{
    if (!value.isValid())
        return QString();
    if (intervalWidth > 0.0 && model::isNumericDataType(dataType)) {
        // Intervals are counted on the absolute value and mirrored for negatives, the bound nearer
        // zero belonging to the interval. With a width of 10, both 20 and 25 give k = 2 and the
        // bounds 20 and 30, while -25 also gives k = 2 but the bounds -30 and -20.
        const double v = basic::plainNumber(value);
        const double k = std::floor(std::abs(v) / intervalWidth);
        const double lower = k * intervalWidth;
        const double upper = (k + 1.0) * intervalWidth;
        if (v >= 0.0)
            return QStringLiteral("[%1 - %2]").arg(intervalNumber(lower), intervalNumber(upper));
        // Negating the bounds reverses their order, so upper goes first to keep the smaller number
        // on the left.
        return QStringLiteral("[%1 - %2]").arg(intervalNumber(-upper), intervalNumber(-lower));
    }
    // Fixed to four decimals in German notation whatever the default locale: 1234.5 becomes
    // "1.234,5000". Labels to exclude have to be spelled the same way to match.
    if (value.type() == QVariant::Double)
        return QLocale(QLocale::German, QLocale::Germany)
            .toString(basic::plainNumber(value), 'f', 4)
            .trimmed();
    return value.toString().trimmed();
}

// The first child of the container whose object carries the name.
model::IContainerObject* childNamed(const model::IContainer* container, const QString& name)
{
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        model::IObject* object = child->getObject();
        if (object && object->getName() == name)
            return child;
    }
    return nullptr;
}

// Tells whether an element may become a member: proxies and non-composite containers may not,
// everything else may. A null element would pass both casts and be accepted, so the caller tests
// for null first.
bool isPlaced(const model::Element* element)
{
    if (dynamic_cast<const GeometricProxy*>(element))
        return false;
    const auto* container = dynamic_cast<const GeometricContainer*>(element);
    return !container || container->isComposite();
}

} // namespace

// Called for every element that gets grouped, so it has to tolerate being repeated.
void SelectionSetTree::registerSourceNameType()
{
    model::PropertyType::registerType(
        sourceNameProperty(), model::DataTypeString, 1, QString(), false, QString());
    m_project.setAccessRights(
        model::PropertyTypeKey(sourceNameProperty(), model::DataTypeString), 2);
}

QString SelectionSetTree::getSourceName(model::Element* set) const
{
    const model::IProperty* value
        = m_project.getProperty(set, sourceNameProperty(), model::DataTypeString, false, nullptr);
    return value ? value->getValue().toString() : QString();
}

// Stored under the set's identifier with the same name and data type that getSourceName asks for;
// a mismatch in either would make the lookup miss it.
void SelectionSetTree::setSourceName(model::Element* set, const QString& name)
{
    m_project.getRepository()->setProperty(set->getID(),
        model::PropertyType::createTypedProperty(
            sourceNameProperty(), model::DataTypeString, 1, QString(), false, name));
}

SelectionSetsContainer* SelectionSetTree::createSelectionSetsFromProperties(
    const QList<model::Element*>& elements, const QList<model::PropertyTypeKey>& keys,
    int questionThreshold, double intervalWidth, const QString& name,
    const QSet<QString>& excludedLabels, basic::IProgress* progress, model::IContainer* parent)
{
    if (progress)
        progress->message(trProject("Creating Selection Set from Properties ..."));
    // Counts keys, not elements: with a threshold of 5, six keys ask and five do not, and zero or
    // less never asks. Declining returns null before any set exists or the hierarchy reset has
    // begun.
    if (questionThreshold > 0 && keys.size() > questionThreshold) {
        const QMessageBox::StandardButton answer
            = basicGui::question(nullptr, trProject("Create Selection Set"),
                trProject("More than %1 properties in list. This can result in a long calculation "
                          "time.\nContinue anyway?")
                    .arg(questionThreshold));
        if (answer != QMessageBox::Yes) {
            if (progress)
                progress->message(trProject("Canceled"));
            return nullptr;
        }
    }
    QString rootName = name;
    // Without a given name the keys supply one: "Material" and "Phase" give "/Material/Phase", and
    // an empty key list gives "/".
    if (rootName.isEmpty()) {
        for (const model::PropertyTypeKey& key : keys)
            rootName += QLatin1Char('/') + key.getName();
        if (rootName.isEmpty())
            rootName = QStringLiteral("/");
    }
    if (progress)
        progress->message(trProject("Creating containers ..."));

    // Every path from here must reach finishReset, which is why cancelling breaks out of the loop
    // instead of returning.
    m_hierarchy->startReset();
    SelectionSetsContainer* root
        = createSelectionSet(parent ? parent : m_root, QString(), QString());
    root->setName(rootName);
    bool stopped = false;
    const int count = elements.size();
    for (int i = 0; i < count; ++i) {
        // Cancelling undoes nothing: the elements grouped so far stay and the partly filled root
        // is still returned.
        if (i % 10 == 0 && progress && progress->isCanceled()) {
            progress->message(trProject("Canceled."));
            stopped = true;
            break;
        }
        if (progress && (i < 25 || i % 50 == 0)) {
            progress->status(trProject("Inserting element %1 / %2 ... ").arg(i).arg(count));
            progress->setProgress(double(i) / count);
        }
        groupElementByProperties(elements.at(i), keys, root, excludedLabels, intervalWidth);
    }
    m_hierarchy->finishReset();

    if (!stopped && progress) {
        progress->message(trProject("Selection Set [%1] created.").arg(rootName));
        progress->setProgress(1.0);
    }
    m_project.notifyPropConsumersAvailablePropertiesChanged(
        model::nextAvailablePropertiesChangeNumber());
    return root;
}

void SelectionSetTree::groupElementByProperties(model::Element* element,
    const QList<model::PropertyTypeKey>& keys, model::IContainer* root,
    const QSet<QString>& excludedLabels, double intervalWidth)
{
    if (!element || !isPlaced(element))
        return;
    registerSourceNameType();
    model::IContainer* current = root;
    for (const model::PropertyTypeKey& key : keys) {
        const QVariant value
            = m_project.getPropertyValue(element, key, true, true, nullptr, false, {});
        QString label = valueLabel(value, key.getDataType(), intervalWidth);
        // Replaced before the exclusion test, so elements without a value can be excluded too, by
        // the translated text.
        if (label.isEmpty())
            label = trProject("(empty)");
        // Drops the element at whichever level the label matches; sets already made for earlier
        // keys remain.
        if (excludedLabels.contains(label))
            return;
        if (auto* set = dynamic_cast<SelectionSetsContainer*>(childNamed(current, label))) {
            current = set;
        } else {
            SelectionSetsContainer* made = createSelectionSet(current, QString(), label);
            setSourceName(made, label);
            current = made;
        }
    }
    // With no keys the loop is skipped and the reference lands directly in the root.
    auto* reference = new model::HierarchyProxy(current, true);
    reference->setObject(element);
}

} // namespace domainGeometry3D
