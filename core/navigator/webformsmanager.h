#pragma once

#include <basic/serializable.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmarCore {

// The web forms of a project: the form sources offered by the program, the project's own
// bookmarks and the home form, kept in "<dir>/<name>.global/cfgWebForms.xml". The home form is
// "local" (the project's "/DbInputForm.html"), the URL of a bookmark or of a source, or empty.
class WebFormsManager : public basic::ISerializable
{
public:
    struct Bookmark
    {
        QString url;
        QString name;
    };

    WebFormsManager() = default;
    virtual ~WebFormsManager() = default;

    // The configuration file of a project file.
    static QString configFile(const QString& projectFileName);

    void setProjectDirectory(const QString& directory) { m_projectDirectory = directory; }
    void setSources(const QStringList& sources) { m_sources = sources; }
    const QStringList& sources() const { return m_sources; }
    // In address order.
    const QList<Bookmark>& projectBookmarks() const { return m_bookmarks; }
    // Forgets the bookmarks when the project closes; a home form that was one of them goes
    // too.
    void clearProjectBookmarks();
    // Adds the bookmark in address order, or renames the bookmark of that URL; nothing when
    // either text is empty.
    void setBookmark(const QString& url, const QString& name);
    // The name of the URL's bookmark; empty when it has none.
    QString bookmarkName(const QString& url) const;
    // The forms one can choose from: bookmarks, the local form when it exists and the sources.
    int sourceCount() const;
    // Runs after every setHomeForm.
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    // "local" in any case, or a value ending with the local form's path, is kept as "local"; a
    // bookmark URL or a source as given; anything else clears the home form.
    void setHomeForm(const QString& form);
    const QString& homeForm() const { return m_home; }
    // The form to show first: without a home form the first source, else the local form when
    // it exists, else the first bookmark; "local" the local form when it exists; else the
    // stored form. Empty when there is none.
    QString resolveHomeForm() const;

    // "home" and "projectBookmarkList" ("projectBookmark" maps of "url" and "name").
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Reads the map or the file's form below "webFormsConfig": a non-empty bookmark list
    // replaces the bookmarks (entries without both an address and a name are skipped, a later
    // entry for an address wins), then "home" sets the home form. True when a key was read.
    bool fromVariantMap(const QVariantMap& map) override;

    // The project's own form "<dir>/DbInputForm.html", and whether that file exists.
    QString localFormPath() const { return localForm(); }
    bool hasLocalForm() const;
    bool isBookmark(const QString& url) const;
    // Removes the bookmark of the URL and clears a home form of exactly that URL; false when
    // there is none. The observer is not told.
    bool removeBookmark(const QString& url);
    // The bookmarks ("projectBookmarkList" as toVariantMap writes it), "default" (the local
    // form's path when it exists, else empty) and "globalList" (the sources in order).
    QVariantMap getLocations() const;

private:
    QString localForm() const;

    QString m_projectDirectory;
    QStringList m_sources;
    QList<Bookmark> m_bookmarks;
    QString m_home;
    std::function<void()> m_observer;
};

} // namespace velmarCore
