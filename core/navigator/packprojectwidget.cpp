/*
 * Shows the content of a project folder as a tree with check boxes and packs the checked files
 * into an archive. fillFileTree has to run first: it sets the project file, proposes the output
 * path and gives the rows their first state from the name tables; writeProject then collects the
 * checked files for ZipUnzip. Selection and bookmarks both work through m_itemList. A row carries
 * its path under column 0 for a file and under column 1 for a top-level folder, while folders
 * further down carry none. The widget itself receives the progress messages of the packing.
 */
#include "packprojectwidget.h"

#include "navigatorproject.h"
#include "packbookmarks.h"
#include "projectdatafile.h"

#include <domainBim/document.h>
#include <domainBim/navigatorprojectinfo.h>

#include <basicGui/promptservice.h>

#include <basic/depthfirst.h>
#include <basic/packedstream.h>

#include <db/connectiondata.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>

namespace velmarCoreGui {

namespace {

// The form's texts are looked up under this fixed context. A translation is found by context and
// source text together, so a changed context would leave the form untranslated.
QString formText(const char* text)
{
    return QCoreApplication::translate("PackProjectWidget", text);
}

// %1 takes the object name of the frame, so the bottom line is drawn for that frame and not for
// the labels in it, which are QFrames as well. The name must be set before the style is built from
// it.
const QString barStyle = QStringLiteral(
    "QFrame#%1 { background: white; border: none; border-bottom: 1px solid #cccccc; } "
    "QLabel { background: none; border: none; }");

// What a name rule says about a row. Unchanged means that no rule applied and the row keeps its
// state; Locked means checked and not clickable.
enum class EntryState { Unchanged, Unchecked, Checked, Locked };

void applyState(QTreeWidgetItem* item, EntryState state)
{
    switch (state) {
    case EntryState::Unchanged:
        break;
    case EntryState::Unchecked:
        item->setCheckState(0, Qt::Unchecked);
        break;
    case EntryState::Checked:
        item->setCheckState(0, Qt::Checked);
        break;
    case EntryState::Locked:
        item->setCheckState(0, Qt::Checked);
        // Without flags the row cannot be clicked, though code can still set its state. No other
        // case gives the flags back, so a later rule that says Checked does not unlock the row.
        item->setFlags(Qt::NoItemFlags);
        break;
    }
}

bool nameIn(const QString& name, const QString& base, std::initializer_list<const char*> tails)
{
    for (const char* tail : tails)
        if (name == base + QLatin1String(tail))
            return true;
    return false;
}

// Ignores what stands before the first dot, unlike nameIn: "Deck.modCD.xml" has the complete
// suffix "modCD.xml", so the model's own name plays no part.
bool suffixIn(const QString& completeSuffix, std::initializer_list<const char*> suffixes)
{
    for (const char* suffix : suffixes)
        if (completeSuffix == QLatin1String(suffix))
            return true;
    return false;
}

// Gives every folder a state, Unchecked when the name is unknown, whereas topEntryState can leave
// a row alone. The first group is proposed and left to the user, the second is fixed.
EntryState topFolderState(const QString& name, const QString& base)
{
    if (name == QStringLiteral("Config.Tor F\u00e4nek") || name == QLatin1String("velmar.modules")
        || nameIn(name, base, {".scripts", ".automation", ".prg", ".prgs"}))
        return EntryState::Checked;
    if (name == QLatin1String("config")
        || nameIn(name, base,
            {".templates", ".global", ".messages", ".cloud", ".clash", ".set", ".viewpoints",
                ".textures"}))
        return EntryState::Locked;
    return EntryState::Unchecked;
}

// The first matching row of the name table of the entries directly in the project folder.
EntryState topEntryState(const QFileInfo& entry, const QString& base)
{
    const QString name = entry.fileName();
    const QString suffix = entry.completeSuffix();
    if (nameIn(name, base,
            {".pt.xml", ".vp.xml", ".tv.xml", ".cs.xml", ".cut.xml", ".cdoc", ".vis.xml",
                ".objMap.xml", ".lck.xml", ".wms.xml", ".dpFit.xml", ".location.xml", ".mvBkm.xml",
                ".qa.xml", ".prjProp.xml", ".db", ".cpBkm.xml"}))
        return EntryState::Locked;
    if (name == QLatin1String("DbInputForm.html"))
        return EntryState::Checked;
    if (name == QLatin1String("LOGO_DbInputForm.png"))
        return EntryState::Locked;
    if (nameIn(name, base, {".tip.xml"}))
        return EntryState::Locked;
    if (nameIn(name, base, {".cfgTF.xml"}))
        return EntryState::Checked;
    if (nameIn(name, base,
            {".cal.xml", ".ptype.xml", ".restr.xml", ".rgn.xml", ".prjACT.xml", ".prjBOQ.xml",
                ".prjBS.xml", ".prjCD.xml", ".prjDOC.xml", ".prjGEO.xml", ".prjPC.xml",
                ".prjQA.xml", ".prjQTO.xml", ".prjRES.xml", ".prjTYP.xml"}))
        return EntryState::Locked;
    if (suffixIn(suffix, {"modACT.xml", "modBOQ.xml", "modBS.xml"}))
        return EntryState::Locked;
    if (suffixIn(suffix, {"modCD.xml"}))
        return EntryState::Checked;
    if (suffixIn(suffix, {"modDOC.xml", "modPC.xml"}))
        return EntryState::Locked;
    if (suffixIn(suffix, {"modQA.xml"}))
        return EntryState::Checked;
    if (suffixIn(suffix, {"modRES.xml", "modTYP.xml"}))
        return EntryState::Locked;
    if (nameIn(name, base, {".setGEO.xml", ".velmar.tsxml"}))
        return EntryState::Locked;
    return EntryState::Unchanged;
}

// The state of a file below a top-level folder, by the first text its absolute path contains.
EntryState nestedFileState(const QString& path, const QString& base)
{
    struct Row
    {
        const char* text;
        bool prefixed;
        EntryState state;
    };
    // The order of the rows decides when a path contains several of the texts:
    // "velmar.modules/config/x.xml" meets "modules" before "config" and is Checked, not Locked.
    // Rows marked true are searched for with the project's base name in front, the others as they
    // stand.
    static const Row rows[]
        = {{".templates", true, EntryState::Locked}, {".scripts", true, EntryState::Checked},
            {".prg", true, EntryState::Checked}, {".prgs", true, EntryState::Checked},
            {".global", true, EntryState::Locked}, {".messages", true, EntryState::Locked},
            {".automation", true, EntryState::Checked}, {".cloud", true, EntryState::Locked},
            {".viewpoints", true, EntryState::Locked}, {".textures", true, EntryState::Locked},
            {"modules", false, EntryState::Checked}, {"config", false, EntryState::Locked},
            {".set", true, EntryState::Locked}, {".clash", true, EntryState::Locked}};
    for (const Row& row : rows) {
        const QString text
            = row.prefixed ? base + QLatin1String(row.text) : QString::fromLatin1(row.text);
        if (path.contains(text))
            return row.state;
    }
    return EntryState::Unchecked;
}

QToolButton* barButton(const QString& name, const QString& text, const QString& toolTip,
    const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(icon));
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    return button;
}

} // namespace

