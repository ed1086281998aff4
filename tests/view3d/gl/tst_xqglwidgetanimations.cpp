/*
 * Tests how a view creates, names, copies, looks up and deletes its animations. Scripted answers
 * take the place of the user in the name dialog, and results are read back through the view's
 * signals, its lookup by name and its key counter. Each test runs on a back end and a view that
 * init() builds afresh and cleanup() takes down again. Tests that go through the dialog first set
 * up a prompts object, since create() queues its answers there just before it triggers the
 * command.
 */
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglanimation.h>
#include <xqtgl/xqglwidget.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using xqtgl::xQGLAnimation;
using xqtgl::xQGLWidget;

class TestXQGLWidgetAnimations : public QObject
{
    Q_OBJECT

private:
    // Declared before the view, so that the view also goes first if the members are destroyed
    // without cleanup().
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<xQGLWidget> m_view;

    // Creates one animation per answer; an invalid answer cancels the dialog.
    void create(testSupport::ScriptedPrompts& prompts, const QVariantList& answers)
    {
        for (const QVariant& answer : answers) {
            // Queues the answer right before the command that asks for it, so answers cannot shift
            // to a later dialog when one is cancelled.
            if (answer.isValid())
                prompts.enqueue(answer);
            m_view->createAnimation();
        }
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_view = std::make_unique<xQGLWidget>();
    }

    // Takes things down in the reverse order of init(), so the back end is still there while the
    // view is destroyed.
    void cleanup()
    {
        m_view.reset();
        m_backend.reset();
    }

    void createdAnimationsGetUniqueNames_data()
    {
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("empty names")
            << QVariantList {QString(), QString()}
            << QStringList {QStringLiteral("newAnimation"), QStringLiteral("newAnimation~(2)")};
        QTest::newRow("a taken name")
            << QVariantList {QStringLiteral("Flight"), QStringLiteral("Flight"),
                   QStringLiteral("Flight")}
            << QStringList {QStringLiteral("Flight"), QStringLiteral("Flight~(2)"),
                   QStringLiteral("Flight~(3)")};
        // The cancelled dialog leaves no animation and no signal behind, so two answers yield one
        // name.
        QTest::newRow("cancelled") << QVariantList {QVariant(), QStringLiteral("Walk")}
                                   << QStringList {QStringLiteral("Walk")};
    }

