/*
 * Builds and drives the editor panel for one object of the clash tree: an info page, and for runs
 * also pages for the sets, the options and the script. setObject is the way in: it picks the view
 * by the object's class and keeps the run or the result, on which the other methods then act.
 * fillOptions carries a run's options into the controls and applyOptions carries them back, while
 * m_filling stops the signals of the first from starting the second. Edits of a run end in
 * markChanged, so that they are noticed and saved.
 */
#include "clashdetectiondetailswidget.h"

#include "clashpopups.h"

#include <domainClashDetection/clashcalculation.h>
#include <domainClashDetection/clashdetectionelements.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/clashdetectionrun.h>
#include <domainClashDetection/clashobjecthierarchy.h>
#include <domainClashDetection/clashsetresolution.h>
#include <domainClashDetection/ipostprocess.h>

#include <domainGeometry3D/geometryboundedelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/surface.h>

#include <domainQA/resultstatus.h>

#include <basic/errorcode.h>
#include <basic/textutils.h>
#include <basicGui/widgethelpers.h>
#include <model/metadata.h>
#include <model/propertytype.h>
#include <modelGui/filterwidgets.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QToolBox>
#include <QVBoxLayout>

#include <algorithm>

namespace domainClashDetectionGui {

namespace {

using Options = domainClashDetection::ClashDetectionRunOptions;

// The page of the option tool box: 0 clashes, 1 inclusions, 2 contacts, 3 equal objects,
// 4 distances, 5 items without results.
struct FlagControl
{
    // Serves as the object name of the control and as its key in m_flags, by which fillOptions and
    // applyOptions find it again.
    const char* name;
    // Only marked for translation here; tr looks it up when the control is built, so the context
    // in the macro must be the widget's full class name.
    const char* label;
    // A pointer to the member lets one loop read and write all these options, as in
    // options.*(control.option). A new row is therefore enough for a check box that is shown,
    // filled and applied.
    bool Options::*option;
    int page;
};

// The counterpart for numbers. The limits become the range of the spin box, which pulls a value
// from outside to the nearest limit: an extrusion of 200 is shown as 100, and that is what
// applyOptions reads back.
struct NumberControl
{
    const char* name;
    const char* label;
    double Options::*option;
    double minimum;
    double maximum;
    int page;
};

// The options that the editor shows; clspCreateObjects has no control.
const FlagControl flagControls[] = {
    {"checkClashes",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Clashes"),
        &Options::checkClashes, 0},
    {"cutLines",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Intersection Lines"),
        &Options::cutLines, 0},
    {"checkInclusionLeft",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Inclusions LEFT"),
        &Options::checkInclusionLeft, 1},
    {"checkInclusionRight",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Inclusions RIGHT"),
        &Options::checkInclusionRight, 1},
    {"checkEqualObjects",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Equal Objects"),
        &Options::checkEqualObjects, 3},
    {"clspCheckLeft",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Clearance Spaces LEFT"),
        &Options::clspCheckLeft, 0},
    {"clspCheckRight",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Clearance Spaces RIGHT"),
        &Options::clspCheckRight, 0},
    {"clspAutosize",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Automatic Extrusion"),
        &Options::clspAutosize, 0},
    {"contact",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Calculate Contacts"),
        &Options::contact, 2},
    {"contact_ckTop",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Top"),
        &Options::contact_ckTop, 2},
    {"contact_ckBottom",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Bottom"),
        &Options::contact_ckBottom, 2},
    {"contact_ckLateral",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Lateral"),
        &Options::contact_ckLateral, 2},
    {"contact_asObj",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Contacts as Objects"),
        &Options::contact_asObj, 2},
    {"checkDistances",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Check Distances"),
        &Options::checkDistances, 4},
    {"horizontalOnly",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Horizontal Only"),
        &Options::horizontalOnly, 4},
    {"checkMinDist",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Minimum Distance"),
        &Options::checkMinDist, 4},
    {"checkMaxDist",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Maximum Distance"),
        &Options::checkMaxDist, 4},
    {"cReportLeft",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Report LEFT without results"),
        &Options::cReportLeft, 5},
    {"cReportRight",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Report RIGHT without results"),
        &Options::cReportRight, 5},
    {"cReportInverseOnly",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Only items without results"),
        &Options::cReportInverseOnly, 5},
};

// The tolerances for clashes and inclusions may be negative, the other numbers may not. The last
// entry of a row is a page of the same tool box as for the flags.
const NumberControl numberControls[] = {
    {"epsClash",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Eps Clashes"),
        &Options::epsClash, -10.0, 10.0, 0},
    {"epsInclusion",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Eps Inclusions"),
        &Options::epsInclusion, -10.0, 10.0, 1},
    {"epsEqualObjects",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Eps Equal Objects"),
        &Options::epsEqualObjects, 0.0, 10.0, 3},
    {"clspExtrusion",
        QT_TRANSLATE_NOOP("domainClashDetectionGui::ClashDetectionDetailsWidget", "Extrusion"),
        &Options::clspExtrusion, 0.0, 100.0, 0},
    {"contact_distTol",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Distance Tolerance"),
        &Options::contact_distTol, 0.0, 10.0, 2},
    {"contact_angleDev",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Maximum deviation"),
        &Options::contact_angleDev, 0.0, 90.0, 2},
    {"minDist",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Minimum Distance"),
        &Options::minDist, 0.0, 1000.0, 4},
    {"maxDist",
        QT_TRANSLATE_NOOP(
            "domainClashDetectionGui::ClashDetectionDetailsWidget", "Maximum Distance"),
        &Options::maxDist, 0.0, 1000.0, 4},
};

using domainClashDetection::RunSide;

} // namespace

// A popup window closes by itself at a click outside it. It holds nothing but the check box, which
// the details widget takes from it and connects to applyOptions.
ClashSetOptionsWidget::ClashSetOptionsWidget(
    const QString& name, const QString& text, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_keep(new QCheckBox(text, this))
{
    setFrameShape(QFrame::StyledPanel);
    m_keep->setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_keep);
}

// Builds all pages once; afterwards they are only filled, shown and hidden. The keep boxes are
// taken out of the two option popups, so the class has to declare the popups before them: members
// are initialised in the order of their declaration. The pages must be added in the order info,
// sets, options, script, because showPage and the page buttons go by the numbers 0 to 3.
ClashDetectionDetailsWidget::ClashDetectionDetailsWidget(
    domainClashDetection::ClashDetectionProject* project, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_header(new QLabel(this))
    , m_leftHeading(new QLabel(this))
    , m_rightHeading(new QLabel(this))
    , m_showResult(new QPushButton(this))
    , m_creationMode(new QComboBox(this))
    , m_leftOptions(new ClashSetOptionsWidget(
          QStringLiteral("leftKeepComposites"), tr("Keep Composites LEFT"), this))
    , m_rightOptions(new ClashSetOptionsWidget(
          QStringLiteral("rightKeepComposites"), tr("Keep Composites RIGHT"), this))
    , m_leftKeep(m_leftOptions->keepComposites())
    , m_rightKeep(m_rightOptions->keepComposites())
    , m_code(new QPlainTextEdit(this))
    , m_pages(new QStackedWidget(this))
    , m_toolBox(new QToolBox(this))
    , m_info(new QTextBrowser(this))
    , m_debug(new QTextBrowser(this))
    , m_leftSetLabel(new QLabel(QStringLiteral("..."), this))
    , m_rightSetLabel(new QLabel(QStringLiteral("..."), this))
    , m_leftView(new ClashDetectionDetailsTreeView(this))
    , m_rightView(new ClashDetectionDetailsTreeView(this))
    , m_leftFilterList(new modelGui::FilterListWidget(nullptr, nullptr, nullptr))
    , m_rightFilterList(new modelGui::FilterListWidget(nullptr, nullptr, nullptr))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_header);

