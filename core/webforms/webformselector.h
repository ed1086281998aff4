#pragma once

#include <QHash>
#include <QString>
#include <QToolButton>

#include <memory>

class QAction;
class QMenu;

namespace velmarCore {
class WebFormsManager;
}

namespace velmarCoreGui {

class DataBaseWebInterfaceWidget;

// The bookmarks button of the web-form host's URL bar: a menu of the project's form, its
// bookmarks and the global forms, the home form checked. Choosing an entry loads it in the
// host; a right click on an entry makes it the home form, or removes or renames a bookmark.
class WebFormSelector : public QToolButton
{
    Q_OBJECT

public:
    explicit WebFormSelector(QWidget* parent = nullptr);
    ~WebFormSelector() override;

    // Neither is owned.
    void setSources(velmarCore::WebFormsManager* manager, DataBaseWebInterfaceWidget* host);
    QMenu* sourceMenu() const { return menu; }
    // The context menu of an entry's location: "Set as 'Home' WebForm" unless it is the home
    // form, "Remove" and "Rename" for a bookmark; possibly without actions.
    std::unique_ptr<QMenu> contextMenuFor(const QString& location);

    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void _onShowMenu();
    void _onSourceSelected();
    void _onRemoveBookmark();
    void _onRenameBookmark();
    void _onSetHomeForm();

private:
    // Fills the menu; popping it up is left to _onShowMenu.
    void fillMenu();
    QString senderLocation() const;

    QMenu* menu = nullptr;
    velmarCore::WebFormsManager* manager = nullptr;
    DataBaseWebInterfaceWidget* host = nullptr;
    QHash<QAction*, QString> actionUrls;
};

} // namespace velmarCoreGui
