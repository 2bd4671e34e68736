// The road of one window through the whole program, as a user walks it: the real windows, created and
// wired by the application itself, driven through their object names; every message answered from a
// script. After each step the tables and files are checked against what the user did.
#include "tests/app/shell/applicationdriving.h"
#include "common/appcontext.h"
#include "shell/application.h"
#include "data/datamodule.h"
#include "data/engine/engine.h"
#include "data/installer.h"
#include "shell/installfiles.h"
#include "data/messages.h"
#include "data/paths.h"
#include "common/settingscatalog.h"
#include "common/settingsstore.h"
#include "common/spreadsheetapp.h"
#include "shell/mainwindow.h"
#include "entry/entrydialog.h"
#include "data/spreadsheet/xlsreader.h"
#include "data/spreadsheet/xlswriter.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <map>

using namespace dv;
using dv::apptest::RecordingSpreadsheetApp;
using dv::apptest::menuItem;

namespace {

using Quantities = std::map<QString, int>; // part number -> quantity

// Customer code typed into the save window and used to name the condition workbooks under the
// rabat folder, e.g. "1003.xls" for the saved discounts and "1003f.xls" for the fixed prices.
constexpr const char* Customer = "1003";
// Expected wherever the program shows the chosen customer: the discount window's label, the
// summary's Lrabat label, the "rabnev" setting, the order-open combo, the notes window and the
// printed order.
constexpr const char* CustomerName = "Prozorplast Novi Sad";

// Focus and selectAll come first so that the typed keys replace the field's text instead of being
// appended to it. QVERIFY here returns only from this helper, so a missing field fails the test
// but the caller goes on.
void typeInto(QLineEdit* e, const QString& text)
{
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
}

// Turns a status label into a number by dropping the prefix, the currency words and the
// digit-grouping spaces, then reading the comma as the decimal point. Any text that still does not
// parse gives NaN.
double panelNumber(const QLabel* panel)
{
    // " Pr: 1 234,56 €" -> 1234.56
    QString t = panel->text();
    // The prefix is removed with its own spaces before all remaining spaces are stripped.
    t.remove(QStringLiteral(" Pr: ")).remove(QStringLiteral("€")).remove(QStringLiteral("Din"));
    t.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : std::nan("");
}

} // namespace

// Test fixture that installs the program into a temporary home, builds its engine, data module,
// messages and settings once, then walks one long road through the real windows. The unique_ptr
// members are destroyed in reverse order of declaration, so m_app goes before the context and the
// objects it was built from.
class WindowRoadTest : public QObject
{
    Q_OBJECT

private:
    // Temporary home holding config, data, runtime and the installed program. It is removed when
    // the fixture is destroyed.
    QTemporaryDir m_home;
    // Program folder inside the temporary data directory. It is filled by Installer::install in
    // initTestCase.
    QString m_program;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<DataModule> m_dm;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<Application> m_app;
    // Collects the files the program hands to a spreadsheet program; step 8 expects exactly one
    // entry, the exported workbook.
    RecordingSpreadsheetApp m_spreadsheet;
    // A window in this list has its handler running, so neither the poll nor the stray guard
    // claims it again when it is the top modal window after a nested window closes.
    QList<QWidget*> m_modalStack; // the modal windows the road has opened and not yet left
    // While this count is above zero, the stray guard ignores modal windows, because some runModal
    // poll is responsible for them.
    int m_polling = 0;            // expected windows being waited for
    // Remembers the unclaimed modal window seen at the last guard tick. A window is failed only
    // when the same one is still there at the next tick.
    QPointer<QWidget> m_stray;

    // --- tables -------------------------------------------------------------------------------------

    void query(const QStringList& files, const QString& sql, const std::function<void(sqlite3_stmt*)>& row)
    {
        // Each file becomes a table of one transaction, so a query can join several files, as
        // expectedTotal joins three.
        QList<Transaction::Table> tables;
        for (const QString& f : files)
            tables.append({QStringLiteral("diploma"), f});
        Transaction tx(*m_engine, tables);
        QString text = sql;
        for (int i = 0; i < files.size(); ++i)
            text.replace(QStringLiteral("$%1").arg(i + 1), tx.name(QStringLiteral("diploma"), files[i]));
        // The row callback is called for each result row. The lambda returns true every time so
        // that no row stops the walk.
        tx.query(text, {}, [&](sqlite3_stmt* st) {
            row(st);
            return true;
        });
        // The read is committed like any other transaction, so its tables are released before the
        // next query opens them again.
        tx.commit();
    }
    static QString text(sqlite3_stmt* st, int column)
    {
        // A NULL column gives an empty string. Trimming lets padded values compare equal to plain
        // part numbers.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column))).trimmed();
    }
    // Adds up Darab per value of the `part` column, so rows that repeat a part are merged into one
    // total. `part` and `where` are spliced into the SQL as text; keszlet.DB passes "Bsnr".
    Quantities quantities(const QString& file, const QString& part = QStringLiteral("BSNR"),
                          const QString& where = QString())
    {
        Quantities q;
        query({file}, QStringLiteral("SELECT %1, Darab FROM $1 %2").arg(part, where),
              [&](sqlite3_stmt* st) { q[text(st, 0)] += sqlite3_column_int(st, 1); });
        return q;
    }
    // Maps each discount group (PG) to its discount (Rab). If a group appears twice, the later row
    // wins.
    std::map<int, double> discounts()
    {
        std::map<int, double> d;
        query({QStringLiteral("rabat.db")}, QStringLiteral("SELECT PG, Rab FROM $1"),
              [&](sqlite3_stmt* st) { d[sqlite3_column_int(st, 0)] = sqlite3_column_double(st, 1); });
        return d;
    }
    // The window log, one "width x height x count" per window, in the order of entry.
    QStringList logLines()
    {
        // rowid order is the order of insertion, which is the order in which windows were added.
        QStringList lines;
        query({QStringLiteral("naplo.db")}, QStringLiteral("SELECT Szel, Mag, Darab FROM $1 ORDER BY rowid"),
              [&](sqlite3_stmt* st) {
                  lines << QStringLiteral("%1 x %2 x %3")
                               .arg(sqlite3_column_int(st, 0))
                               .arg(sqlite3_column_int(st, 1))
                               .arg(sqlite3_column_int(st, 2));
              });
        return lines;
    }
    // COUNT(*) always yields exactly one row, so n is set even for an empty table.
    int count(const QString& file)
    {
        int n = 0;
        query({file}, QStringLiteral("SELECT COUNT(*) FROM $1"),
              [&](sqlite3_stmt* st) { n = sqlite3_column_int(st, 0); });
        return n;
    }
    // Returns the first column of the last row. If the query yields no row, the result stays NaN.
    double number(const QString& file, const QString& sql)
    {
        double v = std::nan("");
        query({file}, sql, [&](sqlite3_stmt* st) { v = sqlite3_column_double(st, 0); });
        return v;
    }