    auto* pageButtons = new QHBoxLayout;
    // The group is exclusive, so checking one page button releases the one checked before.
    auto* group = new QButtonGroup(this);
    // The position in this table is the index of the button in m_pageButtons and of its page in
    // m_pages.
    const std::pair<const char*, void (ClashDetectionDetailsWidget::*)()> pages[] = {
        {QT_TR_NOOP("Info"), &ClashDetectionDetailsWidget::showPageInfo},
        {QT_TR_NOOP("Sets"), &ClashDetectionDetailsWidget::showPageClashSets},
        {QT_TR_NOOP("Options"), &ClashDetectionDetailsWidget::showPageClashRunOptions},
        {QT_TR_NOOP("Script"), &ClashDetectionDetailsWidget::showPageClashRunCode},
    };
    for (const auto& page : pages) {
        auto* button = new QPushButton(tr(page.first), this);
        button->setCheckable(true);
        group->addButton(button);
        // toggled comes for the button that is released as well as for the one that is pressed,
        // which is why the slots ask isChecked before they switch the page.
        connect(button, &QPushButton::toggled, this, page.second);
        pageButtons->addWidget(button);
        m_pageButtons.append(button);
    }
    m_pageButtons.at(0)->setObjectName(QStringLiteral("pageInfo"));
    m_pageButtons.at(1)->setObjectName(QStringLiteral("pageSets"));
    m_pageButtons.at(2)->setObjectName(QStringLiteral("pageOptions"));
    m_pageButtons.at(3)->setObjectName(QStringLiteral("pageCode"));
    layout->addLayout(pageButtons);
    layout->addWidget(m_pages, 1);

    m_info->setObjectName(QStringLiteral("info"));
    auto* infoPage = new QWidget(this);
    auto* infoLayout = new QVBoxLayout(infoPage);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(m_info, 1);
    m_showResult->setObjectName(QStringLiteral("showResult"));
    m_showResult->setText(tr("Show in View"));
    m_showResult->setToolTip(tr("Shows the two objects of the result and zooms onto them"));
    m_showResult->hide();
    // The result is looked up at the click and not when the panel was built; with none shown the
    // click does nothing.
    connect(m_showResult, &QPushButton::clicked, this, [this] {
        if (m_result)
            emit showResultRequested(m_result);
    });
    infoLayout->addWidget(m_showResult);
    m_pages->addWidget(infoPage);

    auto* sets = new QWidget(this);
    auto* setsLayout = new QVBoxLayout(sets);
    setsLayout->setContentsMargins(0, 0, 0, 0);
    m_leftHeading->setText(QStringLiteral("<b>%1</b>").arg(tr("Left set (A)")));
    m_rightHeading->setText(QStringLiteral("<b>%1</b>").arg(tr("Right set (B)")));
    // Builds the block of one side, a title row, two rows of buttons and the tree, and returns the
    // two buttons needed later: "show" is disabled while the set is worked out, and "options" is
    // where the popup is placed. The slots come in as auto parameters, so the same code connects
    // both sides.
    auto addSet = [this, setsLayout](const QString& side, QLabel* heading, QLabel* label,
                      ClashDetectionDetailsTreeView* view, auto add, auto remove, auto removeAll,
                      auto show, auto filters, auto options) {
        heading->setObjectName(QStringLiteral("heading") + side);
        label->setObjectName(QStringLiteral("count") + side);
        label->setWordWrap(true);
        auto* title = new QHBoxLayout;
        title->addWidget(heading);
        title->addWidget(label, 1);
        setsLayout->addLayout(title);
        // Editing the set in one row, looking at it in the next: both fit a side panel.
        auto* editRow = new QHBoxLayout;
        auto* viewRow = new QHBoxLayout;
        // The object name is the action followed by the side, so "add" on the left becomes
        // "addLeft". The side is captured by reference, which holds because this lambda is not
        // used beyond the call of addSet.
        auto button
            = [this, &side](QHBoxLayout* row, const QString& name, const QString& text, auto slot) {
                  auto* pushButton = new QPushButton(text, this);
                  pushButton->setObjectName(name + side);
                  connect(pushButton, &QPushButton::clicked, this, slot);
                  row->addWidget(pushButton);
                  return pushButton;
              };
        button(editRow, QStringLiteral("add"), tr("Add"), add);
        button(editRow, QStringLiteral("remove"), tr("Remove"), remove);
        button(editRow, QStringLiteral("removeAll"), tr("Remove All"), removeAll);
        QPushButton* showButton = button(viewRow, QStringLiteral("show"), tr("Show"), show);
        button(viewRow, QStringLiteral("filters"), tr("Filters"), filters);
        QPushButton* optionsButton
            = button(viewRow, QStringLiteral("options"), tr("Options"), options);
        setsLayout->addLayout(editRow);
        setsLayout->addLayout(viewRow);
        view->setObjectName(QStringLiteral("set") + side);
        setsLayout->addWidget(view, 1);
        return std::make_pair(showButton, optionsButton);
    };
    std::tie(m_leftShow, m_leftOptionsButton) = addSet(QStringLiteral("Left"), m_leftHeading,
        m_leftSetLabel, m_leftView, &ClashDetectionDetailsWidget::onAddLeftElementClicked,
        &ClashDetectionDetailsWidget::onRemoveLeftElementClicked,
        &ClashDetectionDetailsWidget::onRemoveAllLeftElementsClicked,
        &ClashDetectionDetailsWidget::onShowLeftElementClicked,
        &ClashDetectionDetailsWidget::onShowFilterListLeft,
        &ClashDetectionDetailsWidget::onShowClashSetOptionsLeft);
    std::tie(m_rightShow, m_rightOptionsButton) = addSet(QStringLiteral("Right"), m_rightHeading,
        m_rightSetLabel, m_rightView, &ClashDetectionDetailsWidget::onAddRightElementClicked,
        &ClashDetectionDetailsWidget::onRemoveRightElementClicked,
        &ClashDetectionDetailsWidget::onRemoveAllRightElementsClicked,
        &ClashDetectionDetailsWidget::onShowRightElementClicked,
        &ClashDetectionDetailsWidget::onShowFilterListRight,
        &ClashDetectionDetailsWidget::onShowClashSetOptionsRight);
    m_pages->addWidget(sets);

