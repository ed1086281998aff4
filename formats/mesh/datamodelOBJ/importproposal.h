#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace domainBim {
class ImportOptions;
} // namespace domainBim

namespace datamodelOBJ {

// The axes and the unit that an OBJ file implies, for the import dialog to propose.
//
// The file has a say only where it states something: a header comment naming its up axis
// ("up axis: Z", "Z-up") or its unit ("units: mm", SketchUp's "File units = inches"), or a
// producer whose writer is known for its axes (Blender and SketchUp write Y up, 3ds Max's
// Max2Obj writes Max's own Z up). The header is the run of comments and declarations before the
// first vertex.
//
// Without a stated unit the extent of the vertices decides whether metres are absurd for a
// building: a file more than 1 km long at the scale in force is proposed in centimetres, one
// more than 10 km long in millimetres (a house of 16 m written in centimetres is 1.6 km long
// in metres, and written in millimetres 16 km). Files of any other kind keep what the options
// hold.
class ImportProposal
{
    Q_DECLARE_TR_FUNCTIONS(ImportProposal)

public:
    enum class UpAxis { Unknown, Y, Z };

    // Reads the header and the vertices of the file; a file that cannot be read proposes
    // nothing.
    static ImportProposal ofFile(const QString& fileName);
    // The same from the text of a file.
    static ImportProposal ofText(const QByteArray& text);

    // Writes the proposed axes and unit into the options; what the file does not imply stays.
    // The lines say what was proposed and why, one for the axes and one for the unit; none when
    // nothing was.
    QStringList applyTo(domainBim::ImportOptions& options) const;

private:
    void readHeaderComment(const QString& comment);

    UpAxis m_upAxis = UpAxis::Unknown;
    // The statement that gave the up axis: the comment itself or the producer's name.
    QString m_upAxisSource;
    // The unit code the header states ("mm", "cm", "m", "in", "ft"); empty for none.
    QString m_statedUnit;
    // The largest side of the vertices' box in file units; 0 without vertices.
    double m_largestSide = 0.0;
};

} // namespace datamodelOBJ
