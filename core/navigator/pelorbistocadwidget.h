#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

namespace velmarCore {

// Which object property carries the CAD identifier in the models and which one the identifier
// of the building-information system, so that the objects of both can be matched by value.
struct CadBisMappingSettings
{
    QString bisPropertyName;
    QString cadPropertyName;
};

} // namespace velmarCore

namespace velmarCoreGui {

// Asks for the two property names of the CAD-BIS mapping; "OK" writes them, as typed, into the
// mapping settings (when given) and accepts; closing the window leaves the settings as they were.
class PelorBisToCadWidget : public QDialog
{
    Q_OBJECT

public:
    explicit PelorBisToCadWidget(
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // Not owned; none when built.
    velmarCore::CadBisMappingSettings* mappingSettings = nullptr;

private slots:
    void closeWidget();

private:
    QLineEdit* m_lineEditCadID = nullptr;
    QLineEdit* m_lineEditBisID = nullptr;
};

} // namespace velmarCoreGui
