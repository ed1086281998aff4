#pragma once

#include <domainBim/coreapi.h>

#include <QVariant>

#include <memory>

class QFile;
class QTextStream;

namespace domainBim {

// The script API level that changes the project: models, objects, materials and property
// values written into the project's database. Every operation answers its failure as a value
// (an empty text, "-1", a negative count) and changes nothing then.
class AutomationAPI : public CoreAPI
{
    Q_OBJECT

public:
    explicit AutomationAPI(BimProject* project, QObject* parent = nullptr);
    // Text still buffered for the open output file reaches it before the file closes.
    ~AutomationAPI() override;

public slots:
    // --- Models, containers and objects ---
    // Whether an object of the identifier exists in any domain.
    bool hasElement(const QString& id);
    // A new empty model named `name` in the one domain that the domain text names; in the
    // geometry domain ("geometry", listed as a document of the project), the documents and
    // the resources domains with an object of the same name below its root when createRootC
    // is set. The new model's identifier; "-2" when the text names no domain, "-1" for the
    // quality checks, the quantity take-off, several domains or a domain that made no model.
    QString createModel(const QString& name, bool createRootC, const QString& domain);
    QString createModel(const QString& name, bool createRootC);
    QString createModel(const QString& name);
    // Deletes the objects of the identifier list ("a;b;", empty parts skipped) in their
    // domains; identifiers that name nothing and the root containers of models are skipped.
    // The number of objects deleted.
    int deleteObjects(const QString& idList);
    // Creates one object below the parent from the element XML of the parent's domain; the
    // first start element's "ID" becomes the new identifier unless it is empty or taken. The
    // new identifier; "-1" when the parent is unknown; otherwise the domain's code as text
    // (geometry: -2 the parent is no geometric container or proxy, -3 it lies in no model,
    // -4 no object could be made, -5 broken XML, -10 no object element; the building
    // structure, types, resources and process components answer their own codes; "0" for
    // the other domains, which make no objects from XML).
    QString createObjectFromXml(const QString& parentId, const QString& objectXML);
    // Scales, moves and rotates the vertices of the geometric element by the "scale" (sx, sy,
    // sz), "translate" (dx, dy, dz) and "rotate" (centre x, y, z; matrix "m", nine numbers row
    // by row) elements found anywhere in the text; a missing number counts as 0. 1 done, -1
    // the identifier names nothing, -2 it names no geometric element.
    int transformObject(const QString& objId, const QString& transformation);

    // --- Materials ---
    // Adds the material of the "material" element in matXml to the geometry model of modelId
    // (the project's default model when modelId names none) and the material table; its
    // identifier. A material of the same identifier that exists already stays as it is and
    // its identifier is answered. Empty when the text holds no material or the project has
    // no model to keep it.
    QString createMaterial(const QString& matXml, const QString& modelId);
    QString createMaterial(const QString& matXml);
    // Gives the material of the identifier to the geometric elements of the identifier list
    // and to every geometric element below the listed containers. The number of distinct
    // elements that got it; -1 when no material has the identifier.
    int setMaterialToObjects(const QString& matId, const QString& objectIds);

    // --- Object tooltips and locks ---
    // The names of the geometry domain's tooltip templates in table order.
    QStringList getListOfObjTooltips();
    // The objects of the list (parts untrimmed, looked up in every domain) join or leave the
    // object set of the first template of exactly that name; an unknown name changes nothing.
    void addObjectListToTooltip(const QString& idList, const QString& tooltipname);
    void removeObjectListFromTooltip(const QString& idList, const QString& tooltipname);
    // The geometric objects of the list (parts trimmed) are locked or unlocked in one call.
    void lockObjects(const QString& idList);
    void unlockObjects(const QString& idList);
    void unlockAllObjects();
    // The locked objects of the geometry domain, each followed by ";".
    QString getLocked();
    int countLocked();

    // --- The object iterator the project keeps for every script API object ---
    // No list, before the first element.
    void itClear();
    // The objects of the domains (a first call) or of the list (later calls) whose property
    // value matches the wildcard pattern; the new count.
    int itByFilter(const QString& propName, const QString& propDatatype,
        const QString& filterPattern, bool checkInh, const QString& domain);
    int itByFilter(const QString& propName, const QString& propDatatype,
        const QString& filterPattern, bool checkInh);
    int itByFilter(
        const QString& propName, const QString& propDatatype, const QString& filterPattern);
    // Keeps (or, unset, collects) the elements whose status "visible", "selected", "wired" or
    // "locked" is enabled or not; -1 for another status or a domain text that names none.
    int itFilterByStatus(const QString& status, bool enabled, const QString& domain);
    int itFilterByStatus(const QString& status, bool enabled);
    int itFilterByStatus(const QString& status);
    // The objects of the identifier list in order; a blank text keeps the list and answers 0.
    int itByObjectList(const QString& idList);
    QString itGetObjectList();
    bool itHasNext();
    // The next identifier; empty when unset or past the end.
    QString itNext();
    int itCount();
    void itToFront();
    // The distinct values of the property over the list, texts or numbers to 4 decimals, at
    // most maxValues of them when it is positive.
    QList<QVariant> itGetAvailablePropertyValues(
        const QString& propName, const QString& propDatatype, int maxValues);
    // Fills the property database's cache of the property for the list's objects.
    void itSetupDbCache(const QString& propName, const QString& propType);
    // The listed geometric elements take the material of the identifier.
    void itSetMaterial(const QString& matId);
    // Colours the listed geometric elements (all of the project when none is listed) by a
    // material named after each value, or after the interval of the value.
    void itColorCode(const QString& propName, const QString& propDT);
    void itColorCodeNumber(const QString& propName, const QString& propDT, double intervalSize);
    // Oriented boxes of the listed elements, in space and in plan: those without one, or all.
    void itCalcOOBB(double eps);
    void itUpdateOOBB(double eps);
    void itCalcOOBBxy(double eps);
    void itUpdateOOBBxy(double eps);