PackProjectWidget::PackProjectWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // The form has to be built first, since the calls below use its widgets.
    buildForm();
    // With sorting on, the tree would order its rows by name at once and lose the folders-first
    // order of fillFileTree. The header is therefore made clickable separately, and
    // onSectionClicked sorts on a click.
    m_treeWidget->setSortingEnabled(false);
    m_treeWidget->header()->setSortIndicatorShown(true);
    m_treeWidget->header()->setSectionsClickable(true);
    connect(m_treeWidget, &QTreeWidget::itemChanged, this, &PackProjectWidget::onItemChanged);
    connect(m_treeWidget->header(), &QHeaderView::sectionClicked, this,
        &PackProjectWidget::onSectionClicked);
    connect(m_toolButtonCreateBookmark, &QToolButton::clicked, this,
        &PackProjectWidget::createBookmark);
    connect(m_toolButtonDeleteBookmark, &QToolButton::clicked, this,
        &PackProjectWidget::deleteBookmark);
    connect(m_toolButtonUpdateBookmark, &QToolButton::clicked, this,
        &PackProjectWidget::updateBookmark);
    connect(
        m_comboBoxBookmarks, &QComboBox::textActivated, this, &PackProjectWidget::activateBookmark);
    connect(m_pushButtonChooseOutputFile, &QPushButton::clicked, this,
        &PackProjectWidget::chooseOutputFile);
    connect(m_pushButtonOK, &QPushButton::clicked, this, &PackProjectWidget::writeProject);
    // Cancel only hides the form; the tree and the output path stay until fillFileTree runs again.
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &QWidget::hide);
}

