#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace datamodelIFC {

// The products of a file that an import made no geometry for, counted by IFC type name and
// reason ("unsupported item IfcX", "entity type unknown to the schema", "conversion failed",
// "representation cannot be read", "only 'Reference' or 'Surface' representations, which are not
// imported").
class LeftOutProducts
{
public:
    void add(const QString& type, const QString& reason);
    bool isEmpty() const { return m_counts.isEmpty(); }
    int total() const;
    // How many of that type and reason.
    int count(const QString& type, const QString& reason) const;
    // One line per type and reason, by type name, then reason: "2 IfcBeam: conversion failed".
    QStringList lines() const;

private:
    QMap<QPair<QString, QString>, int> m_counts;
};

} // namespace datamodelIFC
