/*
 * Reads a bill stored as fixed-width text records, line by line, and builds the item tree from
 * them. The first two characters of a record choose the branch, and the other fields are cut out
 * by column position. Two pointers carry the state between records: the open section, under which
 * new items are hung, and m_currentItem, which takes the prices and texts that follow. The "00"
 * record supplies the mask that splits ordinal numbers into levels, so it has to come before the
 * sections and items.
 */
#include "datagaeb.h"

#include <basic/textutils.h>
#include <domainBim/factoryworkscope.h>
#include <domainWorkScope/boqinfo.h>
#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDebug>
#include <QTextStream>

#include <algorithm>

namespace datamodelGAEB {

namespace {

// Length of a record without its line end. It serves as the check on each line and as the estimate
// of how many lines the file has.
constexpr int recordLength = 80;

QString tr(const char* text)
{
    return QCoreApplication::translate("DataGAEB", text);
}

// Columns from..to, counted from 1; positions beyond a short line read as blanks.
QString columns(const QString& line, int from, int to)
{
    // mid counts from 0, hence from - 1: columns 3 to 11 become mid(2, 9). The padding gives a
    // field its full width even past the end of the line.
    return line.mid(from - 1, to - from + 1).leftJustified(to - from + 1, QLatin1Char(' '));
}

QChar column(const QString& line, int position)
{
    return position - 1 < line.size() ? line.at(position - 1) : QLatin1Char(' ');
}

// The fields carry no decimal sign, so the divisor places it: "00000012500" with 1000.0 gives
// 12.5. A field that does not parse gives 0.0, the same as a real zero.
double number(const QString& text, double divisor)
{
    bool ok = false;
    const int value = basic::plainInteger(text.trimmed(), &ok);
    return ok ? value / divisor : 0.0;
}

// Takes one level of an ordinal number without its fill zeros: "0010" becomes "10".
QString partNumber(QString text)
{
    text = text.trimmed();
    basic::removeLeading(text, QLatin1Char('0'));
    return text;
}

// The lowest level of a dotted number: "01.02.0010" gives "0010", and a number without a dot is
// returned whole.
QString lastPiece(const QString& dotted)
{
    const int dot = dotted.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? dotted : dotted.mid(dot + 1);
}

} // namespace

// m_currentItem has to be set before the call, because it becomes the first section and receives
// records that come before any item. An early return leaves the items created so far in the model.
int DataGAEB::importGaeb90(QTextStream& stream)
{
    using domainWorkScope::WorkScopeItem;
    if (!m_model)
        return NoModel;
    domainWorkScope::BoQInfo info;
    // Counted from 0 within the mask of the "00" record; -1 means that the mask has no index
    // place.
    int indexPosition = -1;
    WorkScopeItem* section = m_currentItem;
    // The section whose title the last "12" record began: further "12" records continue it.
    const WorkScopeItem* titledSection = nullptr;
    const qint64 size = stream.device() ? stream.device()->size() : 0;
    // Gives about twenty progress updates: 160000 bytes are taken as 2000 lines, so step is 100.
    // The minimum of 1 keeps i % step from dividing by zero in small files.
    const int step = std::max(1, int(size / recordLength) / 20);
    int i = 0;
    bool ended = false;
    // The sections "10" and "11" opened and not yet closed by "31" or "33".
    int openSections = 0;
    bool anySection = false;
    while (!ended && !stream.atEnd()) {
        if (progressCanceled())
            return Canceled;
        QString line = stream.readLine().trimmed();
        ++i;
        progressStatus(tr("Reading Line %1 ...").arg(i));
        // QTextStream::pos() can be slow, so after the first nine lines it is called just once per
        // step. The test on size avoids a division by zero for a stream without a device.
        if ((i < 10 || i % step == 0) && size > 0)
            progressValue(double(stream.pos()) / double(size));
        if (line.size() != recordLength) {
            // A cut record, or one of a file in another code page whose characters take more
            // than one byte, would put its fields into the wrong columns.
            progressError(tr("Syntax error in line %1 (not 80 characters).").arg(i));
            return SyntaxError;
        }
        // The last six columns hold the running line number. A mismatch is reported, but the
        // import goes on, unlike with a wrong length.
        if (basic::plainInteger(line.right(6).trimmed()) != i)
            progressError(tr("Syntax error in line %1 (line number mismatch).").arg(i));
        const QString type = line.left(2).toUpper();
        const QString number = columns(line, 3, 11);
        QString oz = number;
        basic::chopTrailingSpaces(oz);
        const QString dotted = info.insertLevelDots(oz);
        // Reading stops here, so lines after the end record are neither checked nor counted.
        if (type == QLatin1String("99")) {
            ended = true;
        } else if (type == QLatin1String("00")) {
            // The mask is as wide as the number field in columns 3 to 11, so its places match that
            // field one to one. Blanks and zeros at its end are unused places and would otherwise
            // pass for levels.
            QString mask = columns(line, 63, 71);
            while (!mask.isEmpty()
                && (mask.endsWith(QLatin1Char(' ')) || mask.endsWith(QLatin1Char('0'))))
                mask.chop(1);
            indexPosition = mask.toUpper().lastIndexOf(QLatin1Char('I'));
            info.parseOrdinalNumber(mask);
            m_model->setBoQInfo(info);
        } else if (type == QLatin1String("10") || type == QLatin1String("11")) {
            ++openSections;
            anySection = true;
            // The new section hangs under the open one and becomes the open one itself, so nesting
            // follows the order of the records until "31" or "33" steps back up.
            section
                = createElement(section, generatedId(), tr("Category"), WorkScopeItem::Category);
            section->setWbs(dotted);
            section->setPartNo(partNumber(lastPiece(dotted)));
        } else if (type == QLatin1String("01")) {
            // The name of the bill, columns 3 to 42; the date follows it.
            const QString name = columns(line, 3, 42).trimmed();
            if (!name.isEmpty()) {
                // The label goes into the local structure as well as the model's, because a "00"
                // record hands the local one to the model.
                info.setLabel(name);
                m_model->boqInfo().setLabel(name);
                m_model->getRootItem()->setName(name);
            }
        } else if (type == QLatin1String("12")) {
            // A title too long for one record goes on in the next "12" records.
            const QString title = columns(line, 3, 74).trimmed();
            if (section == titledSection)
                section->setName(QStringLiteral("%1 %2").arg(section->getName(), title).trimmed());
            else
                section->setName(title);
            titledSection = section;
        } else if (type == QLatin1String("20")) {
            m_currentItem
                = createElement(section, generatedId(), tr("Remark"), WorkScopeItem::Remark);
        } else if (type == QLatin1String("21")) {
            m_currentItem = createElement(section, generatedId(), QString(), WorkScopeItem::Item);
            m_currentItem->setWbs(dotted);
            // Mask place 0 lies in column 3. With the mask "1122PPPPI" the index place is 8, which
            // is column 11. A blank or "0" there is not greater than "0" and counts as no index.
            const QChar indexChar = column(line, indexPosition + 3);
            const QStringList pieces = dotted.split(QLatin1Char('.'));
            if (info.hasIndexLevel() && indexPosition >= 0 && indexChar > QLatin1Char('0')
                && pieces.size() >= 2) {
                // With the pieces 01, 02, 0010 and A, the part number is "10" and the index "A".
                m_currentItem->setPartNo(partNumber(pieces.at(pieces.size() - 2)));
                m_currentItem->setIndex(pieces.last().trimmed());
            } else {
                m_currentItem->setPartNo(partNumber(lastPiece(dotted)));
            }
            // The namespace is spelled out because the local string number hides the function. The
            // quantity has three implied decimals.
            setQuantity(
                m_currentItem->getID(), datamodelGAEB::number(columns(line, 24, 34), 1000.0));
            m_currentItem->setUnit(columns(line, 35, 38).trimmed());
        } else if (type == QLatin1String("22") || type == QLatin1String("23")) {
            const bool negative = column(line, 12) == QLatin1Char('-');
            const QChar extra = column(line, 23);
            // A digit in column 23 is a third decimal: "0000001234" followed by "5" gives 12.345,
            // and without that digit the price is 12.34.
            double price = extra.isDigit()
                ? datamodelGAEB::number(columns(line, 13, 22).trimmed() + extra, 1000.0)
                : datamodelGAEB::number(columns(line, 13, 22), 100.0);
            double total = datamodelGAEB::number(columns(line, 15, 26), 100.0);
            if (negative) {
                price = -price;
                total = -total;
            }
            m_currentItem->setUp(price);
            setProperty(QStringLiteral("Total"), model::DataTypeDouble, total,
                QStringLiteral("Gesamtbetrag"));
        } else if (type == QLatin1String("25")) {
            QString text = columns(line, 3, 72);
            basic::chopTrailingSpaces(text);
            if (!text.isEmpty())
                m_currentItem->setName(m_currentItem->getName() + QLatin1Char(' ') + text);
        } else if (type == QLatin1String("26")) {
            // Leading blanks are kept, as they may indent the long text. A blank line is passed on
            // too, whereas "25" skips it.
            QString text = columns(line, 6, 60);
            basic::chopTrailingSpaces(text);
            m_currentItem->appendLongTextLine(text);
        } else if (type == QLatin1String("31") || type == QLatin1String("33")) {
            // A surplus closing record neither makes the count negative nor leads above the root.
            openSections = std::max(0, openSections - 1);
            if (section != m_model->getRootItem() && section->getParentItem())
                section = section->getParentItem();
        } else if (type == QLatin1String("41")) {
            m_currentItem = createElement(section, generatedId(), tr("Performance Description"),
                WorkScopeItem::PerformanceDescription);
        } else if (type == QLatin1String("42")) {
            // A "42" that follows another "42" must become its sibling, so the parent of the
            // current sub-description is used. After another kind of item the record is ignored.
            WorkScopeItem* parent = nullptr;
            if (m_currentItem->getKind() == WorkScopeItem::PerformanceDescription)
                parent = m_currentItem;
            else if (m_currentItem->getKind() == WorkScopeItem::SubDescription)
                parent = m_currentItem->getParentItem();
            if (parent) {
                // createSubElement takes no parent, so the current item has to be the parent
                // before the call.
                m_currentItem = parent;
                m_currentItem
                    = createSubElement(tr("SubDescription"), WorkScopeItem::SubDescription);
            }
        } else if (type == QLatin1String("T0")) {
            m_currentItem
                = createElement(section, generatedId(), tr("Add Text"), WorkScopeItem::AddText);
        } else if (type == QLatin1String("T1")) {
            m_currentItem->appendLongTextLine(columns(line, 3, 74).trimmed());
        } else if (!QStringList(
                       {QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                           QStringLiteral("06"), QStringLiteral("08"), QStringLiteral("24"),
                           QStringLiteral("27"), QStringLiteral("28"), QStringLiteral("30"),
                           QStringLiteral("32"), QStringLiteral("T9")})
                        .contains(type)) {
            // An unknown record is logged and skipped; the types listed above are skipped
            // silently.
            qDebug("<%s> Unhandled line type '%s'.", Q_FUNC_INFO, qPrintable(type));
        }
    }
    // A file without "99" still passes when it had a section and closed them all. An empty file
    // has neither and is refused.
    if (!ended && (openSections > 0 || !anySection)) {
        // A file ends with its end record "99", or at least with the end of its last section:
        // without either it was cut off.
        progressError(tr("The file ends after line %1 inside a section and without its end "
                         "record \"99\".")
                          .arg(i));
        return SyntaxError;
    }
    return Read;
}

} // namespace datamodelGAEB
