// The entry dialog driven by its object names.
#include "entry/entry.h"
#include "entry/memoryentryrecord.h"
#include "entry/memoryentrysettings.h"
#include "tests/app/entry/testcatalog.h"
#include "entry/entrydialog.h"
#include "entry/typepicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace dv;

// Each private slot is one Qt Test case run by QTEST_MAIN below. Every case builds its own
// Fixture, so no dialog, record or settings state carries from one case to the next.
class EntryDialogTest : public QObject {
    Q_OBJECT

private:
    // Members are built in declaration order: catalog, record and settings exist before entry, and
    // entry exists before dialog, which the initializer list relies on. Reordering the member
    // declarations would hand unbuilt objects to Entry or EntryDialog.
    struct Fixture {
        Fixture() : record(1), entry(catalog, record), dialog(entry, &settings)
        {
            // This runs in the constructor body, after every member including messages exists.
            // Each message the dialog would show is appended to messages instead, so cases can
            // compare the texts.
            dialog.setInform([this](const QString& m) { messages << m; });
        }
        template<typename T>
        T* find(const char* name) { return dialog.findChild<T*>(QString::fromLatin1(name)); }
        // The name must be an existing line edit. Focus and selectAll come first so the key clicks
        // replace the whole text instead of appending to it, and each character still goes through
        // the dialog's key handling.
        void typeInto(const char* name, const QString& text)
        {
            auto* e = find<QLineEdit>(name);
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, text);
        }
        MemoryEntryCatalog catalog = testCatalog();
        MemoryEntryRecord record;
        MemoryEntrySettings settings;
        Entry entry;
        EntryDialog dialog;
        QStringList messages;
    };

