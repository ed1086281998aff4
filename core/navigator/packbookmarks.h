#pragma once

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>

#include <QSet>
#include <QString>
#include <QStringList>

namespace basic {
class IProgress;
}
namespace model {
class IGlobalProject;
}

namespace velmarCore {

// A named selection of project files for packing: the files to pack and the project files
// that were left out, as the pack dialog gives them (absolute once read from a file).
class PackProjectBookmark : public model::ITypedBookmark
{
public:
    PackProjectBookmark(const QString& id, const QString& name, int type);

    const QStringList& checkedFiles() const { return m_checkedFiles; }
    const QStringList& uncheckedFiles() const { return m_uncheckedFiles; }
    void setCheckedFiles(const QStringList& files) { m_checkedFiles = files; }
    void setUncheckedFiles(const QStringList& files) { m_uncheckedFiles = files; }
    void addFile(const QString& file, bool checked)
    {
        (checked ? m_checkedFiles : m_uncheckedFiles).append(file);
    }

private:
    QStringList m_checkedFiles;
    QStringList m_uncheckedFiles;
};

// The pack bookmarks of the open project, one row each in creation order, and the default
// list of a project's files to pack. User bookmarks are kept in the user's session folder of
// the project, global ones in its global folder, both as "bkmPack.xml"; every change marks the
// model changed, and only a changed model is written.
class PackProjectBookmarkModel : public model::BookmarkListModel
{
    Q_OBJECT

public:
    static const QString FileName;

    explicit PackProjectBookmarkModel(model::IGlobalProject* project, QObject* parent = nullptr);

    // A bookmark under a unique name with a new identifier and copies of both lists. Its
    // checked files count as picked by hand for the rest of the program run.
    PackProjectBookmark* createBookmark(const QString& name, int type,
        const QStringList& checkedFiles, const QStringList& uncheckedFiles);
    // Replaces both lists of the bookmark of exactly that name, keeping its name, identifier and
    // kind, and marks the model changed; null when there is none (nothing changes).
    PackProjectBookmark* updateBookmark(
        const QString& name, const QStringList& checkedFiles, const QStringList& uncheckedFiles);
    // Removes the first bookmark of exactly that name; marks the model changed in any case.
    bool removeBookmark(const QString& name);
    void clear();
    PackProjectBookmark* findBookmark(const QString& name) const;
    PackProjectBookmark* bookmarkAt(int row) const;
    int indexOf(const PackProjectBookmark* bookmark) const;
    bool hasName(const QString& name) const { return indexOfBookmark(name) >= 0; }
    // The name when free, else "name~(n)" with the first free n from 1 on.
    QString uniqueName(const QString& name) const { return makeUniqueBookmarkName(name); }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QString itemText(int i) const override;

    // The project's default pack list, relative to the project folder: the stored model files
    // of every domain, then the project's own files and whole sibling folders in the folder.
    QStringList projectFileList() const;

    // Whether the file (an absolute path) may go into an archive of the project in the folder:
    // a file inside the folder, or one that the user picked by hand while the program runs. A
    // bookmark or a model read from a received project may name any file of the machine.
    bool mayPack(const QString& file, const QString& projectFolder) const;

    // After the project was saved under a new file: the bookmarks' files in the old folder
    // name the same files in the new one, and the project's own files the ones of the new
    // name (the models in keptNames keep their names). The bookmarks are marked changed, so
    // that the next save writes them beside the new project file.
    void moveProject(const QString& oldFolder, const QString& oldName, const QString& newFolder,
        const QString& newName, const QStringList& keptNames);

    // Reads the user's, then the global bookmark file of the project; a missing file is
    // normal, a damaged one is reported and adds the bookmarks read whole before the damage.
    // Status 1.
    void read(int& status, basic::IProgress* progress = nullptr);
    // Appends the bookmarks of one file; paths beginning with "/" lie in the project folder.
    // Status 1 read, -1 no such file, -2 malformed or cut short (the bookmarks whole before the
    // damage are added).
    void readFile(int& status, const QString& path, const QString& projectFolder);
    // The save step: 2 when nothing changed; else both files (each folder created when
    // missing), 1, or -1 when either could not be written (the model then stays changed).
    void write(int& status);
    // The bookmarks of the type (every one for 0), written whole; paths inside the project
    // folder are stored as "/" and their path below it. 2 when unchanged, 1 written, -1 failed.
    void writeFile(int& status, const QString& path, const QString& projectFolder, int type) const;

private:
    // Files that the user checked count as picked by hand for the rest of the program run.
    void addPickedFiles(const QStringList& files);

    model::IGlobalProject* m_project;
    // Absolute, cleaned paths of the checked files of the bookmarks the user made in this run.
    QSet<QString> m_pickedFiles;
};

} // namespace velmarCore