void PackProjectWidget::buildForm()
{
    setObjectName(QStringLiteral("PackProjectWidget"));
    setWindowTitle(formText("Pack Project"));
    resize(755, 742);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("frameLastProjectsHeader_2"));
    header->setFixedHeight(48);
    header->setStyleSheet(barStyle.arg(header->objectName()));
    auto* headerLayout = new QHBoxLayout(header);
    auto* icon = new QLabel(header);
    icon->setFixedSize(32, 32);
    icon->setScaledContents(true);
    icon->setPixmap(QPixmap(QStringLiteral(":/opensave/Resources/opensave/box_into_32x32.png")));
    auto* caption = new QLabel(QStringLiteral("<b>%1</b>").arg(formText("Pack Project")), header);
    headerLayout->addWidget(icon);
    headerLayout->addWidget(caption);
    headerLayout->addStretch();
    grid->addWidget(header, 0, 0);

    auto* bookmarks = new QFrame(this);
    bookmarks->setObjectName(QStringLiteral("frameBookmarks"));
    bookmarks->setStyleSheet(barStyle.arg(bookmarks->objectName()));
    auto* bookmarkLayout = new QHBoxLayout(bookmarks);
    bookmarkLayout->addStretch();
    auto* bookIcon = new QLabel(bookmarks);
    bookIcon->setPixmap(
        QPixmap(QStringLiteral(":/search/Resources/search/book_bookmark_16x16.png")));
    auto* bookLabel = new QLabel(QStringLiteral("<b>%1</b>").arg(formText("Bookmarks")), bookmarks);
    bookLabel->setMaximumWidth(150);
    m_checkBoxGlobalBookmark = new QCheckBox(formText("Global Bookmark"), bookmarks);
    m_checkBoxGlobalBookmark->setObjectName(QStringLiteral("checkBoxGlobalBookmark"));
    m_checkBoxGlobalBookmark->setToolTip(formText("Global or User Bookmark"));
    m_toolButtonCreateBookmark = barButton(QStringLiteral("toolButtonCreateBookmark"),
        QStringLiteral("+"), formText("Create Bookmark"),
        QStringLiteral(":/addremove/Resources/addremove/add_green_16x16.png"), bookmarks);
    m_toolButtonDeleteBookmark = barButton(QStringLiteral("toolButtonDeleteBookmark"),
        QStringLiteral("-"), formText("Delete Current Bookmark"),
        QStringLiteral(":/addremove/Resources/addremove/remove_red_16x16.png"), bookmarks);
    m_comboBoxBookmarks = new QComboBox(bookmarks);
    m_comboBoxBookmarks->setObjectName(QStringLiteral("comboBoxBookmarks"));
    // Editable, because the text typed here names a new bookmark. createBookmark, updateBookmark
    // and deleteBookmark read the current text, not the selected row.
    m_comboBoxBookmarks->setEditable(true);
    m_comboBoxBookmarks->setToolTip(formText("Available Bookmarks"));
    m_comboBoxBookmarks->setMinimumWidth(120);
    m_comboBoxBookmarks->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_toolButtonUpdateBookmark = barButton(QStringLiteral("toolButtonUpdateBookmark"),
        QStringLiteral("..."), formText("Update current Bookmark"),
        QStringLiteral(":/create/Resources/create/arrow_circle2_16x16.png"), bookmarks);
    bookmarkLayout->addWidget(bookIcon);
    bookmarkLayout->addWidget(bookLabel);
    bookmarkLayout->addSpacing(12);
    bookmarkLayout->addWidget(m_checkBoxGlobalBookmark);
    bookmarkLayout->addWidget(m_toolButtonCreateBookmark);
    bookmarkLayout->addWidget(m_toolButtonDeleteBookmark);
    bookmarkLayout->addWidget(m_comboBoxBookmarks);
    bookmarkLayout->addWidget(m_toolButtonUpdateBookmark);
    grid->addWidget(bookmarks, 1, 0);

    auto* project = new QFrame(this);
    project->setObjectName(QStringLiteral("frameProject"));
    project->setFrameShape(QFrame::NoFrame);
    auto* projectLayout = new QGridLayout(project);
    auto* projectLabel = new QLabel(formText("Project"), project);
    projectLabel->setFixedWidth(100);
    m_labelProjectFileName = new QLabel(QStringLiteral("TextLabel"), project);
    m_labelProjectFileName->setObjectName(QStringLiteral("labelProjectFileName"));
    m_labelProjectFileName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outputLabel = new QLabel(formText("Output File"), project);
    m_lineEditOutputFile = new QLineEdit(project);
    m_lineEditOutputFile->setObjectName(QStringLiteral("lineEditOutputFile"));
    m_pushButtonChooseOutputFile = new QPushButton(QStringLiteral("..."), project);
    m_pushButtonChooseOutputFile->setObjectName(QStringLiteral("pushButtonChooseOutputFile"));
    m_pushButtonChooseOutputFile->setMaximumWidth(24);
    projectLayout->addWidget(projectLabel, 0, 0);
    projectLayout->addWidget(m_labelProjectFileName, 0, 1, 1, 2);
    projectLayout->addWidget(outputLabel, 1, 0);
    projectLayout->addWidget(m_lineEditOutputFile, 1, 1);
    projectLayout->addWidget(m_pushButtonChooseOutputFile, 1, 2);
    grid->addWidget(project, 2, 0);

    m_treeWidget = new QTreeWidget(this);
    m_treeWidget->setObjectName(QStringLiteral("treeWidget"));
    m_treeWidget->setFrameShape(QFrame::NoFrame);
    m_treeWidget->setAlternatingRowColors(true);
    // One visible column. Folder rows still keep their path under column 1, which holds data and
    // is not displayed.
    m_treeWidget->setColumnCount(1);
    m_treeWidget->setHeaderLabels({formText("Files")});
    m_treeWidget->setToolTip(formText("Choose files to pack into project archive"));
    grid->addWidget(m_treeWidget, 4, 0);

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("frameFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#frameFooter { background: #f3f3f3; }"));
    auto* footerLayout = new QHBoxLayout(footer);
    m_labelProgress = new QLabel(QStringLiteral("..."), footer);
    m_labelProgress->setObjectName(QStringLiteral("labelProgress"));
    m_labelProgress->setMinimumWidth(250);
    m_pushButtonOK = new QPushButton(formText("Pack Project"), footer);
    m_pushButtonOK->setObjectName(QStringLiteral("pushButtonOK"));
    m_pushButtonCancel = new QPushButton(formText("Cancel"), footer);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    footerLayout->addWidget(m_labelProgress);
    footerLayout->addStretch();
    footerLayout->addWidget(m_pushButtonOK);
    footerLayout->addWidget(m_pushButtonCancel);
    grid->addWidget(footer, 5, 0);
}

