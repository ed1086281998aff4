/*
 * Scans the program's own sources as text for functions that call themselves or each other, and
 * fails when such a recursion neither mentions a known depth limit nor stands in a table with a
 * reason. Literals and comments are blanked first, then definitions are cut out by their layout,
 * and patterns look for calls in each body. Direct recursions and rings of calls end up in one map
 * from name to bounded or open. The tests run the scan on small samples, then over the library
 * folders by source and by folder, and check the functions the table names as bounds.
 */
#include <testSupport/testregistry.h>

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// Every library: the readers of files, scripts, the remote channel, web forms and the project
// server database, the models they fill and the primitives they read into.
const QStringList& readerFolders()
{
    // Relative to VELMAR_SOURCE_DIR and searched with their subfolders. A library left out here is
    // not scanned, so its recursions go unreported and a row listed for it fails as having no
    // recursive function of that name.
    static const QStringList folders {"formats", "bim", "core", "domains", "model", "scene",
        "database", "server", "foundation", "geometry", "render", "view3d", "app"};
    return folders;
}

// The text with its comments, string literals and character literals blanked out, its line
// breaks kept.
QString withoutLiterals(const QString& text)
{
    // Works on a copy of the same length, so an index into text is the same place in out. The loop
    // reads from text and writes to out, so what has been blanked cannot change how later
    // characters are read.
    QString out = text;
    const int size = text.size();
    // The span is half-open: from is blanked, to is not. Line breaks stay because definitions()
    // splits the result into lines and reads columns; a block comment over three lines still
    // leaves three lines.
    const auto blank = [&out](int from, int to) {
        for (int k = from; k < to; ++k) {
            if (out[k] != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
        }
    };
    // Each branch jumps past what it recognised, so a quote inside a comment or two slashes inside
    // a string are not looked at again. A raw string has to be caught at its R, before the quote
    // behind it is read as the start of a plain string.
    int i = 0;
    while (i < size) {
        const QChar c = text[i];
        // A null QChar stands in behind the last character, so a lone slash at the end matches
        // neither comment form and no index runs past the text.
        const QChar next = i + 1 < size ? text[i + 1] : QChar();
        // Tells the R of a raw string from the last letter of a longer name directly before a
        // quote; there the quote opens a plain string.
        const bool afterWord = i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == '_');
        if (c == '/' && next == '/') {
            // The line break is left for the next turn, so the line count holds; without one the
            // comment runs to the end of the text. The slashes are blanked too, so a line that
            // holds just a comment becomes empty, and an empty line is where definitions() stops
            // climbing to a signature's start.
            int end = text.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? size : end;
            blank(i, end);
            i = end;
        } else if (c == '/' && next == '*') {
            // The search starts behind the opening pair, so the opening star cannot also serve as
            // the closing one. A comment that is not closed blanks the rest of the text.
            int end = text.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? size : end + 2;
            blank(i, end);
            i = end;
        } else if (c == 'R' && next == '"' && !afterWord) {
            // Between the quote and the parenthesis stands the delimiter, which may be empty. For
            // R"x(a)b)x" the closing text is )x", so the parenthesis after a does not end the
            // literal, the one after b does.
            const int open = text.indexOf(QLatin1Char('('), i + 2);
            const QString close
                = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            // Without an opening parenthesis or a matching close the rest of the text counts as
            // the literal.
            int end = open < 0 ? -1 : text.indexOf(close, open);
            end = end < 0 ? size : end + close.size();
            // In a closed literal the R and both quotes stay in place, as the quotes of a plain
            // literal do, and just the text between them is blanked.
            blank(i + 2, end - 1);
            i = end;
        } else if (c == '"' || (c == '\'' && !text[qMax(i - 1, 0)].isLetterOrNumber())) {
            // An apostrophe right after a letter or digit is not taken for a quote, which leaves
            // digit separators as in 1'000 alone. At index 0 qMax makes that check look at the
            // quote itself, which is no letter, so a literal at the very start is still
            // recognised.
            int end = i + 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal. An unescaped line break ends the search, so a stray quote spoils no more
            // than its own line.
            while (end < size && text[end] != c && text[end] != '\n')
                end += text[end] == '\\' ? 2 : 1;
            // The step by two can pass the end of the text when its last character is a backslash,
            // and an unclosed literal stops at size itself, so end is held to the last index.
            end = qMin(end, size - 1);
            blank(i + 1, end);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// A function definition: its qualified name, the text before its body (the signature) and the
// body to the brace that closes it.
struct Definition
{
    // Qualified as the signature writes it, such as Walker::walk. A method defined inside its
    // class has no scope in front, so it is found as plain count.
    QString name;
    // Kept beside the body because usesBound() is asked about both together: a limit that shows in
    // a parameter or an initialiser list counts as well.
    QString head;
    // Literals and comments are already blanked in all three texts, so a name mentioned in a
    // comment is neither a call nor a bound.
    QString body;
};

// The end of the bracket that opens at position open: the index of its partner, or -1.
int partnerOf(const QString& text, int open, QChar opening, QChar closing)
{
    // The character at open is counted as the first opening one, so open has to point at it. For
    // "(a(b))" from 0 the depth goes 1, 2, 1, 0 and index 5 is returned.
    int depth = 0;
    for (int k = open; k < text.size(); ++k) {
        if (text[k] == opening)
            ++depth;
        else if (text[k] == closing && --depth == 0)
            return k;
    }
    // Reached when the text ends with the bracket still open, as in a signature that was cut
    // short.
    return -1;
}

// The name a signature defines: the first name called in it that is no keyword, operator or
// macro standing for a type ("Handle(Geom_Curve) curveOf(...)").
QString definedName(const QString& head)
{
    // The lookbehind refuses a name that directly follows <, an opening parenthesis, a comma or a
    // colon, so in "std::function<void(int)> f(...)" void is passed over and f is found. The
    // capture holds the scopes as well, and the tilde of a destructor.
    static const QRegularExpression name(QStringLiteral(R"((?<![\w<(,:])((?:\w+::)*~?\w+)\s*\()"));
    // Applied to the text behind the closing parenthesis, where the first word tells a parameter
    // list from the argument of a type macro.
    static const QRegularExpression word(QStringLiteral(R"(^\s*(\w+))"));
    // Words that can stand before a parenthesis without being the function's name, such as
    // decltype in a return type.
    static const QSet<QString> keywords {QStringLiteral("if"), QStringLiteral("for"),
        QStringLiteral("while"), QStringLiteral("switch"), QStringLiteral("return"),
        QStringLiteral("sizeof"), QStringLiteral("decltype"), QStringLiteral("delete"),
        QStringLiteral("new"), QStringLiteral("alignof"), QStringLiteral("static_assert")};
    // Words that may follow the parameter list of a real definition. Another word in that place
    // means that the parentheses belonged to a type macro and the name is still to come.
    static const QSet<QString> qualifiers {QStringLiteral("const"), QStringLiteral("noexcept"),
        QStringLiteral("override"), QStringLiteral("final"), QStringLiteral("volatile")};
    // Candidates come from left to right and the first that passes wins, so the calls of an
    // initialiser list are not reached. In "Handle(Geom_Curve) curveOf(const Wire& wire)" Handle
    // is followed by the word curveOf, which is no qualifier, so it is passed over; behind the
    // parameters of curveOf no word follows, and curveOf is returned.
    for (auto it = name.globalMatch(head); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString qualified = match.captured(1);
        // The last section is compared, so a scope in front does not hide a keyword. operator()
        // matches as a name ending in operator and is passed over, since its empty first
        // parentheses are not the parameter list.
        if (keywords.contains(qualified.section(QLatin1String("::"), -1))
            || qualified.endsWith(QLatin1String("operator")))
            continue;
        // capturedEnd() lies just behind the opening parenthesis, hence the step back by one.
        const int close = partnerOf(head, match.capturedEnd() - 1, '(', ')');
        const QRegularExpressionMatch after = word.match(head.mid(close + 1));
        // A parenthesis that does not close within the head leaves nothing to judge by, so the
        // candidate is then taken as it is.
        if (close >= 0 && after.hasMatch() && !qualifiers.contains(after.captured(1)))
            continue;
        return qualified;
    }
    // An operator such as operator== has signs between its name and the parenthesis and so gives
    // no candidate; definitions() skips a head without a name.
    return QString();
}

// The definitions of a source: those at the start of a line and those inside a class, each with
// its body's brace on a line of its own, as the code is formatted.
QVector<Definition> definitions(const QString& source)
{
    // A head that opens with one of these is no function. Its braces are entered rather than
    // skipped, so the functions in a namespace and the methods in a class are still found.
    static const QRegularExpression notFunction(
        QStringLiteral(R"(^\s*(class|struct|union|namespace|enum|extern)\b)"));
    // Accepts a brace alone on its line and indented by 0, 4 or 8 columns. That covers functions
    // at the start of a line, methods inside a class and methods of a class nested in it; braces
    // further in are not tried.
    static const QRegularExpression bodyBrace(QStringLiteral(R"(^((?: {4}){0,2})\{$)"));
    // Blanking has to come first and over the whole source, because a literal or comment can span
    // lines and a brace inside one would pass for the start of a body.
    const QStringList lines = withoutLiterals(source).split(QLatin1Char('\n'));
    QVector<Definition> found;
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch brace = bodyBrace.match(lines[i]);
        if (!brace.hasMatch())
            continue;
        const QString indent = brace.captured(1);
        // One column more than the brace: a line that begins with this is indented further than
        // the brace is.
        const QString deeper = indent + QLatin1Char(' ');
        // Climbs from the brace over the lines of the signature, which may be wrapped or carry an
        // initialiser list, until the line above belongs to something else.
        int start = i;
        while (start > 0) {
            const QString previous = lines[start - 1].trimmed();
            // Each of these ends what came before: an empty line (a blanked comment counts as
            // one), a finished statement or block, an opening brace, a preprocessor line. A line
            // ending in a colon ends it when it is not indented deeper than the brace; that stops
            // the climb at "public:" but not at a wrapped line of the signature. The colon test
            // needs the untrimmed line, the others the trimmed one.
            if (previous.isEmpty() || previous.endsWith(';') || previous.endsWith('}')
                || previous.endsWith('{') || previous.startsWith('#')
                || (previous.endsWith(':') && !lines[start - 1].startsWith(deeper)))
                break;
            --start;
        }
        // Takes the lines from start up to the brace line, which is left out. The breaks stay
        // between them, and the white space in the name patterns accepts those.
        const QString head = lines.mid(start, i - start).join(QLatin1Char('\n'));
        // When start equals i nothing stands above the brace, as for a bare block. The first line
        // of a signature has to begin in the brace's own column, and a head without a parenthesis
        // cannot be a function, as for a class or a table of values.
        if (start == i || !lines[start].startsWith(indent) || lines[start].startsWith(deeper)
            || !head.contains('(') || notFunction.match(head).hasMatch())
            continue;
        const QString name = definedName(head);
        if (name.isEmpty())
            continue;
        int end = i + 1;
        // The closing brace is found by layout, not by counting: the first line that begins with
        // it in the column of the opening one. Braces of inner blocks are indented further and do
        // not match. If none comes, end stops at the line count and the body is the rest of the
        // source.
        while (end < lines.size() && !lines[end].startsWith(indent + QLatin1Char('}')))
            ++end;
        found.append({name, head, lines.mid(i + 1, end - i - 1).join(QLatin1Char('\n'))});
        // Goes on behind the function, so blocks within its body are not taken for definitions.
        // The braces of a class do not come this far, so its lines are searched one by one.
        i = end;
    }
    return found;
}

// The recursions of a definition: its own name when its body calls it (unqualified or
// qualified as defined, not as a member of another object) or hands its own address on
// ("std::all_of(..., &Walker::walk)"), and "name [f]" for each local std::function f that
// calls itself.
QStringList recursionsOf(const Definition& definition)
{
    QStringList found;
    // For "Kernel::Depth::Depth" own is Depth and scope is Kernel::Depth; for a free function the
    // scope is empty.
    const QString own = definition.name.section(QLatin1String("::"), -1);
    const QString scope = definition.name.section(QLatin1String("::"), 0, -2);
    // A constructor has the name of its class, so that name with a parenthesis in its body cannot
    // be told from the making of an object. Constructors and destructors are therefore not
    // searched for calls to themselves.
    const bool special = own.startsWith('~') || own == scope.section(QLatin1String("::"), -1);
    // No word character, dot, >, colon or tilde may stand in front, which leaves out longer names,
    // obj.walk(, ptr->walk( and Other::walk(. The name needs no escaping, as definedName()
    // captures word characters with at most a tilde before them.
    const QRegularExpression call(QStringLiteral(R"((?<![\w.>:~])%1\s*\()").arg(own));
    // A further scope in front is refused as well, so Outer::Tree::depth( is not taken for
    // Tree::depth(.
    const QRegularExpression qualifiedCall(
        QStringLiteral(R"((?<![\w:])%1::%2\s*\()").arg(QRegularExpression::escape(scope), own));
    // Finds the function's own address, as in &Tree::all before a closing parenthesis. What
    // follows decides: &all(x), &all[0], &all.x and &all->x take the address of something else and
    // are refused. So is a second & in front, which keeps "a && all" a logical and.
    const QRegularExpression address(
        QStringLiteral(R"((?<![\w&])&\s*%1%2\b(?!\s*[(\[.]|\s*->))")
            .arg(scope.isEmpty() ? QString()
                                 : QRegularExpression::escape(scope) + QLatin1String("::"),
                own));
    // One match of one kind is enough, and the name is added once. With an empty scope the
    // qualified pattern would shrink to "::name(", hence the test before it is tried.
    if (!special
        && (call.match(definition.body).hasMatch()
            || (!scope.isEmpty() && qualifiedCall.match(definition.body).hasMatch())
            || address.match(definition.body).hasMatch()))
        found.append(definition.name);
    // Leaving out ; and { between the angle brackets keeps the match within one declaration.
    // Behind the name may come =, ; or {, because the variable may be declared first and given its
    // lambda in a later statement.
    static const QRegularExpression local(
        QStringLiteral(R"(std::function<[^;{]*>\s+(\w+)\s*[=;{])"));
    const QString& body = definition.body;
    for (auto it = local.globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString variable = match.captured(1);
        const QRegularExpression assigned(QStringLiteral(R"(\b%1\s*=\s*\[)").arg(variable));
        // Searched from the declaration on, so an assignment to an earlier variable of the same
        // name is not taken. A variable that is not given a lambda directly, for example one set
        // from a function's result, is left out.
        const QRegularExpressionMatch lambda = assigned.match(body, match.capturedStart());
        if (!lambda.hasMatch())
            continue;
        // The match ends at the bracket that opens the capture list. The next brace is taken as
        // the start of the lambda's body, so captures and parameters are passed over.
        const int open = body.indexOf('{', lambda.capturedEnd());
        const int close = open < 0 ? -1 : partnerOf(body, open, '{', '}');
        const QString lambdaBody = body.mid(open, close - open);
        // Inside the lambda the variable with a parenthesis is the call to itself. In the sample
        // with visit(), the body of step holds step(node->next), so "Tree::visit [step]" is added;
        // the call step(m_root) stands behind the closing brace and does not count.
        if (open >= 0
            && QRegularExpression(QStringLiteral(R"(\b%1\s*\()").arg(variable))
                   .match(lambdaBody)
                   .hasMatch())
            found.append(QStringLiteral("%1 [%2]").arg(definition.name, variable));
    }
    return found;
}

// Whether a text uses the program-wide nesting depth or one of the readers' own limits.
bool usesBound(const QString& text)
{
    // Whole words are matched, and the presence of one is what counts. The name maxDepth counts
    // just where the text itself defines it as a constexpr int with a value, not where it is
    // merely used. A reader whose limit has another name needs that name added here, or a row with
    // a reason in the table.
    static const QRegularExpression bound(QStringLiteral(
        R"(\b(?:NestingLevel|XmlNestingLevel|maximumNestingDepth|maximumXmlDepth|checkXmlDepth|)"
        R"(maxHierarchyDepth|maxTaskDepth|maxNesting|maximumDepth|MaxDepth|MaxInlineDepth|)"
        R"(MaxUseDepth|maxBlockNesting|maxXrefDepth|maxPictureNesting|MaxFormulaNesting)\b|)"
        R"(\bconstexpr\s+int\s+maxDepth\s*=)"));
    return bound.match(text).hasMatch();
}

// The names a body calls: unqualified ("walk(", not as a member of another object), qualified
// ("Tree::walk(") and handed on by address ("&Tree::walk").
QSet<QString> calledNames(const QString& body)
{
    // Takes "if (", "for (" and casts as well. That does no harm, since mutualRecursions() looks
    // the names up among the definitions it was given and drops the rest.
    static const QRegularExpression call(QStringLiteral(R"((?<![\w.>:~])(\w+)\s*\()"));
    // The capture keeps the scopes, so Tree::walk is stored in full and can be compared with a
    // definition's full name.
    static const QRegularExpression qualifiedCall(
        QStringLiteral(R"((?<![\w:])((?:\w+::)+\w+)\s*\()"));
    // Same rules as the address pattern of recursionsOf(), with a free choice of name in place of
    // the function's own; scopes are optional.
    static const QRegularExpression address(
        QStringLiteral(R"((?<![\w&])&\s*((?:\w+::)*\w+)\b(?!\s*[(\[.]|\s*->))"));
    // A set, since a body may call the same name many times while the graph needs one edge for it.
    QSet<QString> names;
    // Holds pointers, so the static patterns are not copied for each body. Group 1 is the name in
    // all three.
    for (const QRegularExpression* pattern : {&call, &qualifiedCall, &address}) {
        for (auto it = pattern->globalMatch(body); it.hasNext();)
            names.insert(it.next().captured(1));
    }
    return names;
}

// The groups of functions of a source that call each other in a ring (A calls B calls A), each
// as its members joined by " + ", true when the members without a bound call no ring among
// themselves: every way round the ring passes a level that counts.
QMap<QString, bool> mutualRecursions(const QVector<Definition>& found)
{
    // The list keeps the functions in the order found, the maps hold one entry for a name.
    // Overloads, and functions of the same name in other sources of a folder, share that entry, so
    // the graph has one node for each name.
    QStringList names;
    QMap<QString, bool> bounded;
    QMap<QString, QSet<QString>> calls;
    for (const Definition& definition : found) {
        const QString own = definition.name.section(QLatin1String("::"), -1);
        // Constructors and destructors are left out as in recursionsOf(). Section -2 is the class
        // in front of the name and is empty for a free function, which therefore stays in.
        if (own.startsWith('~') || own == definition.name.section(QLatin1String("::"), -2, -2))
            continue;
        // bounded doubles as the record of names already met. It is filled in the next statement,
        // so this test has to come first; after it, no name would be new and the list would stay
        // empty.
        if (!bounded.contains(definition.name))
            names << definition.name;
        // Starts from true and stays true while the definitions of the name use a bound. With one
        // bounded and one unbounded overload it goes from true to false, whichever comes first,
        // and the whole name counts as open.
        bounded[definition.name]
            = bounded.value(definition.name, true) && usesBound(definition.head + definition.body);
        // Adds to what earlier definitions of the name call, so the node carries the calls of all
        // its overloads.
        calls[definition.name] += calledNames(definition.body);
    }
    // An unqualified call reaches a function of the caller's class or a free one.
    const auto scopeOf
        = [](const QString& name) { return name.section(QLatin1String("::"), 0, -2); };
    // Leads from a called name to its candidates without comparing each pair of functions: walk
    // gives Tree::walk, Walker::walk and a free walk, where a source has them.
    QHash<QString, QStringList> byLastName;
    for (const QString& name : qAsConst(names))
        byLastName[name.section(QLatin1String("::"), -1)] << name;
    QMap<QString, QStringList> callees;
    for (const QString& caller : qAsConst(names)) {
        const QSet<QString>& called = calls[caller];
        // A set, because walk( and Tree::walk( in one body lead to the same candidates, and
        // callees should name each of them once.
        QSet<QString> candidates;
        for (const QString& name : called) {
            for (const QString& candidate : byLastName.value(name.section(QLatin1String("::"), -1)))
                candidates.insert(candidate);
        }
        for (const QString& callee : qAsConst(candidates)) {
            // A method defined inside its class is found without its scope, so an empty scope on
            // either side has to count as a possible match. Between two different scopes just a
            // call by the qualified name makes an edge.
            const bool sameScope = scopeOf(caller).isEmpty() || scopeOf(callee).isEmpty()
                || scopeOf(caller) == scopeOf(callee);
            // A call to itself makes no edge, since recursionsOf() reports that. When
            // Writer::readItems calls readGroup(, the candidate Reader::readGroup has another
            // scope and is dropped, while Writer::readGroup has the same scope and becomes a
            // callee.
            if (callee != caller
                && (called.contains(callee)
                    || (sameScope && called.contains(callee.section(QLatin1String("::"), -1)))))
                callees[caller] << callee;
        }
    }
    // The same edges turned round, so the one search below can run in both directions.
    QMap<QString, QStringList> callers;
    for (auto it = callees.cbegin(); it != callees.cend(); ++it) {
        for (const QString& callee : it.value())
            callers[callee] << it.key();
    }
    // The functions reached from one along the calls of a graph, over those a filter lets
    // through.
    const auto reached
        = [](const QMap<QString, QStringList>& graph, const QString& from, const auto& passes) {
              // The starting function is not put in seen at the beginning. It gets there when a
              // call leads back to it, and that is how the code below learns whether a function
              // lies on a ring.
              QSet<QString> seen;
              QStringList open {from};
              while (!open.isEmpty()) {
                  // The order of visits does not matter, so the list serves as a stack. value()
                  // gives a list of its own, empty for a function that has no entry, so appending
                  // to open does not disturb this loop.
                  for (const QString& next : graph.value(open.takeLast())) {
                      // Without seen, two functions that call each other would be pushed in turn
                      // without end. The filter is asked about the function reached, not about the
                      // one the search starts from.
                      if (passes(next) && !seen.contains(next)) {
                          seen.insert(next);
                          open << next;
                      }
                  }
              }
              return seen;
          };
    // Lets the first search see the whole graph, bounded functions included: a ring is found first
    // and judged after.
    const auto any = [](const QString&) { return true; };
    QMap<QString, bool> groups;
    QSet<QString> grouped;
    for (const QString& name : qAsConst(names)) {
        // A function that has no caller or no callee in the graph cannot lie on a ring, and a
        // member of a ring already found was reported together with it.
        if (grouped.contains(name) || !callers.contains(name) || !callees.contains(name))
            continue;
        // What a function reaches and what reaches it have the whole ring in common. Say A calls
        // B, and B calls A and C: from A the search finds B, A and C, towards A it finds B and A,
        // so the ring is A and B, and C is left out.
        const QSet<QString> ring
            = reached(callees, name, any).intersect(reached(callers, name, any));
        // The function itself is missing when no call leads back to it, as for one that merely
        // calls into a ring.
        if (!ring.contains(name) || ring.size() < 2)
            continue;
        grouped += ring;
        QStringList members(ring.cbegin(), ring.cend());
        // A set has no fixed order; sorting gives the ring one name whichever member the search
        // began with. Rows of the table have to follow the same order, capitals before small
        // letters, as in "Kernel::trimmedCurve + Kernel::wire + single".
        members.sort();
        // Passes the members without a bound. Taking the bounded ones out of the graph leaves just
        // the ways round that no limit counts.
        const auto open = [&](const QString& member) {
            return ring.contains(member) && !bounded.value(member);
        };
        bool ringOpen = false;
        // Open members are tried as the start until one gets back to itself over open members.
        // With readGroup bounded and readItems calling nothing else, readItems reaches nobody and
        // the ring is bounded. Once readItems and readLink also call each other, readItems comes
        // back to itself and the ring is open, although readGroup still counts.
        for (const QString& member : qAsConst(members))
            ringOpen
                = ringOpen || (open(member) && reached(callees, member, open).contains(member));
        // The stored value means bounded, as in recursiveFunctions(), hence the negation.
        groups.insert(members.join(QLatin1String(" + ")), !ringOpen);
    }
    return groups;
}

// The recursive functions of a source by name, each true when every recursive definition of
// that name is bounded, and its rings of functions that call each other.
QMap<QString, bool> recursiveFunctions(const QString& source)
{
    const QVector<Definition> found = definitions(source);
    // Rings come first, then direct recursions go into the same map. A ring's key holds " + " and
    // a local function's key a name in brackets, so neither can fall together with the plain name
    // of a function.
    QMap<QString, bool> recursive = mutualRecursions(found);
    for (const Definition& definition : found) {
        // Judged for the whole definition, so a local std::function counts as bounded when the
        // function around it mentions a limit, even outside the lambda.
        const bool bounded = usesBound(definition.head + definition.body);
        // Overloads may give the same name more than once: the value starts as true, and one
        // unbounded recursive overload turns it to false. An overload that does not recurse adds
        // nothing here, unlike in mutualRecursions(), where each definition of the name is asked.
        for (const QString& name : recursionsOf(definition))
            recursive[name] = recursive.value(name, true) && bounded;
    }
    return recursive;
}

QString sourceText(const QString& relative)
{
    // A source that cannot be opened reads as empty text, in which no definition is found. The
    // tests then report the rows that name it instead of stopping.
    QFile file(QStringLiteral(VELMAR_SOURCE_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One accepted recursion. path and function together make the key that the scan compares, so both
// have to be written just as the scan names them. The reason is there for the reader; no test
// looks at it.
struct Listed
{
    // The source, or the folder for a ring over several of its sources.
    const char* path;
    // A plain name, the members of a ring joined by " + " in sorted order, or "function
    // [variable]" for a local std::function.
    const char* function;
    const char* reason;
    // The reader's function, "path:Function::name", that bounds what this one walks; empty
    // when the reason says it all.
    const char* boundedAt;
};

// The reasons most rows share.
// A call of the same name with other arguments, into a definition that does not call back.
const char* const overload = "calls its overload, which does not recurse";
// The trees of the program's models, which the readers build within their limits.
const char* const modelTree = "walks the model tree";
// The task trees of schedule models.
const char* const taskTree = "walks the task tree of the schedule model";
// Writers and their collections walk what the program holds.
const char* const writer = "writer: walks what the program holds";
// Folders on disk: a link is not followed, so the walk is as deep as a path can be.
const char* const folderOnDisk
    = "walks a folder on disk, links not followed: as deep as its paths can be";
// Its rows name no bounding function, because the limit lies in Qt and not in the sources that the
// tests read.
const char* const jsonValue = "walks a JSON value that Qt's parser read, which refuses deep "
                              "nesting (QJsonParseError::DeepNesting)";
// The code generator of the build reads the schema the sources bring.
const char* const buildTool = "build tool: walks the schema the sources bring";
// The rows with this reason name the constructor Kernel::Depth::Depth as their bound, so they fail
// together if it stops using a limit.
const char* const keepsDepth = "each level holds a depth of the kernel";
// The lists are as deep as scanParameterList let them become, which is the function its rows name
// as the bound.
const char* const stepLists = "walks the argument lists the STEP lexer read";
// Its rows name the function enter of the same source as the place where the limit is kept.
const char* const referenceChain = "follows references within the chain of entities it is inside";
// A climb goes from child to parent, so the number of calls follows the depth of the starting
// node, not the size of the tree.
const char* const climbsTree = "climbs the model tree one level a call";
// Folders on disk whose links are followed.
const char* const folderWithLinks = "walks a folder on disk, a link back into the folders open cut "
                                    "by the open set: as deep as its paths can be";
// Maps and lists that an XML reader built, which stops at the nesting limit.
const char* const readerMap = "walks the map the XML reader built within its depth limit";
// A derived quantity is the difference or half of base quantities, which do not derive.
const char* const derivedQuantity = "derives the quantity from base quantities: two levels at most";
// A timer that calls the function again runs it from the event loop, not deeper on the stack.
const char* const timerAgain = "calls itself again through a timer of the event loop, not nested";
// A slot connected to a signal runs when the signal comes, from the event loop.
const char* const connectedSlot = "connects its slot to a signal that runs it from the event loop, "
                                  "not nested";
// A download goes on when the server's reply comes, from the event loop.
const char* const serverReply = "goes on when the server's reply comes, from the event loop, not "
                                "nested";
// Source and function are parted at the first colon, so the colons of the scope stay:
// "formats/ifc/ifcgeom/kernel.cpp" and "Kernel::Depth::Depth". A constructor may serve as a bound,
// although the search for recursions leaves constructors out.
const char* const ifcKernel = "formats/ifc/ifcgeom/kernel.cpp:Kernel::Depth::Depth";
// A function of one source calls one of another source by the name of its own.
const char* const otherSource = "calls a function of another source by the name of one of its "
                                "own, no recursion";

// The recursive functions of the libraries whose bound is not in their own text, each for
// the reason given.
const QVector<Listed>& listedFunctions()
{
    // Each unbounded recursion needs a row for its source, and a function that gets a bound in its
    // own text has to lose its row, or the scan fails. A ring that shows when the sources of a
    // folder are read together is listed under the folder: kernel.cpp has a ring of three, which
    // grows to seven over its folder, so both are listed. The last field is checked by
    // boundingFunctionsUseTheBound() when it is not empty.
    static const QVector<Listed> functions {
        {"app/velmarApp/projectinfopage.cpp",
            "ProjectInfoPage::refresh + ProjectInfoPage::showProject", connectedSlot, ""},
        {"bim/domainBim/automationapi.cpp", "AutomationAPI::createMaterial", overload, ""},
        {"bim/domainBim/automationapi.cpp", "AutomationAPI::createModel", overload, ""},
        {"bim/domainBim/automationapi.cpp", "AutomationAPI::setPropertyValueDB", overload, ""},
        {"bim/domainBim/automationapidatabase.cpp", "AutomationAPI::dbOpen", overload, ""},
        {"bim/domainBim/automationapidatabase.cpp", "AutomationAPI::writePropertyValueDB", overload,
            ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::appendToFile", overload, ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::csvOpen", overload, ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::getDirectoryEntryList", overload,
            ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::openFile", overload, ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::readCsvFile", overload, ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::readImageFile", overload, ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::readTextFile", overload, ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::readTextFileAsString", overload,
            ""},
        {"bim/domainBim/automationapifiles.cpp", "AutomationAPI::writeFile", overload, ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::calcOOBB", overload, ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::calcOOBBxy", overload, ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::checkIntersection", overload,
            ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::createContactObject", overload,
            ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::cutObject", overload, ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::getProjectionAsSvg", overload,
            ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::hasContact", overload, ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::isPointIncludedIn", overload,
            ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::mergeObjects", overload, ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::updateOOBB", overload, ""},
        {"bim/domainBim/automationapigeometry.cpp", "AutomationAPI::updateOOBBxy", overload, ""},
        {"bim/domainBim/automationapigeometry.cpp", "hasFiniteVertices", overload, ""},
        {"bim/domainBim/automationapiiterator.cpp", "AutomationAPI::itByFilter", overload, ""},
        {"bim/domainBim/automationapiiterator.cpp", "AutomationAPI::itFilterByStatus", overload,
            ""},
        {"bim/domainBim/automationapimaterials.cpp",
            "AutomationAPI::createColorSchemaFromCurrentMaterials", overload, ""},
        {"bim/domainBim/automationapimaterials.cpp", "AutomationAPI::resetMaterials", overload, ""},
        {"bim/domainBim/automationapimaterials.cpp", "AutomationAPI::setTransparency", overload,
            ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::addRangeToRegion", overload, ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::endProjectTransaction", overload,
            ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::findContainerByName", overload,
            ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::getModelByElement", overload, ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::getModelByName", overload, ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::getModelListByDomain", overload,
            ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::getModelListByName", overload,
            ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::getRootNodeListByDomain",
            overload, ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::removeAllRangesFromRegion",
            overload, ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::removeRangeFromRegion", overload,
            ""},
        {"bim/domainBim/automationapimodels.cpp", "AutomationAPI::startProjectTransaction",
            overload, ""},
        {"bim/domainBim/automationapischedules.cpp", "AutomationAPI::findDocumentsByDate", overload,
            ""},
        {"bim/domainBim/automationapischedules.cpp", "AutomationAPI::findDocumentsByLocationGk",
            overload, ""},
        {"bim/domainBim/automationapischedules.cpp", "AutomationAPI::findDocumentsByLocationGps",
            overload, ""},
        {"bim/domainBim/automationapischedules.cpp",
            "AutomationAPI::findDocumentsByLocationRangeGps", overload, ""},
        {"bim/domainBim/automationapiscripts.cpp", "AutomationAPI::addPropertyScript", overload,
            ""},
        {"bim/domainBim/automationapiscripts.cpp", "AutomationAPI::createWireModeSchema", overload,
            ""},
        {"bim/domainBim/automationapisets.cpp", "AutomationAPI::createSelectionSet", overload, ""},
        {"bim/domainBim/automationapisets.cpp", "AutomationAPI::createSelectionSets", overload, ""},
        {"bim/domainBim/automationapisets.cpp", "AutomationAPI::getRootNodeListSelectionSets",
            overload, ""},
        {"bim/domainBim/automationapitypes.cpp", "AutomationAPI::createPropertyType", overload, ""},
        {"bim/domainBim/automationapitypes.cpp", "AutomationAPI::deletePropertyType", overload, ""},
        {"bim/domainBim/automationapivalues.cpp", "AutomationAPI::getAvailablePropertyValues",
            overload, ""},
        {"bim/domainBim/automationapivalues.cpp", "AutomationAPI::getPropertyValues", overload, ""},
        {"bim/domainBim/automationapivalues.cpp", "AutomationAPI::getPropertyValuesByObjectList",
            overload, ""},
        {"bim/domainBim/automationapivalues.cpp", "AutomationAPI::setPropertyValueRepository",
            overload, ""},
        {"bim/domainBim/automationproject.cpp",
            "AutomationBase::getScriptEngine + AutomationBase::setGlobal",
            "makes the engine once, which setGlobal then finds made: one level", ""},
        {"bim/domainBim/bimprojectservices.cpp", "BimProject::deleteElements", overload, ""},
        {"bim/domainBim/bimprojectservices.cpp", "BimProject::findObject", overload, ""},
        {"bim/domainBim/bimprojectservices.cpp", "collectOwnedElements", modelTree, ""},
        {"bim/domainBim/coreapidatabase.cpp", "CoreAPI::dbQueryRecordset", overload, ""},
        {"bim/domainBim/coreapidates.cpp", "CoreAPI::format", overload, ""},
        {"bim/domainBim/coreapidates.cpp", "CoreAPI::formatDateTime", overload, ""},
        {"bim/domainBim/coreapidates.cpp", "CoreAPI::timeStamp", overload, ""},
        {"bim/domainBim/coreapiformulas.cpp", "CoreAPI::evaluateFormula", overload, ""},
        {"bim/domainBim/coreapiformulas.cpp", "CoreAPI::extractPropertyNames", overload, ""},
        {"bim/domainBim/coreapiformulas.cpp", "CoreAPI::prepareJsCode", overload, ""},
        {"bim/domainBim/coreapilinks.cpp", "CoreAPI::getLinkedObjects", overload, ""},
        {"bim/domainBim/coreapilinks.cpp", "CoreAPI::updateRuleBasedLinks", overload, ""},
        {"bim/domainBim/coreapilistings.cpp", "CoreAPI::getPropertyDateListAsJSON", overload, ""},
        {"bim/domainBim/coreapilistings.cpp", "CoreAPI::getPropertyLastDate", overload, ""},
        {"bim/domainBim/coreapilistings.cpp", "CoreAPI::getPropertyTypesByDomain", overload, ""},
        {"bim/domainBim/coreapilistings.cpp", "CoreAPI::getPropertyTypesByObject", overload, ""},
        {"bim/domainBim/coreapilistings.cpp", "CoreAPI::getPropertyValueByDate", overload, ""},
        {"bim/domainBim/coreapilistings.cpp", "CoreAPI::getPropertyValuesByObject", overload, ""},
        {"bim/domainBim/coreapiobjects.cpp", "CoreAPI::calcSlantedArea", overload, ""},
        {"bim/domainBim/coreapiobjects.cpp", "CoreAPI::countContainedElements", overload, ""},
        {"bim/domainBim/coreapiobjects.cpp", "CoreAPI::getContainedElements", overload, ""},
        {"bim/domainBim/coreapiobjects.cpp", "CoreAPI::getStationOfProjectedPoint", overload, ""},
        {"bim/domainBim/coreapiproject.cpp", "CoreAPI::setProjectLongDescription", overload, ""},
        {"bim/domainBim/coreapiproject.cpp", "CoreAPI::setProjectNumber", overload, ""},
        {"bim/domainBim/coreapiproject.cpp", "CoreAPI::setProjectShortDescription", overload, ""},
        {"bim/domainBim/coreapipropertyvalues.cpp", "CoreAPI::getPropertySource", overload, ""},
        {"bim/domainBim/coreapipropertyvalues.cpp", "CoreAPI::getPropertyUnit", overload, ""},
        {"bim/domainBim/coreapipropertyvalues.cpp", "CoreAPI::getPropertyValueAsString", overload,
            ""},
        {"bim/domainBim/coreapipropertyvalues.cpp", "CoreAPI::getPropertyValueRange", overload, ""},
        {"bim/domainBim/coreapitypes.cpp", "CoreAPI::getPropertyTypeList", overload, ""},
        {"bim/domainBim/coreapitypes.cpp", "CoreAPI::getPropertyTypeListByObject", overload, ""},
        {"bim/domainBim/coreapivalues.cpp", "CoreAPI::getPropertyValue", overload, ""},
        {"bim/domainBim/dataproviderbase.cpp", "DataProviderBase::evaluatePropertyScript",
            climbsTree, ""},
        {"bim/domainBim/dataprovidergeometry.cpp", "compositeIdOf", climbsTree, ""},
        {"bim/domainBim/domaingeometry.cpp", "DomainGeometry::collectObjects", modelTree, ""},
        {"bim/domainBim/domaingeometry.cpp", "DomainGeometry::createModel", overload, ""},
        {"bim/domainBim/factoryactivities.cpp", "collectTasks", taskTree, ""},
        {"bim/domainBim/geometricquantities.cpp", "GeometricQuantities::compositeArea",
            derivedQuantity, ""},
        {"bim/domainBim/geometricquantities.cpp", "GeometricQuantities::ofComposite", overload, ""},
        {"bim/domainBim/geometricquantities.cpp", "GeometricQuantities::ofSurface", overload, ""},
        {"bim/domainBim/geometricquantities.cpp", "GeometricQuantities::surfaceArea",
            derivedQuantity, ""},
        {"bim/domainBim/tools4d.cpp", "Tools4D::collectTaskIdsByKey", taskTree, ""},
        {"bim/domainBim/tools4d.cpp", "Tools4D::collectTasksByKey", taskTree, ""},
        {"bim/domainBim/tools4d.cpp", "Tools4D::updateTimeScheduleOfModel [walk]", taskTree, ""},
        {"bim/domainBim/tools4dgeneration.cpp", "Tools4D::collectEmptyTasks", taskTree, ""},
        {"bim/domainBim/tools4dlinks.cpp", "Tools4D::createComponentLinks", modelTree, ""},
        {"bim/domainBim/tools4dlinks.cpp", "Tools4D::createLocationLinks", modelTree, ""},
        {"bim/domainBim/tools4dlinks.cpp", "Tools4D::createSectionLinks", modelTree, ""},
        {"bim/domainBim/tools4dlinks.cpp", "collectComponentsThroughFolders", modelTree, ""},
        {"bim/domainBim/tools4dlinks.cpp", "collectDescendants", taskTree, ""},
        {"bim/domainBim/tools4dstructure.cpp", "Tools4D::addWorkPackages", modelTree, ""},
        {"bim/domainBim/tools4dstructure.cpp", "Tools4D::collectComponentObjects", modelTree, ""},
        {"bim/domainBim/tools4dstructure.cpp", "Tools4D::createComponentTasks", modelTree, ""},
        {"bim/domainBim/tools4dstructure.cpp", "Tools4D::createStructureTasks", modelTree, ""},
        {"bim/domainBim/tools4dstructure.cpp", "Tools4D::isLeafComponent", modelTree, ""},
        {"bim/domainBim/tools4dstructure.cpp",
            "Tools4D::addWorkPackageGroup + Tools4D::addWorkPackages", modelTree, ""},
        {"bim/domainBim/tools4dtasks.cpp", "Tools4D::updateQuantities", taskTree, ""},
        {"bim/domainBim/toolsifc.cpp", "ToolsIFC::createTree", modelTree, ""},
        {"bim/persistence",
            "PersistenceBookmarks::readGlobalFilterBookmarks + "
            "PersistenceBookmarks::readSessionFilterBookmarks + readFilterBookmarks",
            otherSource, ""},
        {"bim/persistence",
            "PersistenceBookmarks::writeGlobalFilterBookmarks + "
            "PersistenceBookmarks::writeSessionFilterBookmarks + writeFilterBookmarks",
            otherSource, ""},
        {"bim/persistence", "PersistenceCloud::read + PersistenceCloud::readConfig + readDocument",
            otherSource, ""},
        {"bim/persistence/modellist.cpp", "registerTreeIds", writer, ""},
        {"bim/persistence/persistencecalculationconfig.cpp", "PersistenceCalculationConfig::read",
            "declares a local of the same name, no recursion", ""},
        {"bim/persistence/persistenceqto.cpp", "PersistenceQTO::writeContainer", writer, ""},
        {"bim/persistence/projectfiles.cpp", "readProjectXmlFile", overload, ""},
        {"bim/persistence/treemodelfile.cpp", "registerSourceIds", writer, ""},
        {"core/customerdata/dataproviderfanekcatalogue.cpp",
            "DataProviderFanek::createStructureGroups", readerMap,
            "core/customerdata/dataproviderfanekcatalogue.cpp:DataProviderFanek::importV5BS"},
        {"core/customerdata/dataproviderfaneksequence.cpp", "allBelow", modelTree, ""},
        {"core/customerdata/dataproviderfanekstatus.cpp", "allContainersBelow", modelTree, ""},
        {"core/customerdata/dataproviderfanekstatus.cpp", "allSets", modelTree, ""},
        {"core/navigator", "NavigatorProject::saveProjectAs + NavigatorProject::saveProjectWait",
            "saves under the name it asked for, which is not empty: one level", ""},
        {"core/navigator/ifcexport.cpp", "exportModelsToIfc", overload, ""},
        {"core/navigator/navigatordownload.cpp",
            "NavigatorProject::connectDownloadManager + NavigatorProject::downloadProject + "
            "NavigatorProject::loginAfterRedirect + NavigatorProject::replyFinished",
            serverReply, ""},
        {"core/navigator/navigatorlinks.cpp", "ProjectBase::openLink", overload, ""},
        {"core/navigator/navigatornewproject.cpp", "NavigatorProject::copyFolder", folderOnDisk,
            ""},
        {"core/navigator/navigatorprojectfile.cpp", "NavigatorProject::readProjectDataFile",
            overload, ""},
        {"core/navigator/navigatorremove.cpp", "collectElements", modelTree, ""},
        {"core/navigator/navigatorsave.cpp", "NavigatorProject::saveProjectWait", overload, ""},
        {"core/navigator/navigatorsaveas.cpp", "NavigatorProject::saveProjectAs", overload, ""},
        {"core/navigator/navigatorsaveas.cpp", "copyKeepingExisting", folderOnDisk, ""},
        {"core/navigator/packbookmarks.cpp", "addFolderFiles", folderOnDisk, ""},
        {"core/navigator/packprojectwidget.cpp", "PackProjectWidget::addFolderItems", folderOnDisk,
            ""},
        {"core/navigator/packprojectwidget.cpp", "passStateDown",
            "walks the tree of folder items built above", ""},
        {"core/navigator/projectdatafile.cpp", "writeColour", overload, ""},
        {"core/notes/commentwidgetexport.cpp", "CommentWidget::exportNotesArchive", overload, ""},
        {"core/projectapi/navigatorprojectapi.cpp", "NavigatorProjectAPI::callScriptByName",
            overload, ""},
        {"core/projectapi/projectapi.cpp", "ProjectAPI::setNavigationMode", overload, ""},
        {"core/projectapi/remote.cpp", "valueBeyondSite", overload, ""},
        {"core/projectapi/scriptsitenumbers.cpp", "ScriptSiteNumbers::readSiteNumber", overload,
            ""},
        {"core/viewpoints/viewpointbcfimport.cpp", "bcfNumbersWithinSite", readerMap,
            "foundation/basic/variantxml.cpp:readElement"},
        {"database/domainDB/databasemodelhistory.cpp", "DataBaseModel::setPropertyValues", overload,
            ""},
        {"database/domainDB/databasemodelsearch.cpp", "DataBaseModel::selectObjects", overload, ""},
        {"database/domainDB/databasemodeltransactions.cpp", "DataBaseModel::beginTransaction",
            overload, ""},
        {"database/domainDB/databasemodeltransactions.cpp", "DataBaseModel::commitTransaction",
            overload, ""},
        {"database/domainDB/propertyschema.cpp",
            "createMissing + createMissingStatement + execute + run + updateDeletedTable + "
            "updateHistory + updatePropertyTypes",
            overload, ""},
        {"database/domainDB/propertytypemodel.cpp", "DataBasePropertyTypeModel::recordAt", overload,
            ""},
        {"domains/domainActivities/activityexportmpp.cpp", "ActivityExportMpp::exportTask",
            taskTree, ""},
        {"domains/domainActivities/activityexportmpp.cpp", "collectTasks", taskTree, ""},
        {"domains/domainActivities/activityexportpp.cpp", "ActivityExportPP::exportTask", taskTree,
            ""},
        {"domains/domainActivities/activityexportpp.cpp", "collectTasks", taskTree, ""},
        {"domains/domainActivities/activityprojectschedule.cpp",
            "ActivityProject::ScheduleNodes::walkTree", taskTree, ""},
        {"domains/domainActivities/activityprojectschedule.cpp",
            "ActivityProject::collectScheduleEdges", taskTree, ""},
        {"domains/domainActivities/activityprojectschedule.cpp",
            "ActivityProject::computeSummarySpan", taskTree, ""},
        {"domains/domainActivities/activityprojectschedule.cpp",
            "ActivityProject::copyTaskProperties", taskTree, ""},
        {"domains/domainActivities/activityprojectschedule.cpp",
            "ActivityProject::findTaskByOrdinalNumber", taskTree, ""},
        {"domains/domainActivities/activityprojectschedule.cpp",
            "ActivityProject::rollUpSummaryTasks", overload, ""},
        {"domains/domainActivities/activityprojectschedule.cpp",
            "ActivityProject::updateWorkOfKinds", taskTree, ""},
        {"domains/domainActivities/activityprojectschedule.cpp", "span", taskTree, ""},
        {"domains/domainActivities/activityprojectsimulation.cpp", "collectAllTasks", taskTree, ""},
        {"domains/domainActivities/activitysyncbase.cpp", "collectScheduleTasks", taskTree, ""},
        {"domains/domainActivities/calendar.cpp", "Calendar::addMinutes", overload, ""},
        {"domains/domainActivities/calendar.cpp", "Calendar::nextWorkingTime", overload, ""},
        {"domains/domainActivities/calendar.cpp", "Calendar::previousWorkingTime", overload, ""},
        {"domains/domainActivities/calendar.cpp", "Calendar::startAtTime", overload, ""},
        {"domains/domainActivities/calendar.cpp", "Calendar::startOnDay", overload, ""},
        {"domains/domainActivities/calendar.cpp", "Calendar::subtractWorkingMinutes", overload, ""},
        {"domains/domainActivities/calendarmodels.cpp", "CalendarModel::setTaskCalendar", overload,
            ""},
        {"domains/domainActivities/scheduleconfigfiles.cpp", "readExportConfiguration", overload,
            ""},
        {"domains/domainActivities/scheduleconfigfiles.cpp", "writeExportConfiguration", overload,
            ""},
        {"domains/domainActivities/schedulefile.cpp", "collectIdsBelow", taskTree, ""},
        {"domains/domainActivities/schedulefile.cpp", "mapTaskIds", writer, ""},
        {"domains/domainActivities/schedulefile.cpp", "writeTaskXml", writer, ""},
        {"domains/domainActivities/schedulenetwork.cpp", "ScheduleNetwork::sameTree", taskTree, ""},
        {"domains/domainActivities/schedulenetwork.cpp", "ScheduleNetwork::stampTree", taskTree,
            ""},
        {"domains/domainActivities/schedulenetwork.cpp", "TaskNumbers::grow + TaskNumbers::insert",
            "grows to a table at most half full, whose inserts do not grow it: one level", ""},
        {"domains/domainActivities/task.cpp", "Task::getFinish", overload, ""},
        {"domains/domainActivities/task.cpp", "Task::getStart", overload, ""},
        {"domains/domainActivities/task.cpp", "Task::setFinish", overload, ""},
        {"domains/domainActivities/task.cpp", "Task::setStart", overload, ""},
        {"domains/domainActivities/taskrelation.cpp", "TaskLinkData::lag",
            "declares a local of the same name, no recursion", ""},
        {"domains/domainActivities/taskrestrictionsmodel.cpp",
            "TaskRestrictionsModel::setTaskRestriction", overload, ""},
        {"domains/domainActivities/tasksets.cpp", "collectTasks", taskTree, ""},
        {"domains/domainActivities/tasksets.cpp", "collectTopmostTasks", taskTree, ""},
        {"domains/domainActivitiesGui/activitieswidget.cpp", "ActivitiesWidget::setupTreeView",
            overload, ""},
        {"domains/domainActivitiesGui/activitieswidget.cpp", "appendElementsBelow", modelTree, ""},
        {"domains/domainActivitiesGui/activitieswidget.cpp", "collectTree", modelTree, ""},
        {"domains/domainActivitiesGui/gantttimeaxis.cpp", "GanttTimeAxis::secondsSinceEpoch",
            overload, ""},
        {"domains/domainActivitiesGui/legendpainter.cpp", "LegendPainter::spanOf", taskTree, ""},
        {"domains/domainActivitiesGui/legendpainter.cpp", "LegendPainter::taskRowsHtml", taskTree,
            ""},
        {"domains/domainBuildingStructure/buildingstructurexml.cpp", "writeBuildingStructureXml",
            writer, ""},
        {"domains/domainBuildingStructure/typeprojectproperties.cpp",
            "TypeProject::getLinkedTypeProperty + TypeProject::getProperty",
            "a type item is no geometric element: its own property is read in one step", ""},
        {"domains/domainBuildingStructure/typesfile.cpp", "writeTypeItems", writer, ""},
        {"domains/domainClashDetection/clashcalculation.cpp", "collectSurfacesBelow", modelTree,
            ""},
        {"domains/domainClashDetection/clashdetectionfiles.cpp", "collectElementIds", writer, ""},
        {"domains/domainClashDetection/clashdetectionfiles.cpp", "writeRunDataXml", writer, ""},
        {"domains/domainClashDetection/clashdetectionfiles.cpp", "writeChildren + writeElementXml",
            writer, ""},
        {"domains/domainClashDetection/clashdetectionproject.cpp",
            "ClashDetectionProject::createContainer", overload, ""},
        {"domains/domainClashDetection/clashdetectionproject.cpp", "collectBelow", modelTree, ""},
        {"domains/domainClashDetection/clashdetectionrun.cpp",
            "ClashDetectionRun::collectResultItems", modelTree, ""},
        {"domains/domainClashDetection/clashgeometry.cpp", "BoxTree::build",
            "halves the boxes a level, bounded by its own limit of 48 levels", ""},
        {"domains/domainClashDetection/clashgeometry.cpp", "collectGroups",
            "walks an interval tree that halves its span down to a 32nd: 6 levels", ""},
        {"domains/domainClashDetection/clashgeometry.cpp", "triangleDistance", overload, ""},
        {"domains/domainClashDetectionGui/clashdetectiondetailswidget.cpp",
            "ClashDetectionDetailsWidget::setObject",
            "calls itself once without an object, which does not call again", ""},
        {"domains/domainClashDetectionGui/clashdetectionwidget.cpp", "appendInTreeOrder", modelTree,
            ""},
        {"domains/domainClashDetectionGui/clashdetectionwidget.cpp", "collectBelow", modelTree, ""},
        {"domains/domainDocuments/documentproject.cpp", "DocumentProject::getAbsoluteUrl",
            "climbs the model tree", ""},
        {"domains/domainDocuments/documentproject.cpp", "DocumentProject::importDirectory [import]",
            folderWithLinks, ""},
        {"domains/domainDocuments/documentsxml.cpp", "writeDocumentsXml", writer, ""},
        {"domains/domainDocuments/documentsync.cpp", "DocumentProject::synchronizeDirectory",
            "walks the model tree, a folder met again cut by the open set", ""},
        {"domains/domainDocuments/sharepoint.cpp",
            "WebServiceBrunot::httpDowloadCntListFinished + "
            "WebServiceBrunot::httpDowloadDocListFinished + WebServiceBrunot::nextCacheFolder",
            serverReply, ""},
        {"domains/domainDocuments/sharepoint.cpp",
            "WebServiceBrunot::httpDowloadCntStructureFinished + "
            "WebServiceBrunot::httpDowloadDocStructureFinished + WebServiceBrunot::nextFolder",
            serverReply, ""},
        {"domains/domainDocuments/sharepoint.cpp",
            "WebserviceBrunotThread::downloadStep + "
            "WebserviceBrunotThread::httpDownloadDocFinished",
            serverReply, ""},
        {"domains/domainQA/attributecheckfile.cpp", "collectReferencedIds", writer, ""},
        {"domains/domainQA/attributecheckfile.cpp", "writeResultTree", writer, ""},
        {"domains/domainQA/attributecheckmodel.cpp", "collectBelow", modelTree, ""},
        {"domains/domainQA/checkfiles.cpp", "collectCheckElementIds", writer, ""},
        {"domains/domainQA/checkfiles.cpp", "readBool", overload, ""},
        {"domains/domainQA/checkfiles.cpp", "writeCheckRunData", writer, ""},
        {"domains/domainQA/checkfiles.cpp", "readCheckRun + readChildren + readContainer",
            "a run is read only outside a run; each container counts a level",
            "domains/domainQA/checkfiles.cpp:readContainer"},
        {"domains/domainQA/checkfiles.cpp", "writeCheckElements + writeCheckRun + writeChildren",
            writer, ""},
        {"domains/domainQA/checkrun.cpp", "collectBelow", modelTree, ""},
        {"domains/domainResources/processcomponentproject.cpp",
            "ProcessComponentProject::createContainer", overload, ""},
        {"domains/domainResources/processcomponentsxml.cpp", "writeProcessComponentItems", writer,
            ""},
        {"domains/domainResources/resourcesxml.cpp", "writeResourcesXml", writer, ""},
        {"domains/domainWorkScope/workscopefile.cpp", "writeBoQItem", writer, ""},
        {"formats/citygml/datamodelCityGML/coordinatereference.cpp", "CoordinateReference::toWgs84",
            "calls a local of the same name, no recursion (the conversion function of the "
            "reference systems module)",
            ""},
        {"formats/citygml/datamodelCityGML/coordinatereference.cpp", "ReferenceCarrier::carry",
            overload, ""},
        {"formats/citygml/referenceSystems/referencesystems.cpp", "kindOf",
            "bounded by its own limit of 4 levels of compound and bound systems", ""},
        {"formats/datamodelAstaPP/dataastapp.cpp", "DataAstaPP::sortContainer",
            "walks the task tree the reader built", ""},
        {"formats/datamodelGAEB/datagaebxml.cpp", "DataGAEB::readBoQBody + DataGAEB::readBoQCtgy",
            "walks the document read whole after its depth was checked",
            "foundation/basic/xmltext.cpp:readToEnd"},
        {"formats/datamodelZr2/zr2writer.cpp", "Zr2Writer::collectDataRecords", writer, ""},
        {"formats/datamodelZr2/zr2writer.cpp", "Zr2Writer::collectSurfaceData", writer, ""},
        {"formats/datamodelZr2/zr2writer.cpp", "Zr2Writer::collectUsedMaterials", writer, ""},
        {"formats/datamodelZr2/zr2writer.cpp", "Zr2Writer::countObjects", writer, ""},
        {"formats/datamodelZr2/zr2writer.cpp", "Zr2Writer::registerObjects", writer, ""},
        {"formats/datamodelZr2/zr2writer.cpp", "Zr2Writer::writeObject3D", writer, ""},
        {"formats/datamodelZr2/zr2writer.cpp", "holdsTurnedText", writer, ""},
        {"formats/datamodelZr2/zr2writer.cpp",
            "Zr2Writer::writeChild + Zr2Writer::writeContainer + Zr2Writer::writeProxy", writer,
            ""},
        {"formats/datamodelZr2/zr2writerproperties.cpp", "collectElements", writer, ""},
        {"formats/datamodelZri/factorybase.cpp", "collectSubtree", modelTree, ""},
        {"formats/datamodelZri/propertyvaluetaker.cpp", "PropertyValueTaker::take", overload, ""},
        {"formats/datamodelZri/zribinary.cpp", "PropertyValueRecords::next", overload, ""},
        {"formats/datamodelZri/zribinary.cpp", "readIdEntries", overload, ""},
        {"formats/datamodelZri/zribinary.cpp", "readTextItems", overload, ""},
        {"formats/datamodelZri/zrimappings.cpp", "ZriWriter::mapTaskIds", writer, ""},
        {"formats/datamodelZri/zriobjectdatawriter.cpp", "ZriWriter::collectNodeData", writer, ""},
        {"formats/datamodelZri/zriobjectdatawriter.cpp", "ZriWriter::collectSurfaceData", writer,
            ""},
        {"formats/datamodelZri/zriobjectdatawriter.cpp",
            "ZriWriter::collectNodeData + ZriWriter::collectObjectData", writer, ""},
        {"formats/datamodelZri/zriobjectsectionreader.cpp", "attribute", overload, ""},
        {"formats/datamodelZri/zriobjectsectionwriter.cpp", "ZriWriter::writeContainer", overload,
            ""},
        {"formats/datamodelZri/zriobjectsectionwriter.cpp", "ZriWriter::writeObjectProxy", writer,
            ""},
        {"formats/datamodelZri/zriobjectsectionwriter.cpp", "ZriWriter::writeReferenceElements",
            writer, ""},
        {"formats/datamodelZri/zriobjectsectionwriter.cpp",
            "ZriWriter::writeChild + ZriWriter::writeContainer", writer, ""},
        {"formats/datamodelZri/zriobjectsectionwriter.cpp",
            "ZriWriter::writeObject3D + ZriWriter::writeSurface", writer, ""},
        {"formats/datamodelZri/zripropertysectionwriter.cpp", "collectGeometryElements", writer,
            ""},
        {"formats/datamodelZri/zritopologysectionwriter.cpp", "ZriWriter::writeHRef", writer, ""},
        {"formats/datamodelZri/zritopologysectionwriter.cpp", "collectElements", writer, ""},
        {"formats/datamodelZri/zriwriterbase.cpp", "ZriWriterBase::collectUsedMaterials", writer,
            ""},
        {"formats/datamodelZri/zriwriterbase.cpp", "ZriWriterBase::registerBuildingStructureIds",
            writer, ""},
        {"formats/datamodelZri/zriwriterbase.cpp", "ZriWriterBase::registerObjectIds", writer, ""},
        {"formats/datamodelZri/zriwriterbinary.cpp", "ZriWriterBinary::writeChildren", writer, ""},
        {"formats/datamodelZri/zriwriterbinary.cpp", "ZriWriterBinary::writeContainerData", writer,
            ""},
        {"formats/datamodelZri/zriwriterbinary.cpp", "ZriWriterBinary::writeSurfaceData", writer,
            ""},
        {"formats/datamodelZri/zriwriterbinary.cpp", "ZriWriterBinary::writeSurfaceRecords", writer,
            ""},
        {"formats/datamodelZri/zriwriterbinary.cpp", "collectLosses", writer, ""},
        {"formats/datamodelZri/zriwriterbinary.cpp", "countDataRecords", writer, ""},
        {"formats/datamodelZri/zriwriterbinary.cpp", "countSurfacesBelow", writer, ""},
        {"formats/dwf/datamodelDWF/customcontentreader.cpp", "CustomContentReader::addChildObjects",
            "walks the object tree the content reader built",
            "formats/dwf/datamodelDWF/dwfcontent.cpp:DWFContent::readObject"},
        {"formats/dwf/datamodelDWF/datadwfsections.cpp", "DataDWF::addDefinedInstance",
            "walks the instance tree the definitions resolved",
            "formats/dwf/datamodelDWF/dwfcontent.cpp:DWFObjectDefinition::resolveInstances"},
        {"formats/dwf/datamodelDWF/datadwfunits.cpp", "collectSurfaces", modelTree, ""},
        {"formats/dwf/datamodelDWF/factorypostprocess.cpp", "Factory::replaceSinglePartComposite",
            climbsTree, ""},
        {"formats/dwg/datamodelDWG/datadwgblocks.cpp",
            "DataDWG::createObjectsFromBlockRef + DataDWG::expandBlockCell",
            "expands a block only while mayExpand holds the blocks being expanded to the limit",
            "formats/dwg/datamodelDWG/datadwgblocks.cpp:DataDWG::mayExpand"},
        {"formats/dwg/drawing/drawingdatabase.cpp", "Entity::getGeomExtents", overload, ""},
        {"formats/ifc/datamodelIFC/dataifcattributes.cpp", "appendBasisCurves", referenceChain,
            "formats/ifc/datamodelIFC/dataifcattributes.cpp:enter"},
        {"formats/ifc/datamodelIFC/dataifcattributes.cpp", "appendMappedItems", referenceChain,
            "formats/ifc/datamodelIFC/dataifcattributes.cpp:enter"},
        {"formats/ifc/datamodelIFC/dataifcattributes.cpp", "appendSimpleMembers", referenceChain,
            "formats/ifc/datamodelIFC/dataifcattributes.cpp:enter"},
        {"formats/ifc/datamodelIFC/dataifcattributes.cpp", "write", overload, ""},
        {"formats/ifc/datamodelIFC/dataifcleftout.cpp", "hasTriangles", modelTree, ""},
        {"formats/ifc/datamodelIFC/factory.cpp", "Factory::createProperty", overload, ""},
        {"formats/ifc/datamodelIFC/textpool.cpp", "TextPool::shared", overload, ""},
        {"formats/ifc/datamodelIFCExport/elementpropertykeys.cpp", "ElementPropertyKeys::read",
            overload, ""},
        {"formats/ifc/datamodelIFCExport/ifcfilebuilderproperties.cpp",
            "IfcFileBuilder::createPropertySet", overload, ""},
        {"formats/ifc/datamodelIFCExport/ifcmodelfile.cpp", "appendArgument",
            "writes the argument lists the export made or the STEP lexer read",
            "formats/ifc/ifcparse/steplexer.cpp:scanParameterList"},
        {"formats/ifc/datamodelIFCExport/ifcwriter.cpp", "collectObjects", writer, ""},
        {"formats/ifc/datamodelIFCExport/ifcwriterelements.cpp",
            "IfcWriter::writeAssembly + IfcWriter::writeElement", writer, ""},
        {"formats/ifc/datamodelIFCExport/ifcwriterproperties.cpp", "IfcWriter::collectProperties",
            overload, ""},
        {"formats/ifc/datamodelIFCExport/ifcwriterproperties.cpp", "IfcWriter::setNameOf", overload,
            ""},
        {"formats/ifc/datamodelIFCExport/ifcwriterspatial.cpp",
            "IfcWriter::createDefaultSpatialStructure [assign]", writer, ""},
        {"formats/ifc/datamodelIFCExport/ifcwriterspatial.cpp",
            "IfcWriter::createSpatialContainmentFromBuildingStructure [collect]", writer, ""},
        {"formats/ifc/datamodelIFCExport/ifcwriterspatial.cpp",
            "IfcWriter::createSpatialContainmentFromIfcType", writer, ""},
        {"formats/ifc/datamodelIFCExport/ifcwriterspatial.cpp", "IfcWriter::hasVisibleElement",
            writer, ""},
        {"formats/ifc/ifcgeom",
            "Kernel::booleanOperand + Kernel::booleanResult + Kernel::convertItem + "
            "Kernel::convertRepresentation + Kernel::convertShape + Kernel::items + Kernel::shape",
            keepsDepth, ifcKernel},
        {"formats/ifc/ifcgeom/curves.cpp", "Kernel::wire", keepsDepth,
            "formats/ifc/ifcgeom/kernel.cpp:Kernel::Depth::Depth"},
        {"formats/ifc/ifcgeom/curves.cpp", "Kernel::trimmedCurve + Kernel::wire + single",
            keepsDepth, ifcKernel},
        {"formats/ifc/ifcgeom/kernel.cpp",
            "Kernel::convertItem + Kernel::convertRepresentation + Kernel::items", keepsDepth,
            ifcKernel},
        {"formats/ifc/ifcgeom/openings.cpp", "Kernel::boxLessBoxes", keepsDepth,
            "formats/ifc/ifcgeom/kernel.cpp:Kernel::Depth::Depth"},
        {"formats/ifc/ifcgeom/openings.cpp", "Kernel::boxSolids", keepsDepth,
            "formats/ifc/ifcgeom/kernel.cpp:Kernel::Depth::Depth"},
        {"formats/ifc/ifcgeom/openings.cpp", "Kernel::meshedItems", keepsDepth,
            "formats/ifc/ifcgeom/kernel.cpp:Kernel::Depth::Depth"},
        {"formats/ifc/ifcgeom/openings.cpp", "cut", overload, ""},
        {"formats/ifc/ifcgeom/shapes.cpp", "Kernel::clippedMesh",
            "each boolean level holds a depth of the kernel",
            "formats/ifc/ifcgeom/kernel.cpp:Kernel::Depth::Depth"},
        {"formats/ifc/ifcgeom/shapes.cpp", "Kernel::shape", keepsDepth,
            "formats/ifc/ifcgeom/kernel.cpp:Kernel::Depth::Depth"},
        {"formats/ifc/ifcgeom/solids.cpp", "Kernel::boolean_operation", overload, ""},
        {"formats/ifc/ifcparse/entity.cpp", "IfcEntity::read",
            "calls its reading function, a parameter of the same name: no recursion", ""},
        {"formats/ifc/ifcparse/entity.cpp", "flattenReferences", stepLists,
            "formats/ifc/ifcparse/steplexer.cpp:scanParameterList"},
        {"formats/ifc/ifcparse/generator/schemagen.cpp", "parseTypeSpec", buildTool, ""},
        {"formats/ifc/ifcparse/generator/schemagen.cpp", "resolve", buildTool, ""},
        {"formats/ifc/ifcparse/ifcfile.cpp", "collectReferences", stepLists,
            "formats/ifc/ifcparse/steplexer.cpp:scanParameterList"},
        {"formats/landxml/datamodelShapeXML/datashapexml.cpp", "DataShapeXML::readGeometry",
            jsonValue, ""},
        {"formats/mesh/datamodel3DS/data3ds.cpp", "Data3ds::readChunks",
            "bounded by its own limit: two chunk levels (level < 2)", ""},
        {"formats/mesh/datamodelFBX/datafbx.cpp", "countMeshes",
            "walks the node tree checked before",
            "formats/mesh/datamodelFBX/datafbx.cpp:nestingWithinLimit"},
        {"formats/mesh/datamodelFBX/datafbx.cpp", "modelNodes",
            "walks the node tree checked before",
            "formats/mesh/datamodelFBX/datafbx.cpp:nestingWithinLimit"},
        {"formats/mesh/datamodelFBX/datafbx.cpp", "nodesWithGeometry",
            "walks the node tree checked before",
            "formats/mesh/datamodelFBX/datafbx.cpp:nestingWithinLimit"},
        {"formats/mesh/datamodelFBX/datafbx.cpp", "walk", "walks the node tree checked before",
            "formats/mesh/datamodelFBX/datafbx.cpp:nestingWithinLimit"},
        {"formats/mesh/datamodelSKP/dataskp.cpp", "DataSKP::copyDefinitionGeometry", modelTree, ""},
        {"formats/mesh/datamodelSKP/dataskp.cpp", "DataSKP::transformContainer", modelTree, ""},
        {"formats/mesh/datamodelSKP/factory.cpp", "Factory::replaceSinglePartComposite", climbsTree,
            ""},
        {"formats/mesh/datamodelSKP/skpapi.cpp", "entities",
            "walks the groups of a model after highestId held them to the nesting limit",
            "formats/mesh/datamodelSKP/skpapi.cpp:highestId"},
        {"formats/mesh/datamodelSKP/skpreader.cpp",
            "SkpReader::getEntities + SkpReader::readGroups",
            "walks the groups of a model that the interface held to the nesting limit at load",
            "formats/mesh/datamodelSKP/skpapi.cpp:highestId"},
        {"formats/mesh/datamodelSKP/skpwriter.cpp", "SkpWriter::containsVisibleElement", writer,
            ""},
        {"formats/mesh/datamodelSKP/skpwriter.cpp",
            "SkpWriter::writeChild + SkpWriter::writeContainer", writer, ""},
        {"formats/mesh/datamodelVRML/datavrmlgeometry.cpp", "DataVRML::handleAppearance",
            "a USE is read again at its definition, which is no USE: one level", ""},
        {"foundation/basic/fileutils.cpp", "copyEntry", folderWithLinks, ""},
        {"foundation/basic/fileutils.cpp", "removeDirectory", folderOnDisk, ""},
        {"foundation/basic/fileutils.cpp", "removeDirectoryCompletely", folderOnDisk, ""},
        {"foundation/basic/identifiers.cpp", "toIfcGuid", overload, ""},
        {"foundation/basic/modules.cpp", "libraryFolder + modulePath",
            "takes the address of modulePath to find its library, no call", ""},
        {"foundation/basic/pipeframe.h", "values", overload, ""},
        {"foundation/basic/variantxml.cpp", "writeVariantMapToXml", writer, ""},
        {"foundation/basic/variantxml.cpp", "xmlToVariantMap",
            "counts down the depth budget its callers give, the nesting limit by default", ""},
        {"foundation/basic/zip.cpp", "collectSources", folderOnDisk, ""},
        {"foundation/basicGui/printwidget.cpp", "PrintWidget::printPreview", overload, ""},
        {"foundation/basicGui/printwidget.cpp", "PrintWidget::printDocument + PrintWidget::printOn",
            "emits the signal of that name, which the widget's user answers", ""},
        {"foundation/db/sqlhelpers.cpp", "isConnectionLost", overload, ""},
        {"geometry/geometry/alignment.cpp", "tessellateArc", overload, ""},
        {"geometry/geometry/boundingbox.h", "intersects", overload, ""},
        {"geometry/geometry/plane.cpp", "Plane::classifyTriangle", overload, ""},
        {"geometry/geometry/point3d.cpp", "Point::centroid", overload, ""},
        {"geometry/geometry/point3d.h", "squaredDistance", overload, ""},
        {"geometry/geometry/polygon3d.cpp", "inRange", overload, ""},
        {"geometry/geometry/sitelimits.h", "withinSite", overload, ""},
        {"model/model", "FormulaEngine::evaluate + ScriptTimeLimit::evaluate + runLimited",
            "calls the function it is handed, of the same name: no recursion", ""},
        {"model/model/bookmarkfiles.cpp", "exportBookmarks", overload, ""},
        {"model/model/bookmarkfiles.cpp", "exportBookmarksFile", overload, ""},
        {"model/model/bookmarkfiles.cpp", "readBookmarks", overload, ""},
        {"model/model/bookmarkfiles.cpp", "writeBookmarks", overload, ""},
        {"model/model/commonproperties.cpp", "CommonProperties::collect", overload, ""},
        {"model/model/element.cpp", "walkCounted", modelTree, ""},
        {"model/model/formula.cpp", "IProject::addAverageParts", modelTree, ""},
        {"model/model/formula.cpp", "IProject::minMaxValues", modelTree, ""},
        {"model/model/formula.cpp", "IProject::sumValues", modelTree, ""},
        {"model/model/formula.cpp",
            "IProject::evaluateAggregateFormula + IProject::evaluateScriptFormula + "
            "IProject::evaluateSumLinked + IProject::expandPlaceholders + "
            "IProject::getPropertyValue + IProject::placeholderValue + IProject::sumValues + "
            "IProject::valueOfElement",
            "each formula it evaluates counts a level of the formula nesting; the sums walk the "
            "model tree",
            "model/model/formula.cpp:FormulaNesting"},
        {"model/model/globalproject.cpp", "appendChangeRecord", overload, ""},
        {"model/model/hierarchyexport.cpp", "IObjectHierarchy::writeCsvRows", writer, ""},
        {"model/model/hierarchyexport.cpp", "IObjectHierarchy::writeHtmlRows", writer, ""},
        {"model/model/hierarchyexport.cpp", "IObjectHierarchy::writeReportRows", writer, ""},
        {"model/model/project.cpp", "IProject::anyObjectWithStatus", modelTree, ""},
        {"model/model/project.cpp", "IProject::collectNodesBelow", modelTree, ""},
        {"model/model/project.cpp", "IProject::collectObjectsByStatus [walk]", modelTree, ""},
        {"model/model/project.cpp", "IProject::getProperty", "climbs the model tree", ""},
        {"model/model/project.cpp", "IProject::removeProxiesIn [walk]", modelTree, ""},
        {"model/model/propertysections.cpp", "readPropertyElement", overload, ""},
        {"model/model/propertytable.cpp", "jsonText", jsonValue, ""},
        {"model/model/propertytype.cpp", "qHash", overload, ""},
        {"model/model/relationsections.cpp", "collectLinkedIds", writer, ""},
        {"model/model/repository.cpp", "Repository::deletePropertyType", overload, ""},
        {"model/model/repository.cpp", "Repository::getPropertyTypes", overload, ""},
        {"model/model/repository.cpp", "Repository::takeProperty", overload, ""},
        {"model/model/scriptsideeffects.cpp", "punctuator",
            "declares a local of the same name, no recursion", ""},
        {"model/model/scripttimelimit.cpp", "ScriptTimeLimit::evaluate + runLimited",
            "calls the function it is handed, of the same name: no recursion", ""},
        {"model/modelGui/basemodelwidget.cpp", "BaseModelWidget::expandTreeItems [expand]",
            modelTree, ""},
        {"model/modelGui/basemodelwidget.cpp", "BaseModelWidget::scrollToFirst",
            "calls itself once over the whole tree, which does not call again", ""},
        {"model/modelGui/basemodelwidget.cpp", "collectBelow", modelTree, ""},
        {"model/modelGui/basemodelwidget.cpp", "subtreeDepth", modelTree, ""},
        {"model/modelGui/exportpreviewwidget.cpp",
            "ExportPreviewWidget::dropRemovedItems [collect]", modelTree, ""},
        {"model/modelGui/exportpreviewwidget.cpp",
            "ExportPreviewWidget::updateViewFromObjectHierarchy", timerAgain, ""},
        {"model/modelGui/projectdatabaselogin.cpp", "loginToProjectDatabase", overload, ""},
        {"render/xqtglData/renderobjects.cpp", "RenderObjects::createDeferredMesh", overload, ""},
        {"render/xqtglData/renderobjects.cpp", "RenderObjects::createFlatMesh", overload, ""},
        {"render/xqtglData/renderobjects.cpp", "RenderObjects::createTextMesh", overload, ""},
        {"render/xqtglData/renderobjects.cpp", "RenderObjects::prepareFlatMesh", overload, ""},
        {"render/xqtglData/renderobjects.cpp", "flatMeshCorners", overload, ""},
        {"scene/domainGeometry3D/alignmentregionsfile.cpp", "collectAlignments", modelTree, ""},
        {"scene/domainGeometry3D/colorschememodel.cpp", "findContainer", modelTree, ""},
        {"scene/domainGeometry3D/cuttingobjectscut.cpp", "cutPartCount", overload, ""},
        {"scene/domainGeometry3D/elementcollection.cpp", "collectLeafContainers", modelTree, ""},
        {"scene/domainGeometry3D/elementcollection.cpp", "collectSelectionSetElements", modelTree,
            ""},
        {"scene/domainGeometry3D/elementcollection.cpp", "collectSurfaceSet", modelTree, ""},
        {"scene/domainGeometry3D/elementcollection.cpp", "collectSurfaces", modelTree, ""},
        {"scene/domainGeometry3D/elementcollection.cpp", "collectTerminalContainers", modelTree,
            ""},
        {"scene/domainGeometry3D/elementcollection.cpp", "removeEmptyChildContainers", modelTree,
            ""},
        {"scene/domainGeometry3D/geometriccontainer.cpp", "collectBelow", modelTree, ""},
        {"scene/domainGeometry3D/geometricproxy.cpp", "resolveGeometricProxies", modelTree, ""},
        {"scene/domainGeometry3D/geometrymodel.cpp", "collectDetachedReferences", modelTree, ""},
        {"scene/domainGeometry3D/geometrymodel.cpp", "countElementsBelow", modelTree, ""},
        {"scene/domainGeometry3D/geometrymodel.cpp", "forgetRemovedReferences", modelTree, ""},
        {"scene/domainGeometry3D/geometrymodel.cpp", "removeEmptyBelow", modelTree, ""},
        {"scene/domainGeometry3D/geometryproject.cpp", "Project::releaseProxyTargets [walk]",
            modelTree, ""},
        {"scene/domainGeometry3D/objectalignmentrender.cpp", "ObjectAlignment::releaseMesh",
            overload, ""},
        {"scene/domainGeometry3D/objectlines.cpp", "ObjectLines::readFromStream", overload, ""},
        {"scene/domainGeometry3D/objecttext.cpp", "ObjectText::prepareHeldRenderData", overload,
            ""},
        {"scene/domainGeometry3D/scenegraph.cpp",
            "SceneGraph::addAlignment + SceneGraph::addByKind + SceneGraph::addChildren + "
            "SceneGraph::addContainer + SceneGraph::addProxy + SceneGraph::addSurface",
            modelTree, ""},
        {"scene/domainGeometry3D/sceneselection.cpp", "SceneGraph::forEachBelow", modelTree, ""},
        {"scene/domainGeometry3D/selectionsetfiles.cpp", "SelectionSetFiles::listFiles",
            "follows the files a file refers to, each listed once: as deep as the folder has files",
            ""},
        {"scene/domainGeometry3D/selectionsetfiles.cpp",
            "SelectionSetFiles::writeSelectionSetContent", writer, ""},
        {"scene/domainGeometry3D/selectionsetfiles.cpp",
            "SelectionSetFiles::writeSelectionSetContent + "
            "SelectionSetFiles::writeSelectionSetFile",
            writer, ""},
        {"scene/domainGeometry3D/selectionsetscontainer.cpp", "copyChildren", modelTree, ""},
        {"scene/domainGeometry3D/selectionsettree.cpp", "SelectionSetTree::copyStructureFiltered",
            modelTree, ""},
        {"scene/domainGeometry3D/selectionsettree.cpp", "collectEmptySets", modelTree, ""},
        {"scene/domainGeometry3D/selectionsettree.cpp", "collectSelectionSets", modelTree, ""},
        {"scene/domainGeometry3D/selectionsettree.cpp", "findBelow", modelTree, ""},
        {"scene/domainGeometry3D/smartsetcontainer.cpp", "SmartSetContainer::recordNames",
            modelTree, ""},
        {"scene/domainGeometry3D/smartsetcontainer.cpp", "SmartSetContainer::restoreNames",
            modelTree, ""},
        {"scene/domainGeometry3D/surface.cpp", "Surface::setTriangles", overload, ""},
        {"scene/domainGeometry3D/surfacerender.cpp", "Surface::prepareHeldRenderData", overload,
            ""},
        {"server/domainRdbms/datardbmsserver.cpp", "DataRDBMS::keepAccount", overload, ""},
        {"server/domainRdbms/datardbmstable.cpp", "DataRDBMS::setPropertyValues", overload, ""},
        {"server/domainRdbms/datardbmstable.cpp", "DataRDBMS::updatePropertyList", overload, ""},
        {"server/domainRdbms/propertytypemodel.cpp", "PropertyTypeModel::findPropertyType",
            overload, ""},
        {"server/domainRdbms/propertytypemodel.cpp", "PropertyTypeModel::getOrLoadPropertyType",
            overload, ""},
        {"server/domainRdbms/records.cpp", "makeInList", overload, ""},
        {"server/domainRdbms/serveraccounts.cpp", "ServerAccounts::keepAccount", overload, ""},
        {"view3d/domainGeometry3DGL/cuttingplanehandler.cpp", "collectSurfaces", modelTree, ""},
        {"view3d/xqtgl/xqglwidget.cpp", "xQGLWidget::invalidateWidget", timerAgain, ""},
        {"view3d/xqtgl/xqglwidgetredliningviewpoint.cpp",
            "xQGLWidget::forgetRedliningViewpoint + xQGLWidget::removeAsRedliningVp_cast",
            connectedSlot, ""},
        {"view3d/xqtgl/xqglwidgetviewpoints.cpp", "xQGLWidget::saveViewpointGui", overload, ""},
    };
    return functions;
}

} // namespace

// Every recursion over what a file, a script or the server database holds is bounded: by the
// program-wide nesting depth or a reader's own limit in its own text, or for a reason listed
// here. A recursive function added later fails here until it is bounded or listed, and so does
// a ring of functions that call each other, of one source or of the sources of one folder,
// unless each way round it passes a bound.
class TestRecursionFromFiles : public QObject
{
    Q_OBJECT

private slots:
    // The samples are laid out as the real code is, with body braces on lines of their own, since
    // definitions() finds functions by that layout. The column expected holds the text that
    // scanFindsRecursion() makes of the result: name=open or name=bounded, and nothing when no
    // recursion is to be found.
    void scanFindsRecursion_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        // The plain name before a parenthesis in the body is enough, and nothing in the text
        // limits it.
        QTest::newRow("direct call") << "void Walker::walk(Node* node)\n{\n"
                                        "    for (Node* child : node->children)\n"
                                        "        walk(child);\n}\n"
                                     << "Walker::walk=open";
        // The colon in front rules out the plain pattern, so this row depends on the qualified one
        // with the scope Tree. The const behind the parameters is a known qualifier and does not
        // keep depth from being the name.
        QTest::newRow("qualified call") << "int Tree::depth(const Node* node) const\n{\n"
                                           "    return node ? 1 + Tree::depth(node->next) : 0;\n}\n"
                                        << "Tree::depth=open";
        // No call of all appears, as all_of is another word. The closing parenthesis behind
        // &Tree::all marks it as an address that is handed on.
        QTest::newRow("own address") << "bool Tree::all(const Node& node)\n{\n"
                                        "    return std::all_of(node.begin(), node.end(),"
                                        " &Tree::all);\n}\n"
                                     << "Tree::all=open";
        // visit does not call itself; the local step does, within the braces of its lambda. The
        // result names both, the variable in brackets.
        QTest::newRow("own std::function")
            << "void Tree::visit()\n{\n    std::function<void(Node*)> step = [&](Node* node) {\n"
               "        if (node)\n            step(node->next);\n    };\n    step(m_root);\n}\n"
            << "Tree::visit [step]=open";
        // The word NestingLevel in the body is what turns open into bounded; the recursion is
        // found as before.
        QTest::newRow("nesting level") << "void Reader::readNode(int& depth)\n{\n"
                                          "    const basic::NestingLevel level(depth);\n"
                                          "    if (level.withinLimit())\n"
                                          "        readNode(depth);\n}\n"
                                       << "Reader::readNode=bounded";
        // Neither function calls itself, so the result comes from the ring search alone: readGroup
        // leads to readItems, and readItems leads back.
        QTest::newRow("two that call each other")
            << "void Reader::readGroup(Node* node)\n{\n    readItems(node->items);\n}\n"
               "\nvoid Reader::readItems(const Items& items)\n{\n"
               "    for (Node* item : items)\n        readGroup(item);\n}\n"
            << "Reader::readGroup + Reader::readItems=open";
        // With the bounded readGroup taken out, readItems has nobody left to call, so no way round
        // misses the level.
        QTest::newRow("a ring through a level")
            << "void Reader::readGroup(Node* node)\n{\n"
               "    const basic::NestingLevel level(m_depth);\n"
               "    if (level.withinLimit())\n        readItems(node->items);\n}\n"
               "\nvoid Reader::readItems(const Items& items)\n{\n"
               "    for (Node* item : items)\n        readGroup(item);\n}\n"
            << "Reader::readGroup + Reader::readItems=bounded";
        // readItems and readLink call each other past readGroup. With readGroup taken out,
        // readItems still gets back to itself, so one bounded member is not enough here.
        QTest::newRow("a ring that goes round the level")
            << "void Reader::readGroup(Node* node)\n{\n"
               "    const basic::NestingLevel level(m_depth);\n"
               "    if (level.withinLimit())\n        readItems(node->items);\n}\n"
               "\nvoid Reader::readItems(const Items& items)\n{\n"
               "    for (Node* item : items)\n        item->group ? readGroup(item) : "
               "readLink(item);\n}\n"
               "\nvoid Reader::readLink(Node* link)\n{\n    readItems(link->items);\n}\n"
            << "Reader::readGroup + Reader::readItems + Reader::readLink=open";
        // In m_model->readGroup( a > stands before the name, so readItems gets no edge back to
        // readGroup and no ring forms.
        QTest::newRow("a call that does not come back")
            << "void Reader::readGroup(Node* node)\n{\n    readItems(node->items);\n}\n"
               "\nvoid Reader::readItems(const Items& items)\n{\n"
               "    for (Node* item : items)\n        m_model->readGroup(item);\n}\n"
            << "";
        // Reader::readGroup calls readItems, but the one defined here belongs to Writer, so there
        // is no edge. Writer::readItems calls Writer::readGroup, which calls neither of them. A
        // search by last names alone would report a ring of Reader::readGroup and
        // Writer::readItems.
        QTest::newRow("functions of that name in other classes")
            << "void Reader::readGroup(Node* node)\n{\n    readItems(node->items);\n}\n"
               "\nvoid Writer::readItems(const Items& items)\n{\n"
               "    for (Node* item : items)\n        readGroup(item);\n}\n"
               "\nvoid Writer::readGroup(Node* node)\n{\n    write(node);\n}\n"
            << "";
        // The brace stands in column 4 and "public:" ends the climb, so the head is the line with
        // count. The name carries no Walker::, because the class around a method is not read.
        QTest::newRow("method in a class") << "class Walker\n{\npublic:\n"
                                              "    int count(const Node* node) const\n    {\n"
                                              "        return node ? 1 + count(node->next) : 0;\n"
                                              "    }\n};\n"
                                           << "count=open";
        // The name follows a dot and then a >, so both calls belong to other objects, although the
        // function itself has that name.
        QTest::newRow("another object's member")
            << "QString Item::name() const\n{\n"
               "    return m_data.name() + m_next->name();\n}\n"
            << "";
        // Three traps that blanking removes: the name in a comment, the name in a string, and an
        // opening parenthesis as a character literal.
        QTest::newRow("comments and texts") << "void log(const char* text)\n{\n"
                                               "    // log(\"again\")\n"
                                               "    print(\"log(%s)\", text, '(');\n}\n"
                                            << "";
        // Taking Handle for the function's name would find Handle( in the body and report a
        // recursion that is not there. The constructor's body holds Node( as well, which the rule
        // for constructors leaves out.
        QTest::newRow("type macro and constructor")
            << "Handle(Geom_Curve) curveOf(const Wire& wire)\n{\n    return "
               "Handle(Geom_Curve)();\n}\n"
               "\nNode::Node(const Node& other)\n    : Node(other.parent)\n{\n    Node(*this);\n}\n"
            << "";
    }
    void scanFindsRecursion()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QStringList found;
        const QMap<QString, bool> functions = recursiveFunctions(source);
        // QMap goes through its keys in sorted order, so the joined text does not depend on the
        // order in which the functions were found.
        for (auto it = functions.cbegin(); it != functions.cend(); ++it)
            found << it.key() + (it.value() ? QStringLiteral("=bounded") : QStringLiteral("=open"));
        QCOMPARE(found.join(QLatin1String(", ")), expected);
    }

    // Each recursive function of the libraries is bounded in its own text or listed; each
    // listed one is still there and still unbounded in its own text.
    void recursionOverFilesIsBounded()
    {
        // Path and function are joined by a bar, the same form that check() is given. In a set the
        // same row written twice counts once.
        QSet<QString> listed;
        for (const Listed& row : listedFunctions())
            listed.insert(QLatin1String(row.path) + QLatin1Char('|') + QLatin1String(row.function));
        QStringList problems;
        // Keys the scan met, bounded or not. At the end a listed key that is not among them
        // belongs to a function that was renamed, moved or no longer recurses, and its row has to
        // go.
        QSet<QString> seen;
        int bounded = 0;
        const auto check = [&](const QString& key, bool isBounded) {
            seen.insert(key);
            if (isBounded)
                ++bounded;
            // Bounded and unlisted passes, and so does unbounded and listed. The other two pairs
            // are problems: a row that the function's own text makes needless, and a recursion
            // that nothing accounts for.
            if (isBounded && listed.contains(key))
                problems << key + QStringLiteral(": bounded in its own text, listed");
            else if (!isBounded && !listed.contains(key))
                problems << key + QStringLiteral(": recursive, neither bounded nor listed");
        };
        // Definitions of the sources that lie directly in one folder, gathered for the second
        // pass; a subfolder is a key of its own.
        QMap<QString, QVector<Definition>> inFolders;
        // Names already checked under their source, so that the second pass does not ask for a row
        // under the folder for the same ring.
        QMap<QString, QSet<QString>> ringsOfSources;
        for (const QString& folder : readerFolders()) {
            QDirIterator sources(QStringLiteral(VELMAR_SOURCE_DIR "/") + folder,
                {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                QDirIterator::Subdirectories);
            while (sources.hasNext()) {
                // sizeof counts the closing zero of the literal, and that one place stands for the
                // slash behind the folder. With "/src" it is 5, so "/src/app/a.cpp" becomes
                // "app/a.cpp", the form used in the table.
                const QString relative = sources.next().mid(int(sizeof(VELMAR_SOURCE_DIR)));
                // Drops the last part: "model/model/formula.cpp" gives "model/model".
                const QString folderOfSource = relative.section(QLatin1Char('/'), 0, -2);
                const QString text = sourceText(relative);
                // Gathered apart from the call below, because recursiveFunctions() gives back
                // names and bounds but not the definitions the folder pass needs.
                inFolders[folderOfSource] += definitions(text);
                const QMap<QString, bool> functions = recursiveFunctions(text);
                for (auto it = functions.cbegin(); it != functions.cend(); ++it) {
                    ringsOfSources[folderOfSource].insert(it.key());
                    check(relative + QLatin1Char('|') + it.key(), it.value());
                }
            }
        }
        // Rings over the sources of one folder, each named after the folder.
        for (auto folder = inFolders.cbegin(); folder != inFolders.cend(); ++folder) {
            // Functions with the same full name in two sources are one node here, so a ring can
            // appear that the running program does not have. The rows with the reason otherSource
            // are of this kind.
            const QMap<QString, bool> rings = mutualRecursions(folder.value());
            for (auto it = rings.cbegin(); it != rings.cend(); ++it) {
                // A ring with the same members as in one of the sources was judged there. One that
                // gained members from other sources has a different key and is checked under the
                // folder.
                if (!ringsOfSources[folder.key()].contains(it.key()))
                    check(folder.key() + QLatin1Char('|') + it.key(), it.value());
            }
        }
        for (const QString& key : qAsConst(listed)) {
            if (!seen.contains(key))
                problems << key + QStringLiteral(": listed, no recursive function of that name");
        }
        // The test must not pass when no bound at all is recognised, for example because the names
        // in usesBound() no longer fit the sources.
        QVERIFY(bounded > 0);
        // The keys of listed come out of a hash set in no fixed order. Sorted, the report reads
        // the same on each run and keeps the lines of a source together.
        problems.sort();
        // Each on a line of its own: the failure message is cut after some hundred characters.
        for (const QString& problem : qAsConst(problems))
            qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A row that names the reader's function that bounds it is true only while that function
    // uses the bound.
    void boundingFunctionsUseTheBound()
    {
        QStringList problems;
        for (const Listed& row : listedFunctions()) {
            const QString at = QLatin1String(row.boundedAt);
            // Nothing to look up here: the reason has to stand by itself.
            if (at.isEmpty())
                continue;
            const QString path = at.section(QLatin1Char(':'), 0, 0);
            // Section 1 runs to the end of the text, so the colons of a scope are not lost; the
            // path itself must not hold a colon.
            const QString function = at.section(QLatin1Char(':'), 1);
            // One definition of that name with a bound is enough here, whereas the recursion scan
            // wants a bound in each recursive overload. A function that was renamed or a source
            // that cannot be read leaves this false, so the row is reported.
            bool bounds = false;
            for (const Definition& definition : definitions(sourceText(path)))
                bounds = bounds
                    || (definition.name == function
                        && usesBound(definition.head + definition.body));
            if (!bounds)
                problems << QLatin1String(row.function) + QStringLiteral(": ") + at
                        + QStringLiteral(" does not use the bound");
        }
        // Each on a line of its own: the failure message is cut after some hundred characters.
        for (const QString& problem : qAsConst(problems))
            qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the output of moc is included after it, where the
// class is already complete.
VELMAR_TEST(TestRecursionFromFiles)
#include "tst_recursionfromfiles.moc"
