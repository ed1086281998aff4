// Prints, for every file under the given folders that the program adds to a project (by the
// suffixes of the navigator's file filter), what adding it through the navigator made, and
// then the digests of the files each export of its geometry models writes, for comparing the
// imports and exports of two builds line by line:
//
//   sampleDigest FOLDER ...
//
// An import line holds the added models' objects by class, the digests of the objects'
// identifiers and names, the vertex and triangle counts and coordinate sums of the geometry,
// the number of property values and the digest of their texts, and the messages the adding
// told (progress errors, prompts, change records). Identifiers made afresh by every run (GUIDs)
// are digested as "<guid>" and counted. An export line holds the size and the digest of every
// file the export wrote, without what each run writes anew (see normalisedText); the zrb, zr2
// and zrls files written are read back, each in a line of its own.

#include <navigator/appconfig.h>
#include <navigator/fileformats.h>
#include <navigator/navigatorproject.h>

#include <datamodelZr2/zr2writer.h>
#include <datamodelZri/exportoptions.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/importoptions.h>

#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/changerecord.h>
#include <model/element.h>
#include <model/model.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basicGui/promptservice.h>

#include <basic/progress.h>
#include <basic/singletons.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>

namespace {

// What the adding and the exports told the user, in order.
struct Told
{
    QStringList lines;
};

// The progress messages and errors.
class ProgressLines : public basic::IProgress
{
public:
    explicit ProgressLines(Told& told)
        : m_told(told)
    {
    }
    void setProgress(double) override { }
    void message(const QString& text) override
    {
        m_told.lines << QStringLiteral("message: ") + text;
    }
    void error(const QString& text) override { m_told.lines << QStringLiteral("error: ") + text; }

private:
    Told& m_told;
};

// The prompts, each answered as nobody at the window would.
class PromptLines : public basicGui::IPromptService
{
public:
    explicit PromptLines(Told& told)
        : m_lines(told.lines)
    {
    }