    m_toolBox->setObjectName(QStringLiteral("optionPages"));
    // The order gives the page numbers that the control tables use and the order of the flags in
    // updatePageIcons; all three have to change together.
    const char* const pageTitles[] = {QT_TR_NOOP("Clashes"), QT_TR_NOOP("Inclusions"),
        QT_TR_NOOP("Contacts"), QT_TR_NOOP("Equal Objects"), QT_TR_NOOP("Distances"),
        QT_TR_NOOP("Items without Results")};
    QList<QFormLayout*> forms;
    for (const char* title : pageTitles) {
        auto* page = new QWidget(m_toolBox);
        forms.append(new QFormLayout(page));
        m_toolBox->addItem(page, tr(title));
    }
    // Exclusive like the page buttons: of automatic and fixed extrusion exactly one is on once
    // either has been checked.
    auto* extrusionModes = new QButtonGroup(this);
    for (const FlagControl& control : flagControls) {
        const QString name = QLatin1String(control.name);
        QAbstractButton* button = nullptr;
        if (name == QLatin1String("clspAutosize")) {
            // Automatic size or a fixed extrusion: two exclusive buttons, the first the option.
            auto* automatic = new QRadioButton(tr(control.label), this);
            auto* fixed = new QRadioButton(tr("Fixed Extrusion"), this);
            fixed->setObjectName(QStringLiteral("clspFixedExtrusion"));
            extrusionModes->addButton(automatic);
            extrusionModes->addButton(fixed);
            forms.at(control.page)->addRow(automatic);
            forms.at(control.page)->addRow(fixed);
            // The fixed button is only the opposite of the option and does not go into m_flags. It
            // is remembered because fillOptions has to press it to switch the automatic size off.
            m_fixedExtrusion = fixed;
            button = automatic;
        } else {
            button = new QCheckBox(tr(control.label), this);
            forms.at(control.page)->addRow(button);
        }
        button->setObjectName(name);
        // toggled also comes when the program sets the button, so fillOptions has to guard itself
        // with m_filling.
        connect(
            button, &QAbstractButton::toggled, this, &ClashDetectionDetailsWidget::applyOptions);
        // Both directions look the button up by name and use it without a test, so no row of the
        // table may be left out here.
        m_flags.insert(name, button);
    }
    for (const NumberControl& control : numberControls) {
        auto* field = new QDoubleSpinBox(this);
        field->setObjectName(QLatin1String(control.name));
        // The field also rounds to these four decimals: a stored 0.00004 is shown, and read back,
        // as 0.
        field->setDecimals(4);
        field->setRange(control.minimum, control.maximum);
        // valueChanged can be overloaded in Qt, so the version with the number has to be named. It
        // comes while the user is still typing, so applyOptions may run several times for one
        // entry.
        connect(field, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ClashDetectionDetailsWidget::applyOptions);
        m_numbers.insert(QLatin1String(control.name), field);
        forms.at(control.page)->addRow(tr(control.label), field);
    }
    m_creationMode->setObjectName(QStringLiteral("clspCreationMode"));
    // The index of the entry is the stored creation mode: 0 for OOBBxy, 1 for OOBB. The signal is
    // connected after the entries are added, because adding the first one already changes the
    // index.
    m_creationMode->addItems({QStringLiteral("OOBBxy"), QStringLiteral("OOBB")});
    connect(m_creationMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &ClashDetectionDetailsWidget::applyOptions);
    forms.at(0)->addRow(tr("Creation Mode"), m_creationMode);
    // These two are settings of the run beside its options record, so they are not in the tables
    // and are filled and applied on their own.
    for (QCheckBox* box : {m_leftKeep, m_rightKeep})
        connect(box, &QCheckBox::toggled, this, &ClashDetectionDetailsWidget::applyOptions);
    auto* optionsPage = new QScrollArea(this);
    optionsPage->setWidget(m_toolBox);
    // Without this the tool box would keep its own size instead of following the width of the
    // panel.
    optionsPage->setWidgetResizable(true);
    m_pages->addWidget(optionsPage);

    auto* codePage = new QWidget(this);
    auto* codeLayout = new QVBoxLayout(codePage);
    m_code->setObjectName(QStringLiteral("code"));
    // textChanged also comes when fillOptions puts in a script; setCode sorts that case out.
    connect(m_code, &QPlainTextEdit::textChanged, this, &ClashDetectionDetailsWidget::setCode);
    codeLayout->addWidget(m_code, 2);
    auto* evaluate = new QPushButton(tr("Try on Selected Results"), this);
    evaluate->setObjectName(QStringLiteral("evaluateScript"));
    connect(evaluate, &QPushButton::clicked, this, &ClashDetectionDetailsWidget::evaluateScript);
    codeLayout->addWidget(evaluate);
    m_debug->setObjectName(QStringLiteral("debugOutput"));
    m_debug->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_debug, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The caller owns the standard menu. exec returns only when the menu has closed, so it can
        // be deleted at the end of the lambda.
        std::unique_ptr<QMenu> menu(m_debug->createStandardContextMenu());
        menu->addSeparator();
        menu->addAction(tr("Clear"), this, &ClashDetectionDetailsWidget::clearDebugOutput);
        menu->exec(m_debug->mapToGlobal(at));
    });
    codeLayout->addWidget(m_debug, 1);
    m_pages->addWidget(codePage);

    // Tool windows of this page, so that they stay above the window that shows it.
    for (modelGui::FilterListWidget* filters : {m_leftFilterList, m_rightFilterList})
        filters->setParent(this, Qt::Tool);
    m_leftFilterList->setWindowTitle(tr("Filters LEFT"));
    m_rightFilterList->setWindowTitle(tr("Filters RIGHT"));
    // Comes last because it runs resetGUI and fillOptions, which touch nearly all the widgets made
    // above. Both tree pointers have to be null by now, since resetGUI deletes what they point to.
    setObject(nullptr);
}

ClashDetectionDetailsWidget::~ClashDetectionDetailsWidget() = default;

