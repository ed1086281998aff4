/*
 * Compares two sets of clash run options field by field and renders one set as an HTML table for
 * the calculation log. toHtml() strings together rows from row(), which translates the label,
 * while small formatters turn numbers and switches into text. Detail rows, whose labels start with
 * a dash, appear only when the test they belong to is on.
 */
#include "clashdetectionrunoptions.h"

#include <basic/textutils.h>

#include <QCoreApplication>

#include <tuple>

namespace domainClashDetection {

namespace {

QString tr(const char* text)
{
    // Callers mark their labels with QT_TR_NOOP, which leaves the text as it is; the lookup
    // happens here, at run time. A label without a translation in this context comes back
    // unchanged.
    return QCoreApplication::translate("ClashDetectionRun", text);
}

QString row(const char* label, const QString& value)
{
    // The value enters the markup unescaped, so it has to be text without HTML special characters,
    // as numbers and yes/no words are.
    return QStringLiteral("<tr><td>") + tr(label) + QStringLiteral("</td><td>") + value
        + QStringLiteral("</td></tr>");
}

QString yesNo(bool value)
{
    return basic::boolToYesNo(value);
}

QString number(double value)
{
    // Six significant digits without trailing zeros: 5.0 becomes "5", 0.005 stays "0.005" and
    // 0.00001 turns into "1e-05".
    return QString::number(value, 'g', 6);
}

QString flag(bool value)
{
    return QString::number(value ? 1 : 0);
}

} // namespace

bool ClashDetectionRunOptions::operator==(const ClashDetectionRunOptions& other) const
{
    // Both lists must name the same fields in the same order. A new option left out of both would
    // make records that differ only in it compare equal. Doubles are compared exactly, without a
    // tolerance.
    return std::tie(checkClashes, cutLines, checkInclusionLeft, checkInclusionRight,
               checkEqualObjects, epsClash, epsInclusion, epsEqualObjects, clspCheckLeft,
               clspCheckRight, clspAutosize, clspExtrusion, clspCreateObjects, clspCreationMode,
               contact, contact_ckTop, contact_ckBottom, contact_ckLateral, contact_distTol,
               contact_angleDev, contact_asObj, checkDistances, horizontalOnly, checkMinDist,
               minDist, checkMaxDist, maxDist, cReportLeft, cReportRight, cReportInverseOnly)
        == std::tie(other.checkClashes, other.cutLines, other.checkInclusionLeft,
            other.checkInclusionRight, other.checkEqualObjects, other.epsClash, other.epsInclusion,
            other.epsEqualObjects, other.clspCheckLeft, other.clspCheckRight, other.clspAutosize,
            other.clspExtrusion, other.clspCreateObjects, other.clspCreationMode, other.contact,
            other.contact_ckTop, other.contact_ckBottom, other.contact_ckLateral,
            other.contact_distTol, other.contact_angleDev, other.contact_asObj,
            other.checkDistances, other.horizontalOnly, other.checkMinDist, other.minDist,
            other.checkMaxDist, other.maxDist, other.cReportLeft, other.cReportRight,
            other.cReportInverseOnly);
}

bool ClashDetectionRunOptions::hasActiveCheck() const
{
    // checkDistances counts even with both of its limits switched off, while cutLines,
    // horizontalOnly and the clearance switches do not count by themselves.
    return checkClashes || checkInclusionLeft || checkInclusionRight || contact || checkEqualObjects
        || checkDistances;
}

QString ClashDetectionRunOptions::toHtml() const
{
    // The text is not a full copy of the record: cutLines and horizontalOnly have no row, so equal
    // HTML does not prove equal options.
    QString html = QStringLiteral("<b>") + tr("Configuration:") + QStringLiteral("</b><table>");
    html += row(QT_TR_NOOP("Check Clashes:"), yesNo(checkClashes));
    if (checkClashes) {
        html += row(QT_TR_NOOP("- Eps Clashes:"), number(epsClash));
        html += row(QT_TR_NOOP("- Consider Clearance Spaces LEFT:"), yesNo(clspCheckLeft));
        html += row(QT_TR_NOOP("- Consider Clearance Spaces RIGHT:"), yesNo(clspCheckRight));
        if (clspCheckLeft || clspCheckRight) {
            html += row(QT_TR_NOOP("- Creation Mode:"),
                clspCreationMode == 0 ? QStringLiteral("OOBBxy") : QStringLiteral("OOBB"));
            // With autosize on, the stored clspExtrusion is not shown, whatever its value.
            html += row(
                QT_TR_NOOP("- Extrusion:"), clspAutosize ? tr("automatic") : number(clspExtrusion));
            html += row(QT_TR_NOOP("- Create 3D Objects:"), yesNo(clspCreateObjects));
        }
    }
    html += row(QT_TR_NOOP("Check Inclusions LEFT:"), yesNo(checkInclusionLeft));
    html += row(QT_TR_NOOP("Check Inclusions RIGHT:"), yesNo(checkInclusionRight));
    if (checkInclusionLeft || checkInclusionRight)
        html += row(QT_TR_NOOP("- Eps Inclusions:"), number(epsInclusion));
    html += row(QT_TR_NOOP("Calculate Contacts:"), yesNo(contact));
    if (contact) {
        html += row(QT_TR_NOOP("- Distance Tolerance:"), number(contact_distTol));
        html += row(QT_TR_NOOP("- Maximum deviation:"), number(contact_angleDev));
        html += row(QT_TR_NOOP("- Check Top:"), flag(contact_ckTop));
        html += row(QT_TR_NOOP("- Check Bottom:"), flag(contact_ckBottom));
        html += row(QT_TR_NOOP("- Check Lateral:"), flag(contact_ckLateral));
        html += row(QT_TR_NOOP("- Create 3D Objects:"), yesNo(contact_asObj));
    }
    html += row(QT_TR_NOOP("Check Equal Objects:"), yesNo(checkEqualObjects));
    if (checkEqualObjects)
        html += row(QT_TR_NOOP("- Eps Equal Objects:"), number(epsEqualObjects));
    html += row(QT_TR_NOOP("Check Distances:"), yesNo(checkDistances));
    // A limit needs both the distance test and its own switch. With the default limits and only
    // checkDistances turned on, the log shows a minimum of 1 and no maximum.
    if (checkDistances && checkMinDist)
        html += row(QT_TR_NOOP("- Minimum Distance:"), number(minDist));
    if (checkDistances && checkMaxDist)
        html += row(QT_TR_NOOP("- Maximum Distance:"), number(maxDist));
    html += row(QT_TR_NOOP("Report items without results in LEFT set:"), yesNo(cReportLeft));
    html += row(QT_TR_NOOP("Report items without results in RIGHT set:"), yesNo(cReportRight));
    html += row(QT_TR_NOOP("Create ONLY items without results:"), yesNo(cReportInverseOnly));
    return html + QStringLiteral("</table>");
}

} // namespace domainClashDetection
