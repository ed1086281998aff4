/*
 * Lays out a link label above a right-aligned button and keeps the link in two forms: the full
 * text in m_link, and a shortened one that is only for display. setLink refreshes both together
 * with the tool tip, and openLink passes on the full text, never what the label shows.
 */
#include "openlinkwidget.h"

#include <model/globalproject.h>

#include <basic/textutils.h>

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocument>

namespace modelGui {

OpenLinkWidget::OpenLinkWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QStringLiteral("OpenLinkWidget"));
    // The height is the sum of the two rows: 36 for the label, plus 26 for the button with margins
    // of 2 above and below, gives 66.
    resize(443, 66);
    setWindowTitle(tr("Form"));
    auto* layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setFrameShadow(QFrame::Raised);
    // QLabel derives from QFrame, so the first rule would draw a border around the label too; the
    // second rule takes it away again. Style sheets also reach child widgets, which is why the
    // inner button frame below switches its border off in a sheet of its own.
    frame->setStyleSheet(
        QStringLiteral("QFrame {\nbackground: #fff;\nborder: 1px solid #f3f3f3;\n}\n\nQLabel "
                       "{\nbackground: none;\nborder: none;\n}"));
    auto* frameLayout = new QGridLayout(frame);
    frameLayout->setObjectName(QStringLiteral("gridLayout_2"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(6, 0, 6, 0);

    m_label = new QLabel(frame);
    m_label->setObjectName(QStringLiteral("labelURL"));
    m_label->setFixedHeight(36);
    m_label->setStyleSheet(QStringLiteral("QLabel\n{\n\tborder: none;\n\tbackground: #fff;\n}"));
    // A link is any text from a model or a file: it never draws as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(QStringLiteral("..."));
    frameLayout->addWidget(m_label, 1, 0, 1, 2);

    auto* buttons = new QFrame(frame);
    buttons->setObjectName(QStringLiteral("frame_2"));
    buttons->setFrameShape(QFrame::NoFrame);
    buttons->setFrameShadow(QFrame::Raised);
    buttons->setStyleSheet(QStringLiteral("QFrame\n{\n\tborder:none;\n}"));
    auto* buttonsLayout = new QGridLayout(buttons);
    buttonsLayout->setObjectName(QStringLiteral("gridLayout_3"));
    buttonsLayout->setSpacing(2);
    buttonsLayout->setContentsMargins(2, 2, 2, 2);
    // The expanding spacer takes all spare width in column 0 and so pushes the button to the right
    // edge.
    buttonsLayout->addItem(
        new QSpacerItem(365, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    auto* open = new QPushButton(tr("Open"), buttons);
    open->setObjectName(QStringLiteral("pushButtonOpen"));
    open->setFixedHeight(26);
    buttonsLayout->addWidget(open, 0, 1);
    frameLayout->addWidget(buttons, 3, 0, 1, 2);
    layout->addWidget(frame, 0, 0);

    connect(open, &QPushButton::clicked, this, &OpenLinkWidget::openLink);
}

OpenLinkWidget::~OpenLinkWidget() = default;

// For a link of 250 characters the label gets the shortened text, while m_link and the tool tip
// keep all 250. Call this again for each new link; until the first call the label shows three dots
// and m_link is empty.
void OpenLinkWidget::setLink(const QString& link)
{
    m_link = link;
    m_label->setText(basic::elideMiddle(link, 100));
    // Tool tips draw text that looks like markup as such: that text is shown escaped.
    m_label->setToolTip(Qt::mightBeRichText(link)
            ? QStringLiteral("<p style='white-space:pre'>%1</p>").arg(link.toHtmlEscaped())
            : link);
}

void OpenLinkWidget::openLink()
{
    hide();
    if (m_linkTarget)
        m_linkTarget->openLink(m_link, QString());
}

} // namespace modelGui