// Empties the header, the sets and the info page and goes back to page 0. The option controls and
// the script are left to fillOptions, and m_run to setObject, which clears it beforehand.
void ClashDetectionDetailsWidget::resetGUI()
{
    m_header->setText(QStringLiteral("..."));
    m_header->setToolTip(QString());
    m_leftSetLabel->setText(QStringLiteral("..."));
    m_rightSetLabel->setText(QStringLiteral("..."));
    // The views let go of the trees before these are deleted.
    m_leftView->setModel(nullptr);
    m_rightView->setModel(nullptr);
    delete m_leftTree;
    // Set to null because addToSet, removeFromSet and removeAllFromSet take a null tree to mean
    // that none is shown.
    m_leftTree = nullptr;
    delete m_rightTree;
    m_rightTree = nullptr;
    m_info->clear();
    m_result = nullptr;
    m_showResult->hide();
    m_pageButtons.at(0)->setChecked(true);
    // Checking a button that is already checked sends no signal, so the page is switched directly
    // as well.
    showPage(0);
}

// Only the text of a shown result is rebuilt; the info of a run, a model or a container stays as
// setObject wrote it.
void ClashDetectionDetailsWidget::refresh()
{
    if (m_result)
        m_info->setHtml(resultHtml(m_result));
}

// Does nothing unless a run is shown, since the page belongs to runs only.
void ClashDetectionDetailsWidget::showSetsPage()
{
    if (!m_run)
        return;
    m_pageButtons.at(1)->setChecked(true);
    showPage(1);
}

// The singular has its own text so that it can be translated separately; 0 and 3 give "0 entries"
// and "3 entries".
QString ClashDetectionDetailsWidget::entriesText(int count)
{
    return count == 1 ? tr("1 entry") : tr("%1 entries").arg(count);
}

void ClashDetectionDetailsWidget::showSetCounts()
{
    if (!m_run)
        return;
    m_leftSetLabel->setText(setCountText(RunSide::Left));
    m_rightSetLabel->setText(setCountText(RunSide::Right));
}

// Needs m_run, which showSetCounts has tested. Without filter rules the entries alone are counted,
// which is cheap. A side with no entries and rules that find 12 elements reads "0 entries, 12
// elements found by the filter rules".
QString ClashDetectionDetailsWidget::setCountText(RunSide side) const
{
    const bool left = side == RunSide::Left;
    const QString entries
        = entriesText((left ? m_run->getLeftRoot() : m_run->getRightRoot())->childCount());
    if ((left ? m_run->getLeftFilters() : m_run->getRightFilters()).rowCount() == 0)
        return entries;
    // A set made by its filter rules counts what they find, not only its (often no) entries.
    domainClashDetection::ElementSet elements;
    // Resolves the side in full, links and filters included, so with rules the count costs as much
    // as working out the set for Show.
    domainClashDetection::resolveSet(m_run, side, elements);
    return tr("%1, %2 found by the filter rules")
        .arg(entries,
            elements.size() == 1 ? tr("1 element") : tr("%1 elements").arg(elements.size()));
}

void ClashDetectionDetailsWidget::clearDebugOutput()
{
    m_debug->clear();
}

// Switches the page but not the checked button; callers that do not come from a button have to
// check it themselves.
void ClashDetectionDetailsWidget::showPage(int page)
{
    m_pages->setCurrentIndex(page);
}

int ClashDetectionDetailsWidget::currentPage() const
{
    return m_pages->currentIndex();
}

void ClashDetectionDetailsWidget::showPageInfo()
{
    // The slot is also called when the button is released, and must not bring its page back then.
    if (m_pageButtons.at(0)->isChecked())
        showPage(0);
}

void ClashDetectionDetailsWidget::showPageClashSets()
{
    if (m_pageButtons.at(1)->isChecked())
        showPage(1);
}

void ClashDetectionDetailsWidget::showPageClashRunOptions()
{
    if (m_pageButtons.at(2)->isChecked())
        showPage(2);
}

void ClashDetectionDetailsWidget::showPageClashRunCode()
{
    if (m_pageButtons.at(3)->isChecked())
        showPage(3);
}

// Starts at 1, since the info page is there for all objects. When the others are hidden the panel
// returns to it; otherwise a page could stay open whose button is gone.
void ClashDetectionDetailsWidget::setRunPagesVisible(bool visible)
{
    for (int i = 1; i < m_pageButtons.size(); ++i)
        m_pageButtons.at(i)->setVisible(visible);
    if (!visible) {
        m_pageButtons.at(0)->setChecked(true);
        showPage(0);
    }
}

QString ClashDetectionDetailsWidget::infoHtml() const
{
    return m_info->toHtml();
}

QString ClashDetectionDetailsWidget::debugOutput() const
{
    return m_debug->toPlainText();
}

