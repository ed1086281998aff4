/*
 * Exercises free functions that position widgets, shorten text, save pixmaps and start an
 * on-screen keyboard. The placement tests compare exact pixel positions, which follow from the
 * sizes, a margin and the inclusive right and bottom edges of QRect. The keyboard test installs a
 * recording launcher and its own PATH, so no real process starts. The keyboard command is global
 * state, so it has to be reset between tests.
 */
#include <basicGui/screenkeyboard.h>
#include <basicGui/widgethelpers.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

class TestWidgetHelpers : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init() before each test function and each data row, so a keyboard command
    // configured by one cannot carry over into the next.
    void init() { testSupport::resetSingletons(); }

    void keepWidgetInRect_data()
    {
        QTest::addColumn<QRect>("widget");
        QTest::addColumn<QPoint>("expected");
        // The rectangle is (0, 0, 100, 100): right and bottom are 99; the margin is 5.
        QTest::newRow("inside") << QRect(10, 20, 30, 30) << QPoint(10, 20);
        // A widget that sticks out on the left moves to the margin, 0 + 5 = 5.
        QTest::newRow("left of it") << QRect(-8, 20, 30, 30) << QPoint(5, 20);
        // The largest x allowed is 99 - 5 - 30 = 64, so 80 is pulled back to 64, while a widget
        // already at 64 stays.
        QTest::newRow("past the right") << QRect(80, 20, 30, 30) << QPoint(64, 20);
        QTest::newRow("just inside right") << QRect(64, 20, 30, 30) << QPoint(64, 20);
        // The margin counts as outside: y = 2 lies within the rectangle but still moves to 5.
        QTest::newRow("above it") << QRect(10, 2, 30, 30) << QPoint(10, 5);
        QTest::newRow("below it") << QRect(10, 90, 30, 30) << QPoint(10, 64);
        // 150 pixels cannot fit into 100, so only one side can keep its margin. The right one
        // does, 99 - 5 - 150 = -56, and the left side hangs out.
        QTest::newRow("wider: right side wins") << QRect(0, 20, 150, 30) << QPoint(-56, 20);
        QTest::newRow("taller: bottom wins") << QRect(10, 0, 30, 150) << QPoint(10, -56);
    }

    void keepWidgetInRect()
    {
        QFETCH(QRect, widget);
        QFETCH(QPoint, expected);
        QWidget w;
        w.setGeometry(widget);
        basicGui::keepWidgetInRect(&w, QRect(0, 0, 100, 100), 5);
        QCOMPARE(w.pos(), expected);
        // Only the position may change; a widget that is too large is not shrunk.
        QCOMPARE(w.size(), widget.size());
    }

    void placePopup_data()
    {
        QTest::addColumn<int>("placement");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPoint>("expected");
        // The anchor is 80 x 30 at (200, 150); the popup is 50 x 40.
        QTest::newRow("above, right edges") << 0 << QPoint() << QPoint(230, 110);
        // Above means 150 - 40 = 110. Left edges meet at x = 200; with right edges level, as in
        // the row before, x is 200 + 80 - 50 = 230.
        QTest::newRow("above, left edges") << 1 << QPoint() << QPoint(200, 110);
        // Below starts where the anchor ends, 150 + 30 = 180.
        QTest::newRow("below, right edges") << 2 << QPoint() << QPoint(230, 180);
        QTest::newRow("below, left edges") << 3 << QPoint() << QPoint(200, 180);
        // Placement 7 stands to the right of the anchor, 200 + 80 = 280, with the tops level.
        QTest::newRow("beside") << 7 << QPoint() << QPoint(280, 150);
        // The offset is added to the placed position: 200 + 4 and 180 - 6.
        QTest::newRow("offset") << 3 << QPoint(4, -6) << QPoint(204, 174);
        // The offset would give y = 110 - 200 = -90, so the popup is held 5 pixels below the top
        // of the screen.
        QTest::newRow("held on screen") << 0 << QPoint(0, -200) << QPoint(230, 5);
    }

    void placePopup()
    {
        QFETCH(int, placement);
        QFETCH(QPoint, offset);
        QFETCH(QPoint, expected);
        QWidget anchor;
        anchor.setGeometry(200, 150, 80, 30);
        anchor.show();
        // The popup is placed from the anchor's position on screen, so the anchor has to be
        // exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        QWidget popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        popup.resize(50, 40);
        basicGui::placePopup(&anchor, &popup, placement, offset);
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.pos(), expected);
    }

    // A popup of buttons shown for the first time stands where its own size puts it: above
    // its anchor, its bottom on the anchor's top, not where a window's default size would.
    void aPopupShownForTheFirstTimeIsPlacedByItsOwnSize()
    {
        QWidget anchor;
        // At y = 400 there is room above for three buttons, so the screen margin does not shift
        // the popup and its exact position can be compared.
        anchor.setGeometry(200, 400, 80, 30);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        QWidget popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(&popup);
        for (const char* name : {"one", "two", "three"})
            layout->addWidget(new QPushButton(QString::fromLatin1(name), &popup));
        // The popup has been neither shown nor resized, so its layout has not sized it yet. Its
        // size must be settled before its position, because placing it above subtracts its height.
        basicGui::placePopup(&anchor, &popup, 1, QPoint());
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.size(), popup.sizeHint());
        const QPoint anchorTop = anchor.mapToGlobal(QPoint(0, 0));
        QCOMPARE(popup.pos(), QPoint(anchorTop.x(), anchorTop.y() - popup.height()));
    }

    void keepWidgetOnScreenUsesTheReferenceScreen()
    {
        QWidget reference;
        QWidget widget;
        const QRect screen = reference.screen()->geometry();
        // The widget starts beyond the top right corner, so both axes have to move: x to right - 5
        // - 40, y to top + 5. It lies off the reference's screen, so its own position could not
        // tell which screen is meant.
        widget.setGeometry(screen.right() + 100, screen.top() - 100, 40, 40);
        basicGui::keepWidgetOnScreen(&widget, &reference, 5);
        QCOMPARE(widget.pos(), QPoint(screen.right() - 45, screen.top() + 5));
    }

    void elidedTextGoesIntoLabelsAndLineEdits()
    {
        const QString text = QStringLiteral("A rather long text that cannot fit into the widget");
        QLabel label;
        label.resize(60, 20);
        basicGui::setElidedText(&label, text, Qt::ElideRight, true);
        QVERIFY(label.text() != text);
        // U+2026 is the ellipsis character. ElideRight puts it at the end, ElideLeft at the start.
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QCOMPARE(label.toolTip(), text);

        QLineEdit lineEdit;
        lineEdit.resize(60, 20);
        lineEdit.setToolTip(QStringLiteral("old"));
        basicGui::setElidedText(&lineEdit, text, Qt::ElideLeft, false);
        QVERIFY(lineEdit.text().startsWith(QChar(0x2026)));
        // Passing false clears an existing tool tip instead of keeping it, so the tip of an
        // earlier text cannot stay behind.
        QVERIFY(lineEdit.toolTip().isEmpty());

        // The tool tip shows the full text also when nothing had to be cut.
        label.resize(2000, 20);
        basicGui::setElidedText(&label, QStringLiteral("short"), Qt::ElideMiddle, true);
        QCOMPARE(label.text(), QStringLiteral("short"));
        QCOMPARE(label.toolTip(), QStringLiteral("short"));
    }

    void elideNoneClearsTheToolTip()
    {
        const QString text = QStringLiteral("A rather long text that cannot fit into the widget");
        QLabel label;
        label.resize(60, 20);
        label.setToolTip(QStringLiteral("old"));
        // ElideNone overrules the request for a tool tip: the text goes in whole and the old tip
        // is removed.
        basicGui::setElidedText(&label, text, Qt::ElideNone, true);
        QCOMPARE(label.text(), text);
        QVERIFY(label.toolTip().isEmpty());
    }

    void otherWidgetsAreLeftAlone()
    {
        QPushButton button(QStringLiteral("Button"));
        button.setToolTip(QStringLiteral("tip"));
        // A push button has a text too, but it is not a supported target. Its tool tip also stays,
        // although false clears that of a line edit.
        basicGui::setElidedText(&button, QStringLiteral("new text"), Qt::ElideRight, false);
        QCOMPARE(button.text(), QStringLiteral("Button"));
        QCOMPARE(button.toolTip(), QStringLiteral("tip"));
    }

    void pixmapIsSavedAsPng()
    {
        testSupport::TempFolder folder;
        QPixmap pixmap(8, 6);
        pixmap.fill(Qt::red);
        {
            // The blue corner makes the picture asymmetric, so a flipped or mirrored copy would
            // not compare equal. The inner block ends the painter before the pixmap is saved.
            QPainter painter(&pixmap);
            painter.fillRect(0, 0, 2, 2, Qt::blue);
        }
        const QString path = folder.filePath(QStringLiteral("shot.png"));
        QVERIFY(basicGui::savePixmapAsPng(pixmap, path));
        QImage read;
        QVERIFY(read.load(path, "PNG"));
        // Comparing QImages also compares their formats, and the PNG reader may pick a different
        // one than the pixmap has, so both sides are converted first.
        QCOMPARE(read.convertToFormat(QImage::Format_RGB32),
            pixmap.toImage().convertToFormat(QImage::Format_RGB32));

        QVERIFY(
            !basicGui::savePixmapAsPng(pixmap, folder.filePath(QStringLiteral("no/such/a.png"))));

        // A null pixmap fails and leaves the file of an earlier save as it was.
        QVERIFY(!basicGui::savePixmapAsPng(QPixmap(), path));
        QVERIFY(read.load(path, "PNG"));
        QCOMPARE(read.size(), QSize(8, 6));
    }

    void screenKeyboardStartsTheConfiguredCommand()
    {
        QStringList started;
        bool startResult = true;
        // Records each start as program|argument,argument before returning startResult, so refused
        // starts are listed too.
        basicGui::setDetachedLauncher([&](const QString& program, const QStringList& arguments) {
            started << program + QLatin1Char('|') + arguments.join(QLatin1Char(','));
            return startResult;
        });
        testSupport::TempFolder bin;
        const QString onboard = bin.writeFile(QStringLiteral("onboard"), "#!/bin/sh\n");
        const QByteArray previousPath = qgetenv("PATH");
        // PATH holds nothing but the temporary folder, so a keyboard installed on the machine
        // cannot influence the result.
        qputenv("PATH", QFile::encodeName(bin.path()));

        // Nothing configured and nothing installed: nothing starts.
        QString failure;
        QVERIFY(!basicGui::showScreenKeyboard(&failure));
        QVERIFY(failure.startsWith(QStringLiteral("No on-screen keyboard is installed.")));
        // Installed means executable.
        QFile::setPermissions(onboard, QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(basicGui::showScreenKeyboard());

        // The blanks around the name are trimmed and the name is resolved through PATH to the full
        // path. The arguments stay a list, so the one with blanks and a semicolon reaches the
        // launcher in one piece.
        basicGui::setScreenKeyboardCommand(QStringLiteral(" onboard "),
            {QStringLiteral("--layout"), QStringLiteral("Phone; rm -rf ~")});
        QVERIFY(basicGui::showScreenKeyboard());
        startResult = false;
        QVERIFY(!basicGui::showScreenKeyboard(&failure));
        QCOMPARE(failure,
            QStringLiteral("The on-screen keyboard \"%1\" could not be started.").arg(onboard));
        qputenv("PATH", previousPath);
        const QString command = onboard + QStringLiteral("|--layout,Phone; rm -rf ~");
        // The three entries are the keyboard found without configuration, the configured command,
        // and the same command when the launcher refused it. The very first call never got as far
        // as the launcher.
        QCOMPARE(started, QStringList({onboard + QLatin1Char('|'), command, command}));

        testSupport::resetSingletons();
        QVERIFY(basicGui::screenKeyboardProgram().isEmpty());
        QVERIFY(basicGui::screenKeyboardArguments().isEmpty());
    }
};

VELMAR_TEST(TestWidgetHelpers)
#include "tst_widgethelpers.moc"
