#pragma once

#include <QByteArray>
#include <QString>

namespace domainRdbms {

// One material row of the server database, as the geometry readers receive it.
class MaterialRecord
{
public:
    virtual ~MaterialRecord();

    // The record identifier of the material.
    QString RecID;
    // The material's identifier in its model.
    QString MaterialID;
    QString Name;
    // The material's values as JSON text.
    QString Data;
    // The texture image; empty when there is none.
    QByteArray Texture;
};

} // namespace domainRdbms
