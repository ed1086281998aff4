#pragma once

#include <basic/tablemodel.h>

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

namespace model {

class IContainerObject;
class IProject;

// One HTML template of the information panel or of the tool tips, as stored in its own XML
// file.
class TooltipTemplate
{
public:
    // A new identifier, empty texts and the default stylesheet.
    TooltipTemplate();
    explicit TooltipTemplate(const QString& id);
    TooltipTemplate(const TooltipTemplate& other) = default;
    TooltipTemplate& operator=(const TooltipTemplate& other) = default;

    static QString defaultStylesheet();

    QString id;
    QString name;
    // The file name without folder.
    QString fileName;
    // The HTML text with placeholders "[[name##xs:type]]" or "[[name##xs:type##width]]".
    QString templateText;
    QString stylesheet;
};

// The table of the information templates, with the operations that fill a template with the
// values of one or more objects of the project and that build a property table of a
// selection. Every value and name that comes from the objects is HTML-escaped; the markup of
// a template stays as written.
class ObjectInfoModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit ObjectInfoModel(QObject* parent = nullptr);
    ~ObjectInfoModel() override;

    void setProject(IProject* project) { m_project = project; }
    IProject* getProject() const { return m_project; }
    void setActiveIndex(int index) { m_activeIndex = index; }
    int getActiveIndex() const { return m_activeIndex; }

    // The display role of column 0: the template's name.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override;
    // Empty: the text search finds no row here.
    QString itemText(int i) const override;

    // An addition of the owner; the table re-reads its rows.
    void appendTemplate(const TooltipTemplate& tooltip);
    QStringList getTemplateNames() const;
    // The first row of that name, or -1.
    int indexOfItem(const QString& name) const;
    // Empty outside the rows.
    QString getTemplateId(int row) const;
    QString getTemplateText(int row) const;
    QString getTemplateStylesheet(int row) const;
    QString getActiveTemplateName() const;

    // The template of a file; an unreadable file gives a default record with only its file
    // name set. A file without identifier gets one made from its file name, the same at every
    // read, in the record only: a file that is only read is never written back.
    static TooltipTemplate readTemplateFile(const QString& path);
    // Appends the files of the folder whose names contain the filter text, in name order; a
    // template without name is named after its file (up to the first ".").
    void loadTemplates(const QDir& folder, const QString& filter);

    // Property table of a selection: common values under their groups, then the differing
    // ones; rows alternate between the two colours by their place in the sorted key list.
    virtual QString buildInfoHtml(
        const QList<IContainerObject*>& nodes, const QString& colorA, const QString& colorB);
    // The template filled with the values of one object.
    virtual QString fillPlaceholders(IContainerObject* node, const QString& templateText);
    // The template filled with the common values of the objects (ranges where they differ).
    virtual QString renderTemplate(
        const QList<IContainerObject*>& nodes, const QString& templateText);
    virtual QString renderTemplateAt(const QList<IContainerObject*>& nodes, int row);
    // Writes the templates whose files are missing in the folder; existing files stay. False
    // when a file could not be written or a file name would leave the folder.
    virtual bool writeTemplateFiles(const QString& folder);
    // Writes the file whole; false when it could not be written (the old file then stays).
    virtual bool writeTemplateFile(const QString& path, const TooltipTemplate& tooltip);
    // All templates go; no template is active.
    virtual void clear();

private:
    QString noSelectionText() const;

    QList<TooltipTemplate*> m_templates;
    IProject* m_project = nullptr;
    int m_activeIndex = -1;
};

} // namespace model
