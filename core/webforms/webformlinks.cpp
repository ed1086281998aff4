/*
 * Sorts a clicked link into one of three outcomes: load it in the page, hand it to the desktop, or
 * refuse it. decideLink looks for the project prefix first and passes such links to projectLink,
 * which maps them to a local file and asks isInsideFolder whether the result is still in the
 * folder. Other links are judged by how their text ends.
 */
#include "webformlinks.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace velmarCoreGui {

const QString ProjectLinkPrefix = QStringLiteral("velmarproject://");

namespace {

LinkDecision projectLink(const QString& text, const QString& projectDirectory)
{
    LinkDecision decision;
    // Refusal is the starting value, so both early returns hand back Refuse with an empty url.
    decision.action = LinkDecision::Refuse;
    if (projectDirectory.isEmpty())
        return decision;
    QString rest = text.mid(ProjectLinkPrefix.size());
    QString fragment;
    QString query;
    // The fragment is cut before the query, because a '?' after the '#' belongs to the fragment:
    // "a.html#x?y" gives the fragment "x?y" and no query.
    const int hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        fragment = rest.mid(hash + 1);
        rest.truncate(hash);
    }
    const int question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        query = rest.mid(question + 1);
        rest.truncate(question);
    }
    // Decoded first, so that an encoded ".." is seen as one.
    const QString path = QDir::cleanPath(
        projectDirectory + QLatin1Char('/') + QUrl::fromPercentEncoding(rest.toUtf8()));
    if (!isInsideFolder(path, projectDirectory))
        return decision;
    decision.action = LinkDecision::LoadInPage;
    decision.url = QUrl::fromLocalFile(path);
    if (question >= 0)
        decision.url.setQuery(query);
    if (hash >= 0)
        decision.url.setFragment(fragment);
    return decision;
}

} // namespace

bool isInsideFolder(const QString& path, const QString& folder)
{
    const QString cleanFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString cleanPath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The closing slash keeps siblings out: for the folder "/p/forms", "/p/forms2/a" does not
    // start with "/p/forms/". A root folder already ends with one.
    const QString inside
        = cleanFolder.endsWith(QLatin1Char('/')) ? cleanFolder : cleanFolder + QLatin1Char('/');
    return cleanPath == cleanFolder || cleanPath.startsWith(inside);
}

LinkDecision decideLink(
    const QUrl& link, const QString& projectDirectory, const QStringList& externalSuffixes)
{
    const QString text = link.toString();
    if (text.startsWith(ProjectLinkPrefix, Qt::CaseInsensitive))
        return projectLink(text, projectDirectory);

    static const QStringList alwaysExternal
        = {QStringLiteral(".zip"), QStringLiteral(".pdf"), QStringLiteral(".zra")};
    // An empty suffix is skipped, since every text ends with it and all links would go to the
    // desktop.
    const auto endsText = [&text](const QString& suffix) {
        return !suffix.isEmpty() && text.endsWith(suffix);
    };
    LinkDecision decision;
    decision.url = link;
    if (std::any_of(externalSuffixes.begin(), externalSuffixes.end(), endsText)
        || std::any_of(alwaysExternal.begin(), alwaysExternal.end(), endsText))
        decision.action = LinkDecision::OpenOnDesktop;
    return decision;
}

} // namespace velmarCoreGui
