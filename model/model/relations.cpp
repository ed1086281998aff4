#include <model/relations.h>

#include <model/propertytype.h>
#include <model/relationlag.h>

#include <QRegularExpression>

namespace model {

namespace {

constexpr int linkTypeLength = 2;

// What may stand before a link type: nothing, or a number (with a decimal point or comma) and
// an optional lag unit, as a symbol or a word ("2 days"), with the mark of working time. Whether
// the lag then reads is for the lag's own parser to say.
bool isLagText(const QString& text)
{
    static const QRegularExpression lagPattern(
        QStringLiteral("^\\s*([+-]?(\\d+([.,]\\d*)?|[.,]\\d+)\\s*(%|(min|mon|h|d|w)[a-z]*)?(\\s+"
                       "working)?\\s*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return lagPattern.match(text).hasMatch();
}

// The link type whose name stands at the position, or 0.
int linkTypeAt(const QString& text, int position)
{
    const QString name = text.mid(position, linkTypeLength).toUpper();
    for (int type = LagInfo::FinishToFinish; type <= LagInfo::StartToStart; ++type) {
        if (name == linkTypeToString(type))
            return type;
    }
    return 0;
}

bool continuesWord(const QString& text, int position)
{
    if (position >= text.size())
        return false;
    const QChar next = text.at(position);
    return next.isLetter() || next == QLatin1Char('_');
}

} // namespace

ObjectRelation::ObjectRelation(IProject* project)
    : m_project(project)
{
}

ObjectRelation::~ObjectRelation() = default;

QString ObjectRelation::parseRelationText(const QString& text, LagInfo& lag)
{
    for (int position = 0; position + linkTypeLength <= text.size(); ++position) {
        const int type = linkTypeAt(text, position);
        if (type == 0 || continuesWord(text, position + linkTypeLength))
            continue;
        const QString lagText = text.left(position);
        if (!isLagText(lagText))
            continue;
        lag.type = type;
        lag.setFromText(lagText);
        return text.mid(position + linkTypeLength).trimmed();
    }
    lag.type = LagInfo::FinishToStart;
    return text.trimmed();
}

} // namespace model
