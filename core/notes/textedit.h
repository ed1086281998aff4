#pragma once

#include <QTextBrowser>

namespace velmarCore {
class NavigatorProject;
}

namespace velmarCoreGui {

// The rich-text area of the notes editor. Viewpoints dragged from the viewpoint list become
// small linked preview pictures, pasted or dropped images become pictures of the note, and
// everything else is inserted as the text browser inserts it. Without a navigator it takes
// neither drops nor pastes.
class TextEdit : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TextEdit(QWidget* parent = nullptr);
    ~TextEdit() override;

    // Not owned; null until the editor attaches the area to a project.
    velmarCore::NavigatorProject* navigator = nullptr;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace velmarCoreGui