// NOLINTNEXTLINE(misc-no-recursion): calls itself once without an object, which does not call again
void ClashDetectionDetailsWidget::setObject(model::IObject* object)
{
    // Cleared before anything else, so that signals sent while the panel is refilled find no run
    // to change and no branch below leaves an old one behind.
    m_run = nullptr;
    m_result = nullptr;
    m_showResult->hide();
    if (!object) {
        resetGUI();
        // resetGUI does not reach the options; without a run this puts in the default values and
        // disables the pages for them.
        fillOptions();
        return;
    }
    auto* element = dynamic_cast<domainClashDetection::ClashDetectionBaseElement*>(object);
    auto* container = dynamic_cast<domainClashDetection::Container*>(object);
    // The same test as in the clash tree: a direct child of the project's root container.
    const bool modelRoot
        = element && m_project && element->getParent() == m_project->getRootContainer();
    // A model root can be a container too, so it is excluded here and gets the model's data
    // further down.
    if (container && !modelRoot) {
        resetGUI();
        m_header->setText(tr("Container"));
        setRunPagesVisible(false);
        m_info->setHtml(QStringLiteral("<table><tr><td colspan=\"2\">") + tr("Container")
            + QStringLiteral("</td></tr></table>"));
        fillOptions();
        return;
    }
    // Shortened before it is escaped; the other way round the cut could go through an entity such
    // as &amp; and show its remains. The tool tip carries the full name.
    m_header->setText(QStringLiteral("<b>%1</b>")
                          .arg(basic::elideMiddle(object->getName(), 120).toHtmlEscaped()));
    m_header->setToolTip(QStringLiteral("<b>%1</b>").arg(object->getName().toHtmlEscaped()));
    if (!element)
        return;
    if (modelRoot) {
        setRunPagesVisible(false);
        domainClashDetection::ClashDetectionModel* model = m_project->getModelOfElement(element);
        // Escapes both cells, so it takes plain text only; markup passed to it would appear as
        // text.
        const auto row = [](const QString& label, const QString& value) {
            return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
        };
        QString html = QStringLiteral("<table width=\"100%\" cellpadding=\"2\">");
        if (model) {
            const model::MetaData& metaData = model->getMetaData();
            const int change = metaData.getModificationState();
            const QString changeText = change == model::MetaData::Unchanged ? tr("unchanged")
                : change == model::MetaData::Changed                        ? tr("changed")
                : change == model::MetaData::Updated                        ? tr("updated")
                                                                            : tr("unknown");
            // The inverse of the right to change values: with that bit set the model is shown as
            // not read-only.
            const bool readOnly = !(
                model->getDefaultAccessRights() & model::PropertyAccessRights::AccessChangeValues);
            const int storage = metaData.getProjectStorageKind();
            const QString storageText = storage == model::MetaData::StorageNotStored
                ? tr("not stored")
                : storage == model::MetaData::StorageFile             ? tr("File")
                : storage == model::MetaData::StorageDatabase         ? tr("Database")
                : storage == model::MetaData::StorageExternalDatabase ? tr("external")
                : storage == model::MetaData::StorageUrl              ? tr("Url")
                                                                      : tr("undefined");
            html += row(tr("Model"), model->getName()) + row(tr("ID"), model->getID())
                + row(tr("Change Status"), changeText)
                + row(tr("read-only"), basic::boolToYesNo(readOnly))
                + row(tr("File"), metaData.getProjectFileName())
                + row(tr("RecID"), metaData.getProjectModelRecID())
                + row(tr("Project Storage Type"), storageText) + QStringLiteral("</table><br>")
                + metaData.toJson().toHtmlEscaped();
        } else {
            html += QStringLiteral("</table>");
        }
        m_info->setHtml(html);
        fillOptions();
        return;
    }
    if (auto* run = dynamic_cast<domainClashDetection::ClashDetectionRun*>(element)) {
        // Set before showSetCounts and fillOptions, which read the run from the member.
        m_run = run;
        setRunPagesVisible(true);
        showSetCounts();
        const auto row = [](const QString& label, const QString& value) {
            return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
        };
        // Both times must be valid, otherwise the duration is 0. A run of 2500 ms is shown as 2.5
        // sec.
        const qint64 ms = run->getRunStart().isValid() && run->getRunFinish().isValid()
            ? run->getRunStart().msecsTo(run->getRunFinish())
            : 0;
        m_info->setHtml(QStringLiteral("<table cellpadding=\"2\" cellspacing=\"2\" >")
            + QStringLiteral("<tr><td>ClashRun</td><td><b>%1</b></td></tr>")
                  .arg(run->getName().toHtmlEscaped())
            + row(QStringLiteral("ID"), run->getID())
            + row(tr("Result File"), run->getResultFilePath())
            + row(tr("Last update / Start"), run->getRunStart().toString(Qt::ISODate))
            + row(tr("Last update / Finish"), run->getRunFinish().toString(Qt::ISODate))
            + row(tr("Last update / Duration"),
                QString::number(ms * 0.001, 'g', 6) + QLatin1Char(' ') + tr("sec"))
            + QStringLiteral("</table>"));
        fillOptions();
        // This branch does not go through resetGUI, so the trees of the run shown before are
        // deleted here. A Qt view drops a model that is destroyed, and both views get their new
        // trees right below.
        delete m_leftTree;
        delete m_rightTree;
        m_leftTree = new domainClashDetection::ObjectHierarchyCheckItems(
            run->getLeftRoot(), m_project, this);
        m_rightTree = new domainClashDetection::ObjectHierarchyCheckItems(
            run->getRightRoot(), m_project, this);
        m_leftView->setModel(m_leftTree);
        m_rightView->setModel(m_rightTree);
        // The filter window gets the run's own filter list and no copy, so a rule edited there is
        // at once the rule that resolveSet applies.
        m_leftFilterList->setFilterListModel(&run->getLeftFilters());
        m_rightFilterList->setFilterListModel(&run->getRightFilters());
        if (domainGeometry3D::Project* geometry = m_project->getGeometryProject()) {
            QHash<QString, model::PropertyTypeKey> types;
            geometry->getPropertyTypes(geometry->getDomainMask(), types);
            QStringList names;
            for (const model::PropertyTypeKey& key : qAsConst(types)) {
                // Keys can differ in the data type alone, so a name could come up more than once.
                if (!names.contains(key.getName()))
                    names.append(key.getName());
            }
            names.sort(Qt::CaseInsensitive);
            m_leftFilterList->setPropertyNames(names);
            m_rightFilterList->setPropertyNames(names);
        }
        // Rules edited in the filter windows are the run's too: they mark it changed, so
        // that they are saved.
        for (model::FilterListModel* filters : {&run->getLeftFilters(), &run->getRightFilters()}) {
            // Showing the same run again would connect a second time and count each edit twice.
            // This also cuts the destroyed connection made further down, so it has to come before
            // that one.
            disconnect(filters, nullptr, this, nullptr);
            // Filter lists of runs shown earlier stay connected. markChanged works on the run
            // shown now, so a signal from another run's list must not get through to it.
            const auto changed = [this, filters] {
                if (m_run
                    && (filters == &m_run->getLeftFilters()
                        || filters == &m_run->getRightFilters()))
                    markChanged();
            };
            connect(filters, &QAbstractItemModel::dataChanged, this, changed);
            connect(filters, &QAbstractItemModel::modelReset, this, changed);
            connect(filters, &QAbstractItemModel::layoutChanged, this, changed);
        }
        // A run deleted elsewhere (its model removed, the project closed) leaves the editor.
        connect(&run->getLeftFilters(), &QObject::destroyed, this, [this, run] {
            // The run may be gone by now, so its pointer is only compared and not used. If another
            // run is shown meanwhile, it stays.
            if (m_run == run)
                setObject(nullptr);
        });
        return;
    }
    // With m_run null this resets the option controls to their defaults and disables the run's
    // pages before the result is shown.
    fillOptions();
    if (auto* result = dynamic_cast<domainClashDetection::ClashDetectionResultItem*>(element)) {
        setRunPagesVisible(false);
        m_result = result;
        m_info->setHtml(resultHtml(result));
        m_showResult->show();
    }
}