// The combo box shows the bookmark model itself, so their rows agree and createBookmark can use a
// model row as the combo index. The bookmark methods return at once while no navigator is set.
void PackProjectWidget::setProjectNavigator(velmarCore::NavigatorProject* navigator)
{
    m_navigator = navigator;
    m_comboBoxBookmarks->setModel(navigator ? navigator->getPackBookmarkModel() : nullptr);
}

void PackProjectWidget::fillFileTree(const QString& projectFile, const QStringList& extraFileNames)
{
    m_treeWidget->clear();
    // The call above deletes the row items, so the pointers to them have to go as well.
    m_itemList.clear();
    m_writeFailure.clear();
    m_projectFile = projectFile;
    m_labelProjectFileName->setText(
        QStringLiteral("<b>") + QDir::toNativeSeparators(projectFile) + QStringLiteral("</b>"));
    const QFileInfo project(projectFile);
    const QString base = project.completeBaseName();
    // One folder above the project folder, so the proposed archive does not lie among the files to
    // pack: "/work/Bridge/Bridge.pfs" gives "/work/Bridge.zra".
    m_outputFile = QFileInfo(project.absolutePath()).absolutePath() + QLatin1Char('/') + base
        + QStringLiteral(".zra");
    m_lineEditOutputFile->setText(QDir::toNativeSeparators(m_outputFile));

    // The documents read into this list have to be deleted here, on the early way out as well as
    // at the end.
    QList<domainBim::Document*> documents;
    domainBim::NavigatorProjectInfo info;
    db::ConnectionData connection;
    velmarCore::readProjectFileInfo(projectFile, documents, info, connection);
    if (!project.exists()) {
        qDeleteAll(documents);
        return;
    }

    QList<QTreeWidgetItem*> topLevel;
    const QFileInfoList entries
        = QDir(project.absolutePath())
              .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    // The rows are built outside the tree and inserted together at the end, when the tree takes
    // ownership. An item without a tree sends no itemChanged, so the states set here stay as the
    // rules give them and onItemChanged does not pass them on to parents or content.
    for (const QFileInfo& entry : entries) {
        auto* item = new QTreeWidgetItem(QStringList(entry.fileName()));
        if (entry.isDir()) {
            item->setIcon(
                0, QIcon(QStringLiteral(":/items/Resources/items/folder_open_16x16.png")));
            // collectFileSelection does not read column 1, so a folder's path can get into a
            // bookmark but not into the list that writeProject packs.
            item->setData(1, Qt::UserRole, entry.absoluteFilePath());
            applyState(item, topFolderState(entry.fileName(), base));
            // A linked folder is not packed (nor followed: it may lead back to itself).
            if (!entry.isSymLink())
                addFolderItems(item, entry.absoluteFilePath(), base);
        } else {
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole, entry.absoluteFilePath());
        }
        // These rules run one after the other, and each may overrule the state before it; a rule
        // that does not apply leaves it alone. A row once locked keeps its lock.
        if (velmarCore::documentListHasFile(documents, entry.fileName()))
            applyState(item, EntryState::Locked);
        if (entry.absoluteFilePath() == project.absoluteFilePath())
            applyState(item, EntryState::Locked);
        applyState(item, topEntryState(entry, base));
        if (extraFileNames.contains(entry.fileName()))
            applyState(item, EntryState::Locked);
        // The object links follow their schedule: "plan.tsmap" is locked when the project has the
        // document "plan.tsxml".
        if (entry.suffix() == QLatin1String("tsmap")
            && velmarCore::documentListHasFile(
                documents, entry.completeBaseName() + QStringLiteral(".tsxml")))
            applyState(item, EntryState::Locked);
        m_itemList.append(item);
        topLevel.append(item);
    }
    m_treeWidget->insertTopLevelItems(0, topLevel);
    qDeleteAll(documents);
}

