// A widget's class that reads a file: what its own method hands on is the file's, not what the
// user typed.
#include <QFile>
#include <QLineEdit>
#include <QWidget>

class Panel : public QWidget
{
public:
    QString fileText() const
    {
        QFile file(QStringLiteral("rows.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    int rows() const { return fileText().toInt(); } // expect: QString::toInt
    int typed() const { return m_edit->text().toInt(); }

private:
    QLineEdit* m_edit = nullptr;
};