    void createdAnimationsGetUniqueNames()
    {
        QFETCH(QVariantList, answers);
        QFETCH(QStringList, names);
        testSupport::ScopedPrompts prompts;
        QSignalSpy created(m_view.get(), &xQGLWidget::animationCreated);
        create(prompts, answers);
        // Must come before the loop: a failed comparison leaves the method, so created.at(i) is
        // not reached with an index past the end.
        QCOMPARE(created.count(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            auto* animation = created.at(i).at(0).value<xQGLAnimation*>();
            QVERIFY(animation);
            QCOMPARE(animation->getName(), names.at(i));
            QCOMPARE(m_view->getAnimation(names.at(i)), animation);
            QCOMPARE(animation->keyframeCount(), 0);
        }
        // value(0) gives an empty string when nothing was asked, which fails the comparison
        // instead of reading past the list.
        QCOMPARE(prompts.askedTitles().value(0), QStringLiteral("New Animation"));
        QCOMPARE(prompts.askedTexts().value(0), QStringLiteral("Enter name of animation:"));
        // Keys start at 0 and a cancelled dialog uses none up: three flights leave the counter at
        // 2, the single "Walk" leaves it at 0.
        QCOMPARE(m_view->getAnimationCounter(), names.size() - 1);
    }

    void addedCopiesTakeTheFirstFreeKey()
    {
        xQGLAnimation stored;
        stored.setName(QStringLiteral("Stored"));
        stored.addCamera(new xqtgl::AnimationKeyframe);
        QSignalSpy created(m_view.get(), &xQGLWidget::animationCreated);
        QCOMPARE(m_view->addAnimation(0, stored), 0);
        // Key 0 is taken by the call before, so the copy moves on to 1; the free key 5 below is
        // used as asked.
        QCOMPARE(m_view->addAnimation(0, stored), 1);
        QCOMPARE(m_view->addAnimation(5, stored), 5);
        QCOMPARE(created.count(), 3);
        auto* copy = created.at(0).at(0).value<xQGLAnimation*>();
        QVERIFY(copy);
        QVERIFY(copy != &stored);
        QCOMPARE(copy->getName(), QStringLiteral("Stored"));
        QCOMPARE(copy->keyframeCount(), 1);
        // The copy is deep: it has a keyframe of its own, so changing one animation's cameras
        // leaves the other's alone.
        QVERIFY(copy->cameraAt(0) != stored.cameraAt(0));
        // Three animations now share this name, and the lookup returns the one under key 0.
        QCOMPARE(m_view->getAnimation(QStringLiteral("Stored")), copy);
        QVERIFY(!m_view->getAnimation(QStringLiteral("Other")));
    }

    // The key counter lives for the program: it stays where the last creation left it.
    void createdKeysSkipTakenOnesAndPersist()
    {
        testSupport::ScopedPrompts prompts;
        m_view->addAnimation(0, xQGLAnimation());
        create(prompts, {QStringLiteral("A")});
        QCOMPARE(m_view->getAnimationCounter(), 1);
        m_view->deleteAllAnimations();
        // Key 1 is free again after the deletion, so the counter stays at 1 instead of going back
        // to 0 or on to 2.
        create(prompts, {QStringLiteral("B")});
        QCOMPARE(m_view->getAnimationCounter(), 1);
    }

    void deletingAllAnnouncesEveryAnimationWhole()
    {
        testSupport::ScopedPrompts prompts;
        QSignalSpy removedSpy(m_view.get(), &xQGLWidget::animationRemoved);
        // Deleting from an empty view announces nothing.
        m_view->deleteAllAnimations();
        QCOMPARE(removedSpy.count(), 0);

        create(prompts, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QStringList removed;
        // The name is read while the signal is being delivered, so the animation must still be
        // intact then. A spy would keep just the pointer and could not show this.
        connect(m_view.get(), &xQGLWidget::animationRemoved, this,
            [&](xQGLAnimation* animation) { removed << animation->getName(); });
        m_view->deleteAllAnimations();
        QCOMPARE(removed, (QStringList {"A", "B", "C"}));
        QVERIFY(!m_view->getAnimation(QStringLiteral("A")));
        removed.clear();
        m_view->deleteAllAnimations();
        QVERIFY(removed.isEmpty());
    }

    // Animations still held when the view goes are deleted with it.
    void theViewOwnsItsAnimations()
    {
        QSignalSpy created(m_view.get(), &xQGLWidget::animationCreated);
        m_view->addAnimation(0, xQGLAnimation());
        // QPointer turns null once its object is destroyed, which shows the deletion without
        // touching freed memory.
        QPointer<xQGLAnimation> held(created.at(0).at(0).value<xQGLAnimation*>());
        QVERIFY(held);
        QSignalSpy removed(m_view.get(), &xQGLWidget::animationRemoved);
        m_view.reset();
        QVERIFY(!held);
        // Destroying the view deletes its animations silently, unlike deleteAllAnimations(), which
        // announces them.
        QCOMPARE(removed.count(), 0);
    }

    void slotsAreMetaMethods()
    {
        const QMetaObject& meta = xQGLWidget::staticMetaObject;
        // indexOfSlot() needs the exact normalized signature and returns -1 for an ordinary
        // method, so the commands must stay declared as slots.
        for (const char* signature : {"createAnimation()", "deleteAllAnimations()"})
            QVERIFY2(meta.indexOfSlot(signature) >= 0, signature);
    }
};

VELMAR_TEST(TestXQGLWidgetAnimations)

#include "tst_xqglwidgetanimations.moc"