// Lists the result's kind, status, both objects, its lines, how the objects' boxes lie to each
// other and the place. Rows whose data is missing are left out, while a missing object keeps its
// row with the stored identifier.
QString ClashDetectionDetailsWidget::resultHtml(
    domainClashDetection::ClashDetectionResultItem* result) const
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    const auto row = [](const QString& label, const QString& value) {
        return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
            .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
    };
    const auto number
        = [](double value) { return QString::number(value, 'f', 3) + QStringLiteral(" m"); };
    // An object "Wall-3" of type IfcWall reads "Wall-3 (IfcWall)". Without a geometry project or a
    // type the name stands alone.
    const auto objectText = [geometry](domainGeometry3D::GeometryBoundedElement* object,
                                const QString& id) {
        if (!object)
            return tr("missing (%1)").arg(id);
        const QString type = geometry
            ? geometry
                  ->getPropertyValue(object,
                      model::PropertyTypeKey(QStringLiteral("ifcType"), model::DataTypeString),
                      false, true, nullptr, true, QSet<QString>())
                  .toString()
            : QString();
        return type.isEmpty() ? object->getName()
                              : QStringLiteral("%1 (%2)").arg(object->getName(), type);
    };
    // An object that is already known is taken as it is. Only a missing one is looked up in the
    // geometry project, and without that project it stays missing.
    domainGeometry3D::GeometryBoundedElement* left = result->getLeftObject() || !geometry
        ? result->getLeftObject()
        : result->resolveLeft(geometry);
    domainGeometry3D::GeometryBoundedElement* right = result->getRightObject() || !geometry
        ? result->getRightObject()
        : result->resolveRight(geometry);
    // The status row is written by hand because its coloured square is markup, which row would
    // escape. The status text and the other values are still escaped.
    QString html = QStringLiteral("<table width=\"100%\" cellpadding=\"2\" >")
        + QStringLiteral("<tr><td colspan=\"2\"><b>%1</b></td></tr>")
              .arg(result->getName().toHtmlEscaped())
        + row(tr("Kind"), domainQA::resultTypeToString(result->resultType))
        + QStringLiteral("<tr><td>%1</td><td><font color=\"%2\">&#9632;</font> %3</td></tr>")
              .arg(tr("Status").toHtmlEscaped(),
                  domainQA::getResultStatusColor(result->status).name(),
                  domainQA::resultStatusToString(result->status).toHtmlEscaped())
        + row(tr("Left Object"), objectText(left, result->getLeftID()))
        + row(tr("Right Object"), objectText(right, result->getRightID()));
    if (!result->getLines().isEmpty()) {
        html += row(tr("Intersection lines"), QString::number(result->getLines().size()))
            + row(tr("Intersection length"), number(result->getLinesLength()));
    }
    if (left && right) {
        const geometry3D::BoundingBox& a = left->getBoundingBox();
        const geometry3D::BoundingBox& b = right->getBoundingBox();
        // This measures the boxes around the objects and not their shapes, hence the wording of
        // the two labels.
        const double gap = a.distance(b);
        if (gap > 0.0) {
            html += row(tr("Distance between the boxes"), number(gap));
        } else {
            // How far the two boxes reach into each other along the axis of least overlap.
            const double depth = std::min({std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX),
                std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY),
                std::min(a.maxZ, b.maxZ) - std::max(a.minZ, b.minZ)});
            // Boxes from 0 to 4 and 3 to 9 in x, 0 to 3 and 1 to 5 in y, and both 0 to 3 in z
            // overlap by 1, 2 and 3, which gives 1.000 m. Boxes that only touch give 0.000 m, and
            // max keeps a negative value from being shown.
            html += row(tr("Depth of the box overlap"), number(std::max(depth, 0.0)));
        }
    }
    const geometry3D::BoundingBox box = result->getBoundingBox();
    // The place is the middle of the result's box: 2 to 6 in x gives x 4.000. Without a valid box
    // there is no middle to show.
    if (box.isValid()) {
        html += row(tr("Location"),
            QStringLiteral("x %1, y %2, z %3")
                .arg(QString::number((box.minX + box.maxX) / 2, 'f', 3),
                    QString::number((box.minY + box.maxY) / 2, 'f', 3),
                    QString::number((box.minZ + box.maxZ) / 2, 'f', 3)));
    }
    return html + QStringLiteral("</table>");
}

// evaluateScript passes this widget on as the progress, so reports of a script can arrive here and
// land in the debug box.
void ClashDetectionDetailsWidget::message(const QString& text)
{
    appendDebugLine(text);
}

void ClashDetectionDetailsWidget::error(const QString& text)
{
    appendDebugLine(QStringLiteral("<font color=\"red\">%1</font>").arg(text));
}

// Lines pile up until clearDebugOutput is called; a new trial does not empty the box.
void ClashDetectionDetailsWidget::appendDebugLine(const QString& html)
{
    m_debug->append(html);
}

// Takes what is selected in the geometry project, not in the clash project, and enters it into the
// side's set as new check items.
void ClashDetectionDetailsWidget::addToSet(RunSide side)
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    if (!geometry || !m_run)
        return;
    QSet<model::Element*> selection;
    geometry->getSelectedObjects(selection);
    QSet<model::IContainerObject*> nodes;
    for (model::Element* element : qAsConst(selection))
        nodes.insert(element);
    QList<model::IObject*> objects;
    for (model::IContainerObject* node : qAsConst(nodes)) {
        // Only the topmost selected ancestor is entered, because it stands for everything below
        // it. With a container and two of its surfaces selected, all three nodes lead to the
        // container, and the test of the list leaves one entry.
        model::IContainerObject* top = model::topmostAncestorInSet(nodes, node);
        auto* object = dynamic_cast<domainGeometry3D::GeometryBaseElement*>(top);
        if (object && !objects.contains(object))
            objects.append(object);
    }
    QLabel* label = side == RunSide::Left ? m_leftSetLabel : m_rightSetLabel;
    // The hint takes the place of the count, and the run is not marked as changed.
    if (objects.isEmpty()) {
        label->setText(tr("Nothing selected: select objects in the view or in OBJECTS, then "
                          "Add."));
        return;
    }
    domainClashDetection::ClashDetectionCheckItem* root
        = side == RunSide::Left ? m_run->getLeftRoot() : m_run->getRightRoot();
    domainClashDetection::ObjectHierarchyCheckItems* tree
        = side == RunSide::Left ? m_leftTree : m_rightTree;
    for (model::IObject* object : qAsConst(objects)) {
        // The rows change as soon as the item is made with root as its parent, so the view has to
        // be told before and after. Each item gets its own pair of calls, and the tree can be
        // null.
        if (tree)
            tree->startReset();
        (new domainClashDetection::ClashDetectionCheckItem(root))->setReferencedObject(object);
        if (tree)
            tree->finishReset();
    }
    markChanged();
    // Adding 2 objects to a set of 3 reads "2 objects added. 5 entries". The next showSetCounts
    // replaces this text.
    label->setText(
        (objects.size() == 1 ? tr("1 object added.") : tr("%1 objects added.").arg(objects.size()))
        + QLatin1Char(' ') + entriesText(root->childCount()));
}

