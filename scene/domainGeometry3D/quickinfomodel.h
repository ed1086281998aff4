#pragma once

#include <domainGeometry3D/quickinforules.h>

#include <model/objectinfomodel.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace domainGeometry3D {

// The quick information about the selected objects and where its HTML template comes from:
// a rule may pick a named quick-info template by a property value all objects share, else the
// project's "QuickInfo.html" is used, else the general property table. Loads and saves the
// templates, "QuickInfo.html" and the rule file "QuickInfo.rules.xml" of the project's
// templates folder.
class QuickInfoModel : public model::ObjectInfoModel
{
    Q_OBJECT

public:
    explicit QuickInfoModel(QObject* parent = nullptr);
    ~QuickInfoModel() override;

    // Only the first rule group chooses; its first matching rule whose template has a text
    // decides. Otherwise "QuickInfo.html" rendered for the objects, or the general table with
    // the two alternating row colours when there is none.
    QString getInfoText(
        const QList<model::IContainerObject*>& nodes, const QString& colorA, const QString& colorB);
    // Whether the rule matches: every object has the property, all values have one text, and
    // the text matches the pattern. Never for no objects.
    bool matches(const QuickInfoRule& rule, const QList<model::IContainerObject*>& nodes) const;

    // At project opening: the folder's "*.quickinfo.xml" templates, its "QuickInfo.html" (an
    // empty template without it) and its rules.
    void readTemplateFolder(const QString& folder);
    // At project saving: the templates whose files are missing, "QuickInfo.html" when there is
    // a template and the rules. False when any of them could not be written.
    bool saveTemplates(const QString& folder);
    // Templates and rules go; the HTML template stays.
    void clear() override;

    // Replaces the rule groups by those of the folder's rule file; a missing file means no
    // rules, a damaged one changes nothing.
    void readRules(const QString& folder);
    bool writeRules(const QString& folder) const;
    // Writes an HTML template file and reports it to the progress, and with showMessage in a
    // message box. An empty text writes nothing.
    bool saveText(const QString& path, const QString& text, bool showMessage) const;

    const QString& getHtmlTemplate() const { return m_htmlTemplate; }
    const QList<QuickInfoRuleGroup*>& getRuleGroups() const { return m_ruleGroups; }
    // Takes ownership.
    void appendRuleGroup(QuickInfoRuleGroup* group) { m_ruleGroups.append(group); }

    // A template of two-column rows, the property name and its placeholder, for the property
    // keys in the given order; every other row grey.
    static QString propertiesHtmlTemplate(const QStringList& keys);

public slots:
    // Asks for a file and saves the project's active property columns there as a template;
    // saved as the templates folder's "QuickInfo.html" it becomes the HTML template at once.
    void saveActivePropertiesAsHtmlTemplate();

private:
    void deleteRuleGroups();

    QString m_htmlTemplate;
    QList<QuickInfoRuleGroup*> m_ruleGroups;
};

} // namespace domainGeometry3D