    // The euro total of a summary list, priced independently of the program from the price list, the
    // group discounts and the conditions of the current entry record.
    double expectedTotal(const QString& file)
    {
        double surcharge = 0, extra = 0;
        // The surcharge (Grupp5) and the extra deduction (Grupp1) come from the entry record. If
        // the table has several rows, the last one counts.
        query({QStringLiteral("tarolo.DB")}, QStringLiteral("SELECT Grupp5, Grupp1 FROM $1"),
              [&](sqlite3_stmt* st) {
                  surcharge = sqlite3_column_double(st, 0);
                  extra = sqlite3_column_double(st, 1);
              });
        double sum = 0;
        // The inner join drops summary parts missing from the price list. The left join with
        // COALESCE gives a part whose group has no discount row a discount of 0.
        query({file, QStringLiteral("arlista.db"), QStringLiteral("rabat.db")},
              QStringLiteral("SELECT s.Darab, a.PREIS, a.Epreis, a.Fpreis, a.PE, a.Kpe, COALESCE(r.Rab, 0) "
                             "FROM $1 s JOIN $2 a ON a.BSNR = s.BSNR LEFT JOIN $3 r ON r.PG = a.Grupp"),
              [&](sqlite3_stmt* st) {
                  const double d = sqlite3_column_double(st, 0);
                  double price = sqlite3_column_double(st, 5) > sqlite3_column_double(st, 4)
                                     ? sqlite3_column_double(st, 2)
                                     : sqlite3_column_double(st, 1);
                  double g = 100 - sqlite3_column_double(st, 6);
                  if (sqlite3_column_double(st, 3) != 0) {
                      price = sqlite3_column_double(st, 3);
                      g = 100;
                  }
                  // Surcharge raises and extra lowers every line: with surcharge 10 and extra 5, a
                  // line of 20 becomes 20·1.1·0.95 = 20.9.
                  const double base = d * price * (1 + surcharge / 100) * ((100 - extra) / 100);
                  // The line is multiplied by PE after the group discount is applied.
                  sum += sqlite3_column_double(st, 4) * (base * g / 100);
              });
        return sum;
    }

    // --- windows ------------------------------------------------------------------------------------

    // One modal window the road expects: how to recognise it, and what the user does in it.
    struct Expected
    {
        // Shown in failure messages, e.g. "<what> never came up".
        QString what;
        std::function<bool(QWidget*)> match;
        std::function<void(QWidget*)> handler;
    };
    // Builds an Expected that recognises a window by objectName alone; the print dialog is matched
    // by class instead.
    static Expected window(const QString& objectName, std::function<void(QWidget*)> handler)
    {
        return {objectName, [objectName](QWidget* w) { return w->objectName() == objectName; },
                std::move(handler)};
    }

    // A dialog is rejected so that its exec() returns. Any other widget is closed.
    static void leave(QWidget* w)
    {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }

