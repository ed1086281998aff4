#pragma once

#include <basic/errorcode.h>

#include <QHash>
#include <QString>

namespace basic {

// Makes the folder (its parent must exist) with mode 0700, or checks that the folder already
// there is private: a real folder, not a link, owned by this user, closed to group and others.
// A folder that fails the check is left as it is and refused with code -1; only a folder this
// function accepts may take files that other users must not read or replace.
ErrorCode makePrivateFolder(const QString& path);

// Like makePrivateFolder for a folder that others may read but not change: one already there
// must be a real folder, not a link, owned by this user, that group and others cannot write to.
ErrorCode makeOwnFolder(const QString& path);

// Whether the path names a symbolic link (dangling ones too).
bool isSymbolicLink(const QString& path);

// A temporary folder that removes itself, with everything in it, when the object goes.
class TempDirectory
{
public:
    TempDirectory() = default;
    // The object owns its folder; a copy would remove it a second time.
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    virtual ~TempDirectory();

    // Makes the folder on the first call: below the system's temporary path, named "zr_" and a
    // new GUID, private to the user (see makePrivateFolder), returned with a trailing "/". Later calls return the same path. An empty text
    // when the folder cannot be made; the next call then tries again with a new name.
    QString create();
    // The folder's path, empty until create() succeeded.
    QString path() const { return m_path; }

private:
    QString m_path;
};

// Named folders of the application-wide project, and the base folder it answers with.
class IPathProvider
{
public:
    virtual ~IPathProvider() = default;
    virtual QString getBasePath() const = 0;

    QHash<QString, QString> folders;
};

} // namespace basic
