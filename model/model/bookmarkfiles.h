#pragma once

#include <basic/errorcode.h>

#include <QString>

class QXmlStreamReader;
class QXmlStreamWriter;

namespace model {

class PropertyTypeBookmarkModel;
class TableBookmarkModel;
class TableColumnsModel;
class TableColumnsVisibleModel;

// --- Column bookmarks of a column table ---

// Reads one column bookmark list into the model (see the list form of readBookmarks): with
// clearFirst the model's bookmarks go first, and names that clash get a "~(n)" suffix. Answers
// 1, or -2 for XML that is malformed or cut short, which still adds the bookmarks whole before
// the damage.
int readBookmarks(TableBookmarkModel& model, QXmlStreamReader& reader, bool clearFirst,
    const QString& listElementName);
void writeBookmarks(const TableBookmarkModel& model, QXmlStreamWriter& writer, int kindFilter);
void exportBookmarksFile(
    const TableBookmarkModel& model, const QString& fileName, int& status, int kindFilter);
void exportBookmarks(const TableBookmarkModel& model, const QString& fileName, int& status);
// Adds the bookmarks of an exchange file as the user's own, with new identifiers and unique
// names. Status 1 done, -1 no such file, -2 malformed or cut short: then the bookmarks whole
// before the damage are added.
void importBookmarks(TableBookmarkModel& model, const QString& fileName, int& status);

// --- The "visibleColumns" element of the view configuration ---

// One "col" per visible column, in view order.
void writeVisibleColumns(const TableColumnsVisibleModel& model, QXmlStreamWriter& writer);
// Reads the "col" elements up to the end element endName, the reader standing behind the
// element's start; older "name_type" texts are converted. The listed columns of active types
// become the visible ones, in their order; no "col" hides every column. Answers 1, or -2 for
// malformed XML, which leaves the columns as they were.
int readVisibleColumns(TableColumnsModel& table, QXmlStreamReader& reader, const QString& endName);

// --- The property type bookmark file "bkmPropTypes.xml" ---

// Writes the bookmarks of the type (every bookmark for 0), whole. Code 1 written, -1 (without a
// message) the file cannot be written; an existing file then stays as it was.
basic::ErrorCode writePropertyTypeBookmarkFile(
    const PropertyTypeBookmarkModel& model, const QString& fileName, int type);
// Adds the bookmarks of a file under unique names: their inactive lists per domain; "active"
// lists are only written for other readers. Answers 1, -1 when the file cannot be opened,
// -2 for malformed XML; on a failure the model stays as it was.
int readPropertyTypeBookmarkFile(PropertyTypeBookmarkModel& model, const QString& fileName);

} // namespace model
