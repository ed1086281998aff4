/*
 * Builds a form for a property type's name, data type, unit and domains, and stores the result
 * either in an open database or in the current project. The domain popup reports back through
 * setDomainsText, and the label text written there is what the create step later parses into a
 * mask, so that label is the state the two widgets share. Changing the data type looks up a
 * registered type and fills the dependent fields from it. A project or database has to be set
 * before creating, as the create step writes to one of them and otherwise stops.
 */
#include "createpropertytypewidget.h"

#include <model/domainmask.h>
#include <model/project.h>
#include <model/projectservices.h>
#include <model/propertytypemodel.h>
#include <model/repository.h>

#include <basic/unitcatalog.h>

#include <basicGui/promptservice.h>
#include <basicGui/widgethelpers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace modelGui {

namespace {

const QString EmptyNameStyle = QStringLiteral("border: 1px solid LightCoral");
const QString NameStyle = QStringLiteral("border: 1px solid #ddd;");

QFrame* separator(QWidget* parent, const QString& name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("border-top: 1px dotted #aaa;"));
    return line;
}

} // namespace

ChooseDomainsWidget::ChooseDomainsWidget(CreatePropertyTypeWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("ChooseDomainsWidget"));
    resize(201, 155);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Domains"), this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* checkAll = new QPushButton(tr("Check all"), this);
    checkAll->setObjectName(QStringLiteral("pushButtonCheckAll"));
    auto* uncheckAll = new QPushButton(tr("Uncheck all"), this);
    uncheckAll->setObjectName(QStringLiteral("pushButtonUncheckAll"));
    buttons->addWidget(checkAll);
    buttons->addWidget(uncheckAll);
    layout->addLayout(buttons);
    // These two entries stand in the list until setAvailableDomains clears it and offers the
    // domains of a mask.
    for (const auto& [text, state] :
        {std::pair<QString, Qt::CheckState>(tr("Geometry"), Qt::Checked),
            std::pair<QString, Qt::CheckState>(tr("Activities"), Qt::Unchecked)}) {
        auto* item = new QListWidgetItem(text, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so the flag alone would not be
        // enough.
        item->setCheckState(state);
    }
    // Connected after the first entries are in, so filling them does not yet write to the owner's
    // domain label.
    connect(m_list, &QListWidget::itemChanged, this, &ChooseDomainsWidget::onListItemChanged);
    connect(checkAll, &QPushButton::clicked, this, &ChooseDomainsWidget::onCheckAllListItems);
    connect(uncheckAll, &QPushButton::clicked, this, &ChooseDomainsWidget::onUncheckAllListItems);
}

