#pragma once

#include <domainBim/importoptions.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QString>
#include <QtTest>

#include <functional>
#include <memory>

namespace zriGuiTest {

// An import dialog of the native formats on its own factory, with its widgets found by object
// name; the model an import leaves in the factory is deleted with it.
template <typename Dialog, typename Factory> struct ImportDialogFixture
{
    ImportDialogFixture(
        const QString& fileName, const std::function<void(domainBim::ImportOptions&)>& prepare)
    {
        if (prepare)
            prepare(factory.options);
        dialog = std::make_unique<Dialog>(nullptr, &factory, fileName);
    }
    ~ImportDialogFixture()
    {
        dialog.reset();
        factory.deleteModel();
    }

    template <typename Widget> Widget* child(const char* name) const
    {
        Widget* widget = dialog->template findChild<Widget*>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }
    void click(const char* name) const { child<QAbstractButton>(name)->click(); }
    void confirm(const char* name, const QString& text) const
    {
        edit(name)->setText(text);
        emit edit(name)->editingFinished();
    }
    void invoke(const char* slot) const { QVERIFY(QMetaObject::invokeMethod(dialog.get(), slot)); }

    Factory factory;
    std::unique_ptr<Dialog> dialog;
};

} // namespace zriGuiTest
