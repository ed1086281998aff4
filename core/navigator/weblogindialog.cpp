/*
 * Shows a web page in a modal window and leaves it to the user to say whether the login worked.
 * The browser view comes from the modelGui web engine and is given the caller's network manager; a
 * plain label takes its place when there is no engine. The two buttons map to accept() and
 * reject(), so the caller learns the answer from the dialog result, and the code does not examine
 * the page itself.
 */
#include "weblogindialog.h"

#include <modelGui/webengine.h>

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace velmarCoreGui {

WebLoginDialog::WebLoginDialog(QNetworkAccessManager* manager, const QUrl& page)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("WebLoginDialog"));
    // The dialog has no parent window, so application modality is what keeps input away from the
    // program's other windows.
    setWindowModality(Qt::ApplicationModal);
    resize(1071, 780);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(9);
    grid->setContentsMargins(8, 6, 8, 8);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    frameLayout->setContentsMargins(2, 2, 2, 2);
    // Both outcomes are widgets inside the frame, so naming and layout below are shared. With the
    // label, page and manager stay unused, and both buttons still work.
    modelGui::IWebEngine* engine = modelGui::webEngine();
    QWidget* view = engine ? engine->createBrowser(frame, manager, page)
                           : new QLabel(tr("The web browser could not be loaded."), frame);
    view->setObjectName(QStringLiteral("webViewLogin"));
    frameLayout->addWidget(view);
    // Spans the four columns of the row below: text, spacer and two buttons.
    grid->addWidget(frame, 0, 0, 1, 4);

    auto* label = new QLabel(tr("The attempt to download the given file was redirected by the "
                                "server to the above-shown page. Please log in if possible."),
        this);
    label->setObjectName(QStringLiteral("label"));
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    grid->addWidget(label, 1, 0);
    // Takes up the spare width, which keeps the buttons at the right edge.
    grid->addItem(new QSpacerItem(125, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    auto* login = new QPushButton(tr("Login Successful"), this);
    login->setObjectName(QStringLiteral("pushButtonLoginOK"));
    login->setMinimumWidth(100);
    connect(login, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(login, 1, 2);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pushButtonCancel"));
    cancel->setMinimumWidth(100);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(cancel, 1, 3);

    setWindowTitle(tr("Login to access file"));
}

} // namespace velmarCoreGui