void ClashDetectionDetailsWidget::removeFromSet(RunSide side)
{
    ClashDetectionDetailsTreeView* view = side == RunSide::Left ? m_leftView : m_rightView;
    domainClashDetection::ObjectHierarchyCheckItems* tree
        = side == RunSide::Left ? m_leftTree : m_rightTree;
    // A view without a model has no selection model, so this has to be tested before the rows are
    // asked for.
    if (!m_run || !tree || !view->selectionModel())
        return;
    // The items are collected first, because a reset makes indexes invalid and clears the
    // selection.
    QList<domainClashDetection::ClashDetectionCheckItem*> items;
    for (const QModelIndex& index : view->selectionModel()->selectedRows(0)) {
        // As in the trees, the pointer has to be read as IContainerObject, the type it was stored
        // with.
        auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
        if (auto* item = dynamic_cast<domainClashDetection::ClashDetectionCheckItem*>(node))
            items.append(item);
    }
    if (items.isEmpty())
        return;
    tree->startReset();
    for (domainClashDetection::ClashDetectionCheckItem* item : qAsConst(items)) {
        // Taken out of its parent before it is deleted, so that the parent is not left with a
        // dangling child. All the items go in a single reset.
        if (model::IContainer* parent = item->getParent())
            parent->removeChild(item);
        delete item;
    }
    tree->finishReset();
    markChanged();
    showSetCounts();
}

void ClashDetectionDetailsWidget::removeAllFromSet(RunSide side)
{
    if (!m_run)
        return;
    domainClashDetection::ClashDetectionCheckItem* root
        = side == RunSide::Left ? m_run->getLeftRoot() : m_run->getRightRoot();
    // An empty set returns early, so that the run is not marked as changed for nothing.
    if (root->childCount() == 0)
        return;
    domainClashDetection::ObjectHierarchyCheckItems* tree
        = side == RunSide::Left ? m_leftTree : m_rightTree;
    if (tree)
        tree->startReset();
    // Stands between the start and the end of the reset, since the view must not ask for rows
    // while they are being deleted.
    root->deleteChildren();
    if (tree)
        tree->finishReset();
    markChanged();
    showSetCounts();
}

// Resolves the side just as a calculation would see it through resolveSet, reports the number of
// elements and shows only these in the geometry project. The run itself is not changed.
void ClashDetectionDetailsWidget::showSet(RunSide side)
{
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    if (!geometry || !m_run)
        return;
    const bool left = side == RunSide::Left;
    QLabel* label = left ? m_leftSetLabel : m_rightSetLabel;
    QPushButton* button = left ? m_leftShow : m_rightShow;
    const model::FilterListModel& filters
        = left ? m_run->getLeftFilters() : m_run->getRightFilters();
    const bool keepComposites
        = left ? m_run->getLeftKeepComposites() : m_run->getRightKeepComposites();
    const int entries = (left ? m_run->getLeftRoot() : m_run->getRightRoot())->childCount();
    // The button is locked while the set is worked out and afterwards gets back the state it had,
    // not simply an enabled one.
    const bool wasEnabled = button->isEnabled();
    button->setEnabled(false);
    const bool filtered = filters.rowCount() > 0;
    if (filtered)
        label->setText(tr("Applying filter ..."));
    domainClashDetection::ElementSet elements;
    domainClashDetection::resolveSet(m_run, side, elements);
    // Only a side with entries can report that nothing is available. Without entries the side
    // stands for the whole geometry, and an empty result is given as a plain 0.
    if (entries > 0 && elements.isEmpty()) {
        label->setText(filtered ? tr("No elements available (check filter rules)!")
                                : tr("No elements available!"));
    } else {
        label->setText((left ? tr("%1 elements in left set.") : tr("%1 elements in right set."))
                           .arg(elements.size()));
    }
    QList<model::Element*> shown;
    for (domainGeometry3D::GeometryBoundedElement* element : qAsConst(elements)) {
        shown.append(element);
        // Without composites the set holds no units that would have to be opened up, so the
        // elements themselves are enough.
        if (!keepComposites)
            continue;
        QList<domainGeometry3D::Surface*> parts;
        domainClashDetection::collectParts(element, parts);
        for (domainGeometry3D::Surface* part : qAsConst(parts)) {
            // An element can turn up among its own parts and is already in the list.
            if (part != element)
                shown.append(part);
        }
    }
    // Everything is hidden first and the set is shown after that; in the other order the set would
    // vanish as well.
    geometry->setVisibleAll(false);
    geometry->setVisibleList(shown, true);
    button->setEnabled(wasEnabled);
}

// The buttons send no side along, so each action has one slot per side that only names it.
void ClashDetectionDetailsWidget::onAddLeftElementClicked()
{
    addToSet(RunSide::Left);
}

void ClashDetectionDetailsWidget::onAddRightElementClicked()
{
    addToSet(RunSide::Right);
}

void ClashDetectionDetailsWidget::onRemoveLeftElementClicked()
{
    removeFromSet(RunSide::Left);
}

void ClashDetectionDetailsWidget::onRemoveRightElementClicked()
{
    removeFromSet(RunSide::Right);
}

void ClashDetectionDetailsWidget::onRemoveAllLeftElementsClicked()
{
    removeAllFromSet(RunSide::Left);
}

void ClashDetectionDetailsWidget::onRemoveAllRightElementsClicked()
{
    removeAllFromSet(RunSide::Right);
}

void ClashDetectionDetailsWidget::onShowLeftElementClicked()
{
    showSet(RunSide::Left);
}

void ClashDetectionDetailsWidget::onShowRightElementClicked()
{
    showSet(RunSide::Right);
}

void ClashDetectionDetailsWidget::onShowFilterListLeft()
{
    m_leftFilterList->show();
    // Showing a window that is already open does not bring it to the front, so it is raised too.
    m_leftFilterList->raise();
}

void ClashDetectionDetailsWidget::onShowFilterListRight()
{
    m_rightFilterList->show();
    m_rightFilterList->raise();
}

void ClashDetectionDetailsWidget::onShowClashSetOptionsLeft()
{
    // Placed beside its button before it is shown, so that it does not appear somewhere else
    // first. A change of its check box goes straight to applyOptions.
    basicGui::placePopup(m_leftOptionsButton, m_leftOptions, 3, QPoint(0, 0));
    m_leftOptions->show();
}

void ClashDetectionDetailsWidget::onShowClashSetOptionsRight()
{
    basicGui::placePopup(m_rightOptionsButton, m_rightOptions, 3, QPoint(0, 0));
    m_rightOptions->show();
}