void PackProjectWidget::addFolderItems(
    QTreeWidgetItem* parent, const QString& folder, const QString& baseName)
{
    // Each entry of the tree below the folder, with the item of its folder; an entry's item is
    // listed once everything below it is.
    struct Entry
    {
        QTreeWidgetItem* parent = nullptr;
        QFileInfo info;
        QTreeWidgetItem* item = nullptr;
    };
    // The first entry stands for the folder itself: it has no parent and brings the existing row
    // along, so rows are created only for what lies below it.
    basic::walkDepthFirst(
        Entry{nullptr, QFileInfo(folder), parent},
        [&](Entry& entry, QVector<Entry>& below) {
            if (entry.parent) {
                entry.item = new QTreeWidgetItem(entry.parent, QStringList(entry.info.fileName()));
                if (!entry.info.isDir()) {
                    entry.item->setData(0, Qt::UserRole, entry.info.absoluteFilePath());
                    entry.item->setCheckState(0, Qt::Unchecked);
                    applyState(entry.item, nestedFileState(entry.info.absoluteFilePath(), baseName));
                    return true;
                }
                entry.item->setIcon(
                    0, QIcon(QStringLiteral(":/items/Resources/items/folder_open_16x16.png")));
                // No path is stored for this folder, so collectSelection passes it over; its box
                // takes effect through the files below it.
                entry.item->setCheckState(0, Qt::Unchecked);
                if (entry.info.isSymLink())
                    return true;
            }
            const QFileInfoList entries = QDir(entry.info.absoluteFilePath())
                                              .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::IgnoreCase);
            for (const QFileInfo& inside : entries)
                below.append(Entry{entry.item, inside, nullptr});
            return true;
        },
        [this](const Entry& entry) {
            // The starting folder is left out because fillFileTree lists its row itself; otherwise
            // it would be in m_itemList twice.
            if (entry.parent)
                m_itemList.append(entry.item);
            return true;
        });
}

