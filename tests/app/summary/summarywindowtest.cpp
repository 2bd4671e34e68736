// The summary window and the part picker driven by their object names over a fresh installation.
#include "common/appcontext.h"
#include "conditions/basicsettings.h"
#include "data/datamodule.h"
#include "data/engine/displayformat.h"
#include "data/engine/engine.h"
#include "entry/entry.h"
#include "data/installer.h"
#include "entry/memoryentrycatalog.h"
#include "entry/memoryentryrecord.h"
#include "entry/memoryentrysettings.h"
#include "data/messages.h"
#include "data/paths.h"
#include "common/settingsstore.h"
#include "entry/specifiedentry.h"
#include "summary/summarypricing.h"
#include "masterdata/partpicker.h"
#include "summary/summarywindow.h"
#include "entry/entrydialog.h"
#include "summary/summaryreport.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"
#include "data/workinglock.h"

#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

using namespace dv;

namespace {

// This builds a fresh installation in a temporary folder: install the files, point the engine at
// them, open the data module with position pricing, then create settings and the context that
// bundles them. Members are destroyed in reverse order, so dir, declared first, outlives
// everything that uses its files.
struct Installation
{
    Installation()
    {
        Installer::install(dir.path());
        const Locations locations = Locations::forProgramFolder(dir.path());
        locations.applyTo(engine);
        dm = std::make_unique<DataModule>(engine, messages);
        dm->openAtCreation();
        // The position pricing is installed on the data module before any window or view built
        // from ctx reads a price.
        installPositionPricing(*dm);
        settings =
            std::make_unique<SettingsStore>(dir.filePath("kelvar.ini"), SettingsStore::OpenMode::Create);
        ctx = std::make_unique<AppContext>(AppContext{engine, *dm, messages, *settings, locations.paths()});
    }
    // $T is replaced by the name the transaction gives the file under the alias "diploma". The
    // parameters are bound to the statement, and the commit makes the change visible to views read
    // later.
    void exec(const QString& file, const QString& sql, const QVariantList& params = {})
    {
        Transaction tx(engine, {{"diploma", file}});
        tx.exec(QString(sql).replace("$T", tx.name("diploma", file)), params);
        tx.commit();
    }
    // The row callback returns false after storing the first column, so the query stops at the
    // single COUNT row.
    int count(const QString& file)
    {
        int n = 0;
        Transaction tx(engine, {{"diploma", file}});
        tx.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tx.name("diploma", file)), {},
                 [&](sqlite3_stmt* st) {
                     n = sqlite3_column_int(st, 0);
                     return false;
                 });
        tx.commit();
        return n;
    }

    QTemporaryDir dir;
    Engine engine;
    ScriptedMessages messages;
    std::unique_ptr<DataModule> dm;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppContext> ctx;
};

// One type, code 1, accepts 300 to 1600 by 300 to 2400, so the 800 × 1200 window typed by
// showAndFill is within both ranges. There are two colours and two hinge sides.
MemoryEntryCatalog catalog()
{
    TypeRow row;
    row.code = 1;
    row.megnevezes = QStringLiteral("Bukó-nyíló");
    row.szerb = QStringLiteral("Okretno-nagibni prozor");
    row.szmin = 300;
    row.szmax = 1600;
    row.mmin = 300;
    row.mmax = 2400;
    row.rudzar = 3;
    return MemoryEntryCatalog({row}, {{1, "Bela"}, {2, "Braon"}}, {{1, "Desni"}, {2, "Levi"}});
}

// selectAll makes the typed text replace the field's contents instead of being appended to them.
void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

// The entry dialog of a one-type catalog with the summary window beside it, as the program wires them:
// "&Specifikacija" opens the summary on the specified window. `fill` types an 800 x 1200 window.
struct EntryBesideSummary {
    // The members are built in declaration order, and each one takes the ones before it. types and
    // record feed entry, entry and entrySettings feed dialog, and summary is given the dialog, so
    // reordering the fields breaks construction.
    explicit EntryBesideSummary(Installation& inst)
        : types(catalog()), record(1), entry(types, record), dialog(entry, &entrySettings), summary(*inst.ctx, &dialog)
    {
        // A no-op inform keeps entry messages from opening boxes during the test.
        dialog.setInform([](const QString&) {});
    }
    void openOnSpecify()
    {
        // The connection is left to the caller, so the quantity case can wire its own counting
        // handler instead.
        QObject::connect(&dialog, &EntryDialog::specified, &summary,
                         [this](const SpecifiedEntry& e) { summary.showForEntry(e, &entry.state()); });
    }
    bool showAndFill()
    {
        dialog.show();
        // Keys are only typed once the dialog is exposed; otherwise false is returned and the
        // caller's QVERIFY fails.
        if (!QTest::qWaitForWindowExposed(&dialog))
            return false;
        typeInto(dialog.findChild<QLineEdit*>("Eszelesseg"), "800");
        typeInto(dialog.findChild<QLineEdit*>("Emagassag"), "1200");
        return true;
    }
    QPushButton* specify() { return dialog.findChild<QPushButton*>("Btnkivalaszt"); }