    // --- Files, CSV files, images and directories ---
    // Paths are used as given; a bare file name of the marked slots lies in the project's
    // folder, and those slots fail while the project has no file. Text is written as UTF-8
    // unless the script names another codec. A write answers true only when every byte
    // reached the file.
    // 1 made, 0 there already, -1 failed.
    int createDirectory(const QString& path, const QString& dirName);
    // The file replaced whole by the content (marked; closes the output file of that path).
    bool writeFile(const QString& filePath, const QString& content, const QString& encoding);
    bool writeFile(const QString& filePath, const QString& content);
    // The content appended (marked; the output file stays open).
    bool appendToFile(const QString& filePath, const QString& content, const QString& encoding);
    bool appendToFile(const QString& filePath, const QString& content);
    // Marked.
    bool removeFile(const QString& filePath);
    // Never over an existing target.
    bool copyFile(const QString& fnFrom, const QString& fnTo);
    bool moveFile(const QString& fnFrom, const QString& fnTo);
    // Marked: whether the file or folder exists.
    bool checkIfFileExists(const QString& filePath);
    // The output file, created or truncated (marked), which writeToFile fills until closeFile.
    bool openFile(const QString& filePath, const QString& encoding);
    bool openFile(const QString& filePath);
    bool writeToFile(const QString& content);
    bool closeFile();
    // The lines of the text file; with ignoreLineBreakesInDoubleQuotes a line break inside
    // double quotes stays in its element.
    QStringList readTextFile(
        const QString& filename, bool ignoreLineBreakesInDoubleQuotes, const QString& codec);
    QStringList readTextFile(const QString& filename, bool ignoreLineBreakesInDoubleQuotes);
    QStringList readTextFile(const QString& filename);
    // UTF-8 unless another codec is named, which reads every byte as one Latin-1 character;
    // the text ends before the first zero byte.
    QString readTextFileAsString(const QString& filename, const QString& codec);
    QString readTextFileAsString(const QString& filename);
    // "csv": the list of records, each a list of fields; empty for an unreadable file or an
    // empty delimiter or quote.
    QVariantMap readCsvFile(
        const QString& filename, const QString& delimiter, const QString& quoteSign);
    QVariantMap readCsvFile(const QString& filename, const QString& delimiter);
    QVariantMap readCsvFile(const QString& filename);
    // The CSV file for csvNextLine (marked): 1 open, 0 no project file for a bare name, -1 no
    // delimiter, -2 no quote, -3 not readable.
    int csvOpen(const QString& filename, const QString& delimiter, const QString& quoteSign);
    int csvOpen(const QString& filename, const QString& delimiter);
    int csvOpen(const QString& filename);
    // The next record; empty at the end or when no CSV file is open.
    QStringList csvNextLine();
    bool csvHasNextLine();
    bool csvClose();
    // The image file as Base64, as it is or converted to "jpg", "png", "bmp" or "gif"; empty
    // for a file that is no image.
    QString readImageFile(const QString& filename, const QString& targetFormat);
    QString readImageFile(const QString& filename);
    // "Name", "AbsoluteFilePath", "AbsolutePath", "SizeInBytes", "CreationDateTime",
    // "LastModifiedDateTime", "IsReadable", "IsWritable" and "IsDirectory" of each entry,
    // ordered by "name", "size", "time" or else by name ignoring case.
    QVariantList getDirectoryEntryList(
        const QString& dirPath, bool filesOnly, const QString& orderBy);
    QVariantList getDirectoryEntryList(const QString& dirPath, bool filesOnly);
    QVariantList getDirectoryEntryList(const QString& dirPath);

    // --- The property database ---
    // Writes the value of the property (name, "xs:" datatype) for the listed objects, each
    // looked up in the domains of propDomain ("geometry" when empty), into the project's
    // active database; with createType the type is made first when missing (at most 5000
    // objects then). 1 written; -1 no active database or the database refused the value; -2
    // no identifiers, an identifier that names no object, or too many objects; -3 the type is
    // locked; -4 the type is unknown or not of the domain; -5 the datatype name is unknown.
    int setPropertyValueDB(const QString& objIdList, const QString& propName,
        const QString& propDataType, const QString& propDomain, const QVariant& value,
        bool createType);
    int setPropertyValueDB(const QString& objIdList, const QString& propName,
        const QString& propDataType, const QString& propDomain, const QVariant& value);

private:
    // The path of a marked slot: a bare name inside the project's folder; empty when the
    // project has no file then.
    QString projectRelativePath(const QString& path) const;
    // The next CSV record of the stream; false at its end or inside unclosed quotes.
    bool readCsvRecord(QTextStream& stream, QChar delimiter, QChar quote, QStringList& record) const;

    std::unique_ptr<QFile> m_outputFile;
    std::unique_ptr<QTextStream> m_outputStream;
    std::unique_ptr<QFile> m_csvFile;
    std::unique_ptr<QTextStream> m_csvStream;
    QChar m_csvDelimiter = QLatin1Char(';');
    QChar m_csvQuoteChar = QLatin1Char('"');
};

} // namespace domainBim
