/*
 * Runs a DWF import into a private factory and takes over the resulting model, so a test can query
 * it by id or walk its containers. The reader reports back through the same object, which collects
 * messages and errors as it runs. Call run() before the lookups.
 */
#pragma once

#include <datamodelDWF/datadwf.h>
#include <datamodelDWF/factory.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/element.h>
#include <model/property.h>
#include <model/repository.h>

#include <basic/progress.h>

#include <QList>
#include <QStringList>

#include <memory>

namespace dwftest {

// One import of a package on its own factory, the progress lines kept.
struct Import : basic::IProgress
{
    void setProgress(double) override { }
    void message(const QString& text) override { messages << text; }
    void error(const QString& text) override { errors << text; }

    void run(const QString& path)
    {
        datamodelDWF::DataDWF reader;
        reader.importFile(&factory, path, status, this);
        // Ownership moves here; the factory's pointer is cleared so that only the unique_ptr holds
        // the model.
        model.reset(factory.model);
        factory.model = nullptr;
    }
    template <typename T> T* object(const QString& id) const
    {
        return model ? dynamic_cast<T*>(model->getRepository()->getObject(id)) : nullptr;
    }
    // Needs a model, whereas object() returns null without one. An unknown property gives an
    // invalid QVariant.
    QVariant property(const QString& id, const QString& name, int dataType) const
    {
        const model::IProperty* value = model->getRepository()->getProperty(id, name, dataType);
        return value ? value->getValue() : QVariant();
    }
    template <typename T> QList<T*> elementsBelow(const model::IContainer* container) const
    {
        // Depth first: a match precedes its own descendants, and matching containers are searched
        // too.
        QList<T*> found;
        for (model::IContainerObject* child : container->getChildren()) {
            if (auto* element = dynamic_cast<T*>(child))
                found << element;
            if (auto* inner = dynamic_cast<const model::IContainer*>(child))
                found += elementsBelow<T>(inner);
        }
        return found;
    }

    datamodelDWF::Factory factory;
    int status = 0;
    std::unique_ptr<domainGeometry3D::Model> model;
    QStringList messages;
    QStringList errors;
};

} // namespace dwftest