private slots:
    // The record starts as type 1 with both sizes empty, so Btnkivalaszt stays disabled until 800
    // x 1200, inside type 1's limits, is typed. Typing 0 into Eszelesseg then replaces the 800 and
    // disables the button again.
    void sizesEnableSpecifikacija()
    {
        Fixture f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        QCOMPARE(f.dialog.windowTitle(), QStringLiteral("Adatbevitel"));
        auto* button = f.find<QPushButton>("Btnkivalaszt");
        QVERIFY(button);
        QVERIFY(!button->isEnabled());
        QCOMPARE(f.find<QComboBox>("DBLCtipus")->currentData().toInt(), 1);

        f.typeInto("Eszelesseg", QStringLiteral("800"));
        f.typeInto("Emagassag", QStringLiteral("1200"));
        QCOMPARE(f.find<QLineEdit>("Eszelesseg")->text(), QStringLiteral("800"));
        QVERIFY(button->isEnabled());

        f.typeInto("Eszelesseg", QStringLiteral("0"));
        QVERIFY(!button->isEnabled());
    }

    void brelFilterLimitsTheTypeList()
    {
        Fixture f;
        // The type is set before show so the activation on showing reads 88. With the first basic
        // setting on, only codes 86 to 92 are listed: seven items, starting at 86.
        f.record.setType(88);
        f.settings.setBasicSettings({true, 0});
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        auto* types = f.find<QComboBox>("DBLCtipus");
        QCOMPARE(types->count(), 7);
        QCOMPARE(types->itemData(0).toInt(), 86);
        QCOMPARE(types->currentData().toInt(), 88);
    }

    // Letters are dropped as they are typed, so "8a0" leaves "80". A minus is kept in Emennyiseg,
    // but a lone "-" in Emagassag ends as "0".
    void keyFilterDropsLetters()
    {
        Fixture f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        auto* width = f.find<QLineEdit>("Eszelesseg");
        f.typeInto("Eszelesseg", QStringLiteral("8a0"));
        QCOMPARE(width->text(), QStringLiteral("80"));
        auto* quantity = f.find<QLineEdit>("Emennyiseg");
        f.typeInto("Emennyiseg", QStringLiteral("-3x"));
        QCOMPARE(quantity->text(), QStringLiteral("-3"));
        f.typeInto("Emagassag", QStringLiteral("-"));
        QCOMPARE(f.find<QLineEdit>("Emagassag")->text(), QStringLiteral("0"));
    }

    void typeListRelabelsAndTheRulesTalkThroughInform()
    {
        Fixture f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        auto* types = f.find<QComboBox>("DBLCtipus");
        const int index = types->findData(3);
        QVERIFY(index >= 0);
        types->setCurrentIndex(index);
        // setCurrentIndex alone does not emit QComboBox::activated, which Qt sends only for user
        // choices, so the signal is emitted by hand to run the dialog's type handler.
        emit types->activated(index);
        QCOMPARE(f.record.type(), 3);
        QCOMPARE(f.find<QGroupBox>("rgptip")->title(), QStringLiteral("Kivitel"));
        QVERIFY(f.find<QLineEdit>("Erab")->isEnabled());
        // Colour 3 is refused for type 3: the message goes through the inform callback and the
        // choice falls back to rgpszin0.
        f.find<QRadioButton>("rgpszin3")->click();
        QCOMPARE(f.messages, QStringList{QStringLiteral("Die Farbe Schwarz ist für diesen Typ nicht verfügbar!")});
        QVERIFY(f.find<QRadioButton>("rgpszin0")->isChecked());
    }

    void specifikacijaReportsTheEntry()
    {
        Fixture f;
        // The spy is attached before show so no emission of specified is missed; its single
        // argument is read back as a SpecifiedEntry.
        QSignalSpy spy(&f.dialog, &EntryDialog::specified);
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        f.typeInto("Eszelesseg", QStringLiteral("800"));
        f.typeInto("Emagassag", QStringLiteral("1200"));
        f.typeInto("Emennyiseg", QStringLiteral("3"));
        QTest::mouseClick(f.find<QPushButton>("Btnkivalaszt"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        const auto e = spy.at(0).at(0).value<SpecifiedEntry>();
        QCOMPARE(e.quantity, 3);
        QVERIFY(f.record.specified());
        // After the click the case expects the record marked specified and Btnkivalaszt enabled
        // again.
        QVERIFY(f.find<QPushButton>("Btnkivalaszt")->isEnabled());
    }

    void statusBarShowsTheHint()
    {
        Fixture f;
        f.dialog.show();
        // Waits for an active window, not just an exposed one, because focus changes and hasFocus
        // only take effect in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&f.dialog));
        f.find<QLineEdit>("Emagassag")->setFocus();
        QCOMPARE(f.find<QStatusBar>("StbBevitel")->currentMessage(), QStringLiteral("Magasság megadása"));
        // Enter moves on like Tab.
        QTest::keyClick(f.find<QLineEdit>("Emagassag"), Qt::Key_Return);
        QVERIFY(!f.find<QLineEdit>("Emagassag")->hasFocus());
    }

    void closingWritesTheChoices()
    {
        Fixture f;
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        f.find<QRadioButton>("rgpnyitas1")->click();
        QTest::mouseClick(f.find<QPushButton>("Btnbezaras"), Qt::LeftButton);
        // One click on Btnbezaras writes the choices exactly once, and the rgpnyitas1 choice is
        // stored as direction 1.
        QCOMPARE(f.settings.saves(), 1);
        QCOMPARE(f.settings.loadChoices().direction, 1);
    }

    void pictureShownWhenItsFileExists()
    {
        // The folder is declared before the Fixture, so the dialog is destroyed before the folder
        // and its files are removed.
        QTemporaryDir icons;
        QVERIFY(icons.isValid());
        Fixture f;
        // The return value of writeTypePictures for types 1 and 23 must equal 2 * 1 + 2 * 5, that
        // is 12; one of the files written is 2314.bmp.
        QVERIFY(writeTypePictures(icons.path(), {*f.catalog.type(1), *f.catalog.type(23)}) == 2 * 1 + 2 * 5);
        QVERIFY(QFile::exists(icons.filePath(QStringLiteral("2314.bmp"))));
        f.dialog.setIconFolder(icons.path());
        f.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.dialog));
        QVERIFY(f.find<QLabel>("Image1")->isVisible());
        // With direction 1, type 1 asks for 11.bmp. Removing that file makes the next click hide
        // Image1, with no message.
        QFile::remove(icons.filePath(QStringLiteral("11.bmp")));
        f.find<QRadioButton>("rgpnyitas1")->click();
        QVERIFY(!f.find<QLabel>("Image1")->isVisible());
        QVERIFY(f.messages.isEmpty());
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(EntryDialogTest)
#include "entrydialogtest.moc"
