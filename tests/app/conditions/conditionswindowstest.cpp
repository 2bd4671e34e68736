/*
 * Qt Test GUI tests of the conditions windows, run over a program folder freshly installed into a
 * temporary directory. The tests cover the discounts window, its new-group panel, the printed
 * discount list and the basic settings dialog. init builds the engine, data module, settings store
 * and an AppContext that bundles them, and cleanup destroys them in reverse order. Message boxes
 * go through ScriptedMessages, so texts are recorded and answers come without user input. Effects
 * on prices are observed through positionPrice, which recomputes a price from the tables.
 */
#include "common/appcontext.h"
#include "conditions/basicsettings.h"
#include "conditions/basicsettingscontroller.h"
#include "data/datamodule.h"
#include "data/engine/displayformat.h"
#include "conditions/discountoperations.h"
#include "data/installer.h"
#include "report/reportrenderer.h"
#include "common/settingsstore.h"
#include "data/engine/tablefile.h"
#include "conditions/basicsettingsdialog.h"
#include "conditions/discountreport.h"
#include "conditions/discountswindow.h"
#include "data/engine/view.h"
#include "data/spreadsheet/xlswriter.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace dv;

class ConditionsWindowsTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so each test gets a new folder. It is reset last in cleanup, after
    // everything that keeps files open inside it.
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<Engine> m_engineHolder;
    // Records every message shown and supplies scripted answers. It is cleared in init so each
    // test starts with an empty list.
    ScriptedMessages m_messages;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<AppContext> m_ctx;
    Paths m_paths;

    // The summary price of a position as the position pricing computes it, from what this window
    // maintains: the group discount `wg`, the fixed price `Fpreis` and the conditions of `tarolo`.
    double positionPrice(const QString& bsnr, int quantity)
    {
        View& parts = m_dm->view("Tblarlista");
        View& tarolo = m_dm->view("Tbltarol");
        // Both views are refreshed so values posted by the window through other views are read.
        // invalidateCalculated forces calculated fields of the parts view to be recomputed from
        // them.
        tarolo.refresh();
        tarolo.first();
        parts.refresh();
        parts.invalidateCalculated();
        // -1 marks a part code that is not in the parts list.
        if (!parts.locate("BSNR", bsnr)) return -1;
        // g is the share left after the group discount. With wg = 25, g = 75.
        double g = 100 - parts.field("wg").asFloat();
        const int pe = parts.field("PE").asInteger();
        // A position above the part's PE threshold uses Epreis, otherwise PREIS.
        double price = parts.field("Kpe").asInteger() > pe ? parts.field("Epreis").asFloat()
                                                           : parts.field("PREIS").asFloat();
        // A non-zero fixed price replaces the list price and cancels the group discount, because g
        // becomes 100.
        if (parts.field("Fpreis").asFloat() != 0) {
            price = parts.field("Fpreis").asFloat();
            g = 100;
        }
        // Grupp5 is a percentage surcharge and Grupp1 a percentage discount. For example, pe 1,
        // quantity 2, price 10, Grupp5 10, Grupp1 0 and wg 25 give 1 * (2 * 10 * 1.1 * 1 * 75 /
        // 100) = 16.5.
        const double s = 1 + tarolo.field("Grupp5").asFloat() / 100;
        const double x = (100 - tarolo.field("Grupp1").asFloat()) / 100;
        return pe * (quantity * price * s * x * g / 100);
    }

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        // the logon update switch writes below the configuration folder: keep it private
        qputenv("XDG_CONFIG_HOME", m_tmp->filePath("config").toUtf8());
        QVERIFY(Installer::install(m_tmp->path()));
        m_engineHolder = std::make_unique<Engine>();
        const Locations loc = Locations::forProgramFolder(m_tmp->path());
        loc.applyTo(*m_engineHolder);
        m_paths = loc.paths();
        m_messages.clear();
        m_dm = std::make_unique<DataModule>(*m_engineHolder, m_messages);
        m_dm->openAtCreation();
        m_dm->view("Tblarlista").open();
        m_settings = std::make_unique<SettingsStore>(m_tmp->filePath("kelvar.ini"));
        // The context refers to the engine, data module, messages, settings and paths members.
        // That is why cleanup resets it first.
        m_ctx = std::make_unique<AppContext>(
            AppContext{*m_engineHolder, *m_dm, m_messages, *m_settings, m_paths});
    }

    void cleanup()
    {
        m_ctx.reset();
        m_dm.reset();
        m_settings.reset();
        m_engineHolder.reset();
        m_tmp.reset();
    }

    // pickCustomer is replaced so no picker dialog opens. Customer 1001 then has a discount
    // workbook that gives group 3 a 40 % rate, and a fixed-price workbook that gives part 1801000
    // a price of 2.5.
    void loadingConditionsChangesSummaryPrices()
    {
        DiscountOperations ops(*m_dm, m_messages, *m_settings, m_paths);
        BasicSettings basic;
        DiscountsWindow window(*m_ctx, ops, basic);
        window.pickCustomer = [] { return DiscountsWindow::Customer{"1001", "Ablakcentar d.o.o."}; };
        QString conditionLabel;
        ops.conditionLabelChanged = [&](const QString& s) { conditionLabel = s; };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const double cornerBefore = positionPrice("3101002", 2); // group 3, 25 %
        const double screwBefore = positionPrice("1801000", 1);
        QVERIFY(cornerBefore > 0);

        // the customer's workbooks
        XlsWriter discounts;
        const int s = discounts.addSheet("rabat");
        const QStringList header{"PG", "Rab", "alias", "Neve"};
        for (int c = 0; c < header.size(); ++c)
            discounts.setText(s, 0, c, header[c]);
        discounts.setNumber(s, 1, 0, 3);
        discounts.setNumber(s, 1, 1, 40);
        discounts.setText(s, 1, 2, "EU");
        discounts.setText(s, 1, 3, "Sarokátvezetők");
        discounts.save(m_paths.file("rabat", "1001.xls"));
        XlsWriter fixed;
        const int f = fixed.addSheet("Munka1");
        fixed.setText(f, 0, 0, "BSNR");
        fixed.setText(f, 1, 0, "1801000");
        fixed.setNumber(f, 1, 1, 2.5);
        fixed.save(m_paths.file("rabat", "1001f.xls"));

        // BitBtn4 loads the conditions for the picked customer. Afterwards both the window label
        // and the conditionLabelChanged callback carry the customer name, and the button is
        // enabled again.
        window.findChild<QPushButton*>("BitBtn4")->click();
        QCOMPARE(m_messages.shown(), QStringList{"Konditionnen sind fertig!"});
        QCOMPARE(window.findChild<QLabel*>("Lbnev")->text(), QString("Ablakcentar d.o.o."));
        QCOMPARE(conditionLabel, QString("Ablakcentar d.o.o."));
        QVERIFY(window.findChild<QPushButton*>("BitBtn4")->isEnabled());

        // Group 3 moves from 25 % to 40 %, so the remaining share drops from 75 to 60 and the
        // price scales by 60 / 75. The fixed price bypasses the group discount entirely.
        QCOMPARE(positionPrice("3101002", 2), cornerBefore * 60 / 75);
        QCOMPARE(positionPrice("1801000", 1), 100 * 2.5);
        QVERIFY(screwBefore != 100 * 2.5);

        // surcharge typed into its edit, stored when the edit is left
        auto* surcharge = window.findChild<QLineEdit*>("DBEdit1");
        // The surcharge is stored only when focus leaves the edit, so focus moves to DBEdit2. A
        // surcharge of 10 then scales the price by 1.1.
        surcharge->setFocus();
        surcharge->setText("10");
        window.findChild<QLineEdit*>("DBEdit2")->setFocus();
        QCOMPARE(positionPrice("3101002", 2), cornerBefore * 60 / 75 * 1.1);

        // closing gives the twin its group's discount
        window.findChild<QPushButton*>("BitBtn1")->click();
        View& groups = ops.groups();
        // The filter is turned off so locate searches every group row, including the one under the
        // negated code -3. Closing the window has given that row the 40 % of group 3.
        groups.setFiltered(false);
        QVERIFY(groups.locate("PG", -3));
        QCOMPARE(groups.field("Rab").asFloat(), 40.0);
    }

    // Leaving "Extra Rabatt:" moves on to "OK"; the customer picker closed with Escape loads nothing, so
    // the discounts in the tables stay as they were.
    void extraDiscountGoesToOkAndAPickerClosedWithEscapeLoadsNothing()
    {
        DiscountOperations ops(*m_dm, m_messages, *m_settings, m_paths);
        BasicSettings basic;
        DiscountsWindow window(*m_ctx, ops, basic);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);

        auto* extra = window.findChild<QLineEdit*>("DBEdit2");
        extra->setFocus();
        QTRY_VERIFY(extra->hasFocus());
        QTest::keyClick(extra, Qt::Key_Tab);
        QTRY_VERIFY(window.findChild<QPushButton*>("BitBtn1")->hasFocus());

        View& groups = ops.groups();
        QVERIFY(groups.locate("PG", 3));
        groups.edit();
        groups.field("Rab").setAsFloat(33);
        groups.post();
        bool pickerShown = false;
        // The zero-delay timer runs inside the modal loop of the picker that click opens, because
        // click does not return until the picker closes. It records that a modal widget other than
        // the window appeared and presses Escape on it.
        QTimer::singleShot(0, &window, [&] {
            QWidget* picker = QApplication::activeModalWidget();
            pickerShown = picker && picker != &window;
            if (picker) QTest::keyClick(picker, Qt::Key_Escape);
        });
        window.findChild<QPushButton*>("BitBtn4")->click();
        QVERIFY(pickerShown);
        // With the picker dismissed, nothing is loaded and no message appears. The 33 % posted by
        // hand for group 3 survives a refresh.
        QCOMPARE(m_messages.shown(), QStringList());
        groups.refresh();
        QVERIFY(groups.locate("PG", 3));
        QCOMPARE(groups.field("Rab").asFloat(), 33.0);
        window.reject();
    }

    void newGroupPanel()
    {
        DiscountOperations ops(*m_dm, m_messages, *m_settings, m_paths);
        BasicSettings basic;
        DiscountsWindow window(*m_ctx, ops, basic);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* panel = window.findChild<QGroupBox*>("Panel1");
        QVERIFY(!panel->isVisible());
        // The menu action shows the panel and disables the four main buttons until the panel is
        // closed by Btnok or btnmegse.
        window.findChild<QAction*>("janygcsoportltrehozsa1")->trigger();
        QVERIFY(panel->isVisible());
        for (const char* b : {"BitBtn1", "BitBtn2", "BitBtn4", "BitBtn5"})
            QVERIFY(!window.findChild<QPushButton*>(b)->isEnabled());

        auto* code = window.findChild<QLineEdit*>("Ekod");
        code->clear();
        // Typed keys are filtered: the letters are dropped, so "9x9-5" becomes "99-5".
        QTest::keyClicks(code, "9x9-5");
        QCOMPARE(code->text(), QString("99-5"));
        code->setText("995");
        window.findChild<QLineEdit*>("Enev")->setText("Új csoport");
        window.findChild<QLineEdit*>("Eacs")->setText("UJ");
        // A complete entry with code 995 is stored without a message, closes the panel and
        // re-enables BitBtn4.
        window.findChild<QPushButton*>("Btnok")->click();
        QVERIFY(m_messages.shown().isEmpty());
        QVERIFY(!panel->isVisible());
        QVERIFY(window.findChild<QPushButton*>("BitBtn4")->isEnabled());
        QVERIFY(ops.groups().locate("PG", 995));

        window.findChild<QAction*>("janygcsoportltrehozsa1")->trigger();
        code->setText("200");
        // Code 200 is refused with the range message, and the panel stays open until btnmegse
        // closes it.
        window.findChild<QPushButton*>("Btnok")->click();
        QCOMPARE(m_messages.last(), QString("Csoportkód 1 és 200 közé eshet!"));
        QVERIFY(panel->isVisible());
        window.findChild<QPushButton*>("btnmegse")->click();
        QVERIFY(!panel->isVisible());
    }

    void discountListPrintsGroupsWithADiscount()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // The PDF is checked as text extracted by the external pdftotext tool, so the test is
        // skipped where that tool is absent.
        if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed");
        DiscountReport report(*m_dm);
        const QString pdf = m_tmp->filePath("rabat.pdf");
        ReportRenderer renderer(report.definition(), report.rows());
        QVERIFY(renderer.writePdf(pdf));
        QProcess p;
        // -layout keeps the column arrangement, and "-" sends the text to standard output, which
        // is read once the process ends.
        p.start(pdftotext, {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished());
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains("Produkt Gruppe"));
        QVERIFY(text.contains("Hajtóművek"));
        // with the decimal separator of the settings, as every print
        QVERIFY(text.contains(QStringLiteral("25") + decimalSeparator() + QStringLiteral("00")));
        QVERIFY(!text.contains("Általános")); // group 1 has no discount
        QVERIFY(!text.contains("Fix áras"));  // nor group 100
    }

    void basicSettingsApplyAndCancel()
    {
        BasicSettings basic;
        BasicSettingsController controller(basic, *m_settings, *m_dm, m_messages, m_paths);
        int language = -1;
        QString format;
        controller.hooks.language = [&](int l) { language = l; };
        controller.hooks.localCurrency = [&](const QString& f) { format = f; };
        {
            BasicSettingsDialog window(*m_ctx, controller);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(m_messages.shown(), QStringList{"Hiba"}); // no footnote file yet
            m_messages.clear();
            window.findChild<QRadioButton*>("RgNyelv2")->click();
            window.findChild<QRadioButton*>("RgExp1")->click();
            // "99,5" parses as 99.5, which reaches the no-decimal band of localCurrencyFormat,
            // hence the expected "### ###".
            window.findChild<QLineEdit*>("Dbarf")->setText("99,5");
            window.findChild<QPlainTextEdit*>("Memo1")->setPlainText("Lábjegyzet");
            window.findChild<QPushButton*>("btnconverta")->click();
            QVERIFY(m_messages.shown().isEmpty());
        }
        QCOMPARE(language, 2);
        QCOMPARE(format, QString("### ###"));
        QCOMPARE(m_settings->readInteger("nyelv"), 2);
        QCOMPARE(m_settings->readInteger("exp"), 1);
        QCOMPARE(controller.rate(), 99.5);
        // The footnote typed into Memo1 is written as UTF-8 to labj.txt in the data folder, and
        // the second dialog reads it back.
        QFile note(m_paths.data() + "/labj.txt");
        QVERIFY(note.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(note.readAll()), QString("Lábjegyzet"));

        // "Odustaje" keeps a changed "Export" for the run, the store keeps the old value
        BasicSettingsDialog window(*m_ctx, controller);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), QString("Lábjegyzet"));
        window.findChild<QRadioButton*>("RgExp0")->click();
        window.findChild<QRadioButton*>("RgNyelv0")->click();
        // BitBtn2 cancels. The export choice 0 stays in memory while the store keeps 1, and the
        // language reverts to the stored 2.
        window.findChild<QPushButton*>("BitBtn2")->click();
        QCOMPARE(basic.exportWay, 0);
        QCOMPARE(m_settings->readInteger("exp"), 1);
        QCOMPARE(basic.language, 2);
    }
};

QTEST_MAIN(ConditionsWindowsTest)
#include "conditionswindowstest.moc"
