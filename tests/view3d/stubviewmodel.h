/*
 * Answers the view model's application hooks with fixed results, so that the only state added here
 * is two public lists: the caller fills one to shape the extra columns, and image removals are
 * recorded in the other.
 */
#pragma once

#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>

#include <QStringList>

// A viewpoint list with the application's part stubbed: extra columns from a list of headers
// whose cells are the header followed by the viewpoint's name, and a record of removed images.
class StubViewModel : public xqtgl::xQGLViewModel
{
public:
    bool exportViewpoints(const QString&, const QList<xqtgl::xQGLView*>&) override { return false; }
    QStringList exportBcf(basic::ErrorCode& result, const QList<xqtgl::xQGLView*>&, const QString&,
        int, bool, bool) override
    {
        result = basic::ErrorCode(-1, QString());
        return {};
    }
    void exportBcfTopics(
        basic::ErrorCode& result, const QList<xqtgl::xQGLView*>&, const QString&, int) override
    {
        result = basic::ErrorCode(-1, QString());
    }
    void importViewpoints(basic::ErrorCode& result, const QString&) override
    {
        result = basic::ErrorCode(-1, QString());
    }
    bool saveImage(const QString&, const QPixmap&) override { return false; }
    void removeImage(const QString& id) override { removedImages.append(id); }
    QPixmap loadImage(const QString&) override { return QPixmap(); }
    QStringList getExtraColumnHeaders() const override { return extraHeaders; }
    QString getExtraColumnText(const xqtgl::xQGLView* viewpoint, int column) const override
    {
        // Column counts from 0 within extraHeaders: with headers A and B, column 1 of viewpoint v
        // reads "Bv". An index out of range gives the name alone, as value() then returns an empty
        // string; the viewpoint must not be null.
        return extraHeaders.value(column) + viewpoint->name;
    }
    QString getExtraSearchText(const xqtgl::xQGLView* viewpoint) const override
    {
        return QStringLiteral(" extra-") + viewpoint->id;
    }
    QSet<xqtgl::xQGLView*> getViewpointsWithSelection() const override { return {}; }
    void storeElementSets(xqtgl::xQGLView*) override { }

    // Read afresh at each call; assigning it emits no signal.
    QStringList extraHeaders;
    // Ids in call order, repeats kept.
    QStringList removedImages;
};