// Earlier ticks are lost, as the list is rebuilt. A mask of 0 leaves an empty list and an empty
// domain text.
void ChooseDomainsWidget::setAvailableDomains(int domainMask)
{
    {
        // Holds back itemChanged while the list is half built; new items would otherwise send
        // partial texts to the owner. The braces end the blocking, and one direct call then
        // reports the finished list.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        // One name per domain bit, in bit order ("all" names every one of them).
        for (int bit = 1; bit <= model::DomainResources; bit <<= 1) {
            // A mask of 5, binary 101, passes this test for bits 1 and 4 and fails it for 2.
            if (!(domainMask & bit))
                continue;
            const QString name = model::domainsToString(bit);
            auto* item = new QListWidgetItem(name, m_list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    onListItemChanged();
}

void ChooseDomainsWidget::setCheckedDomains(int domainMask)
{
    // Matching is by text: the mask becomes names, split at the semicolon, and an offered entry is
    // ticked when its text is among them. Names that the list does not offer are passed over, so
    // they do not reach the domain text either.
    const QStringList names = model::domainsToString(domainMask).split(QLatin1Char(';'));
    {
        const QSignalBlocker blocker(m_list);
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(
                names.contains(m_list->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    onListItemChanged();
}

void ChooseDomainsWidget::showEvent(QShowEvent* event)
{
    m_list->setMinimumHeight(200);
    setMaximumWidth(180);
    QWidget::showEvent(event);
}

// Rebuilds the whole text from the ticks in list order instead of tracking the one item that
// changed, so it also serves the bulk changes that call it directly. With nothing ticked the owner
// gets an empty list.
void ChooseDomainsWidget::onListItemChanged()
{
    QStringList checked;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            checked << m_list->item(i)->text();
    if (m_owner)
        m_owner->setDomainsText(checked);
}

void ChooseDomainsWidget::setAllChecked(bool checked)
{
    {
        const QSignalBlocker blocker(m_list);
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    onListItemChanged();
}

void ChooseDomainsWidget::onCheckAllListItems()
{
    setAllChecked(true);
}

void ChooseDomainsWidget::onUncheckAllListItems()
{
    setAllChecked(false);
}

// buildForm has to come first, since the lines after it use the combo boxes and the popup reports
// into the domain label created there. m_initialising stays true to the end: the first item added
// to the empty data type box becomes current and fires onDataTypeChanged, which could otherwise
// untick the inheritable box.
CreatePropertyTypeWidget::CreatePropertyTypeWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    buildForm();
    m_domainChooser = new ChooseDomainsWidget(this);
    for (int dataType : {model::DataTypeString, model::DataTypeDouble, model::DataTypeLong,
             model::DataTypeBoolean, model::DataTypeDate, model::DataTypeDateTime,
             model::DataTypeAnyURI, model::DataTypeIDREF})
        m_dataType->addItem(
            model::dataTypeToDisplayString(dataType), model::dataTypeToString(dataType));
    // The visible text and the stored unit differ in places: "m²" stands for "m2", and "-" stands
    // for the empty string, that is, no unit.
    m_unit->addItem(QStringLiteral("-"), QString());
    m_unit->addItem(QStringLiteral("m"), QStringLiteral("m"));
    m_unit->addItem(QString::fromUtf8("m\u00b2"), QStringLiteral("m2"));
    m_unit->addItem(QString::fromUtf8("m\u00b3"), QStringLiteral("m3"));
    m_unit->addItem(tr("pcs"), QStringLiteral("pcs"));
    m_unit->addItem(QStringLiteral("kg"), QStringLiteral("kg"));
    m_unit->addItem(QStringLiteral("t"), QStringLiteral("t"));
    setPropertyTypeMode(true);
    m_initialising = false;
}

void CreatePropertyTypeWidget::buildForm()
{
    setObjectName(QStringLiteral("CreatePropertyTypeWidget"));
    setWindowTitle(tr("Form"));
    resize(557, 399);
    auto* layout = new QVBoxLayout(this);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("labelHeader"));
    layout->addWidget(m_header);
    layout->addWidget(separator(this, QStringLiteral("lineHeader")));

    auto* typeFrame = new QFrame(this);
    typeFrame->setObjectName(QStringLiteral("framePropertyType"));
    auto* grid = new QGridLayout(typeFrame);
    const auto row = [typeFrame, grid](int line, const QString& name, const QString& text,
                         QWidget* field) {
        auto* label = new QLabel(text, typeFrame);
        label->setObjectName(name);
        grid->addWidget(label, line, 0);
        grid->addWidget(field, line, 1);
    };
    m_name = new QComboBox(typeFrame);
    m_name->setObjectName(QStringLiteral("comboBoxName"));
    m_name->setEditable(true);
    m_name->setStyleSheet(EmptyNameStyle);
    row(0, QStringLiteral("labelName"), tr("Name"), m_name);
    m_dataType = new QComboBox(typeFrame);
    m_dataType->setObjectName(QStringLiteral("comboBoxDataType"));
    row(1, QStringLiteral("labelDatatype"), tr("Data type"), m_dataType);
    m_unit = new QComboBox(typeFrame);
    m_unit->setObjectName(QStringLiteral("comboBoxUnit"));
    m_unit->setEditable(true);
    row(2, QStringLiteral("labelUnit"), tr("Unit"), m_unit);
    m_inheritable = new QCheckBox(typeFrame);
    m_inheritable->setObjectName(QStringLiteral("checkBoxIsInheritable"));
    m_inheritable->setChecked(true);
    m_inheritable->setToolTip(tr("Inheritable"));
    row(3, QStringLiteral("labelInheritable"), tr("Inheritable"), m_inheritable);
    layout->addWidget(typeFrame);

    auto* domainFrame = new QFrame(this);
    domainFrame->setObjectName(QStringLiteral("frameDomains"));
    auto* domainRow = new QHBoxLayout(domainFrame);
    domainRow->addWidget(separator(domainFrame, QStringLiteral("lineDomains")));
    auto* domainLabel = new QLabel(tr("Domains"), domainFrame);
    domainLabel->setObjectName(QStringLiteral("labelDomains"));
    domainRow->addWidget(domainLabel);
    m_domains = new QLabel(QStringLiteral("..."), domainFrame);
    m_domains->setObjectName(QStringLiteral("labelPropertyDomains"));
    m_domains->setTextFormat(Qt::PlainText);
    domainRow->addWidget(m_domains, 1);
    m_chooseDomains = new QToolButton(domainFrame);
    m_chooseDomains->setObjectName(QStringLiteral("toolButtonChooseDomains"));
    m_chooseDomains->setText(QStringLiteral("..."));
    m_chooseDomains->setToolTip(tr("Choose Domains ..."));
    domainRow->addWidget(m_chooseDomains);
    layout->addWidget(domainFrame);

    auto* createFrame = new QFrame(this);
    createFrame->setObjectName(QStringLiteral("frameCreateIn"));
    auto* createRow = new QHBoxLayout(createFrame);
    createRow->addWidget(separator(createFrame, QStringLiteral("lineCreateIn")));
    auto* createLabel = new QLabel(tr("Create in"), createFrame);
    createLabel->setObjectName(QStringLiteral("labelCreateIn"));
    createRow->addWidget(createLabel);
    m_repository = new QCheckBox(tr("Memory / Domain Project"), createFrame);
    m_repository->setObjectName(QStringLiteral("checkBoxRepository"));
    m_repository->setChecked(true);
    m_repository->setIcon(QIcon(
        QStringLiteral(":/documents/Resources/documents/document_attachment_filled_white_16x16.png")));
    m_databaseBox = new QCheckBox(tr("Database"), createFrame);
    m_databaseBox->setObjectName(QStringLiteral("checkBoxDatabase"));
    m_databaseBox->setIcon(QIcon(QStringLiteral(":/opensave/Resources/opensave/data_green_16x16.png")));
    createRow->addWidget(m_repository);
    createRow->addWidget(m_databaseBox);
    layout->addWidget(createFrame);
    layout->addWidget(separator(this, QStringLiteral("lineFooter")));

    auto* buttons = new QHBoxLayout;
    m_create = new QPushButton(tr(" Create ..."), this);
    m_create->setObjectName(QStringLiteral("pushButtonCreateProperty"));
    // Stays disabled until onNameChanged sees a name, so the create step starts with a non-empty
    // one.
    m_create->setEnabled(false);
    m_create->setIcon(QIcon(QStringLiteral(":/addremove/Resources/addremove/navigate_plus_32x32.png")));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_create, &QPushButton::clicked, this,
        &CreatePropertyTypeWidget::onCreatePropertyTypeClicked);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_name, QOverload<const QString&>::of(&QComboBox::currentIndexChanged), this,
        &CreatePropertyTypeWidget::onNameSelected);
    connect(m_name, &QComboBox::editTextChanged, this, &CreatePropertyTypeWidget::onNameChanged);
    connect(m_dataType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CreatePropertyTypeWidget::onDataTypeChanged);
    connect(m_repository, &QCheckBox::clicked, this,
        &CreatePropertyTypeWidget::onRadioButtonDomainClicked);
    connect(m_databaseBox, &QCheckBox::clicked, this,
        &CreatePropertyTypeWidget::onRadioButtonDataBaseClicked);
    connect(m_chooseDomains, &QToolButton::clicked, this,
        &CreatePropertyTypeWidget::onChooseDomainsClicked);
}

// Type mode starts with an empty name, which through editTextChanged also disables the create
// button; property mode keeps the name already typed. The mode later decides between the two
// database calls and whether a looked-up type also sets the domain ticks.
void CreatePropertyTypeWidget::setPropertyTypeMode(bool typeMode)
{
    m_propertyTypeMode = typeMode;
    const QString text = typeMode ? tr("Create Property Type") : tr("Create New Property");
    if (typeMode)
        m_name->clear();
    m_header->setText(QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped()));
    m_create->setText(typeMode ? tr("Create Property Type") : tr("Create Property"));
}

// The project is not owned and has to outlive its use here. Its mask refills the chooser with
// everything ticked; null only drops the pointer and leaves the list as it was.
void CreatePropertyTypeWidget::setDomainProject(model::IProject* project)
{
    m_project = project;
    if (project)
        m_domainChooser->setAvailableDomains(project->getDomainMask());
}

// Shares the chooser with setDomainProject, so whichever of the two was last called with a
// non-null object determines the offered domains.
void CreatePropertyTypeWidget::setDataBaseDelegate(model::IDataBaseDelegate* database)
{
    m_database = database;
    if (database)
        m_domainChooser->setAvailableDomains(database->getDomain());
}

void CreatePropertyTypeWidget::setDomainsText(const QStringList& names)
{
    // The semicolon has to match what domainsFromString reads, because the create step gets its
    // mask from this label.
    const QString text = names.join(QLatin1Char(';'));
    m_domains->setText(text);
    m_domains->setToolTip(text);
}

void CreatePropertyTypeWidget::onNameChanged()
{
    const bool empty = m_name->currentText().isEmpty();
    m_name->setStyleSheet(empty ? EmptyNameStyle : NameStyle);
    m_create->setEnabled(!empty);
}

void CreatePropertyTypeWidget::onNameSelected(const QString& name)
{
    if (m_initialising)
        return;
    const int dataType = model::stringToDataType(m_name->currentData().toString());
    for (const model::PropertyTypeKey& key : qAsConst(m_knownKeys)) {
        if (key.getName() == name && key.getDataType() == dataType
            && model::PropertyType::lookupByName(name, dataType)) {
            m_dataType->setCurrentIndex(m_dataType->findData(model::dataTypeToString(dataType)));
            return;
        }
    }
    // setCurrentIndex emits nothing when the index is already 0, so unit and inheritance are reset
    // here directly and not left to onDataTypeChanged.
    m_dataType->setCurrentIndex(0);
    m_unit->setCurrentIndex(0);
    m_inheritable->setChecked(false);
}

// A type is identified by name and data type together, so a new data type can point to another
// registered type or to none. With none, the unit goes to the first entry and inheritance is
// unticked; with one, both are taken from it.
void CreatePropertyTypeWidget::onDataTypeChanged(int)
{
    if (m_initialising)
        return;
    const model::PropertyType* type = model::PropertyType::lookupByName(
        m_name->currentText(), model::stringToDataType(m_dataType->currentData().toString()));
    if (!type) {
        m_unit->setCurrentIndex(0);
        m_inheritable->setChecked(false);
        return;
    }
    // Searches the stored unit, not the shown text: "m2" finds the entry that reads "m²". An
    // unlisted unit gives -1, and the first entry is selected.
    const int unit = m_unit->findData(type->getUnit(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (unit >= 0)
        m_unit->setCurrentIndex(unit);
    else if (m_unit->count() > 0)
        m_unit->setCurrentIndex(0);
    m_inheritable->setChecked(type->isInheritable());
    if (!m_propertyTypeMode)
        m_domainChooser->setCheckedDomains(type->getDomainMask());
}

void CreatePropertyTypeWidget::onRadioButtonDomainClicked()
{
}

void CreatePropertyTypeWidget::onRadioButtonDataBaseClicked()
{
}

void CreatePropertyTypeWidget::onChooseDomainsClicked()
{
    basicGui::placePopup(m_chooseDomains, m_domainChooser, 3,
        QPoint(0, m_chooseDomains->height()));
    m_domainChooser->adjustSize();
}

// Starts from the text because the box is editable: its index can still name an old entry after
// something else was typed. Choosing "m²" gives "m2", "-" gives an empty string, and a typed "cm"
// comes back as "cm".
QString CreatePropertyTypeWidget::chosenUnit() const
{
    const QString text = m_unit->currentText();
    const int entry = m_unit->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return entry >= 0 ? m_unit->itemData(entry).toString() : text;
}

// Checks that fail return without hiding the form, so the input can be corrected; once the storing
// step has run, the form is hidden.
void CreatePropertyTypeWidget::onCreatePropertyTypeClicked()
{
    const QString title = tr("Create Property Type");
    const QString name = m_name->currentText();
    const QString unit = chosenUnit();
    const bool inheritable = m_inheritable->isChecked();
    const int dataType = model::stringToDataType(m_dataType->currentData().toString());
    int domainMask = model::domainsFromString(m_domains->text());
    // No domain was recognised. With a project its whole mask is used, so the type covers all
    // domains of the project; without one there is nothing to fall back on.
    if (domainMask == 0) {
        if (!m_project) {
            basicGui::information(
                this, title, tr("Please choose at least one domain to create property type within."));
            return;
        }
        domainMask = m_project->getDomainMask();
    }
    const model::PropertyTypeKey key(name, dataType);

    // A ticked database box sends the type to the database alone, since this branch returns before
    // the project part.
    if (m_databaseBox->isChecked()) {
        if (!m_database || !m_database->isDatabaseOpen()) {
            basicGui::warning(this, title, tr("Database is not open."));
            return;
        }
        basic::ErrorCode result;
        if (m_propertyTypeMode) {
            QSet<model::PropertyTypeKey> existing;
            m_database->getPropertyTypes(m_database->getDomain(), existing);
            // Two types clash when name and data type both agree, so the same name with another
            // data type passes. The check runs in type mode only; in property mode the call below
            // goes ahead without it.
            const QString keyText = model::PropertyTypeKey::makeKeyString(name, dataType);
            for (const model::PropertyTypeKey& type : qAsConst(existing)) {
                if (type.toString() == keyText) {
                    basicGui::warning(this, title,
                        tr("Property Type\n%1 (%2)\nalready exists.")
                            .arg(name, model::dataTypeToString(dataType)));
                    return;
                }
            }
            m_database->createPropertyType(result, name, dataType, unit, domainMask, inheritable);
            if (result.code > 0)
                emit propertyCreated(key);
        } else {
            m_database->createPropertyTypeOnSelection(
                result, name, dataType, unit, domainMask, inheritable);
            if (result.code >= 1)
                emit propertyCreated(key);
        }
        hide();
        return;
    }

    if (!m_project)
        return;
    model::PropertyType type(
        dataType, name, domainMask, basic::UnitCatalog::ensureUnit(unit), inheritable, true);
    type.setInheritable(inheritable);
    // The key is stored and the model reset before the signal, so listeners run after both steps
    // are done.
    m_project->getRepository()->addPropertyType(key);
    m_project->getPropertyTypeModel()->resetModel();
    emit propertyCreated(key);
    hide();
}

} // namespace modelGui