// Tries the script as it stands in the editor on the selected results. What is lacking, a run,
// results or the post-processing, is reported in the debug box, and nothing is run then.
void ClashDetectionDetailsWidget::evaluateScript()
{
    if (!m_project || !m_project->getGeometryProject() || !m_run) {
        appendDebugLine(tr("NO CLASH RUN SELECTED"));
        return;
    }
    QSet<model::Element*> selection;
    // Results are elements of the clash project, so its selection is asked here, while addToSet
    // asks the geometry project.
    m_project->getSelectedObjects(selection);
    QList<domainClashDetection::ClashDetectionResultItem*> results;
    for (model::Element* element : qAsConst(selection)) {
        if (auto* result = dynamic_cast<domainClashDetection::ClashDetectionResultItem*>(element))
            results.append(result);
    }
    if (results.isEmpty()) {
        appendDebugLine(tr("NO CLASH RESULTS SELECTED"));
        return;
    }
    domainClashDetection::IPostProcess* postProcess = m_project->getPostProcess();
    if (!postProcess) {
        appendDebugLine(tr("NO POSTPROCESSING"));
        return;
    }
    for (domainClashDetection::ClashDetectionResultItem* result : qAsConst(results)) {
        basic::ErrorCode outcome;
        // Each result gets its own outcome, and a failure with one does not keep the next from
        // being tried. The widget passes itself as the progress that takes the reports.
        postProcess->process(outcome, result, m_code->toPlainText(), this);
    }
}

void ClashDetectionDetailsWidget::fillOptions()
{
    // Setting the controls sends their signals. Without this flag the first one would make
    // applyOptions write a half-filled panel back into the run.
    m_filling = true;
    // Without a run the controls show the defaults of a new options record.
    const Options options = m_run ? m_run->getOptions() : Options();
    for (const FlagControl& control : flagControls)
        m_flags.value(QLatin1String(control.name))->setChecked(options.*(control.option));
    for (const NumberControl& control : numberControls)
        m_numbers.value(QLatin1String(control.name))->setValue(options.*(control.option));
    // Any mode other than 0 is shown as the second entry.
    m_creationMode->setCurrentIndex(options.clspCreationMode == 0 ? 0 : 1);
    // The checked button of an exclusive group cannot be unchecked, so setting clspAutosize to
    // false in the loop above has no effect on it. Pressing the other button is what switches it
    // off.
    m_fixedExtrusion->setChecked(!options.clspAutosize);
    m_leftKeep->setChecked(m_run ? m_run->getLeftKeepComposites() : true);
    m_rightKeep->setChecked(m_run ? m_run->getRightKeepComposites() : true);
    m_code->setPlainText(m_run ? m_run->getCode() : QString());
    if (m_run)
        m_pageButtons.at(2)->show();
    m_flags.value(QStringLiteral("cReportInverseOnly"))
        ->setEnabled(options.cReportLeft || options.cReportRight);
    m_numbers.value(QStringLiteral("clspExtrusion"))->setEnabled(!options.clspAutosize);
    m_numbers.value(QStringLiteral("minDist"))->setEnabled(options.checkMinDist);
    m_numbers.value(QStringLiteral("maxDist"))->setEnabled(options.checkMaxDist);
    // Page 0 is left out, because the info must stay readable without a run.
    for (int page = 1; page < m_pages->count(); ++page)
        m_pages->widget(page)->setEnabled(m_run != nullptr);
    updatePageIcons(options);
    // Cleared at the very end, after the last control has been set.
    m_filling = false;
}

// Reads all the controls, whichever of them sent the signal, and writes to the run only if
// something differs. It must not run while fillOptions is at work or without a run.
void ClashDetectionDetailsWidget::applyOptions()
{
    if (m_filling || !m_run)
        return;
    // Starting from the run's own record keeps the options that have no control.
    Options options = m_run->getOptions();
    for (const FlagControl& control : flagControls)
        options.*(control.option) = m_flags.value(QLatin1String(control.name))->isChecked();
    for (const NumberControl& control : numberControls)
        options.*(control.option) = m_numbers.value(QLatin1String(control.name))->value();
    options.clspCreationMode = m_creationMode->currentIndex();
    // Inverse-only reports need a side: with neither it is off and cannot be switched on.
    QAbstractButton* inverseOnly = m_flags.value(QStringLiteral("cReportInverseOnly"));
    const bool sideReported = options.cReportLeft || options.cReportRight;
    if (!sideReported) {
        options.cReportInverseOnly = false;
        // Unchecking would send toggled and enter this method a second time before the first call
        // has stored anything.
        const QSignalBlocker blocker(inverseOnly);
        inverseOnly->setChecked(false);
    }
    inverseOnly->setEnabled(sideReported);
    updatePageIcons(options);
    const bool keepLeft = m_leftKeep->isChecked();
    const bool keepRight = m_rightKeep->isChecked();
    const Options old = m_run->getOptions();
    // The keep settings are not in the options record and have to be compared on their own. With
    // no difference the run is neither written nor marked, so just showing it does not make it
    // changed.
    const bool changed = old != options || keepLeft != m_run->getLeftKeepComposites()
        || keepRight != m_run->getRightKeepComposites();
    if (!changed)
        return;
    m_run->setOptions(options);
    m_run->setLeftKeepComposites(keepLeft);
    m_run->setRightKeepComposites(keepRight);
    markChanged();
}

void ClashDetectionDetailsWidget::setCode()
{
    // Comparing the text keeps a signal without a real change from marking the run.
    if (m_filling || !m_run || m_code->toPlainText() == m_run->getCode())
        return;
    m_run->setCode(m_code->toPlainText());
    markChanged();
}

// The order here is that of the tool box pages, which the loop uses as the index, so a new page
// needs its own entry. Pages with a left and a right check are ticked as soon as one of them is
// on: only Check Inclusions RIGHT still ticks page 1.
void ClashDetectionDetailsWidget::updatePageIcons(const Options& options)
{
    const bool on[]
        = {options.checkClashes, options.checkInclusionLeft || options.checkInclusionRight,
            options.contact, options.checkEqualObjects, options.checkDistances,
            options.cReportLeft || options.cReportRight};
    const QIcon checked(QStringLiteral(":/misc/Resources/misc/checkbox_16x16.png"));
    const QIcon unchecked(QStringLiteral(":/misc/Resources/misc/checkbox_unchecked_16x16.png"));
    for (int page = 0; page < m_toolBox->count(); ++page) {
        m_toolBox->setItemIcon(page, on[page] ? checked : unchecked);
        m_toolBox->setItemToolTip(page, on[page] ? tr("Check on") : tr("Check off"));
    }
}

// Needs m_run, which its callers have tested. State 2 is the one the clash tree draws with yellow
// gears, and the modification is counted only if the run's model is found.
void ClashDetectionDetailsWidget::markChanged()
{
    m_run->setState(2);
    if (domainClashDetection::ClashDetectionModel* model
        = m_project ? m_project->getModelOfElement(m_run) : nullptr)
        model->getMetaData().addModification();
}

} // namespace domainClashDetectionGui