    QMessageBox::StandardButton message(QWidget*, Icon, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override
    {
        m_lines << QStringLiteral("box: ") + title + QStringLiteral(": ") + text;
        // The answer that changes nothing, as an unattended call gets it.
        for (const QMessageBox::StandardButton button :
            {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
            if (buttons.testFlag(button))
                return button;
        }
        return defaultButton;
    }
    // Not marked as an override: the prompt service of older commits, which the comparison
    // builds this program against, has no notices.
    void notice(QWidget*, Icon, const QString& title, const QString& text)
    {
        m_lines << QStringLiteral("notice: ") + title + QStringLiteral(": ") + text;
    }
    QString openFileName(QWidget*, const QString& caption, const QString&, const QString&) override
    {
        m_lines << QStringLiteral("asked for a file: ") + caption;
        return QString();
    }
    QStringList openFileNames(
        QWidget*, const QString& caption, const QString&, const QString&) override
    {
        m_lines << QStringLiteral("asked for files: ") + caption;
        return QStringList();
    }
    QString saveFileName(
        QWidget*, const QString& caption, const QString&, const QString&, QString*) override
    {
        m_lines << QStringLiteral("asked for a file to write: ") + caption;
        return QString();
    }
    QString existingDirectory(QWidget*, const QString& caption, const QString&) override
    {
        m_lines << QStringLiteral("asked for a folder: ") + caption;
        return QString();
    }
    QString text(
        QWidget*, const QString& title, const QString&, const QString& value, bool* ok) override
    {
        m_lines << QStringLiteral("asked for a text: ") + title;
        *ok = false;
        return value;
    }
    QString item(QWidget*, const QString& title, const QString&, const QStringList& items,
        int current, bool, bool* ok) override
    {
        m_lines << QStringLiteral("asked for an item: ") + title;
        *ok = false;
        return items.value(current);
    }
    int integer(
        QWidget*, const QString& title, const QString&, int value, int, int, bool* ok) override
    {
        m_lines << QStringLiteral("asked for a number: ") + title;
        *ok = false;
        return value;
    }
    double number(QWidget*, const QString& title, const QString&, double value, double, double, int,
        bool* ok) override
    {
        m_lines << QStringLiteral("asked for a number: ") + title;
        *ok = false;
        return value;
    }
    bool pageSetup(QWidget*, QPrinter*) override { return false; }
    bool print(QWidget*, const QString&, QPrinter*) override { return false; }
    void printPreview(
        QWidget*, QPrinter*, const QSize&, const std::function<void(QPrinter*)>&) override
    {
    }
    int runDialog(QDialog* dialog) override
    {
        m_lines << QStringLiteral("dialog: ") + dialog->windowTitle();
        return QDialog::Rejected;
    }

private:
    QStringList& m_lines;
};

const QRegularExpression& guidPattern()
{
    static const QRegularExpression guid(QStringLiteral(
        "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    return guid;
}

// The text with the GUIDs in it as "<guid>".
QString withoutGuids(QString text)
{
    return text.replace(guidPattern(), QStringLiteral("<guid>"));
}

// The lines of a written text file, sorted, without what every run writes anew: the run's
// folder, the random numbers that name files of a project save, time stamps, GUIDs, the IFC
// owner history's seconds and the GlobalIds of IFC files that the model did not hold (keptIds).
QByteArray normalisedText(const QByteArray& bytes, bool ifc, const QString& work,
    const QStringList& runNumbers, const QSet<QString>& keptIds)
{
    static const QRegularExpression stamps(QStringLiteral(
        "\\d{4}-\\d\\d-\\d\\d[T ]\\d\\d:\\d\\d(:\\d\\d(\\.\\d+)?)?(Z|[+-]\\d\\d:?\\d\\d)?"));
    static const QRegularExpression ownerSeconds(QStringLiteral("(?<=[,(])\\d{9,10}(?=[,)])"));
    static const QRegularExpression globalIds(QStringLiteral("'[0-9A-Za-z_$]{22}'"));
    QString text = QString::fromUtf8(bytes);
    text.replace(work, QStringLiteral("<work>"));
    for (const QString& number : runNumbers)
        text.replace(
            QRegularExpression(QStringLiteral("\\b%1\\b").arg(number)), QStringLiteral("<n>"));
    text.replace(stamps, QStringLiteral("<time>"));
    text.replace(guidPattern(), QStringLiteral("<guid>"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (ifc) {
        for (QString& line : lines) {
            if (line.contains(QLatin1String("IFCOWNERHISTORY(")))
                line.replace(ownerSeconds, QStringLiteral("<seconds>"));
            QString written;
            int done = 0;
            QRegularExpressionMatchIterator it = globalIds.globalMatch(line);
            while (it.hasNext()) {
                const QRegularExpressionMatch match = it.next();
                written += line.midRef(done, match.capturedStart() - done);
                const QString id = match.captured().mid(1, 22);
                written += keptIds.contains(id) ? match.captured() : QStringLiteral("'<globalid>'");
                done = match.capturedEnd();
            }
            line = written + line.midRef(done);
        }
    }
    // The writers list what they keep in hashes of such identifiers in an order of their own.
    lines.sort();
    return lines.join(QLatin1Char('\n')).toLatin1();
}

QString shortDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(12));
}

QString sortedDigest(QStringList texts)
{
    texts.sort();
    return shortDigest(texts.join(QLatin1Char('\n')).toUtf8());
}

// Coordinates summed to a millimetre.
QString rounded(double sum)
{
    const double value = std::round(sum * 1000.0) / 1000.0;
    return QString::number(value == 0.0 ? 0.0 : value, 'f', 3);
}

QString modelLine(model::IModel* model)
{
    std::map<std::string, int> classes;
    QStringList ids;
    QStringList names;
    QStringList values;
    int freshIds = 0;
    long long vertices = 0;
    long long triangles = 0;
    long long lines = 0;
    double sums[3] = {0.0, 0.0, 0.0};
    const model::Repository* repository = model->getRepository();
    for (model::Element* element : repository->getObjects()) {
        const std::string className = typeid(*element).name();
        ++classes[className];
        const QString id = withoutGuids(element->getID());
        const bool fresh = id != element->getID();
        freshIds += fresh ? 1 : 0;
        ids << id;
        names << element->getName();
        const QString owner = id + QLatin1Char(' ') + element->getName();
        QVector<model::IProperty*> properties;
        repository->getProperties(element->getID(), properties);
        for (const model::IProperty* property : qAsConst(properties)) {
            const QString value = property->toString();
            values << owner + QLatin1Char('\t') + property->getPropertyTypeKey().toString()
                    + QLatin1Char('\t') + withoutGuids(value);
        }
        auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(element);
        if (!geometric)
            continue;
        triangles += geometric->getTriangleCount();
        lines += geometric->getLineCount();
        for (const geometry3D::Point* point : geometric->getVertexList()) {
            ++vertices;
            sums[0] += point->x;
            sums[1] += point->y;
            sums[2] += point->z;
        }
    }
    QStringList classTexts;
    for (const auto& [name, count] : classes)
        classTexts << QStringLiteral("%1:%2").arg(QString::fromStdString(name)).arg(count);
    return QStringLiteral("objects %1 [%2] ids %3+%4fresh names %5 vertices %6 triangles %7 "
                          "lines %8 sums %9 %10 %11 values %12 %13")
        .arg(repository->objectCount())
        .arg(classTexts.join(QLatin1Char(' ')))
        .arg(sortedDigest(ids))
        .arg(freshIds)
        .arg(sortedDigest(names))
        .arg(vertices)
        .arg(triangles)
        .arg(lines)
        .arg(rounded(sums[0]), rounded(sums[1]), rounded(sums[2]))
        .arg(values.size())
        .arg(sortedDigest(values));
}

// The files under the folder, each with its size and digest (of its text as normalisedText
// makes it).
// The binary files among them join readBacks ("<name>\t<path>").
QString writtenFiles(const QString& folder, const QString& work, const QSet<QString>& keptIds,
    QStringList& readBacks)
{
    // The project save names some side files by a random number.
    static const QRegularExpression leadingNumber(QStringLiteral("^(\\d+)\\."));
    QStringList files;
    QStringList runNumbers;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
        const QRegularExpressionMatch number
            = leadingNumber.match(QFileInfo(files.last()).fileName());
        if (number.hasMatch())
            runNumbers << number.captured(1);
    }
    files.sort();
    QStringList texts;
    for (const QString& name : qAsConst(files)) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        QString shownName = name;
        shownName.replace(leadingNumber, QStringLiteral("<n>."));
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == QLatin1String("zrb") || suffix == QLatin1String("zr2")
            || suffix == QLatin1String("zrls")) {
            // The native binary files, identifiers in the order of a hash or made anew:
            // compared as read back.
            texts << shownName + QStringLiteral(" read back");
            readBacks << QStringLiteral("%1\t%2").arg(shownName, file.fileName());
            continue;
        }
        if (name.contains(QLatin1String(".session."))) {
            // The session's viewpoints name objects by their place in a hash of identifiers.
            texts << shownName + QStringLiteral(" session");
            continue;
        }
        // Other binary files (point clouds, textures) as they are.
        const QByteArray text = bytes.contains('\0')
            ? bytes
            : normalisedText(bytes, suffix == QLatin1String("ifc"), work, runNumbers, keptIds);
        texts << QStringLiteral("%1 %2 %3").arg(shownName).arg(text.size()).arg(shortDigest(text));
    }
    texts.sort();
    return texts.isEmpty() ? QStringLiteral("nothing written") : texts.join(QStringLiteral(", "));
}

QString flattened(const QStringList& lines)
{
    QString text = lines.join(QStringLiteral(" | "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The lines told, without the run's folder, the home folder and the seconds a step took.
QString toldLines(Told& told, const QString& work)
{
    static const QRegularExpression seconds(QStringLiteral("\\(\\d+(\\.\\d+)? secs?\\)"));
    QString text = flattened(told.lines);
    text.replace(work, QStringLiteral("<work>"));
    text.replace(QDir::homePath(), QStringLiteral("<home>"));
    text.replace(seconds, QStringLiteral("(<seconds>)"));
    told.lines.clear();
    return text;
}

class SampleRun
{
public:
    // The files written go below work; those to read back join readBacks.
    SampleRun(const QString& path, const QString& work, Told& told, QStringList& readBacks)
        : m_path(path)
        , m_work(work)
        , m_told(told)
        , m_readBacks(readBacks)
        , m_progress(told)
    {
        m_config.userName = QStringLiteral("digest");
        m_navigator.setApplicationConfig(&m_config);
        m_navigator.setProgress(&m_progress);
        velmarCore::connectFileFormats(m_navigator);
    }
    ~SampleRun()
    {
        m_navigator.closeProject(false);
        m_navigator.removeProgress(&m_progress);
    }

    // What the file's adding made, and the exports and project save of its models.
    void run()
    {
        print(QStringLiteral("import"), importedModels());
        const QList<domainBim::Document*> documents
            = m_navigator.getDocumentModel()->getDocuments();
        for (domainBim::Document* document : documents) {
            if (dynamic_cast<domainGeometry3D::Model*>(document->model))
                exportDocument(document);
        }
        if (!documents.isEmpty())
            saveProject();
    }

    // The models that adding the file made, as modelLine tells them, with what it told.
    QString importedModels()
    {
        m_navigator.addDocuments({m_path}, false, domainBim::ImportOptions());
        QStringList records;
        for (const model::ChangeRecord& record : m_navigator.getChangeRecords())
            records << record.getText();
        const QList<domainBim::Document*> documents
            = m_navigator.getDocumentModel()->getDocuments();
        QStringList models;
        for (domainBim::Document* document : documents) {
            if (!document->model) {
                models << QStringLiteral("no model");
                continue;
            }
            models << modelLine(document->model);
            for (const model::Element* element : document->model->getRepository()->getObjects())
                m_modelIds.insert(element->getID());
        }
        m_told.lines << records;
        return QStringLiteral("documents %1: %2 told: %3")
            .arg(documents.size())
            .arg(models.join(QStringLiteral("; ")), toldLines(m_told, m_work));
    }

    std::function<void(const QString&, const QString&)> print;

private:
    // Every export of the document's model into a folder of its own, with its result.
    void exportDocument(domainBim::Document* document)
    {
        auto* provider = dynamic_cast<model::IPropertyProvider*>(document->model);
        datamodelZri::ExportOptions zriOptions;
        zriOptions.propertyProviders = {provider};
        datamodelZr2::ExportOptions zr2Options;
        zr2Options.propertyProviders = {provider};
        domainBim::ExportOptions options;
        options.propertyProviders = {provider};
        const auto exported
            = [&](const QString& format, const std::function<void(const QString&)>& write) {
                  const QString folder = QDir(m_work).filePath(format);
                  QDir().mkpath(folder);
                  write(QDir(folder).filePath(QStringLiteral("model.") + format));
                  print(QStringLiteral("export ") + format,
                      QStringLiteral("result %1: %2 told: %3")
                          .arg(m_navigator.getLastExportResult().code)
                          .arg(writtenFiles(folder, m_work, m_modelIds, m_readBacks),
                              toldLines(m_told, m_work)));
              };
        exported(QStringLiteral("zrixml"), [&](const QString& path) {
            m_navigator.exportDocumentToZri(document, path, zriOptions);
        });
        exported(QStringLiteral("zrb"),
            [&](const QString& path) { m_navigator.exportDocumentToZrb(document, path); });
        exported(QStringLiteral("zr2"), [&](const QString& path) {
            m_navigator.exportDocumentToZr2(document, path, zr2Options);
        });
        exported(QStringLiteral("csv"), [&](const QString& path) {
            m_navigator.exportDocumentToCsv(document, path, zriOptions);
        });
        exported(QStringLiteral("obj"),
            [&](const QString& path) { m_navigator.exportDocumentToObj(document, path, options); });
        exported(QStringLiteral("skp"),
            [&](const QString& path) { m_navigator.exportDocumentToSkp(document, path, options); });
        exported(QStringLiteral("ifc"),
            [&](const QString& path) { m_navigator.exportDocumentToIfc(document, path, options); });
    }

    // The project with the added file saved as a new project.
    void saveProject()
    {
        const QString folder = QDir(m_work).filePath(QStringLiteral("project"));
        QDir().mkpath(folder);
        int status = 0;
        m_navigator.saveProjectAs(QDir(folder).filePath(QStringLiteral("digest.pfs")), status);
        print(QStringLiteral("project save"),
            QStringLiteral("status %1: %2 told: %3")
                .arg(status)
                .arg(writtenFiles(folder, m_work, m_modelIds, m_readBacks),
                    toldLines(m_told, m_work)));
    }

    QString m_path;
    QString m_work;
    Told& m_told;
    QStringList& m_readBacks;
    // The identifiers of the models added, which the exports write again.
    QSet<QString> m_modelIds;
    ProgressLines m_progress;
    velmarCore::AppConfig m_config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    velmarCore::NavigatorProject m_navigator;
};

// The files of the folders that the navigator's file filter takes, by their path below their
// folder's grandparent ("shared/samples/...", "ifc/samples/...").
QList<QPair<QString, QString>> sampleFiles(const QStringList& folders)
{
    const QString filter = velmarCore::NavigatorProject::modelFileFilter();
    const int open = filter.indexOf(QLatin1Char('('));
    const QStringList patterns
        = filter.mid(open + 1, filter.indexOf(QLatin1Char(')')) - open - 1).split(QLatin1Char(' '));
    QList<QPair<QString, QString>> files;
    for (const QString& folder : folders) {
        const QDir base(QDir(folder).absoluteFilePath(QStringLiteral("../..")));
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            for (const QString& pattern : patterns) {
                if (QDir::match(pattern, QFileInfo(path).fileName())) {
                    files.append({base.relativeFilePath(path), path});
                    break;
                }
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    QStringList folders = QApplication::arguments().mid(1);
    if (folders.isEmpty()) {
        std::fprintf(stderr, "usage: sampleDigest FOLDER ...\n");
        return 2;
    }
    for (const QString& folder : qAsConst(folders)) {
        if (!QFileInfo(folder).isDir()) {
            std::fprintf(stderr, "sampleDigest: no folder %s\n", qPrintable(folder));
            return 2;
        }
    }
    const QList<QPair<QString, QString>> files = sampleFiles(folders);
    if (files.isEmpty()) {
        std::fprintf(stderr, "sampleDigest: no file the program adds in the folders\n");
        return 2;
    }
    Told told;
    PromptLines prompts(told);
    basicGui::setPromptService(&prompts);
    for (const auto& [label, path] : files) {
        const auto print = [label = label](const QString& what, const QString& text) {
            std::printf("%s\t%s\t%s\n", qPrintable(label), qPrintable(what), qPrintable(text));
            std::fflush(stdout);
        };
        QTemporaryDir work;
        // VELMAR_DIGEST_KEEP keeps the written files for a look (their folder is told).
        if (qEnvironmentVariableIsSet("VELMAR_DIGEST_KEEP")) {
            work.setAutoRemove(false);
            std::fprintf(stderr, "%s: %s\n", qPrintable(label), qPrintable(work.path()));
        }
        QStringList readBacks;
        {
            SampleRun run(path, work.path(), told, readBacks);
            run.print = print;
            run.run();
        }
        told.lines.clear();
        basic::resetSingletons();
        for (const QString& readBack : qAsConst(readBacks)) {
            const QStringList parts = readBack.split(QLatin1Char('\t'));
            {
                QStringList ignored;
                SampleRun run(parts.at(1), work.path(), told, ignored);
                print(QStringLiteral("read back ") + parts.at(0), run.importedModels());
            }
            told.lines.clear();
            basic::resetSingletons();
        }
    }
    basicGui::setPromptService(nullptr);
    return 0;
}
