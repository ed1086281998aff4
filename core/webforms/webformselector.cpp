/*
 * Offers a menu of web forms behind a tool button and acts on the entry picked. fillMenu and
 * contextMenuFor store the location of each entry's action in actionUrls, and the slots that act
 * on an entry get it back through senderLocation, so they work only when an action's signal calls
 * them. Changing the bookmarks or the home form ends in _onShowMenu, which builds the menu anew.
 * setSources has to come first, as the menu stays empty without a manager.
 */
#include "webformselector.h"

#include "databasewebinterfacewidget.h"

#include <navigator/webformsmanager.h>

#include <basic/textutils.h>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QUrl>

namespace velmarCoreGui {

WebFormSelector::WebFormSelector(QWidget* parent)
    : QToolButton(parent)
    , menu(new QMenu(this))
{
    setMenu(menu);
    // The menu has no signal for a right click on an entry, so eventFilter watches its mouse
    // events.
    menu->installEventFilter(this);
    // Setting a menu makes the button draw an arrow; the style hides it.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    connect(this, &QToolButton::clicked, this, &WebFormSelector::_onShowMenu);
}

WebFormSelector::~WebFormSelector() = default;

// Both pointers are tested before each use, so null is allowed. As they are not owned, the objects
// must outlive the selector or be replaced by another call.
void WebFormSelector::setSources(
    velmarCore::WebFormsManager* formsManager, DataBaseWebInterfaceWidget* formHost)
{
    manager = formsManager;
    host = formHost;
}

void WebFormSelector::fillMenu()
{
    menu->clear();
    // Clearing the menu deletes its actions, so the hash has to go with it or it would keep
    // dangling keys.
    actionUrls.clear();
    // An earlier run without sources may have disabled the menu.
    menu->setEnabled(true);
    if (!manager)
        return;
    const QString home = manager->resolveHomeForm();
    // The location to load and the one compared with the home form are separate, because the local
    // form is loaded by its file URL but compared by its plain path.
    const auto addEntry = [this, &home](const QString& icon, const QString& text,
                              const QString& location, const QString& homeLocation) {
        QAction* action = menu->addAction(QIcon(icon), text);
        action->setCheckable(true);
        action->setChecked(!home.isEmpty() && home == homeLocation);
        actionUrls.insert(action, location);
        connect(action, &QAction::triggered, this, &WebFormSelector::_onSourceSelected);
    };
    // Tells whether an entry stands above, so that a separator comes only between two filled
    // groups and the placeholder only into an empty menu.
    bool group = false;
    if (manager->hasLocalForm()) {
        addEntry(QStringLiteral(":/project/Resources/project/project_16x16.png"),
            tr("Default Page") + QStringLiteral(" (DbInputForm.html)"),
            QUrl::fromLocalFile(manager->localFormPath()).toString(), manager->localFormPath());
        group = true;
    }
    if (!manager->projectBookmarks().isEmpty() && group)
        menu->addSeparator();
    for (const velmarCore::WebFormsManager::Bookmark& bookmark : manager->projectBookmarks()) {
        // The label shows a shortened address while the full one goes into actionUrls. Both texts
        // are passed to one arg() call, so a "%2" within a bookmark's name is not taken for a
        // place marker.
        addEntry(QStringLiteral(":/core/Resources/book_bookmark_16x16.png"),
            QStringLiteral("%1 (%2)").arg(bookmark.name, basic::elideMiddle(bookmark.url, 40)),
            bookmark.url, bookmark.url);
        group = true;
    }
    if (!manager->sources().isEmpty() && group)
        menu->addSeparator();
    int i = 1;
    for (const QString& source : manager->sources()) {
        addEntry(QStringLiteral(":/navigation/Resources/navigation/earth2_16x16.png"),
            QStringLiteral("Global %1 (%2)").arg(i++).arg(basic::elideMiddle(source, 40)), source,
            source);
        group = true;
    }
    if (!group) {
        // This action gets no location and no connection, so neither a left nor a right click does
        // anything with it.
        menu->addAction(QLatin1Char('(') + tr("no WebForm sources defined") + QLatin1Char(')'));
        menu->setEnabled(false);
    }
}

void WebFormSelector::_onShowMenu()
{
    fillMenu();
    menu->popup(mapToGlobal(QPoint(0, height())));
}

QString WebFormSelector::senderLocation() const
{
    // sender() is null outside a slot called by a signal. That case and an unknown action both
    // give an empty string.
    return actionUrls.value(qobject_cast<QAction*>(sender()));
}

void WebFormSelector::_onSourceSelected()
{
    const QString location = senderLocation();
    if (!location.isEmpty() && host)
        host->loadUrl(location);
}

void WebFormSelector::_onRemoveBookmark()
{
    if (manager)
        manager->removeBookmark(senderLocation());
    // Comes last, because refilling clears actionUrls, where senderLocation finds the bookmark to
    // remove.
    _onShowMenu();
}

// Renaming is left to the host's prompt, which gets the present name. A location without a
// bookmark name is ignored.
void WebFormSelector::_onRenameBookmark()
{
    const QString location = senderLocation();
    const QString name = manager ? manager->bookmarkName(location) : QString();
    if (!location.isEmpty() && !name.isEmpty() && host)
        host->addBookmarkWithPrompt(location, name);
}

void WebFormSelector::_onSetHomeForm()
{
    if (manager)
        manager->setHomeForm(senderLocation());
    _onShowMenu();
}

// The returned pointer owns the menu although the selector is its parent, so the caller must let
// go of it before the selector is destroyed.
std::unique_ptr<QMenu> WebFormSelector::contextMenuFor(const QString& location)
{
    auto context = std::make_unique<QMenu>(this);
    if (!manager)
        return context;
    QMenu* built = context.get();
    const auto addAction = [this, built, &location](const QString& icon, const QString& text,
                               void (WebFormSelector::*slot)()) {
        QAction* action = built->addAction(QIcon(icon), text);
        actionUrls.insert(action, location);
        // The entry goes with its action.
        connect(action, &QObject::destroyed, this, [this, action] { actionUrls.remove(action); });
        connect(action, &QAction::triggered, this, slot);
    };
    const QString home = manager->resolveHomeForm();
    if (home.isEmpty() || !location.endsWith(home))
        addAction(QStringLiteral(":/navigation/Resources/navigation/home_16x16.png"),
            tr("Set as 'Home' WebForm"), &WebFormSelector::_onSetHomeForm);
    if (manager->isBookmark(location)) {
        addAction(QStringLiteral(":/addremove/Resources/addremove/remove_red_16x16.png"),
            tr("Remove"), &WebFormSelector::_onRemoveBookmark);
        addAction(QStringLiteral(":/misc/Resources/misc/pencil_16x16.png"), tr("Rename"),
            &WebFormSelector::_onRenameBookmark);
    }
    return context;
}

bool WebFormSelector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != menu || event->type() != QEvent::MouseButtonPress || !manager
        || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
        return QToolButton::eventFilter(watched, event);
    // A separator, the placeholder or a click beside the entries has no location, and the event
    // then takes its usual way.
    const QString location = actionUrls.value(menu->activeAction());
    if (location.isEmpty())
        return QToolButton::eventFilter(watched, event);
    // exec() blocks until the context menu closes, so the slots run while its actions and their
    // locations still exist. The menu is deleted on return.
    const std::unique_ptr<QMenu> context = contextMenuFor(location);
    if (!context->actions().isEmpty())
        context->exec(QCursor::pos());
    return QToolButton::eventFilter(watched, event);
}

} // namespace velmarCoreGui
