/*
 * Builds a dialog with a header text and three rows, each pairing a description with an icon
 * button. The slot of each button passes its own constant to choose(), which stores it in the
 * public choice field, emits accepted() and closes the window. The dialog changes no links itself;
 * it just reports what was picked, and the caller acts on it.
 */
#include "updatelinksdialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace velmarCoreGui {

namespace {

// Blanks at either end belong to the lookup key, so "Time schedules " with its trailing blank is a
// different entry from the same words without it.
QString formText(const char* text)
{
    return QCoreApplication::translate("UpdateLinksDialog", text);
}

// The argument goes in as markup and is not escaped, so a "<" or "&" meant as plain text has to be
// escaped by the caller.
QString lines(const QString& html)
{
    return QStringLiteral(
        "<html><body><p><span style=\"font-size:10pt;\">%1</span></p></body></html>")
        .arg(html);
}

// The icon size is an upper limit: QIcon does not enlarge a pixmap, so a picture of 32 pixels
// stays at 32 even when 48 is passed.
QPushButton* choiceButton(const QString& name, const QString& icon, int iconSize, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(48, 48);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

} // namespace

UpdateLinksDialog::UpdateLinksDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("UpdateLinksDialog"));
    setWindowTitle(formText("Update Links"));
    resize(296, 257);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("frame"));
    header->setStyleSheet(QStringLiteral(
        "QFrame#frame { background: white; border: none; border-bottom: 1px solid #cccccc; } "
        "QLabel { background: none; border: none; }"));
    auto* headerLayout = new QGridLayout(header);
    headerLayout->setHorizontalSpacing(12);
    auto* picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("label_2"));
    picture->setPixmap(
        QPixmap(QStringLiteral(":/activities/Resources/activities/link_rule_warning_128x64.png")));
    // The sentence is translated in two halves with the break added between them, which keeps
    // markup out of the translations.
    auto* title = new QLabel(lines(formText("Time schedules ") + QStringLiteral("<br/>")
                                 + formText("have been updated.")),
        header);
    title->setObjectName(QStringLiteral("label"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    headerLayout->addWidget(picture, 1, 0);
    headerLayout->addWidget(title, 1, 1);
    grid->addWidget(header, 0, 0, 1, 2);

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("frame_2"));
    body->setStyleSheet(QStringLiteral("QFrame#frame_2 { background: white; border: none; }"));
    auto* bodyLayout = new QGridLayout(body);
    bodyLayout->setHorizontalSpacing(20);
    // Just the left margin is fixed; the other three are read back, so they stay as the style
    // gives them.
    bodyLayout->setContentsMargins(9, bodyLayout->contentsMargins().top(),
        bodyLayout->contentsMargins().right(), bodyLayout->contentsMargins().bottom());
    // The arg() call with several texts fills all places in one pass, so a percent sign with a
    // digit inside a translation is not taken for a place holder.
    auto* deleteAllLabel = new QLabel(
        lines(QStringLiteral("<b><span style=\"color:#ff0004;\">%1</span></b>%2<br/><b>%3</b>")
                  .arg(formText("Delete all links"), formText(" and"),
                      formText("update links by rules"))),
        body);
    deleteAllLabel->setObjectName(QStringLiteral("label_3"));
    // Here the blank ends the first text instead of starting the second, so "and" and " and" are
    // two separate translation entries.
    auto* ruleLabel = new QLabel(
        lines(QStringLiteral("<b><span style=\"color:#ff0000;\">%1</span></b>%2<br/><b>%3</b>")
                  .arg(formText("Delete links created by rules "), formText("and"),
                      formText("update links by rules"))),
        body);
    ruleLabel->setObjectName(QStringLiteral("label_4"));
    auto* keepLabel = new QLabel(lines(formText("Do not change links")), body);
    keepLabel->setObjectName(QStringLiteral("label_5"));
    auto* deleteAllButton = choiceButton(QStringLiteral("pushButtonDeleteAllLinks"),
        QStringLiteral(":/activities/Resources/activities/link_delete_refresh_32x32.png"), 32,
        body);
    // Push buttons in a dialog let Enter press them by default. With that switched off, Enter does
    // not pick the deletion of all links; a click, or Space on the focused button, still does.
    deleteAllButton->setAutoDefault(false);
    auto* ruleButton = choiceButton(QStringLiteral("pushButtonDeletelinksByRules"),
        QStringLiteral(":/activities/Resources/activities/link_refresh_32x32.png"), 48, body);
    auto* keepButton = choiceButton(QStringLiteral("pushButtonCancel"),
        QStringLiteral(":/activities/Resources/activities/link_ok_32x32.png"), 48, body);
    bodyLayout->addWidget(deleteAllLabel, 0, 1);
    bodyLayout->addWidget(deleteAllButton, 0, 2);
    bodyLayout->addWidget(ruleLabel, 1, 1);
    bodyLayout->addWidget(ruleButton, 1, 2);
    bodyLayout->addWidget(keepLabel, 2, 1);
    bodyLayout->addWidget(keepButton, 2, 2);
    grid->addWidget(body, 1, 0, 1, 2);

    connect(deleteAllButton, &QPushButton::clicked, this, &UpdateLinksDialog::deleteAll);
    connect(ruleButton, &QPushButton::clicked, this,
        &UpdateLinksDialog::deleteLinksCreatedByPropRovider);
    connect(keepButton, &QPushButton::clicked, this, &UpdateLinksDialog::noUpdate);
}

// Deletes nothing itself. As a public slot it can also be called from outside, with the same
// effect as the button.
void UpdateLinksDialog::deleteAll()
{
    choose(DeleteAllLinks);
}

// Records the answer DeleteRuleLinks; the removal is left to whoever reads it.
void UpdateLinksDialog::deleteLinksCreatedByPropRovider()
{
    choose(DeleteRuleLinks);
}

// An explicit answer of 3, which a caller can tell from the 0 of a window closed without a choice.
void UpdateLinksDialog::noUpdate()
{
    choose(KeepLinks);
}

void UpdateLinksDialog::choose(int chosen)
{
    // Stored before the signal, so a slot connected to accepted() can already read the answer.
    choice = chosen;
    emit accepted();
    // Closing a visible QDialog runs reject(), so exec() returns Rejected after a button too. The
    // choice field, not the result code, carries the answer.
    close();
}

} // namespace velmarCoreGui
