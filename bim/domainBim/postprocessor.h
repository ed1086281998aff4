#pragma once

#include <basic/progress.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace domainGeometry3D {
class Model;
class Project;
} // namespace domainGeometry3D

namespace domainBim {

class ObjectSelector;

// Cleans up a freshly imported geometry model by the operators ("merge", "delete") of an XML
// configuration file, each holding rule groups of property rules. The file is found and read
// at construction; an importer sets its model, runs the operators in file order and sets the
// model back to none.
class PostProcessor : public basic::IProgressDelegate
{
public:
    // Reads the configuration of the format key from the program's folder, else from the
    // user's data folder.
    PostProcessor(domainGeometry3D::Project* project, const QString& formatKey);
    // The same from the given folders, tried in order.
    PostProcessor(
        domainGeometry3D::Project* project, const QString& formatKey, const QStringList& folders);
    PostProcessor(const PostProcessor&) = delete;
    PostProcessor& operator=(const PostProcessor&) = delete;
    ~PostProcessor() override;

    // The operators report to the same progress object.
    void setProgress(basic::IProgress* progress) override;

    // The project takes the model as its model under import (null gives it back); the
    // operators work on it.
    void setModel(domainGeometry3D::Model* model);
    domainGeometry3D::Model* getModel() const { return m_model; }
    // Runs every operator in order on the geometric elements of the model (of all the
    // project's models without one); true when each of them succeeded.
    bool run(bool useRules);
    // Lines describing the operators and their rules, for the import dialogs.
    QStringList logRules() const;

    const QList<ObjectSelector*>& getRuleKinds() const { return m_ruleKinds; }
    // The file that was read; empty when none.
    const QString& getConfigurationPath() const { return m_configurationPath; }

    // "ConfigImport.xml", or "ConfigImport.<key>.xml" for a key.
    static QString configurationFileName(const QString& formatKey);
    // The program's folder, then the user's data folder.
    static QStringList configurationFolders();

private:
    void locateConfiguration(const QStringList& folders);
    // Adds the operators of the file; a file that cannot be opened or is damaged adds none.
    bool readConfiguration(const QString& path);

    domainGeometry3D::Project* m_project;
    domainGeometry3D::Model* m_model = nullptr;
    QList<ObjectSelector*> m_ruleKinds;
    QString m_configurationPath;
    QString m_formatKey;
};

} // namespace domainBim