// Sorts the rows that carry a path under the given column into the two lists. The lists are
// appended to and not cleared, so files and folders can go into the same pair. A partly checked
// folder goes into neither list; the files below it carry the choice.
void PackProjectWidget::collectSelection(
    int column, QStringList& checked, QStringList& unchecked) const
{
    for (const QTreeWidgetItem* item : m_itemList) {
        const QString path = item->data(column, Qt::UserRole).toString();
        if (path.isEmpty())
            continue;
        if (item->checkState(0) == Qt::Checked)
            checked.append(path);
        else if (item->checkState(0) == Qt::Unchecked)
            unchecked.append(path);
    }
}

void PackProjectWidget::collectFileSelection(QStringList& checked, QStringList& unchecked) const
{
    collectSelection(0, checked, unchecked);
}

void PackProjectWidget::collectFolderSelection(QStringList& checked, QStringList& unchecked) const
{
    collectSelection(1, checked, unchecked);
}

// Restores what the two collect methods gave. A path in neither list, such as a file added since
// the bookmark was made, keeps its state; a path in both counts as checked.
void PackProjectWidget::applySelection(const QStringList& checked, const QStringList& unchecked)
{
    // A top-level folder stands behind its content in this list, so its own state is set after
    // theirs, and a change to it is passed down by onItemChanged.
    const QList<QTreeWidgetItem*> items = m_itemList;
    for (QTreeWidgetItem* item : items) {
        for (int column = 0; column < 2; ++column) {
            const QString path = item->data(column, Qt::UserRole).toString();
            if (path.isEmpty())
                continue;
            if (checked.contains(path))
                item->setCheckState(0, Qt::Checked);
            else if (unchecked.contains(path))
                item->setCheckState(0, Qt::Unchecked);
        }
    }
}

// The form has no progress bar; the packing shows only through the texts passed to message, status
// and error.
void PackProjectWidget::setProgress(double)
{
}

void PackProjectWidget::message(const QString& text)
{
    m_labelProgress->setText(text);
    // Packing runs inside the slot writeProject and holds up the event loop, so the new text is
    // painted only because events are processed here. That also lets clicks through while packing.
    QCoreApplication::processEvents();
}