    MemoryEntryCatalog types;
    MemoryEntryRecord record;
    MemoryEntrySettings entrySettings;
    Entry entry;
    EntryDialog dialog;
    SummaryWindow summary;
};

} // namespace

class SummaryWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void entryThroughZbirIntoTheOrder()
    {
        Installation inst;
        // Both flags turn the totals on; without them the totals label stays empty, as the parts
        // command case shows.
        inst.settings->writeFlag("kalk", true);
        inst.settings->writeFlag("arlat", true);
        EntryBesideSummary w(inst);
        SummaryWindow& summary = w.summary;
        w.openOnSpecify();
        QVERIFY(w.showAndFill());
        auto* specify = w.specify();
        QVERIFY(specify->isEnabled());

        int partialRows = -1, orderRows = -1;
        QString partialTotal, orderTotal;
        bool zbirWasEnabled = false;
        // specify->click() only returns after the summary window is closed. This lambda runs from
        // the event loop spun meanwhile, records what it sees and closes the window with
        // "BitBtnNazad", and its results are checked after the click.
        QTimer::singleShot(0, &summary, [&] {
            QVERIFY(summary.isVisible());
            QCOMPARE(summary.windowTitle(), QStringLiteral("Alkatrész kigyűjtés"));
            partialRows = summary.findChild<QTableView*>("DBGridr")->model()->rowCount();
            partialTotal = summary.findChild<QLabel*>("Panel2")->text();
            auto* zbir = summary.findChild<QPushButton*>("BitBtnZbir");
            zbirWasEnabled = zbir->isEnabled();
            // "&Zbir" moves the partial list into the order. With an empty order beforehand, both
            // grids end with the same rows and the same total.
            zbir->click();
            orderRows = summary.findChild<QTableView*>("DBGrido")->model()->rowCount();
            orderTotal = summary.findChild<QLabel*>("Panel5")->text();
            QVERIFY(!summary.findChild<QPushButton*>("BitBtnZbir")->isEnabled());
            summary.findChild<QPushButton*>("BitBtnNazad")->click();
        });
        specify->click();

        QVERIFY(partialRows > 0);
        QVERIFY(zbirWasEnabled);
        QCOMPARE(orderRows, partialRows);
        QVERIFY2(partialTotal.startsWith(" Pr: ") && partialTotal.endsWith(" €"), qPrintable(partialTotal));
        QCOMPARE(orderTotal, partialTotal);
        // After "&Zbir", the order file holds the parts, the partial file is empty and one log
        // line is written; a text file also appears in the program folder.
        QCOMPARE(inst.count("osszesit.db"), partialRows);
        QCOMPARE(inst.count("reszosszesit.db"), 0);
        QCOMPARE(inst.count("naplo.db"), 1);
        QVERIFY(QFile::exists(inst.ctx->paths.program + "Sracsr.txt"));
        QVERIFY(specify->isEnabled()); // the entry takes over again
    }

    // Another program exploded its own window after this one: "&Zbir" refuses the parts that are not this
    // window's, as the zbir command does, and changes nothing.
    void zbirRefusesThePartsOfAnotherProgramsWindow()
    {
        Installation inst;
        EntryBesideSummary w(inst);
        SummaryWindow& summary = w.summary;
        w.openOnSpecify();
        QVERIFY(w.showAndFill());
        // This window string is written to the working lock as if another program had exploded it
        // after this one.
        const QString other = "2;900;1400;0;1;Fa;;;Bela;Desni;Rehau;;";
        int partialRows = -1;
        QTimer::singleShot(0, &summary, [&] {
            partialRows = inst.count("reszosszesit.db");
            // The lock is rewritten only after the explosion of this window has filled the partial
            // list, which is counted just before.
            WorkingLock(inst.engine.locationFolder("data")).setExplodedWindow(other);
            // Clearing the messages makes the refusal the first message checked.
            inst.messages.clear();
            summary.findChild<QPushButton*>("BitBtnZbir")->click();
            summary.findChild<QPushButton*>("BitBtnNazad")->click();
        });
        w.specify()->click();

        QVERIFY(partialRows > 0);
        QVERIFY(!inst.messages.shown().isEmpty());
        QVERIFY2(inst.messages.shown().first().contains("holds the parts of another window (" + other + ")"),
                 qPrintable(inst.messages.shown().join('|')));
        // The refusal changes nothing: the partial rows stay, the order and the log stay empty,
        // and the lock still names the other window.
        QCOMPARE(inst.count("reszosszesit.db"), partialRows);
        QCOMPARE(inst.count("osszesit.db"), 0);
        QCOMPARE(inst.count("naplo.db"), 0);
        QCOMPARE(WorkingLock(inst.engine.locationFolder("data")).explodedWindow(), other);
    }

    // A quantity that is not a whole number stops the explosion after its first step: the parts of the
    // window before are gone from the partial summary, and no summary window opens.
    void quantityThatIsNoWholeNumberLeavesThePartialSummaryEmpty()
    {
        Installation inst;
        EntryBesideSummary w(inst);
        EntryDialog& dialog = w.dialog;
        SummaryWindow& summary = w.summary;
        QStringList told;
        // Entry messages are collected instead of dropped, so the conversion message can be
        // checked.
        dialog.setInform([&](const QString& t) { told << t; });
        int opened = 0;
        QObject::connect(&dialog, &EntryDialog::specified, &summary, [&](const SpecifiedEntry& e) {
            ++opened;
            // The closing timer is queued before showForEntry, since the window's loop only
            // returns once it is closed.
            QTimer::singleShot(0, &summary, [&] { summary.findChild<QPushButton*>("BitBtnNazad")->click(); });
            summary.showForEntry(e, &w.entry.state());
        });
        // The dialog's stop notice is forwarded, so the summary can react to the stopped
        // explosion.
        QObject::connect(&dialog, &EntryDialog::explosionStopped, &summary, [&] { summary.explosionStopped(); });

        QVERIFY(w.showAndFill());
        auto* specify = w.specify();
        specify->click();
        QCOMPARE(opened, 1);
        QVERIFY(inst.count("reszosszesit.db") > 0); // the first window's parts

        // "-" is not a whole number, but the specify button stays enabled and the quantity is
        // checked only on the click.
        typeInto(dialog.findChild<QLineEdit*>("Emennyiseg"), "-");
        QVERIFY(specify->isEnabled());
        specify->click();
        // The count staying at 1 shows that specified was not emitted again, so no summary window
        // opened.
        QCOMPARE(opened, 1);
        QVERIFY(!told.isEmpty()); // the conversion message
        QCOMPARE(inst.count("reszosszesit.db"), 0);
    }

    void partsCommandZbirWritesNoLogAndHidesTotals()
    {
        Installation inst;
        // One part is put straight into the partial file, so showForParts has a row to move
        // without any explosion.
        inst.exec("reszosszesit.db", "INSERT INTO $T (BSNR, Darab) VALUES ('1801000', 3)");
        SummaryWindow summary(*inst.ctx);
        QTimer::singleShot(0, &summary, [&] {
            QCOMPARE(summary.findChild<QLabel*>("Panel2")->text(), QString()); // "Cena kupca" is off
            summary.findChild<QPushButton*>("BitBtnZbir")->click();
            // The timer clicks "&Zbir" and rejects the window, so showForParts returns.
            summary.reject();
        });
        summary.showForParts();
        // The parts path writes no log line, yet "&Zbir" still moves the row into the order.
        QCOMPARE(inst.count("naplo.db"), 0);
        QCOMPARE(inst.count("osszesit.db"), 1);
    }

    // Positions whose part cannot be priced are told of once each and removed, when the window opens and
    // when the totals are computed again, whether the totals are shown or not; the totals are those of the
    // priced positions alone.
    void unpricedPositionsAreToldOfOnceAndRemoved_data()
    {
        QTest::addColumn<bool>("totalsShown");
        QTest::newRow("totals shown") << true;
        QTest::newRow("totals hidden") << false;
    }
    void unpricedPositionsAreToldOfOnceAndRemoved()
    {
        QFETCH(bool, totalsShown);
        Installation inst;
        // Both flags follow the data row, so the same checks run with the totals shown and hidden.
        inst.settings->writeFlag("kalk", totalsShown);
        inst.settings->writeFlag("arlat", totalsShown);
        // GONE is absent from the price list, so it is reported once and removed when the window
        // opens.
        inst.exec("reszosszesit.db", "INSERT INTO $T (BSNR, Darab) VALUES ('1801000', 1), ('GONE', 4)");
        inst.exec("osszesit.db", "INSERT INTO $T (BSNR, Darab) VALUES ('1801000', 3)");
        // The template takes the part and the quantity; each message prefixes it with the name of
        // the view it came from.
        const QString removed = QString::fromUtf8("  Artikl vee postoji!\n%1  ->  %2\nAz alkatrész automatikusan törlődik!");
        SummaryWindow summary(*inst.ctx);
        QStringList toldAtOpening, toldAtRecompute;
        QString partialTotal, orderTotal, orderAfter;
        QTimer::singleShot(0, &summary, [&] {
            toldAtOpening = inst.messages.shown();
            inst.messages.clear();
            partialTotal = summary.findChild<QLabel*>("Panel2")->text();
            orderTotal = summary.findChild<QLabel*>("Panel5")->text();
            // NOSUCH is added only after opening, so only recomputeTotals can find it, and it must
            // report it without repeating GONE.
            inst.exec("osszesit.db", "INSERT INTO $T (BSNR, Darab) VALUES ('NOSUCH', 2)");
            summary.recomputeTotals();
            toldAtRecompute = inst.messages.shown();
            orderAfter = summary.findChild<QLabel*>("Panel5")->text();
            summary.reject();
        });
        summary.showForParts();
        QCOMPARE(toldAtOpening, QStringList({"Tblreszossz:" + removed.arg("GONE").arg(4)}));
        QCOMPARE(toldAtRecompute, QStringList({"tblkigyujt:" + removed.arg("NOSUCH").arg(2)}));
        QCOMPARE(inst.count("reszosszesit.db"), 1);
        QCOMPARE(inst.count("osszesit.db"), 1);
        // The unpriced NOSUCH is removed and adds nothing, so the order total is unchanged.
        QCOMPARE(orderAfter, orderTotal);
        if (totalsShown) {
            // The order holds 1801000 × 3 and the partial list 1801000 × 1, so their totals must
            // differ.
            QVERIFY2(orderTotal.startsWith(" Pr: ") && orderTotal.endsWith(" €") && orderTotal != partialTotal,
                     qPrintable(orderTotal + " | " + partialTotal));
        } else {
            QCOMPARE(partialTotal, QString());
            QCOMPARE(orderTotal, QString());
        }
    }

    void pickerWritesTheCartonNumberIntoANewRow()
    {
        Installation inst;
        // PICK1, in group 100, has PICK1K as its second number, and PICK1K is a part of its own
        // with a carton of 10.
        inst.exec(
            "arlista.db",
            "INSERT INTO $T (BSNR, BSNR2, ARTIKEL, BEZEICHN, Nemet, PREIS, Kpreis, PE, Kpe, Szerb, Grupp) "
            "VALUES ('PICK1', 'PICK1K', 'ART.PICK1', 'H', 'D', 1, 0, 1, 10, 'S', 100), "
            "('PICK1K', 'PICK1K', 'ART.PICK1K', 'H', 'D', 9, 0, 10, 10, 'S', 1)");
        SummaryWindow summary(*inst.ctx);
        // runPicker is replaced to drive the picker without a nested dialog loop. Any return of 0,
        // which is QDialog::Rejected, stops the check before a row is written.
        summary.runPicker = [&](PartPicker& picker) {
            picker.show();
            auto* box = picker.findChild<QLineEdit*>("Ebsnr");
            picker.chooseSearchField(1);
            typeInto(box, "PICK1");
            auto* grid = picker.findChild<QTableView*>("DBGrid1");
            // Typing into the search box moves the grid's current row to the match, which is read
            // from column 0.
            const QModelIndex current = grid->currentIndex();
            // group 100: yellow background
            if (grid->model()->data(grid->model()->index(current.row(), 0), Qt::DisplayRole).toString() !=
                "PICK1")
                return 0;
            if (grid->model()
                    ->data(grid->model()->index(current.row(), 0), Qt::BackgroundRole)
                    .value<QBrush>()
                    .color() != QColor(Qt::yellow))
                return 0;
            // The RbBsnr2 button selects the second number, so the new row receives PICK1K rather
            // than PICK1.
            picker.findChild<QRadioButton*>("RbBsnr2")->setChecked(true);
            picker.findChild<QPushButton*>("BtnOk")->click();
            return picker.result();
        };
        QTimer::singleShot(0, &summary, [&] {
            summary.findChild<QPushButton*>("BitBtnDodajer")->click();
            summary.reject();
        });
        summary.showForParts();
        View& partial = inst.dm->view("Tblreszossz");
        // The view is refreshed so it sees the row written through the window.
        partial.refresh();
        QVERIFY(partial.locate("BSNR", "PICK1K"));
        QCOMPARE(partial.value("Darab").toInt(), 1);
        // The picker also stores 1 under "fokus" in the settings.
        QCOMPARE(inst.settings->readInteger("fokus"), 1);
    }

    void activationClearsAutomaticConversionForAWoodProfileOnPlastic()
    {
        Installation inst;
        inst.settings->writeFlag("pauto", true);
        // Profile 63 with material 0 is the wood-on-plastic case named above, and "pauto" asks for
        // automatic conversion.
        inst.exec("tarolo.DB", "UPDATE $T SET Profil = 63");
        SpecifiedEntry e;
        e.type = 1;
        e.hinge = 1;
        e.material = 0;
        e.width = 800;
        e.height = 1200;
        SummaryWindow summary(*inst.ctx);
        // The entry is prepared before exec, so the activation, which clears the flag and hides
        // "Eprofil", sees it.
        summary.prepareForEntry(e);
        // The reject is queued because exec blocks until the window closes.
        QTimer::singleShot(0, &summary, [&] { summary.reject(); });
        summary.exec();
        QCOMPARE(inst.settings->readFlag("pauto"), false);
        QVERIFY(!summary.findChild<QLineEdit*>("Eprofil")->isVisible());
    }

    // "Automatska promena" with another profile than the reference: the activation converts the list and
    // the log line of "&Zbir" names the profile, as after "Promena profila".
    void automaticConversionNamesTheProfileInTheLogAndThePrint()
    {
        Installation inst;
        inst.settings->writeFlag("pauto", true);
        // With profile 2 and "pauto" on, the activation converts the list and records the
        // profile's name.
        inst.exec("tarolo.DB", "UPDATE $T SET Profil = 2");
        SpecifiedEntry e;
        e.type = 1;
        e.hinge = 1;
        e.material = 0;
        e.width = 800;
        e.height = 1200;
        e.quantity = 1;
        e.setCode = 101;
        SummaryWindow summary(*inst.ctx);
        summary.prepareForEntry(e);
        QString converted;
        QTimer::singleShot(0, &summary, [&] {
            // The name is read after the activation and before "&Zbir", which writes it into the
            // log line.
            converted = summary.convertedProfile();
            summary.findChild<QPushButton*>("BitBtnZbir")->click();
            summary.reject();
        });
        summary.exec();
        QCOMPARE(converted, QStringLiteral("Veka Softline 70"));
        // The same name reaches the print through describe, after " - ", as in the material text
        // case of the reports.
        QCOMPARE(SummaryReport::describe(*summary.description(), converted).anyag.endsWith(" - Veka Softline 70"),
                 true);
        View& log = inst.dm->view("tblnaplo");
        log.open();
        // The log view is refreshed to see the line written by "&Zbir"; exactly one line is
        // expected.
        log.refresh();
        QCOMPARE(log.recordCount(), 1);
        log.first();
        QCOMPARE(log.value("Profil").toString(), QStringLiteral("Veka Softline 70"));
    }

    void pickerSearchesNamesInTheLanguage()
    {
        Installation inst;
        inst.settings->writeInteger("nyelv", 2); // Romanian: the German names
        PartPicker picker(*inst.ctx);
        picker.setMode(PartPicker::PriceList);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        auto* grid = picker.findChild<QTableView*>("DBGrid1");
        // With language 2, column 2 is headed "Naziv", and search field 2 searches it through the
        // "Enev" box.
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Naziv"));
        picker.chooseSearchField(2);
        typeInto(picker.findChild<QLineEdit*>("Enev"), "Holzschraube");
        const QModelIndex current = grid->currentIndex();
        // The current row moves to the first name beginning with the typed text.
        QVERIFY(grid->model()
                    ->data(grid->model()->index(current.row(), 2))
                    .toString()
                    .startsWith("Holzschraube"));
    }

    // The local currency's format shows in the picker's local price column, the designed mask before it.
    void pickerLocalPriceFollowsTheLocalCurrencyFormat()
    {
        Installation inst;
        PartPicker picker(*inst.ctx);
        picker.setMode(PartPicker::PriceList);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        auto* grid = picker.findChild<QTableView*>("DBGrid1");
        auto* model = qobject_cast<ViewModel*>(grid->model());
        QVERIFY(model);
        // The column is found by field name, not by position, and its heading is checked for the
        // local currency.
        const int column = model->fields().indexOf("ar");
        QVERIFY(column >= 0);
        QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Cena (Din)"));
        int row = -1;
        double price = 0;
        // The loop takes the first row with a positive local price.
        for (int r = 0; r < model->rowCount() && row < 0; ++r) {
            // The view column behind the grid column is looked up, because the grid's columns need
            // not match the view's fields.
            price = model->view()->valueAt(r, model->fieldIndexOfColumn(column)).toDouble();
            if (price > 0) row = r;
        }
        QVERIFY2(row >= 0, "a part with a local price");
        const QString designed = formatFloat(price, QStringLiteral("### ### ###"));
        const QString local = formatFloat(price, QStringLiteral("### ##0.00"));
        QCOMPARE(model->data(model->index(row, column)).toString(), designed);
        picker.setLocalCurrencyFormat(QStringLiteral("### ##0.00"));
        QCOMPARE(model->data(model->index(row, column)).toString(), local);
        // Different texts prove that the mask was changed in the model's display, not just stored.
        QVERIFY(local != designed);
    }

    // One decimal separator, the settings' one: the picker's grid and its price box show the same number.
    void pickerGridAndPriceBoxShowTheSettingsSeparator()
    {
        Installation inst;
        // Each round writes a separator and builds a new picker after the write, so both grid and
        // box must show that separator.
        for (const char* separator : {".", ","}) {
            inst.settings->writeText("separator", QString::fromLatin1(separator));
            BasicSettings basic;
            basic.load(*inst.settings);
            PartPicker picker(*inst.ctx);
            picker.setMode(PartPicker::PriceList);
            picker.show();
            QVERIFY(QTest::qWaitForWindowExposed(&picker));
            auto* grid = picker.findChild<QTableView*>("DBGrid1");
            auto* model = qobject_cast<ViewModel*>(grid->model());
            View& parts = *model->view();
            QVERIFY(parts.locate("BSNR", "1801000"));
            const int column = model->fields().indexOf("PREIS");
            QVERIFY(column >= 0);
            // recNo counts from 1, so the model row is one less.
            const QString inGrid = model->data(model->index(parts.recNo() - 1, column)).toString();
            // Part 1801000's price shows as 0.03 or 0,03, following the separator written in this
            // round.
            QCOMPARE(inGrid, QStringLiteral("0") + QString::fromLatin1(separator) + QStringLiteral("03"));
            const QString inBox = picker.findChild<QLabel*>("DBEpreis")->text();
            // The price box starts with the grid's text and then " / ", so both show the same
            // number.
            QVERIFY2(inBox.startsWith(inGrid + " / "), qPrintable(inBox));
        }
    }

    void priceListModeChangesNoTable()
    {
        Installation inst;
        PartPicker picker(*inst.ctx);
        picker.setMode(PartPicker::PriceList);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // In price list mode the "RgDodaje" group is disabled, so OK only closes the picker.
        QVERIFY(!picker.findChild<QGroupBox*>("RgDodaje")->isEnabled());
        QVERIFY(picker.findChild<QLabel*>("LRekordok")->text().startsWith(" Rekordok száma: "));
        picker.findChild<QPushButton*>("BtnOk")->click();
        // The picker is accepted, yet neither summary file gains a row.
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(inst.count("reszosszesit.db"), 0);
        QCOMPARE(inst.count("osszesit.db"), 0);
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include after it is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SummaryWindowTest)
#include "summarywindowtest.moc"
