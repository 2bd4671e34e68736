/*
 * Qt Test for ForeignPartsWindow over a freshly installed data folder. init builds the engine,
 * data module, scripted messages, settings and context and empties Tblimport; cleanup drops them,
 * so each test slot starts from the install. The tests check the dialog's captions, that typed
 * part data is appended to Tblarlista without surrounding spaces, and that the clear button asks
 * first and deletes only on a yes answer. ScriptedMessages records each shown text and returns the
 * answer set beforehand, so no dialog waits for a user.
 */
#include "masterdata/foreignpartswindow.h"

#include "common/appcontext.h"
#include "data/installer.h"
#include "data/engine/view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace dv;

class TstFrmimport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captions();
    void enteredPartIsAppendedTrimmed();
    void clearAnsweredNoKeepsRows();

private:
    // Held by pointer so that init and cleanup, not the test object's lifetime, decide when each
    // is made and dropped.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<AppContext> m_ctx;
};

void TstFrmimport::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The install must succeed first, since every later object reads the installed folder.
    QVERIFY(Installer::install(m_dir->path()));
    const Locations loc = Locations::forProgramFolder(m_dir->path());
    m_engine = std::make_unique<Engine>();
    loc.applyTo(*m_engine);
    m_messages = std::make_unique<ScriptedMessages>();
    m_dm = std::make_unique<DataModule>(*m_engine, *m_messages);
    m_dm->openAtCreation();
    m_settings = std::make_unique<SettingsStore>(m_dir->filePath(QStringLiteral("kelvar.ini")));
    // The context is built from the objects above and is dropped before them in cleanup.
    m_ctx = std::make_unique<AppContext>(AppContext{*m_engine, *m_dm, *m_messages, *m_settings, loc.paths()});
    View& v = m_dm->view(QStringLiteral("Tblimport"));
    v.open();
    // Emptied so the clear test sees only the row it posts itself.
    v.emptyTable();
}

void TstFrmimport::cleanup()
{
    // Released in the reverse order of building, so the temporary folder goes after the objects
    // that use its files.
    m_ctx.reset();
    m_dm.reset();
    m_engine.reset();
    m_dir.reset();
}

void TstFrmimport::captions()
{
    ForeignPartsWindow dlg(*m_ctx);
    dlg.show();
    // The title is compared exactly, trailing spaces included.
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Idegen alkatrész-törzsadat  "));
    QStringList buttons;
    for (const char* n : {"BitBtnHozzafuz", "BitBtnTorol", "BitBtnExport", "BitBtnImport", "BitBtnMegse"})
        buttons << dlg.findChild<QPushButton*>(QString::fromLatin1(n))->text();
    QCOMPARE(buttons, (QStringList{"&Hozzáfüz", "&Töröl", "&Export excel", "&Import excel", "&Mégse"}));
    QCOMPARE(dlg.findChild<QPushButton*>("BitBtnTorol")->toolTip(), QStringLiteral("Összesítő teljes törlése"));
    // The article field accepts at most 20 characters.
    QCOMPARE(dlg.findChild<QLineEdit*>("DBEartikel")->maxLength(), 20);
}

void TstFrmimport::enteredPartIsAppendedTrimmed()
{
    ForeignPartsWindow dlg(*m_ctx);
    dlg.show();
    const QList<std::pair<const char*, QString>> typed{
        {"DBEBsnr", "idg1"},       {"DBEbsnr2", "idg1-2"},     {"DBEartikel", "art"}, {"DBEMegnevezes", "  Idegen  "},
        {"DBENemet", "Fremd "},    {"DBESzerb", " Strani"},    {"DBEpe", "2"},        {"DBEkpe", "10"},
        {"DBEpreis", "4.5"},       {"DBEkpreis", "0.25"},      {"DBErabatt", "61"}};
    // Each field is focused and filled by simulated key presses, as typed input, rather than by
    // setting its text.
    for (const auto& [name, text] : typed) {
        QLineEdit* e = dlg.findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY2(e, name);
        e->setFocus();
        QTest::keyClicks(e, text);
    }
    QTest::mouseClick(dlg.findChild<QPushButton*>("BitBtnHozzafuz"), Qt::LeftButton);
    // On failure the last message shown is printed, which tells why the append was refused.
    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->last()));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    View& parts = m_dm->view(QStringLiteral("Tblarlista"));
    parts.open();
    parts.refresh();
    // The typed part number idg1 is found as IDG1, and the DBEMegnevezes and DBESzerb values come
    // back without their surrounding spaces.
    QVERIFY(parts.locate(QStringLiteral("BSNR"), QStringLiteral("IDG1")));
    QCOMPARE(parts.value(QStringLiteral("BEZEICHN")).toString(), QStringLiteral("Idegen"));
    QCOMPARE(parts.value(QStringLiteral("Szerb")).toString(), QStringLiteral("Strani"));
    // The group is expected to equal 61, the text typed into DBErabatt.
    QCOMPARE(parts.value(QStringLiteral("Grupp")).toInt(), 61);
    QCOMPARE(parts.value(QStringLiteral("PREIS")).toDouble(), 4.5);
}

void TstFrmimport::clearAnsweredNoKeepsRows()
{
    View& v = m_dm->view(QStringLiteral("Tblimport"));
    v.append();
    v.setValue(QStringLiteral("Bsnr"), QStringLiteral("A"));
    v.setValue(QStringLiteral("bsnr2"), QStringLiteral("A"));
    v.setValue(QStringLiteral("Szerb"), QStringLiteral("S"));
    v.post();
    ForeignPartsWindow dlg(*m_ctx);
    dlg.show();
    // The answer is set before the click, so the confirmation question receives it at once.
    m_messages->answer(false);
    QTest::mouseClick(dlg.findChild<QPushButton*>("BitBtnTorol"), Qt::LeftButton);
    QCOMPARE(m_messages->last(), QStringLiteral("Biztos törölni akarja?"));
    // A no answer leaves the posted row in place; the yes answer below removes it.
    QCOMPARE(v.recordCount(), 1);
    m_messages->answer(true);
    QTest::mouseClick(dlg.findChild<QPushButton*>("BitBtnTorol"), Qt::LeftButton);
    QCOMPARE(v.recordCount(), 0);
}

QTEST_MAIN(TstFrmimport)
#include "tst_foreignpartswindow.moc"
