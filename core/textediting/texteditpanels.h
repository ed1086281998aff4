#pragma once

#include <QWidget>

#include <memory>

class QComboBox;
class QFontComboBox;
class QFrame;
class QSpinBox;
class QToolButton;

namespace velmarCoreGui {

// The format panel of rich-text editing: font, paragraph and image-size groups. It builds its
// controls and hands them out; the host connects them and fills the choice lists.
class TextEditToolsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TextEditToolsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TextEditToolsWidget() override;

    QFontComboBox* getComboFont() const;
    QComboBox* getComboSize() const;
    QToolButton* getToolButtonBold() const;
    QToolButton* getToolButtonItalic() const;
    QToolButton* getToolButtonUnderline() const;
    QToolButton* getToolButtonFontColor() const;
    QToolButton* getToolButtonBackgroundColor() const;
    QToolButton* getToolButtonAlignLeft() const;
    QToolButton* getToolButtonAlignRight() const;
    QToolButton* getToolButtonAlignCenter() const;
    QToolButton* getToolButtonAlignBlock() const;
    QComboBox* getComboStyle() const;
    QSpinBox* getSpinBoxImageW() const;
    QSpinBox* getSpinBoxImageH() const;
    QToolButton* getToolButtonImageOriginalSize() const;
    // The image-size group as a whole, for hosts without pictures.
    QFrame* getFrameImageSize() const;

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

// The insert panel: new viewpoint, image, user and date, document list.
class TextEditInsertWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TextEditInsertWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TextEditInsertWidget() override;

    QToolButton* getToolButtonInsertNewViewpoint() const;
    QToolButton* getToolButtonInsertImage() const;
    QToolButton* getToolButtonSetUserAndDate() const;
    QToolButton* getToolButtonInsertDocumentList() const;

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

// The export pop-up of the notes: HTML export, archive export and sending the archive. A
// click on any of its buttons also hides it.
class ExportNotesWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ExportNotesWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ExportNotesWidget() override;

    QToolButton* getToolButtonExportHTML() const;
    QToolButton* getToolButtonExportArchive() const;
    QToolButton* getToolButtonSendArchive() const;

private:
    struct Form;
    std::unique_ptr<Form> ui;
};

} // namespace velmarCoreGui
