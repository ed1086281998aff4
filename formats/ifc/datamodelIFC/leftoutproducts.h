#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace datamodelIFC {

// The products of a file that an import made no geometry for, counted by IFC type name and
// reason ("unsupported item IfcX", "entity type unknown to the schema", "conversion failed",
// "representation cannot be read", "only 'Reference' or 'Surface' representations, which are not
// imported"), apart for those the model holds without geometry and those it does not hold at all.
class LeftOutProducts
{
public:
    // How many products a named line names; the others are counted.
    static constexpr int namesPerLine = 10;

    // A product the model holds without geometry; product names it for the log, label in the
    // named lines ("#12 'C1'").
    void add(const QString& type, const QString& reason, const QString& product = QString(),
        const QString& label = QString());
    // A product the model does not hold.
    void addNotImported(const QString& type, const QString& reason,
        const QString& product = QString(), const QString& label = QString());
    bool isEmpty() const { return m_counts.isEmpty() && m_notImported.isEmpty(); }
    // How many the model holds without geometry.
    int total() const;
    // How many the model does not hold.
    int notImportedTotal() const;
    // How many of that type and reason, held or not.
    int count(const QString& type, const QString& reason) const;
    // One line per type and reason, by type name, then reason: "2 IfcBeam: conversion failed".
    QStringList lines() const;
    QStringList notImportedLines() const;
    // The same lines with the products they count: "2 IfcBeam: conversion failed (#12 'B1',
    // #14 'B2')", the first namesPerLine of them and how many more.
    QStringList namedLines() const;
    QStringList notImportedNamedLines() const;
    // One line per product that was named, in the order added: "#12 IfcColumn 'C1'
    // (GlobalId ...): not imported, it has no representation".
    const QStringList& productLines() const { return m_products; }

private:
    struct Entry
    {
        int count = 0;
        QStringList labels;
    };
    using Counts = QMap<QPair<QString, QString>, Entry>;
    static void note(
        Counts& counts, const QString& type, const QString& reason, const QString& label);
    static int sum(const Counts& counts);
    static QStringList linesOf(const Counts& counts, bool named);

    Counts m_counts;
    Counts m_notImported;
    QStringList m_products;
};

} // namespace datamodelIFC
