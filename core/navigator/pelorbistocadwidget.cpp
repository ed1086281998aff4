/*
 * Lays out a small modal-style form for two property names and hands what was typed to a settings
 * struct owned by the caller. The constructor stacks a header band above a body frame and keeps
 * just the two line edits as members, since nothing else is read later. A click on the button runs
 * closeWidget, which copies the texts and accepts the dialog. The caller therefore sets
 * mappingSettings between construction and that click, and keeps the struct alive until the dialog
 * has closed.
 */
#include "pelorbistocadwidget.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

namespace velmarCoreGui {

namespace {

// Looks texts up under the bare class name. The class's own tr() would use the context with the
// namespace in front, so translations filed under this one would not be found through it.
QString formText(const char* text)
{
    return QCoreApplication::translate("PelorBisToCadWidget", text);
}

} // namespace

PelorBisToCadWidget::PelorBisToCadWidget(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QStringLiteral("PelorBisToCadWidget"));
    setWindowTitle(formText("BIS - CAD"));
    resize(396, 189);
    // Zero margins and zero vertical spacing let the two frames touch each other and the window
    // edge, so their backgrounds read as one surface.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("frameHeader"));
    header->setMinimumHeight(56);
    header->setMaximumHeight(60);
    // The selector matches the object name set above, which keeps the gradient and border off the
    // labels inside; renaming the frame alone would drop the styling.
    header->setStyleSheet(QStringLiteral(
        "QFrame#frameHeader { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, "
        "stop:1 #f4f4f4); border: none; border-bottom: 1px solid #cccccc; }"));
    auto* headerLayout = new QGridLayout(header);
    headerLayout->setSpacing(2);
    headerLayout->setContentsMargins(9, 2, 9, 2);
    auto* picture = new QLabel(header);
    picture->setObjectName(QStringLiteral("label_4"));
    picture->setFixedSize(96, 48);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap(QStringLiteral(":/TRAVENOK/Resources/TRAVENOK/LinkBISCAD.png")));
    auto* caption = new QLabel(formText("Link Pelor BIS objects to CAD objects"), header);
    caption->setObjectName(QStringLiteral("labelHeader"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setIndent(5);
    headerLayout->addWidget(picture, 0, 0);
    headerLayout->addWidget(caption, 0, 1);
    // Column 2 holds no widget; it takes the spare width so that picture and caption stay together
    // on the left.
    headerLayout->setColumnStretch(2, 1);
    grid->addWidget(header, 0, 0);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral(
        "QFrame#frame { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #dde1e9, "
        "stop:0.1 #d5dbe2, stop:0.9 #c0c7d3, stop:1 #b5bdcd); }"));
    auto* frameLayout = new QGridLayout(frame);
    auto* fields = new QGridLayout;
    auto* cadLabel = new QLabel(formText("CAD ID"), frame);
    cadLabel->setObjectName(QStringLiteral("labelCadID"));
    cadLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* bisLabel = new QLabel(formText("Pelor BIS ID"), frame);
    bisLabel->setObjectName(QStringLiteral("label"));
    // The preset is real content, not a placeholder: OK without any typing stores it as the
    // property name.
    m_lineEditCadID = new QLineEdit(formText("RevitID"), frame);
    m_lineEditCadID->setObjectName(QStringLiteral("lineEditCadID"));
    auto* arrows = new QLabel(frame);
    arrows->setObjectName(QStringLiteral("label_2"));
    arrows->setMaximumHeight(29);
    arrows->setPixmap(
        QPixmap(QStringLiteral(":/velmarCore/Resources/TRAVENOK/LinkBISCAD_Pfeile.png")));
    m_lineEditBisID = new QLineEdit(formText("PelorID"), frame);
    m_lineEditBisID->setObjectName(QStringLiteral("lineEditBisID"));
    fields->addWidget(cadLabel, 0, 0);
    fields->addWidget(bisLabel, 0, 2);
    fields->addWidget(m_lineEditCadID, 1, 0);
    fields->addWidget(arrows, 1, 1);
    fields->addWidget(m_lineEditBisID, 1, 2);
    frameLayout->addLayout(fields, 0, 0, 1, 3);
    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setMinimumHeight(10);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(
        QStringLiteral("QFrame#line { border: none; border-top: 1px dotted #444444; }"));
    frameLayout->addWidget(line, 1, 0, 1, 3);
    auto* ok = new QToolButton(frame);
    ok->setObjectName(QStringLiteral("toolButtonOK"));
    ok->setText(formText("  OK   "));
    ok->setMinimumHeight(24);
    ok->setIconSize(QSize(24, 24));
    ok->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ok->setAutoRaise(false);
    // The empty middle column absorbs the width, which pushes the button to the right edge.
    frameLayout->setColumnStretch(1, 1);
    frameLayout->addWidget(ok, 2, 2);
    grid->addWidget(frame, 1, 0);

    connect(ok, &QToolButton::clicked, this, &PelorBisToCadWidget::closeWidget);
}

void PelorBisToCadWidget::closeWidget()
{
    // Without settings the typed names are dropped, yet the dialog still closes as accepted.
    if (mappingSettings) {
        mappingSettings->bisPropertyName = m_lineEditBisID->text();
        mappingSettings->cadPropertyName = m_lineEditCadID->text();
    }
    // Comes after the copying, so whoever reacts to the acceptance already finds the new names.
    accept();
}

} // namespace velmarCoreGui