    // Runs `trigger`, which must open the expected modal windows one after the other; each handler runs
    // inside its window's event loop and leaves it (a window still open afterwards is rejected). Any
    // other modal window that comes up meanwhile is a fault of the road: it is named and closed.
    void runModal(const std::function<void()>& trigger, const QList<Expected>& expected)
    {
        int next = 0;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* top = QApplication::activeModalWidget();
            // Nothing to do when no modal window is open, when it is not yet visible, or when it
            // is an outer window whose handler is still running.
            if (!top || !top->isVisible() || m_modalStack.contains(top)) return;
            if (next < expected.size() && expected[next].match(top)) {
                const Expected& e = expected[next++];
                // The poll stops and this level stops counting as waiting while the handler runs.
                // Nested windows are then left to a nested runModal or to the stray guard, not to
                // this poll.
                poll.stop();
                --m_polling;
                m_modalStack.append(top);
                // The handler may close or delete its window; the QPointer turns into null instead
                // of dangling.
                QPointer<QWidget> guard(top);
                e.handler(top);
                m_modalStack.removeAll(top);
                if (guard && guard->isVisible()) leave(guard);
                // The count goes back up and the poll restarts only after the handler, so the next
                // expected window can be caught.
                ++m_polling;
                poll.start();
                return;
            }
            // An unmatched window is failed and closed without advancing `next`, so the awaited
            // window can still come up afterwards.
            unexpected(top, next < expected.size() ? expected[next].what : QStringLiteral("nothing"));
        });
        ++m_polling;
        poll.start();
        trigger();
        poll.stop();
        --m_polling;
        // Each expected window still outstanding gets its own failure.
        for (; next < expected.size(); ++next)
            QTest::qFail(qPrintable(expected[next].what + QStringLiteral(" never came up")), __FILE__,
                         __LINE__);
    }
    // Shorthand for the common case of exactly one expected window.
    void runModal(const QString& objectName, const std::function<void()>& trigger,
                  const std::function<void(QWidget*)>& handler)
    {
        runModal(trigger, {window(objectName, handler)});
    }
    // qFail only records the failure. The window is then left so that the event loop it blocks can
    // return and the road can end.
    void unexpected(QWidget* top, const QString& waitingFor)
    {
        QTest::qFail(qPrintable(QStringLiteral("unexpected window \"%1\" (%2, %3) while waiting for %4")
                                    .arg(top->windowTitle(), top->objectName(),
                                         top->metaObject()->className(), waitingFor)),
                     __FILE__, __LINE__);
        leave(top);
    }
    // Between the expected windows: a modal window that nobody waits for is closed after a while, so
    // that a fault of the road fails the test instead of hanging it.
    void guardAgainstStrayWindows()
    {
        auto* guard = new QTimer(this);
        guard->setInterval(2000);
        connect(guard, &QTimer::timeout, this, [this] {
            QWidget* top = QApplication::activeModalWidget();
            if (m_polling == 0 && top && top->isVisible() && !m_modalStack.contains(top)) {
                // Seen at two ticks in a row, so it is failed and closed; a window that was merely
                // on its way is caught only once and left alone.
                if (top == m_stray) unexpected(top, QStringLiteral("nothing"));
                m_stray = top;
            }
        });
        guard->start();
    }

    // Returns the click as a callable so it can serve as a runModal trigger. The button is looked
    // up when the callable runs, not when it is built. A button that opens a modal window blocks
    // in click() until that window closes.
    static std::function<void()> click(QWidget* window, const char* name)
    {
        return [window, name] {
            auto* b = window->findChild<QAbstractButton*>(QLatin1String(name));
            if (!b)
                QTest::qFail(qPrintable(QStringLiteral("no button %1").arg(QLatin1String(name))), __FILE__,
                             __LINE__);
            else if (!b->isEnabled())
                QTest::qFail(qPrintable(QStringLiteral("button %1 is disabled").arg(QLatin1String(name))),
                             __FILE__, __LINE__);
            else
                b->click();
        };
    }
    // Finds the action by its menu path through menuItem when the callable runs, so the same value
    // can be passed to runModal or called directly.
    static std::function<void()> trigger(QWidget* window, const QStringList& path)
    {
        return [window, path] {
            // A missing menu item fails the test with the whole path, e.g. "no menu item
            // Porudzbina > Otvoriti".
            QAction* a = menuItem(window, path);
            if (!a)
                QTest::qFail(qPrintable(QStringLiteral("no menu item ") + path.join(QStringLiteral(" > "))),
                             __FILE__, __LINE__);
            else
                a->trigger();
        };
    }

    // The messages shown since the last check are exactly these.
    void expectMessages(const QStringList& expected, const char* step)
    {
        const QStringList shown = m_messages->shown();
        m_messages->clear();
        if (shown != expected)
            QTest::qFail(qPrintable(QStringLiteral("%1: messages\n  shown:    %2\n  expected: %3")
                                        .arg(QLatin1String(step), shown.join(QStringLiteral(" | ")),
                                             expected.join(QStringLiteral(" | ")))),
                         __FILE__, __LINE__);
    }

    // Enters one window in the entry dialog: type, sizes and number of windows.
    void enterWindow(QWidget* entry, int type, int width, int height, int count)
    {
        // Combo items carry the type codes as item data, so findData(type) locates the type
        // without relying on its display text.
        auto* types = entry->findChild<QComboBox*>(QStringLiteral("DBLCtipus"));
        QVERIFY(types);
        const int index = types->findData(type);
        QVERIFY2(index >= 0, "type in the list");
        if (types->currentIndex() != index) {
            // setCurrentIndex does not emit activated, so the signal is emitted by hand for the
            // dialog's reaction to a user's choice. This happens only when the index changes, so
            // the dialog does not react twice.
            types->setCurrentIndex(index);
            emit types->activated(index);
        }
        QCOMPARE(types->currentData().toInt(), type);
        typeInto(entry->findChild<QLineEdit*>(QStringLiteral("Eszelesseg")), QString::number(width));
        typeInto(entry->findChild<QLineEdit*>(QStringLiteral("Emagassag")), QString::number(height));
        typeInto(entry->findChild<QLineEdit*>(QStringLiteral("Emennyiseg")), QString::number(count));
        // The caller clicks this button next, and click() would only report it as disabled.
        QVERIFY(entry->findChild<QPushButton*>(QStringLiteral("Btnkivalaszt"))->isEnabled());
    }

    // Prints through a print button of the summary window: the notes window (the customer head,
    // checked by `notes`) is confirmed, the print dialog sends the report to the PDF file `pdf`.
    void printToPdf(QWidget* summary, const char* button, const QString& pdf,
                    const std::function<void(QWidget*)>& notes)
    {
        // First the notes window: its handler checks the fields, then BitBtn1 confirms it. Then
        // the print dialog, matched by its class. The lambdas capture by reference, which holds
        // because runModal returns only after both windows are done.
        runModal(click(summary, button),
                 {window(QStringLiteral("Frmmegj"),
                         [&](QWidget* w) {
                             notes(w);
                             click(w, "BitBtn1")();
                         }),
                  {QStringLiteral("print dialog"), [](QWidget* w) { return qobject_cast<QPrintDialog*>(w); },
                   [&](QWidget* w) {
                       auto* dialog = qobject_cast<QPrintDialog*>(w);
                       auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                       QVERIFY(printers);
                       // MatchContains picks the first printer entry whose text contains "PDF".
                       const int i = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
                       QVERIFY2(i >= 0, "a PDF printer");
                       printers->setCurrentIndex(i);
                       auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                       QVERIFY(file);
                       file->setText(pdf);
                       dialog->accept();
                   }}});
    }
    // Waits at most 10 s. A timeout or a nonzero exit fails the test, but whatever output arrived
    // is still returned.
    static QString run(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.start(program, arguments);
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            QTest::qFail(qPrintable(program + QStringLiteral(" failed")), __FILE__, __LINE__);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The text of a PDF file that has at least one page.
    static QString pdfText(const QString& pdf)
    {
        // pdfinfo's "Pages:" line must show at least 1, so an empty or broken file fails here
        // rather than at a text search.
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        if (!pages.hasMatch() || pages.captured(1).toInt() < 1)
            QTest::qFail(qPrintable(QStringLiteral("no pages: ") + info), __FILE__, __LINE__);
        // "-layout" keeps each printed line together, so phrases such as "800 x 1200 mm" can be
        // found; "-" sends the text to standard output.
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    // With five non-empty lines of output the count is 3. A failed run gives -2.
    static int pdfImages(const QString& pdf)
    {
        // two heading lines, then one line per image
        return int(run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                       .size()) -
               2;
    }

    // Panels are named by number: the road reads Panel2 as the partial total and Panel5 as the
    // order total. A missing panel gives null.
    QLabel* panel(QWidget* summary, int n)
    {
        return summary->findChild<QLabel*>(QStringLiteral("Panel%1").arg(n));
    }
    // Returns -1 when the grid does not exist, so a comparison with any count fails.
    int gridRows(QWidget* window, const char* grid)
    {
        auto* g = window->findChild<QTableView*>(QLatin1String(grid));
        return g ? g->model()->rowCount() : -1;
    }

    // The order total shown in the summary window equals the independent price of the order summary.
    void checkOrderTotal(QWidget* summary, const char* step)
    {
        // Rounded to cents: 123.456 becomes 12345.6, then 12346, then 123.46.
        const double expected = std::round(expectedTotal(QStringLiteral("osszesit.db")) * 100) / 100;
        const double shown = panelNumber(panel(summary, 5));
        // Written as a negation so that a NaN from panelNumber fails too, since every comparison
        // with NaN is false.
        if (!(std::abs(shown - expected) < 0.005))
            QTest::qFail(qPrintable(QStringLiteral("%1: order total shown \"%2\", priced %3")
                                        .arg(QLatin1String(step), panel(summary, 5)->text())
                                        .arg(expected, 0, 'f', 2)),
                         __FILE__, __LINE__);
    }

private slots:
    void initTestCase()
    {
        // Every path below lives in the temporary home, so the test needs it.
        QVERIFY(m_home.isValid());
        QApplication::setQuitOnLastWindowClosed(false); // the test outlives the main window
        for (const char* d : {"config", "data", "runtime"})
            QDir().mkpath(m_home.filePath(QLatin1String(d)));
        // Qt accepts XDG_RUNTIME_DIR only with owner-only permissions, so the mode is set to 0700.
        QFile::setPermissions(m_home.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The XDG variables point QStandardPaths at the temporary home, so settings, data and the
        // backup folder of step 10 all land there.
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home.filePath("runtime").toUtf8());
        m_program = m_home.filePath("data/daverev");
        // Installs the program folder and lets writeInstallFiles fill in its files before anything
        // opens the data.
        QVERIFY(Installer::install(m_program, [](const Paths& p) { writeInstallFiles(p); }));
        const Locations locations = Locations::forProgramFolder(m_program);
        locations.save();
        {
            SettingsStore store;
            SettingsCatalog::install(store);
            store.writeFlag(QStringLiteral("kalk"), true); // "Cena kupca": the totals are shown
            store.writeFlag(QStringLiteral("vevo"), true); // "Prikaz kupca": the customer heads the report
        }
        m_engine = std::make_unique<Engine>();
        locations.applyTo(*m_engine);
        m_messages = std::make_unique<ScriptedMessages>(false); // an unscripted question is answered No
        m_dm = std::make_unique<DataModule>(*m_engine, *m_messages);
        m_settings = std::make_unique<SettingsStore>();
        // The context is built from the fixture's objects and the installed paths. Application and
        // the road both reach the data through it.
        m_ctx = std::make_unique<AppContext>(
            AppContext{*m_engine, *m_dm, *m_messages, *m_settings, locations.paths()});
    }

    // One long test in nested lambdas that follows the nesting of the windows. QVERIFY inside a
    // lambda returns only from that lambda, so each step checks currentTestFailed before going on.
    void roadOfOneWindow()
    {
        QElapsedTimer clock;
        clock.start();
        m_app = std::make_unique<Application>(*m_ctx);
        // The recorder is set before start so that every export the program makes is collected.
        m_app->setSpreadsheetApp(&m_spreadsheet);
        QVERIFY(m_app->start(false));
        // Started only after the application is up, so nothing unclaimed can appear unnoticed from
        // here on.
        guardAgainstStrayWindows();
        MainWindow* main = m_app->mainWindow();
        QApplication::setActiveWindow(main);
        // QTRY_VERIFY keeps processing events until the flag is set, up to its default five
        // seconds.
        QTRY_VERIFY(main->firstActivationDone());
        expectMessages({}, "start");
        const Paths& paths = m_ctx->paths;

        // first and second hold the parts of each entered window, order their sum per part, saved
        // what was stored with the order.
        Quantities first, second, order, saved;
        int orderNumber = 0;
        double orderTotal = 0;
        int group = 0;         // the discount group saved with the customer
        QString fixed;         // the part with the customer's fixed price
        int partialImages = 0; // pictures of the report that describes a window

        // 1. "Garnitura" opens the entry; the first window goes through "&Specifikacija" into the summary.
        runModal(
            QStringLiteral("Tfrmkival"), [&] { main->action(QStringLiteral("Garnitura"))->trigger(); },
            [&](QWidget* entry) {
                // Type 1, 800 × 1200 mm, two windows.
                enterWindow(entry, 1, 800, 1200, 2);
                if (QTest::currentTestFailed()) return;
                // The button opens the summary window modally. Its handler runs while the entry
                // dialog stays open beneath it.
                runModal(QStringLiteral("Frmkigyujt"), click(entry, "Btnkivalaszt"), [&](QWidget* summary) {
                    expectMessages({}, "first window specified");
                    first = quantities(QStringLiteral("reszosszesit.db"));
                    QVERIFY(!first.empty());
                    QCOMPARE(gridRows(summary, "DBGridr"), int(first.size()));
                    for (const auto& [part, q] : first)
                        QVERIFY2(q > 0 && q % 2 == 0, qPrintable(part)); // every part for each of 2 windows
                    // Until "&Zbir", the window lives only in the partial summary.
                    QCOMPARE(count(QStringLiteral("osszesit.db")), 0);
                    const double partial =
                        std::round(expectedTotal(QStringLiteral("reszosszesit.db")) * 100) / 100;
                    QVERIFY(partial > 0);
                    // Panel2 shows the partial total, priced here on its own and rounded to cents.
                    QCOMPARE(panelNumber(panel(summary, 2)), partial);

                    // The partial summary printed: the report describes the window just entered.
                    const QString partialPdf = m_home.filePath(QStringLiteral("window.pdf"));
                    printToPdf(summary, "BitBtnStampatir", partialPdf, [](QWidget*) {});
                    // Answered by the default No set up in initTestCase.
                    expectMessages({QStringLiteral("Nyomtatja az engedményeket is?")}, "window printed");
                    const QString body = pdfText(partialPdf);
                    QVERIFY2(body.contains(QStringLiteral("800 x 1200 mm")), qPrintable(body));
                    QVERIFY2(body.contains(QStringLiteral("2 kolicina")), qPrintable(body));
                    partialImages = pdfImages(partialPdf);
                    // At least two pictures, kept as the baseline for the order report of step 7.
                    QVERIFY2(partialImages >= 2, "the company picture and the type picture");

                    // 2. "&Zbir" adds the window to the order and logs it.
                    click(summary, "BitBtnZbir")();
                    expectMessages({}, "first Zbir");
                    QCOMPARE(quantities(QStringLiteral("osszesit.db")), first);
                    // Zbir moves the partial summary into the order, so the partial table ends up
                    // empty.
                    QCOMPARE(count(QStringLiteral("reszosszesit.db")), 0);
                    QCOMPARE(logLines(), QStringList{QStringLiteral("800 x 1200 x 2")});
                    QCOMPARE(gridRows(summary, "DBGrido"), int(first.size()));
                    checkOrderTotal(summary, "first Zbir");
                    // Leaving the summary ends its exec, so the surrounding runModal returns to
                    // the entry dialog.
                    click(summary, "BitBtnNazad")();
                });
                if (QTest::currentTestFailed()) return;

                // 3. A second window, entered and added.
                enterWindow(entry, 4, 600, 900, 3);
                if (QTest::currentTestFailed()) return;
                runModal(QStringLiteral("Frmkigyujt"), click(entry, "Btnkivalaszt"), [&](QWidget* summary) {
                    expectMessages({}, "second window specified");
                    second = quantities(QStringLiteral("reszosszesit.db"));
                    QVERIFY(!second.empty());
                    for (const auto& [part, q] : second)
                        QVERIFY2(q > 0 && q % 3 == 0, qPrintable(part));
                    click(summary, "BitBtnZbir")();
                    expectMessages({}, "second Zbir");
                    // The expected order adds per part: 4 of a part from the first window and 6
                    // from the second make 10.
                    order = first;
                    for (const auto& [part, q] : second)
                        order[part] += q;
                    QCOMPARE(quantities(QStringLiteral("osszesit.db")), order);
                    QCOMPARE(logLines(), (QStringList{QStringLiteral("800 x 1200 x 2"),
                                                      QStringLiteral("600 x 900 x 3")}));
                    checkOrderTotal(summary, "second Zbir");
                    // Kept to prove in step 4 that the conditions change the price.
                    const double undiscounted = panelNumber(panel(summary, 5));
                    if (QTest::currentTestFailed()) return;

                    // 4. The customer's conditions: a group discount saved with the customer, the fixed
                    // prices the customer supplied, everything reset to the standard and then loaded for the
                    // customer.
                    const QString discounted = order.begin()->first; // its group gets 20 %
                    fixed = std::prev(order.end())->first;           // a fixed price of 1.5
                    std::map<int, double> savedDiscounts;
                    // The discount goes to the group of the first part of the order, looked up in
                    // the price list.
                    query({QStringLiteral("arlista.db")},
                          QStringLiteral("SELECT Grupp FROM $1 WHERE BSNR = '%1'").arg(discounted),
                          [&](sqlite3_stmt* st) { group = sqlite3_column_int(st, 0); });
                    QVERIFY(group > 0);
                    {
                        // Writes the fixed-price workbook "<Customer>f.xls" with a header row
                        // "BSNR"/"ar" and one row giving `fixed` the price 1.5. Its folder is
                        // created first.
                        XlsWriter w;
                        const int s = w.addSheet(QStringLiteral("Sheet1"));
                        w.setText(s, 0, 0, QStringLiteral("BSNR"));
                        w.setText(s, 0, 1, QStringLiteral("ar"));
                        w.setText(s, 1, 0, fixed);
                        w.setNumber(s, 1, 1, 1.5);
                        QDir().mkpath(paths.sub(QStringLiteral("rabat")));
                        w.save(paths.file(QStringLiteral("rabat"), QStringLiteral("%1f.xls").arg(Customer)));
                    }
                    runModal(
                        QStringLiteral("TFrmrabat"), trigger(summary, {"Podesavanja", "Rabat"}),
                        [&](QWidget* rabat) {
                            auto* grid = rabat->findChild<QTableView*>(QStringLiteral("DBGrid1"));
                            QVERIFY(grid);
                            QAbstractItemModel* m = grid->model();
                            int row = -1;
                            // Finds the row whose first column is the group; if the group were
                            // listed twice, the last one would be used.
                            for (int r = 0; r < m->rowCount(); ++r)
                                if (m->data(m->index(r, 0)).toInt() == group) row = r;
                            QVERIFY2(row >= 0, "the part's group is listed");
                            QVERIFY(m->setData(m->index(row, 3), 20.0, Qt::EditRole));
                            // Row 0 moves to row 1, any other row to row 0.
                            grid->setCurrentIndex(m->index(row == 0 ? 1 : 0, 3)); // leaving the row stores it
                            QCOMPARE(number(QStringLiteral("rabat.db"),
                                            QStringLiteral("SELECT Rab FROM $1 WHERE PG = %1").arg(group)),
                                     20.0);
                            // Types part of the customer name into the picker and confirms it,
                            // used both for saving and for loading.
                            auto pick = [&](QWidget* picker) {
                                typeInto(picker->findChild<QLineEdit*>(QStringLiteral("Edit1")),
                                         QStringLiteral("Prozor"));
                                click(picker, "BitBtn1")();
                            };
                            // Only groups 1 to 199 whose discount does not round to 0 count as
                            // saved: 7 with 20 is kept, 250 or a discount of 0.3 is not.
                            for (const auto& [code, rab] : discounts())
                                if (code >= 1 && code < 200 && std::nearbyint(rab) != 0)
                                    savedDiscounts[code] = rab;
                            QVERIFY(savedDiscounts.count(group));
                            // Saving asks for the customer in a picker window before writing.
                            runModal(QStringLiteral("Tfrmrvevok"),
                                     trigger(rabat, {"Rabatt", "Beim Kunden speichern"}), pick);
                            expectMessages({QStringLiteral("Az mentés sikeresen befejeződött!")},
                                           "conditions saved");
                            const QString workbook =
                                paths.file(QStringLiteral("rabat"), QStringLiteral("%1.xls").arg(Customer));
                            // The saved discounts go to "<Customer>.xls" beside the fixed-price
                            // workbook.
                            QVERIFY(QFile::exists(workbook));

                            click(rabat, "BitBtn2")(); // "Standardwert"
                            expectMessages({}, "standard conditions");
                            // A sum of absolute values of 0 means every discount was cleared,
                            // negative groups included.
                            QCOMPARE(number(QStringLiteral("rabat.db"),
                                            QStringLiteral("SELECT SUM(ABS(Rab)) FROM $1")),
                                     0.0);

                            runModal(QStringLiteral("Tfrmrvevok"), click(rabat, "BitBtn4"),
                                     pick); // "Einlesen"
                            expectMessages({QStringLiteral("Konditionnen sind fertig!")},
                                           "conditions loaded");
                            // After loading, the discount window names the customer whose
                            // conditions it holds.
                            QCOMPARE(rabat->findChild<QLabel*>(QStringLiteral("Lbnev"))->text().trimmed(),
                                     QString::fromUtf8(CustomerName));
                            click(rabat, "BitBtn1")(); // "OK"
                        });
                    expectMessages({}, "discount window closed");
                    QCOMPARE(number(QStringLiteral("rabat.db"),
                                    QStringLiteral("SELECT Rab FROM $1 WHERE PG = %1").arg(group)),
                             20.0);
                    // The negative group number is the twin row; it receives the same discount as
                    // the positive one.
                    QCOMPARE(number(QStringLiteral("rabat.db"),
                                    QStringLiteral("SELECT Rab FROM $1 WHERE PG = %1").arg(-group)),
                             20.0);
                    // every group saved with the customer, and its twin, carries the saved discount; the rest
                    // 0
                    for (const auto& [code, rab] : discounts()) {
                        // The twin -7 looks up group 7, so both take the saved value, and every
                        // other group must be 0.
                        const auto s = savedDiscounts.find(std::abs(code));
                        QCOMPARE(rab, s == savedDiscounts.end() ? 0.0 : s->second);
                    }
                    // The fixed price comes back from the "f" workbook into the part's Fpreis.
                    QCOMPARE(number(QStringLiteral("arlista.db"),
                                    QStringLiteral("SELECT Fpreis FROM $1 WHERE BSNR = '%1'").arg(fixed)),
                             1.5);
                    QCOMPARE(count(QStringLiteral("K005.db")), 1);
                    QCOMPARE(summary->findChild<QLabel*>(QStringLiteral("Lrabat"))->text().trimmed(),
                             QString::fromUtf8(CustomerName));
                    QCOMPARE(m_settings->readText(QStringLiteral("rabnev")), QString::fromUtf8(CustomerName));
                    checkOrderTotal(summary, "conditions loaded");
                    orderTotal = panelNumber(panel(summary, 5));
                    // Had the price stayed the same, the checks below could not tell whether the
                    // conditions were applied at all.
                    QVERIFY2(orderTotal != undiscounted, "the conditions change the order's price");
                    if (QTest::currentTestFailed()) return;

                    // 5. The order saved for the customer.
                    runModal(QStringLiteral("frmmentes"), trigger(summary, {"Porudzbina", "Memorisati"}),
                             [&](QWidget* save) {
                                 // The order is stored under the customer code, not the name.
                                 typeInto(save->findChild<QLineEdit*>(QStringLiteral("Ekod")),
                                          QString::fromLatin1(Customer));
                                 click(save, "BtnOk")();
                             });
                    query({QStringLiteral("Rkapcs.db")}, QStringLiteral("SELECT Rszam, Vevokod FROM $1"),
                          [&](sqlite3_stmt* st) {
                              orderNumber = sqlite3_column_int(st, 0);
                              QCOMPARE(text(st, 1), QString::fromLatin1(Customer));
                          });
                    // Exactly one order record, whose number the message below must quote.
                    QCOMPARE(count(QStringLiteral("Rkapcs.db")), 1);
                    QVERIFY(orderNumber > 0);
                    expectMessages({QStringLiteral("Broj porudzbine: %1").arg(orderNumber)}, "order saved");
                    saved = quantities(QStringLiteral("rendeles.db"));
                    QCOMPARE(saved, order);
                    // One row per part: the saved order repeats no part.
                    QCOMPARE(count(QStringLiteral("rendeles.db")), int(order.size()));
                    if (QTest::currentTestFailed()) return;

                    // 6. The order summary cleared and the conditions reset, then the order opened again: its
                    // lines come into the partial summary with the customer's conditions, "&Zbir" makes it
                    // the order again at the same price.
                    m_messages->answer(true);
                    click(summary, "BitBtnBrisesveo")();
                    expectMessages({QStringLiteral("Sigurno brisati?")}, "order cleared");
                    QCOMPARE(count(QStringLiteral("osszesit.db")), 0);
                    // Clearing the order empties the window log too.
                    QCOMPARE(count(QStringLiteral("naplo.db")), 0);
                    // Conditions are reset so that reopening the order has to load them again.
                    runModal(QStringLiteral("TFrmrabat"), trigger(summary, {"Podesavanja", "Rabat"}),
                             [&](QWidget* rabat) {
                                 click(rabat, "BitBtn2")();
                                 click(rabat, "BitBtn1")();
                             });
                    expectMessages({}, "conditions reset");
                    QCOMPARE(
                        number(QStringLiteral("rabat.db"), QStringLiteral("SELECT SUM(ABS(Rab)) FROM $1")),
                        0.0);
                    // Fixed prices are cleared along with the discounts.
                    QCOMPARE(number(QStringLiteral("arlista.db"),
                                    QStringLiteral("SELECT SUM(ABS(Fpreis)) FROM $1")),
                             0.0);

                    click(summary, "BitBtnNazad")();
                });
                if (QTest::currentTestFailed()) return;

                // The user begins a third window, then opens the saved order instead: the window's parts
                // and its marks give way to the order.
                enterWindow(entry, 1, 1000, 1400, 1);
                if (QTest::currentTestFailed()) return;
                runModal(QStringLiteral("Frmkigyujt"), click(entry, "Btnkivalaszt"), [&](QWidget* summary) {
                    expectMessages({}, "third window specified");
                    QVERIFY(count(QStringLiteral("reszosszesit.db")) > 0);
                    QCOMPARE(count(QStringLiteral("osszesit.db")), 0);
                    runModal(QStringLiteral("frmmegnyit"), trigger(summary, {"Porudzbina", "Otvoriti"}),
                             [&](QWidget* open) {
                                 auto* customers =
                                     open->findChild<QComboBox*>(QStringLiteral("DBLookupComboBox1"));
                                 QVERIFY(customers);
                                 const int i = customers->findText(QString::fromUtf8(CustomerName));
                                 QVERIFY(i >= 0);
                                 customers->setCurrentIndex(i);
                                 // As in enterWindow, activated is emitted by hand so that the
                                 // window lists this customer's orders, of which there is one.
                                 emit customers->activated(i);
                                 QCOMPARE(gridRows(open, "DBGrid1"), 1);
                                 click(open, "Btnmegnyit")();
                             });
                    expectMessages({QStringLiteral("Konditionnen sind fertig!")}, "order opened");
                    // The partial summary now holds the saved order and nothing of the third
                    // window.
                    QCOMPARE(quantities(QStringLiteral("reszosszesit.db")), saved);
                    QCOMPARE(number(QStringLiteral("rabat.db"),
                                    QStringLiteral("SELECT Rab FROM $1 WHERE PG = %1").arg(group)),
                             20.0);
                    QCOMPARE(number(QStringLiteral("arlista.db"),
                                    QStringLiteral("SELECT Fpreis FROM $1 WHERE BSNR = '%1'").arg(fixed)),
                             1.5);
                    click(summary, "BitBtnZbir")();
                    expectMessages({}, "opened order added");
                    QCOMPARE(quantities(QStringLiteral("osszesit.db")), saved);
                    // Adding an opened order logs no window, so the log stays empty.
                    QCOMPARE(count(QStringLiteral("naplo.db")), 0); // the opened order is no entered window
                    checkOrderTotal(summary, "order opened");
                    // The reopened order with reloaded conditions must cost exactly what it cost
                    // when saved.
                    QCOMPARE(panelNumber(panel(summary, 5)), orderTotal);
                    if (QTest::currentTestFailed()) return;

                    // 7. The order printed to a PDF file, headed by the customer and the order number.
                    const QString pdf = m_home.filePath(QStringLiteral("order.pdf"));
                    // The notes window must be filled in with the customer name and the order
                    // number.
                    printToPdf(summary, "BitBtnStampatio", pdf, [&](QWidget* notes) {
                        QCOMPARE(notes->findChild<QLineEdit*>(QStringLiteral("Evevo"))->text(),
                                 QString::fromUtf8(CustomerName));
                        QCOMPARE(notes->findChild<QLineEdit*>(QStringLiteral("Erszam"))->text(),
                                 QString::number(orderNumber));
                    });
                    expectMessages({QStringLiteral("Nyomtatja az engedményeket is?")}, "order printed");
                    QVERIFY2(QFile::exists(pdf), "the PDF was written");
                    {
                        const QString body = pdfText(pdf);
                        QVERIFY2(body.contains(QStringLiteral("Lista delova")), qPrintable(body));
                        QVERIFY2(!body.contains(QStringLiteral("1000 x 1400")),
                                 "no window described: an order was opened");
                        // Fewer pictures than the window report, since no type picture belongs to
                        // an opened order.
                        QVERIFY2(pdfImages(pdf) < partialImages, "no type picture: an order was opened");
                        const QString total = QString::number(orderTotal, 'f', 2);
                        // The total may be printed with a dot or a comma as the decimal sign, e.g.
                        // "153.20" or "153,20".
                        QVERIFY2(body.contains(total) || body.contains(QString(total).replace('.', ',')),
                                 qPrintable(total + QStringLiteral(" in\n") + body));
                        QVERIFY2(body.contains(QString::fromUtf8(CustomerName)), qPrintable(body));
                        QVERIFY2(body.contains(QString::number(orderNumber)), qPrintable(body));
                        for (const auto& [part, q] : saved)
                            QVERIFY2(body.contains(part), qPrintable(part));
                    }
                    if (QTest::currentTestFailed()) return;

                    // 8. The order exported as a spreadsheet and handed to the spreadsheet program.
                    const QString xls = paths.file(QStringLiteral("text"), QStringLiteral("Auftrag_exp.xls"));
                    // Called directly: the export shows its message and returns.
                    trigger(summary, {"Porudzbina", "Export excel", "Donja tabela"})();
                    expectMessages({QStringLiteral("Export:\n") + QDir::toNativeSeparators(xls)},
                                   "order exported");
                    // The workbook is handed over exactly once. The check below ensures no CSV was
                    // written instead.
                    QCOMPARE(m_spreadsheet.opened, QStringList{xls});
                    QVERIFY(!QFile::exists(
                        paths.file(QStringLiteral("text"), QStringLiteral("Auftrag_exp.csv"))));
                    {
                        XlsReader sheet(xls);
                        QCOMPARE(sheet.cell(0, 0, 0).toText(), QStringLiteral("Naziv"));
                        QCOMPARE(sheet.cell(0, 0, 6).toText(), QStringLiteral("Cena(Euro)"));
                        // "Tábla export Krt  kóddal" (ticked): a part sold in cartons is exported by its
                        // carton number, marked "db"
                        Quantities expected;
                        std::map<QString, QString> unit;
                        // For a part with PE < Kpe the expected key is its carton number BSNR2
                        // with unit "db". Two parts sharing a carton number add up under one key.
                        for (const auto& [part, q] : saved)
                            query(
                                {QStringLiteral("arlista.db")},
                                QStringLiteral("SELECT BSNR2, PE < Kpe FROM $1 WHERE BSNR = '%1'").arg(part),
                                [&](sqlite3_stmt* st) {
                                    const QString key = sqlite3_column_int(st, 1) ? text(st, 0) : part;
                                    expected[key] += q;
                                    unit[key] = sqlite3_column_int(st, 1) ? QStringLiteral("db") : QString();
                                });
                        Quantities exported;
                        double total = 0;
                        int row = 1;
                        // Data rows start below the header and end at the first empty name cell.
                        // Column 2 is the part, 3 the quantity, 4 the unit and 6 the price.
                        for (; row < sheet.rowCount(0) && !sheet.cell(0, row, 0).isEmpty(); ++row) {
                            const QString key = sheet.cell(0, row, 2).toText();
                            exported[key] += sheet.cell(0, row, 3).value.toInt();
                            QCOMPARE(sheet.cell(0, row, 4).toText(), unit[key]);
                            total += sheet.cell(0, row, 6).value.toDouble();
                        }
                        QCOMPARE(exported, expected);
                        // One sheet row per saved part.
                        QCOMPARE(row - 1, int(saved.size()));
                        QVERIFY(std::abs(total - orderTotal) < 0.005);
                        // The row right after the data must be a formula whose value is the sum of
                        // the prices.
                        const XlsCell sum = sheet.cell(0, row, 6); // the sums row under the last position
                        QVERIFY(sum.formula);
                        QVERIFY(std::abs(sum.value.toDouble() - total) < 1e-6);
                    }
                    if (QTest::currentTestFailed()) return;

                    // The summary tables copied to the transfer folder that stands in for the floppy.
                    const QString floppy = m_home.filePath(QStringLiteral("floppy"));
                    QVERIFY(QDir().mkpath(floppy));
                    // The copy target is read from the "transfer" setting.
                    m_settings->writeText(QStringLiteral("transfer"), floppy);
                    trigger(summary, {"Porudzbina", "Kopiranje (floppy)"})();
                    expectMessages({}, "floppy copy");
                    for (const char* f : {"reszosszesit.db", "osszesit.db", "naplo.db"}) {
                        QFile copy(QDir(floppy).filePath(QLatin1String(f)));
                        QFile data(Engine::findFile(paths.data(), QLatin1String(f)));
                        QVERIFY2(copy.open(QIODevice::ReadOnly) && data.open(QIODevice::ReadOnly), f);
                        // Each copy must be byte for byte the data file that Engine::findFile
                        // locates.
                        QVERIFY2(copy.readAll() == data.readAll(), f);
                    }
                    // Copying leaves the summary window as it was.
                    QCOMPARE(gridRows(summary, "DBGrido"), int(saved.size()));
                    QCOMPARE(panelNumber(panel(summary, 5)), orderTotal);
                    if (QTest::currentTestFailed()) return;

                    // 9. A stock withdrawal: the parts in stock are booked against the order.
                    const QString stocked = order.begin()->first;
                    {
                        Transaction tx(*m_engine,
                                       {{QStringLiteral("diploma"), QStringLiteral("keszlet.DB")}});
                        // Books 100 pieces of the first part into stock; the other parts of the
                        // order have no stock.
                        tx.exec(QStringLiteral("INSERT INTO %1 (Bsnr, Darab) VALUES (?, 100)")
                                    .arg(tx.name(QStringLiteral("diploma"), QStringLiteral("keszlet.DB"))),
                                {stocked});
                        tx.commit();
                    }
                    runModal(
                        QStringLiteral("Tfrmkeszlet"), trigger(summary, {"Magacin", "Promena", "Izlaz"}),
                        [&](QWidget* stock) {
                            // The stock window lists one row per part of the order.
                            QCOMPARE(gridRows(stock, "DBGrid1"), int(saved.size()));
                            click(stock, "BitBtnlevon")();
                            QVERIFY(
                                !stock->findChild<QPushButton*>(QStringLiteral("BitBtnlevon"))->isEnabled());
                            click(stock, "BitBtnkraj")();
                        });
                    expectMessages({}, "stock withdrawn");
                    const Quantities inStock =
                        quantities(QStringLiteral("keszlet.DB"), QStringLiteral("Bsnr"));
                    QCOMPARE(int(inStock.size()), int(saved.size()));
                    for (const auto& [part, q] : saved)
                        QCOMPARE(inStock.at(part), part == stocked ? std::max(0, 100 - q) : 0);
                    query({QStringLiteral("osszesit.db")}, QStringLiteral("SELECT BSNR, Keszet FROM $1"),
                          [&](sqlite3_stmt* st) {
                              // The order's Keszet column mirrors what is left in stock for each
                              // part.
                              QCOMPARE(sqlite3_column_int(st, 1), inStock.at(text(st, 0)));
                          });
                    QCOMPARE(quantities(QStringLiteral("osszesit.db")),
                             saved); // the order itself is unchanged

                    // "Izlaz" leaves the summary window and the entry.
                    trigger(summary, {"Izlaz"})();
                });
            });
        expectMessages({}, "entry left");
        // Leaving the entry hides the dialog rather than destroying it.
        QVERIFY(!m_app->entryDialog()->isVisible());
        if (QTest::currentTestFailed()) return;

        // 10. "Zatvoriti": the backup copies customers, orders, stock and the condition workbooks out.
        main->action(QStringLiteral("Zatvoriti"))->trigger();
        expectMessages({}, "closed");
        QVERIFY(!main->isVisible());
        // GenericDataLocation follows XDG_DATA_HOME, so the backup folder lies inside the
        // temporary home.
        const QString backup = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QStringLiteral("/TV-BREL");
        // The application is destroyed before the files are compared.
        m_app.reset(); // every view closed, as at the end of the program
        for (const char* f : {"vevo.db", "Rkapcs.db", "rendeles.db", "keszlet.DB"}) {
            const QString copy = Engine::findFile(backup, QLatin1String(f));
            QVERIFY2(!copy.isEmpty(), f);
            // The backup must match the live data byte for byte.
            QFile a(copy), b(Engine::findFile(paths.data(), QLatin1String(f)));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QVERIFY2(a.readAll() == b.readAll(), f);
        }
        // Both the condition workbook and the fixed-price workbook of the customer are copied into
        // the backup's rabat folder.
        for (const QString& f :
             {QStringLiteral("%1.xls").arg(Customer), QStringLiteral("%1f.xls").arg(Customer)})
            QVERIFY2(QFile::exists(backup + QStringLiteral("/rabat/") + f), qPrintable(f));
        // The elapsed time of the whole road is reported.
        qInfo("the road took %lld ms", clock.elapsed());
    }

    void cleanupTestCase()
    {
        // Resetting again does nothing when the road already destroyed the application, but it
        // runs when the road stopped early.
        m_app.reset();
        // m_dm is null if initTestCase failed before creating it.
        if (m_dm) m_dm->closeAll();
    }
};

// QTEST_MAIN creates the application object and runs the slots in order: initTestCase, the road,
// then cleanupTestCase.
QTEST_MAIN(WindowRoadTest)
#include "windowroadtest.moc"
