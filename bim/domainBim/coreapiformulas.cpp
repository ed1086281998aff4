/*
 * Finds placeholders in script code, evaluates formulas for an object and writes property values
 * into code. evaluateFormula and prepareJsCode start alike: look the object up in all domains,
 * then require exactly one project for the domain found, which does the remaining work. Failures
 * come back as ERROR# texts in place of a result, so callers must compare the result with them.
 */
#include "bimproject.h"
#include "coreapi.h"

#include <basic/filenumbers.h>
#include <model/domainmask.h>
#include <model/element.h>
#include <model/formula.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>

namespace domainBim {

namespace {

constexpr int AllDomains = 0xffffff;
const QString NoObject = QStringLiteral("ERROR#-1");
const QString NoOtherObject = QStringLiteral("ERROR#-2");
const QString NoSingleProject = QStringLiteral("ERROR#-3");

} // namespace

QStringList CoreAPI::extractPropertyNames(
    const QString& code, const QString& startTag, const QString& endTag)
{
    // An empty tag could not delimit anything, so the answer is an empty list; the defaults "[["
    // and "]]" apply only when the argument is left out.
    if (startTag.isEmpty() || endTag.isEmpty())
        return QStringList();
    return model::extractPlaceholders(code, startTag, endTag);
}

QStringList CoreAPI::extractPropertyNames(const QString& code, const QString& startTag)
{
    return extractPropertyNames(code, startTag, QStringLiteral("]]"));
}

QStringList CoreAPI::extractPropertyNames(const QString& code)
{
    return extractPropertyNames(code, QStringLiteral("[["), QStringLiteral("]]"));
}

QVariant CoreAPI::evaluateFormula(const QString& code, const QString& id, const QString& id_otherdomain)
{
    // A variable, not the constant, is handed to the lookup: the code after it reads domain as the
    // domain of the object found.
    int domain = AllDomains;
    auto* node = dynamic_cast<model::IContainerObject*>(m_project->findObject(id, domain));
    if (!node)
        return NoObject;
    model::IContainerObject* other = nullptr;
    if (!id_otherdomain.isEmpty()) {
        // The second lookup has its own mask, so that the project is still chosen by the first
        // object's domain.
        int otherDomain = AllDomains;
        other = dynamic_cast<model::IContainerObject*>(m_project->findObject(id_otherdomain, otherDomain));
        if (!other)
            return NoOtherObject;
    }
    const QList<model::IProject*> projects = m_project->getProjects(domain);
    if (projects.size() != 1)
        return NoSingleProject;
    return projects.first()->evaluateFormula(code, node, other);
}

QVariant CoreAPI::evaluateFormula(const QString& code, const QString& id)
{
    return evaluateFormula(code, id, QString());
}

QString CoreAPI::prepareJsCode(const QString& code, const QString& id, int dec,
    const QString& frmt, int fieldWidth, QChar fillChar)
{
    int domain = AllDomains;
    auto* node = dynamic_cast<model::IContainerObject*>(m_project->findObject(id, domain));
    if (!node)
        return NoObject;
    const QList<model::IProject*> projects = m_project->getProjects(domain);
    if (projects.size() != 1)
        return NoSingleProject;
    model::IProject* project = projects.first();
    const QString domainName = model::domainsToString(domain);
    QString result = code;
    // The placeholders come from the unchanged code, while the replacements gather in result.
    for (const QString& placeholder : model::extractPlaceholders(code, "[[", "]]")) {
        const QStringList parts = placeholder.split(QStringLiteral("##"));
        // "name##type" fits an object of any domain; a third part must equal the name of the
        // object's domain. Placeholders that fail this stay in the code as they are.
        if (parts.size() < 2 || (parts.size() >= 3 && parts.at(2) != domainName))
            continue;
        const int dataType = model::stringToDataType(parts.at(1));
        const model::IProperty* property
            = project->getProperty(node, parts.at(0), dataType, true, nullptr);
        QString text;
        switch (dataType) {
        case model::DataTypeLong:
        case model::DataTypeInt:
        case model::DataTypeDouble:
        case model::DataTypeFloat: {
            // A missing number becomes 0.0, whatever dec and frmt say, and the other kinds become
            // an empty string literal, so the script still has an operand at that place.
            if (!property) {
                text = QStringLiteral("0.0");
                break;
            }
            const model::PropertyTypeKey key(parts.at(0), dataType);
            // A text starting with "=" is a formula, whose result the project has to work out;
            // other values are read directly. Only this number branch evaluates formulas.
            const double number = property->toString().startsWith(QLatin1Char('='))
                ? basic::plainNumber(project->getPropertyValue(
                    node, key, true, true, nullptr, false, QSet<QString>()))
                : basic::plainNumber(property->getValue());
            // A null fill character would put NUL characters into the code: blanks instead.
            const QChar fill = fillChar.isNull() ? QLatin1Char(' ') : fillChar;
            // A negative dec ignores frmt, width and fill and writes up to six significant digits:
            // 0.5 stays "0.5", 1234567 becomes "1.23457e+06". With dec 2, "%1", width 10 and
            // blanks, 12.5 becomes five blanks and "12.50".
            text = dec < 0 ? QStringLiteral("%1").arg(number, 0, 'g', 6)
                           : frmt.arg(number, fieldWidth, 'f', dec, fill);
            break;
        }
        case model::DataTypeBoolean:
            text = property ? (property->getValue().toBool() ? QStringLiteral("true")
                                                             : QStringLiteral("false"))
                            : QStringLiteral("''");
            break;
        case model::DataTypeString:
        case model::DataTypeDate:
        case model::DataTypeDateTime:
        case model::DataTypeID:
        case model::DataTypeIDREF:
        case model::DataTypeAnyURI:
            // The value needs quoting and escaping, or a quote inside it would end the literal
            // early.
            text = property ? model::toScriptStringLiteral(property->toString()) : QStringLiteral("''");
            break;
        default:
            // Continues the loop, not the switch, so a placeholder of another type stays in the
            // code; a break would replace it with an empty text.
            continue;
        }
        // The tags are put back around the text to find it, and one call replaces all its
        // occurrences.
        result.replace(QStringLiteral("[[") + placeholder + QStringLiteral("]]"), text);
    }
    return result;
}

QString CoreAPI::prepareJsCode(
    const QString& code, const QString& id, int dec, const QString& frmt, int fieldWidth)
{
    // The null character stands for "no fill given"; the full form turns it into blanks.
    return prepareJsCode(code, id, dec, frmt, fieldWidth, QChar(0));
}

QString CoreAPI::prepareJsCode(const QString& code, const QString& id, int dec, const QString& frmt)
{
    return prepareJsCode(code, id, dec, frmt, 10, QChar(0));
}

QString CoreAPI::prepareJsCode(const QString& code, const QString& id, int dec)
{
    return prepareJsCode(code, id, dec, QStringLiteral("%L1"), 10, QChar(0));
}

QString CoreAPI::prepareJsCode(const QString& code, const QString& id)
{
    // With dec -1 the format, width and fill passed here have no effect on numbers.
    return prepareJsCode(code, id, -1, QStringLiteral("%L1"), 10, QChar(0));
}

} // namespace domainBim