void PackProjectWidget::error(const QString& text)
{
    message(text);
}

void PackProjectWidget::status(const QString& text)
{
    message(text);
}

void PackProjectWidget::chooseOutputFile()
{
    const QString file = basicGui::prompts().saveFileName(this, tr("Select a file to write"),
        m_lineEditOutputFile->text(), tr("VELMAR QUON Archive") + QStringLiteral(" (*.zra)"));
    if (file.isEmpty())
        return;
    m_outputFile = file;
    m_lineEditOutputFile->setText(file);
}

void PackProjectWidget::writeProject()
{
    // The button stays off while packing: message() processes events on the way, and a second
    // click would start another run inside the first. Each way out has to switch it on again.
    m_pushButtonOK->setEnabled(false);
    m_labelProgress->clear();
    m_writeFailure.clear();
    // The line edit wins over the path proposed or chosen earlier, since the user may have typed
    // in it.
    m_outputFile = m_lineEditOutputFile->text();
    // This case keeps the form open and records no failure. The later ways out hide the form, and
    // the failures among them leave their text in m_writeFailure.
    if (m_outputFile.isEmpty()) {
        basicGui::prompts().message(this, basicGui::IPromptService::Icon::Warning,
            tr("No Output File"), tr("Please choose an output file."), QMessageBox::Ok,
            QMessageBox::Ok);
        m_pushButtonOK->setEnabled(true);
        return;
    }
    const QString folder = QFileInfo(m_outputFile).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_writeFailure = tr("Could not create directory [%1]").arg(folder);
        hide();
        basicGui::prompts().message(this, basicGui::IPromptService::Icon::Critical,
            tr("Save Archive"),
            tr("Error: Project not saved.\nCould not create directory [%1]").arg(folder),
            QMessageBox::Ok, QMessageBox::Ok);
        m_pushButtonOK->setEnabled(true);
        return;
    }
    QStringList checked;
    QStringList unchecked;
    // A checked folder counts only through those files below it that are checked themselves. The
    // unchecked list is filled by the shared helper and not used further.
    collectFileSelection(checked, unchecked);
    const basic::ErrorCode result
        = basic::ZipUnzip::compressFiles(m_outputFile, m_projectFile, checked, false, this);
    m_pushButtonOK->setEnabled(true);
    if (result.code <= 0) {
        QString text = tr("Creation of ZRA failed!");
        if (!result.message().isEmpty())
            text += QLatin1Char('\n') + result.message();
        m_writeFailure = text;
        basicGui::prompts().message(this, basicGui::IPromptService::Icon::Critical,
            tr("Save Archive"), text, QMessageBox::Ok, QMessageBox::Ok);
    } else if (m_navigator) {
        m_navigator->progressMessage(tr("Project saved [%1]").arg(m_outputFile));
    }
    hide();
}

void PackProjectWidget::createBookmark()
{
    if (!m_navigator)
        return;
    const QString name = m_comboBoxBookmarks->currentText();
    // Trimming serves this test alone; the bookmark gets the text as typed.
    if (name.trimmed().isEmpty()) {
        message(tr("Please enter a name for a new bookmark."));
        return;
    }
    const int scope = m_checkBoxGlobalBookmark->isChecked() ? 2 : 1;
    QStringList checked;
    QStringList unchecked;
    // Both calls append to the same lists, so a bookmark holds the paths of files and top-level
    // folders side by side.
    collectFileSelection(checked, unchecked);
    collectFolderSelection(checked, unchecked);
    velmarCore::PackProjectBookmarkModel* model = m_navigator->getPackBookmarkModel();
    if (velmarCore::PackProjectBookmark* bookmark
        = model->createBookmark(name, scope, checked, unchecked)) {
        // The model may have changed a name already in use, for example "A" to "A~(1)"; selecting
        // the row shows the name that was kept.
        m_comboBoxBookmarks->setCurrentIndex(model->indexOf(bookmark));
        message(tr("Bookmark '%1' created.").arg(bookmark->getName()));
    } else {
        message(tr("Warning: Bookmark '%1' could not be created.").arg(name));
    }
}

