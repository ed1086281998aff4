#pragma once

#include <datamodelIFC/ifcparsewrapper.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace testSupport {

// Writes an IFC4 file whose DATA section is the given text into the folder and parses it;
// true when the wrapper read it whole.
inline bool parseIfcData(
    datamodelIFC::IfcParseWrapper& wrapper, const QTemporaryDir& dir, const QByteArray& data)
{
    const QString path = dir.filePath(QStringLiteral("probe.ifc"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
               "FILE_NAME('probe.ifc','',(''),(''),'','','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\n"
               "DATA;\n");
    file.write(data);
    file.write("\nENDSEC;\nEND-ISO-10303-21;\n");
    file.close();
    return wrapper.parse(path, nullptr).code == 1;
}

} // namespace testSupport