void PackProjectWidget::updateBookmark()
{
    if (!m_navigator)
        return;
    const QString name = m_comboBoxBookmarks->currentText();
    velmarCore::PackProjectBookmarkModel* model = m_navigator->getPackBookmarkModel();
    // An unknown name ends here without a message; new bookmarks come from createBookmark. The
    // kind of an existing one stays as it is, whatever the check box for global bookmarks says.
    if (!model->findBookmark(name))
        return;
    QStringList checked;
    QStringList unchecked;
    collectFileSelection(checked, unchecked);
    collectFolderSelection(checked, unchecked);
    model->updateBookmark(name, checked, unchecked);
    message(tr("Bookmark '%1' updated.").arg(name));
}

void PackProjectWidget::deleteBookmark()
{
    if (!m_navigator)
        return;
    // Copied before the removal, which changes the rows behind the combo box and may change its
    // text.
    const QString name = m_comboBoxBookmarks->currentText();
    if (!m_navigator->getPackBookmarkModel()->removeBookmark(name))
        return;
    m_checkBoxGlobalBookmark->setChecked(false);
    message(tr("Bookmark '%1' deleted.").arg(name));
}

// Connected to textActivated, which is sent for a choice by the user and not for setCurrentIndex;
// so createBookmark can select its new row without applying it to the tree.
void PackProjectWidget::activateBookmark(const QString& name)
{
    if (!m_navigator)
        return;
    const velmarCore::PackProjectBookmark* bookmark
        = m_navigator->getPackBookmarkModel()->findBookmark(name);
    if (!bookmark)
        return;
    const QStringList checked = bookmark->checkedFiles();
    const QStringList unchecked = bookmark->uncheckedFiles();
    applySelection(checked, unchecked);
    message(tr("Bookmark '%1' activated.").arg(bookmark->getName()));
}

namespace {

// Each row changed here sends itemChanged, so onItemChanged runs for it as well and sets its
// parent's state anew. This comes to an end because setting a state that a row already has sends
// nothing.
void passStateDown(QTreeWidgetItem* item, Qt::CheckState state)
{
    basic::walkDepthFirst(
        item,
        [item, state](QTreeWidgetItem* reached, QVector<QTreeWidgetItem*>& children) {
            if (reached != item)
                reached->setCheckState(0, state);
            for (int i = 0; i < reached->childCount(); ++i)
                children.append(reached->child(i));
            return true;
        },
        [](QTreeWidgetItem*) { return true; });
}

} // namespace

void PackProjectWidget::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (column != 0)
        return;
    // Taken first: the content's own handlers recompute this item on the way.
    const Qt::CheckState state = item->checkState(0);
    passStateDown(item, state);
    QTreeWidgetItem* parent = item->parent();
    if (!parent)
        return;
    // The parent's new state must not come back to this handler: it would be passed down and
    // overwrite the siblings, for example with PartiallyChecked.
    const QSignalBlocker blocker(m_treeWidget);
    // The parent takes this state when its children agree on it. One that differs is enough for
    // PartiallyChecked, as with two checked rows and one unchecked.
    Qt::CheckState parentState = state;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->checkState(0) != state) {
            parentState = Qt::PartiallyChecked;
            break;
        }
    }
    parent->setCheckState(0, parentState);
}

void PackProjectWidget::onSectionClicked(int column)
{
    if (column != 0)
        return;
    // Sorts once for each click, in the direction the header's indicator shows. The rows are
    // ordered by their text, so folders no longer come first, until fillFileTree builds the tree
    // again.
    m_treeWidget->sortItems(0, m_treeWidget->header()->sortIndicatorOrder());
}

} // namespace velmarCoreGui
