// Malformed numbers typed into the numeric boxes of the windows. The whole program runs on a fresh
// installation; each case opens a window the way the user does (a main-window command or a hook of
// the summary window), types into boxes found by object name, commits, and checks what each box kept,
// which messages appeared and what reached the tables.
//
// A case is a short script of steps, run one at a time against the topmost modal window:
//   wait:<window>        until the modal window of that object name is on top
//   type:<box>=<text>    select all, backspace, then type the text key by key (validators and key filters apply)
//   expect:<box>=<text>  the box holds exactly this text
//   enter:<box>          Return in the box
//   leave:<box>          the box loses the focus
//   click:<button>       a click (posted, so that a modal window it opens does not stall the script)
//   trigger:<action>     a menu action
//   tab:<page>           shows the page of a tab widget
//   choose:<list>=<item> chooses the item of that text in a drop-down list
//   cell:<grid>=<row>,<column>=<text>  opens the cell's editor, types the text and presses Return
// Message boxes are recorded and answered with their default button; the password prompt of the
// maintenance windows gets the built-in password. After the last step every window still open is closed.
#include "masterdata/accesspassword.h"
#include "shell/application.h"
#include "data/datamodule.h"
#include "data/installer.h"
#include "shell/installfiles.h"
#include "masterdata/partgroupquery.h"
#include "common/settingscatalog.h"
#include "shell/mainwindow.h"
#include "summary/summarywindow.h"
#include "data/engine/view.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace dv;

namespace {

// Runs one script against the modal windows of the running program.
class Driver : public QObject {
public:
    QStringList messages;
    QStringList failures;

    void run(const std::function<void()>& open, const QStringList& steps)
    {
        m_steps = steps;
        m_next = 0;
        m_busy = false;
        messages.clear();
        failures.clear();
        QTimer poll;
        poll.setInterval(15);
        connect(&poll, &QTimer::timeout, this, [this] { tick(); });
        poll.start();
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, this, [this] {
            failures.append(QStringLiteral("timed out at step %1").arg(m_next + 1));
            m_next = int(m_steps.size());
        });
        deadline.start(30000);
        open();
        // a window opened without waiting (or a script that never found its window) ends here
        QTRY_VERIFY_WITH_TIMEOUT(m_next >= m_steps.size() && !m_busy, 30000);
        while (QWidget* w = QApplication::activeModalWidget()) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            QCoreApplication::processEvents();
        }
    }

private:
    void tick()
    {
        QWidget* top = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            if (m_answered.contains(box))
                return;
            m_answered.append(box);
            messages.append(box->text());
            QAbstractButton* b = box->defaultButton();
            if (!b)
                b = box->button(QMessageBox::Ok);
            if (b)
                QTimer::singleShot(0, b, &QAbstractButton::click);
            else
                QTimer::singleShot(0, box, &QDialog::accept);
            return;
        }
        if (top && top->objectName() == QLatin1String("PasswordDlg") && !m_answered.contains(top)) {
            m_answered.append(top);
            top->findChild<QLineEdit*>(QStringLiteral("Password"))->setText(AccessPassword::defaultPassword());
            QTimer::singleShot(0, top->findChild<QAbstractButton*>(QStringLiteral("OKBtn")), &QAbstractButton::click);
            return;
        }
        if (m_busy)
            return;
        if (m_next >= m_steps.size()) {
            // the script is done: close what is still open, innermost first
            if (auto* d = qobject_cast<QDialog*>(top); d && !m_answered.contains(d)) {
                m_answered.append(d);
                QTimer::singleShot(0, d, &QDialog::reject);
            }
            return;
        }
        const QString step = m_steps.at(m_next);
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("wait")) {
            if (top && top->objectName() == arg)
                ++m_next;
            return;
        }
        if (!top) {
            return; // between windows
        }
        m_busy = true;
        QPointer<QWidget> window(top);
        QTimer::singleShot(0, this, [this, window, verb, arg, step] {
            if (window)
                perform(window, verb, arg, step);
            else
                failures.append(QStringLiteral("%1: the window closed").arg(step));
            ++m_next;
            m_busy = false;
        });
    }

    template <typename T>
    T* child(QWidget* window, const QString& name, const QString& step)
    {
        T* w = window->findChild<T*>(name);
        if (!w)
            failures.append(QStringLiteral("%1: no %2 in %3").arg(step, name, window->objectName()));
        return w;
    }

    void perform(QWidget* window, const QString& verb, const QString& arg, const QString& step)
    {
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        const QString value = arg.section(QLatin1Char('='), 1);
        QApplication::setActiveWindow(window);
        if (verb == QLatin1String("type")) {
            if (auto* e = child<QLineEdit>(window, name, step)) {
                e->setFocus();
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Backspace);
                QTest::keyClicks(e, value);
            }
        } else if (verb == QLatin1String("expect")) {
            if (auto* e = child<QLineEdit>(window, name, step); e && e->text() != value)
                failures.append(QStringLiteral("%1: the box holds \"%2\"").arg(step, e->text()));
        } else if (verb == QLatin1String("enter")) {
            if (auto* e = child<QLineEdit>(window, name, step))
                QTest::keyClick(e, Qt::Key_Return);
        } else if (verb == QLatin1String("leave")) {
            if (auto* e = child<QLineEdit>(window, name, step)) {
                if (!e->hasFocus())
                    e->setFocus();
                e->clearFocus();
            }
        } else if (verb == QLatin1String("click")) {
            if (auto* b = child<QAbstractButton>(window, name, step))
                QTimer::singleShot(0, b, &QAbstractButton::click);
        } else if (verb == QLatin1String("trigger")) {
            if (auto* a = child<QAction>(window, name, step))
                QTimer::singleShot(0, a, &QAction::trigger);
        } else if (verb == QLatin1String("cell")) {
            if (auto* grid = child<QAbstractItemView>(window, name, step)) {
                // the row by number, or "@<text>": the first row whose first column shows the text
                const QString at = value.section(QLatin1Char('='), 0, 0);
                const QString rowSpec = at.section(QLatin1Char(','), 0, 0);
                int row = rowSpec.toInt();
                if (rowSpec.startsWith(QLatin1Char('@'))) {
                    row = -1;
                    for (int r = 0; r < grid->model()->rowCount() && row < 0; ++r)
                        if (grid->model()->index(r, 0).data().toString().trimmed() == rowSpec.mid(1))
                            row = r;
                }
                const QModelIndex index = grid->model()->index(row, at.section(QLatin1Char(','), 1).toInt());
                grid->setFocus();
                grid->setCurrentIndex(index);
                grid->edit(index);
                // whole numbers get a spin box, everything else a text box
                QWidget* editor = QApplication::focusWidget();
                if (auto* line = qobject_cast<QLineEdit*>(editor))
                    line->selectAll();
                else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
                    spin->selectAll();
                else
                    editor = nullptr;
                if (!editor || !grid->isAncestorOf(editor)) {
                    failures.append(QStringLiteral("%1: the cell has no editor").arg(step));
                } else {
                    QTest::keyClick(editor, Qt::Key_Backspace);
                    QTest::keyClicks(editor, value.section(QLatin1Char('='), 1));
                    QTest::keyClick(editor, Qt::Key_Return);
                }
            }
        } else if (verb == QLatin1String("choose")) {
            if (auto* list = child<QComboBox>(window, name, step)) {
                const int i = list->findText(value);
                if (i < 0)
                    failures.append(QStringLiteral("%1: no such item").arg(step));
                list->setCurrentIndex(i);
                emit list->activated(i);
            }
        } else if (verb == QLatin1String("tab")) {
            if (auto* page = child<QWidget>(window, name, step)) {
                for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
                    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
                        tabs->setCurrentWidget(page);
                        break;
                    }
            }
        } else {
            failures.append(QStringLiteral("%1: unknown step").arg(step));
        }
    }

    QStringList m_steps;
    int m_next = 0;
    bool m_busy = false;
    QList<QPointer<QWidget>> m_answered;
};

} // namespace

class NumericBoxesTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    std::unique_ptr<Application> m_app;

    // "Tbltarol.Arfolyam=1.5": a field of the first record of a view of the data module;
    // "Tblrabat[PG=12].Rab=5": of the first record whose field PG holds 12.
    View& viewOf(const QString& path)
    {
        const QString name = path.section(QLatin1Char('.'), 0, 0);
        View& v = m_app->context().dm.view(name.section(QLatin1Char('['), 0, 0));
        if (!v.isOpen())
            v.open();
        v.first();
        if (name.contains(QLatin1Char('['))) {
            const QString key = name.section(QLatin1Char('['), 1).chopped(1);
            if (!v.locate(key.section(QLatin1Char('='), 0, 0), key.section(QLatin1Char('='), 1)))
                qWarning("no record %s", qPrintable(name));
        }
        return v;
    }

    void setField(const QString& path)
    {
        View& v = viewOf(path);
        const QString field = path.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0);
        v.edit();
        v.field(field).setFromUser(path.section(QLatin1Char('='), -1));
        v.post();
    }

    QString fieldText(const QString& path)
    {
        View& v = viewOf(path);
        return v.value(path.section(QLatin1Char('.'), 1).section(QLatin1Char('='), 0, 0)).toString();
    }

private slots:
    void initTestCase()
    {
        for (const char* d : {"config", "data", "runtime"})
            QDir().mkpath(m_home.filePath(QString::fromLatin1(d)));
        QFile::setPermissions(m_home.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home.filePath("runtime").toUtf8());
        const QString program = m_home.filePath("data/daverev");
        QVERIFY(Installer::install(program, [](const Paths& p) { writeInstallFiles(p); }));
        Locations::forProgramFolder(program).save();
        {
            SettingsStore store;
            SettingsCatalog::install(store);
        }
        m_app = std::make_unique<Application>(Locations::forProgramFolder(program));
        QVERIFY(m_app->start(false));
        QApplication::setActiveWindow(m_app->mainWindow());
        QTRY_VERIFY(m_app->mainWindow()->firstActivationDone());
        // the footnote of the basic settings: a missing file would add "Hiba" to the first opening
        QFile note(m_app->context().paths.data() + QStringLiteral("/labj.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->mainWindow()->closeWithoutBackup();
        m_app.reset();
    }

    void boxes_data()
    {
        QTest::addColumn<QString>("open");         // cmd:<main-window command> or summary:<hook>
        QTest::addColumn<QString>("setup");        // <view>.<field>=<value> set before opening, or empty
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("messages"); // every message shown, in order
        QTest::addColumn<QString>("stored");       // <view>.<field>=<value> afterwards, or empty

        // Window entry: width, height and RAB take digits only, the quantity also the minus sign;
        // a quantity that is no integer stops "&Specifikacija" with the conversion error.
        const QStringList entry{"wait:Tfrmkival", "type:Eszelesseg=1a0.0,0-", "expect:Eszelesseg=1000",
                                "type:Emagassag= 9x00e", "expect:Emagassag=900"};
        QTest::newRow("entry sizes: letters, separators and signs refused")
            << "cmd:Garnitura" << "" << entry << QStringList{} << "";
        QTest::newRow("entry quantity: a lone minus is no integer")
            << "cmd:Garnitura" << "" << (entry + QStringList{"type:Emennyiseg=-x", "expect:Emennyiseg=-",
                                                            "click:Btnkivalaszt"})
            << QStringList{"'-' is not a valid integer value"} << "";
        QTest::newRow("entry quantity: two signs are no integer")
            << "cmd:Garnitura" << "" << (entry + QStringList{"type:Emennyiseg=1-2", "click:Btnkivalaszt"})
            << QStringList{"'1-2' is not a valid integer value"} << "";
        QTest::newRow("entry quantity: too large for an integer")
            << "cmd:Garnitura" << "" << (entry + QStringList{"type:Emennyiseg=99999999999", "click:Btnkivalaszt"})
            << QStringList{"'99999999999' is not a valid integer value"} << "";

        // Basic settings: the exchange rate takes digits, "," and "." only; it is a required number.
        const QStringList rate{"wait:TFrmbeallit"};
        QTest::newRow("rate: letters and signs refused, comma is the decimal separator")
            << "cmd:Osnovna" << "Tbltarol.Arfolyam=260"
            << (rate + QStringList{"type:Dbarf=-1a,5e", "expect:Dbarf=1,5", "click:btnconverta"}) << QStringList{}
            << "Tbltarol.Arfolyam=1.5";
        QTest::newRow("rate: point accepted")
            << "cmd:Osnovna" << "Tbltarol.Arfolyam=260"
            << (rate + QStringList{"type:Dbarf=245.75", "click:btnconverta"}) << QStringList{}
            << "Tbltarol.Arfolyam=245.75";
        QTest::newRow("rate: two decimal separators")
            << "cmd:Osnovna" << "Tbltarol.Arfolyam=260"
            << (rate + QStringList{"type:Dbarf=1.2,5", "click:btnconverta", "wait:TFrmbeallit"})
            << QStringList{"'1.2,5' is not a valid floating point value"} << "Tbltarol.Arfolyam=260";
        QTest::newRow("rate: empty")
            << "cmd:Osnovna" << "Tbltarol.Arfolyam=260"
            << (rate + QStringList{"type:Dbarf=", "click:btnconverta"})
            << QStringList{"A modosítás nem lett végrehajtva!\nIsmeretlen hiba."} << "Tbltarol.Arfolyam=260";

        // Discounts: surcharge and extra discount are numbers (the extra discount 0 to 100); the
        // code of a new group takes digits and "-" and must lie in the allowed ranges.
        const QStringList rabat{"wait:TFrmrabat"};
        QTest::newRow("extra discount: letters and a second separator refused")
            << "cmd:Rabat" << "Tbltarol.Grupp1=0"
            << (rabat + QStringList{"type:DBEdit2=1a2,5.3-", "expect:DBEdit2=12,53", "leave:DBEdit2"})
            << QStringList{} << "Tbltarol.Grupp1=12.53";
        QTest::newRow("extra discount: above 100")
            << "cmd:Rabat" << "Tbltarol.Grupp1=5"
            << (rabat + QStringList{"type:DBEdit2=150", "leave:DBEdit2", "expect:DBEdit2=5"})
            << QStringList{"150 is not a valid value for field 'Grupp1'. The allowed range is 0 to 100"}
            << "Tbltarol.Grupp1=5";
        QTest::newRow("extra discount: a lone separator")
            << "cmd:Rabat" << "Tbltarol.Grupp1=5" << (rabat + QStringList{"type:DBEdit2=.", "leave:DBEdit2"})
            << QStringList{"'.' is not a valid floating point value"} << "Tbltarol.Grupp1=5";
        QTest::newRow("extra discount: empty counts as 0")
            << "cmd:Rabat" << "Tbltarol.Grupp1=5"
            << (rabat + QStringList{"type:DBEdit2=", "leave:DBEdit2", "expect:DBEdit2=0"}) << QStringList{}
            << "Tbltarol.Grupp1=0";
        QTest::newRow("surcharge: point and comma")
            << "cmd:Rabat" << "Tbltarol.Grupp5=0"
            << (rabat + QStringList{"type:DBEdit1=2x.5", "leave:DBEdit1"}) << QStringList{} << "Tbltarol.Grupp5=2.5";
        QTest::newRow("surcharge: a lone separator")
            << "cmd:Rabat" << "Tbltarol.Grupp5=3" << (rabat + QStringList{"type:DBEdit1=,", "leave:DBEdit1"})
            << QStringList{"',' is not a valid floating point value"} << "Tbltarol.Grupp5=3";
        const QStringList group = rabat + QStringList{"trigger:janygcsoportltrehozsa1"};
        QTest::newRow("group discount in the grid: above 100")
            << "cmd:Rabat" << "Tblrabat[PG=12].Rab=5" << (rabat + QStringList{"cell:DBGrid1=@12,3=150"})
            << QStringList{"150 is not a valid value for field 'Rab'. The allowed range is 0 to 100"}
            << "Tblrabat[PG=12].Rab=5";
        QTest::newRow("group discount in the grid: two separators")
            << "cmd:Rabat" << "Tblrabat[PG=12].Rab=5" << (rabat + QStringList{"cell:DBGrid1=@12,3=1,2.5"})
            << QStringList{"'1,2.5' is not a valid floating point value"} << "Tblrabat[PG=12].Rab=5";
        QTest::newRow("group discount in the grid: three decimals kept")
            << "cmd:Rabat" << "Tblrabat[PG=12].Rab=5" << (rabat + QStringList{"cell:DBGrid1=@12,3=12,125"})
            << QStringList{} << "Tblrabat[PG=12].Rab=12.125";
        QTest::newRow("group code: letters and separators refused")
            << "cmd:Rabat" << ""
            << (group + QStringList{"type:Ekod=2a0.0,", "expect:Ekod=200", "type:Enev=X", "click:Btnok"})
            << QStringList{"Csoportkód 1 és 200 közé eshet!"} << "";
        QTest::newRow("group code: minus inside the number")
            << "cmd:Rabat" << "" << (group + QStringList{"type:Ekod=1-5", "expect:Ekod=1-5", "click:Btnok"})
            << QStringList{"Csoportkód 1 és 200 közé eshet!"} << "";
        QTest::newRow("group code: too large for an integer")
            << "cmd:Rabat" << "" << (group + QStringList{"type:Ekod=99999999999", "click:Btnok"})
            << QStringList{"Csoportkód 1 és 200 közé eshet!"} << "";

        // Customers: code, postal code, telephone and fax take digits and blanks only.
        const QStringList customers{"wait:Frmvevok"};
        for (const char* box : {"DBEVevokod", "DBEIsz", "DBETel", "DBEFax"}) {
            const QString b = QString::fromLatin1(box);
            QTest::newRow(qPrintable("customer " + b + ": digits and blanks only"))
                << "cmd:Kupac" << ""
                << (customers + QStringList{"type:" + b + "=1a2 3-4.5,6+", "expect:" + b + "=12 3456"})
                << QStringList{} << "";
        }

        // Stock window: the two narrowing edits take digits only.
        for (const char* box : {"Eveci", "Emanji"}) {
            const QString b = QString::fromLatin1(box);
            QTest::newRow(qPrintable("stock " + b + ": digits only"))
                << "summary:stockList" << ""
                << QStringList{"wait:TFrmraktar", "type:" + b + "=1a-2.5,e", "expect:" + b + "=125"} << QStringList{}
                << "";
        }

        // Manual parts: the quantity is a whole number.
        QTest::newRow("manual parts quantity: letters and separators refused")
            << "summary:manualParts" << ""
            << QStringList{"wait:frmmanual", "type:DBEDb=1a2,5.", "expect:DBEDb=125"} << QStringList{} << "";

        // Maintenance: the common key rule (digits, blank, "-" and capitals; lower case refused), and
        // the boxes of number fields take digits and signs only.
        const QStringList parts{"wait:PDlkarbantart", "tab:tsTorzsadat"};
        QTest::newRow("maintenance PG: lower case refused, capitals and minus accepted")
            << "cmd:Rozor" << "" << (parts + QStringList{"type:EdPG=a-1Ab.", "expect:EdPG=-1A"}) << QStringList{}
            << "";
        QTest::newRow("maintenance PG: no integer when the filter is switched on")
            << "cmd:Rozor" << "" << (parts + QStringList{"type:EdPG=1A", "click:CheckBoxPG"})
            << QStringList{"'1A' is not a valid integer value"} << "";
        QTest::newRow("maintenance Ács: lower case refused")
            << "cmd:Rozor" << "" << (parts + QStringList{"type:EdAcs=ab-X1", "expect:EdAcs=-X1"}) << QStringList{}
            << "";
        // the price-list grid of the maintenance: prices and weights keep every decimal, malformed
        // numbers are refused with the conversion message, whole numbers take digits only
        QTest::newRow("maintenance weight in the grid: three decimals kept")
            << "cmd:Rozor" << "" << (parts + QStringList{"cell:DBGridArlista=@1801000,9=0,004"}) << QStringList{}
            << "Tblarlista[BSNR=1801000].Kpreis=0.004";
        QTest::newRow("maintenance price in the grid: two separators")
            << "cmd:Rozor" << "Tblarlista[BSNR=1801000].PREIS=0.03"
            << (parts + QStringList{"cell:DBGridArlista=@1801000,7=1.2.3"})
            << QStringList{"'1.2.3' is not a valid floating point value"} << "Tblarlista[BSNR=1801000].PREIS=0.03";
        QTest::newRow("maintenance price in the grid: not finite")
            << "cmd:Rozor" << "Tblarlista[BSNR=1801000].PREIS=0.03"
            << (parts + QStringList{"cell:DBGridArlista=@1801000,7=inf"})
            << QStringList{"'inf' is not a valid floating point value"} << "Tblarlista[BSNR=1801000].PREIS=0.03";
        QTest::newRow("maintenance packing unit in the grid: letters refused")
            << "cmd:Rozor" << "" << (parts + QStringList{"cell:DBGridArlista=@1801000,10=1a2"}) << QStringList{}
            << "Tblarlista[BSNR=1801000].PE=12";
        const QStringList module{"wait:PDlkarbantart", "tab:tsModul"};
        for (const char* box : {"DBEMin", "DBEMax", "DBEMennyiseg"}) {
            const QString b = QString::fromLatin1(box);
            QTest::newRow(qPrintable("maintenance " + b + ": digits and signs only"))
                << "cmd:Rozor" << "" << (module + QStringList{"type:" + b + "=1aA2 .,5", "expect:" + b + "=125"})
                << QStringList{} << "";
        }
        QTest::newRow("maintenance set count: digits and signs only")
            << "cmd:Rozor" << ""
            << QStringList{"wait:PDlkarbantart", "tab:tsGarnitur", "type:DBEDarab=1aB2.5", "expect:DBEDarab=125"}
            << QStringList{} << "";

        // Part-group query: the value of a group condition is a whole number.
        const QStringList query{"wait:Frmsql", "choose:cmbfield1=Produkt Gruppe", "choose:cmbop1=="};
        QTest::newRow("group query: a whole group number selects")
            << "cmd:GrupaDelova" << "" << (query + QStringList{"type:edvalue1=12", "click:BtnSelect"}) << QStringList{}
            << "";
        for (const char* bad : {"1,5", "12a", "-", "99999999999"}) {
            QTest::newRow(qPrintable(QStringLiteral("group query: \"%1\" is no group number").arg(bad)))
                << "cmd:GrupaDelova" << ""
                << (query + QStringList{QStringLiteral("type:edvalue1=") + bad, "click:BtnSelect"})
                << QStringList{PartGroupQuery::failureText()} << "";
        }

        // Sorting of the window types: start and step take digits only.
        for (const char* box : {"Edit1", "Edit2"}) {
            const QString b = QString::fromLatin1(box);
            QTest::newRow(qPrintable(QStringLiteral("sorting %1: digits only").arg(b)))
                << "cmd:Rozor" << ""
                << QStringList{"wait:PDlkarbantart", "tab:tsTipus", "click:BtnRendezes", "wait:Frmrendezes",
                               "type:" + b + "=1a-2.5", "expect:" + b + "=125"}
                << QStringList{} << "";
        }

        // Foreign parts: the boxes of number fields take what the field takes; a value outside a
        // short field's range is refused with the range error.
        const QStringList foreign{"wait:PDlkarbantart", "tab:tsTorzsadat", "click:BtnIdegen", "wait:Frmimport"};
        QTest::newRow("foreign parts price: letters refused")
            << "cmd:Rozor" << ""
            << (foreign + QStringList{"type:DBEpreis=nan1x,5", "expect:DBEpreis=1,5"}) << QStringList{} << "";
        QTest::newRow("foreign parts units: letters and separators refused")
            << "cmd:Rozor" << ""
            << (foreign + QStringList{"type:DBEpe=1a.2,", "expect:DBEpe=12", "type:DBEkpe=x3", "expect:DBEkpe=3"})
            << QStringList{} << "";
        QTest::newRow("foreign parts group: too large for a short field")
            << "cmd:Rozor" << "" << (foreign + QStringList{"type:DBErabatt=70000"})
            << QStringList{"70000 is not a valid value for field 'rabatt'. The allowed range is -32768 to 32767"}
            << "";
    }

    void boxes()
    {
        QFETCH(QString, open);
        QFETCH(QString, setup);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        if (!setup.isEmpty())
            setField(setup);
        const QString kind = open.section(QLatin1Char(':'), 0, 0);
        const QString name = open.section(QLatin1Char(':'), 1);
        std::function<void()> opener;
        if (kind == QLatin1String("cmd")) {
            opener = [this, name] { m_app->mainWindow()->runCommand(name); };
        } else {
            SummaryWindow* s = m_app->summaryWindow();
            if (name == QLatin1String("stockList"))
                opener = [s] { s->stockList(); };
            else if (name == QLatin1String("manualParts"))
                opener = [s] { s->manualParts(); };
            QVERIFY2(opener, qPrintable(open));
        }
        Driver driver;
        driver.run(opener, steps);
        QVERIFY2(driver.failures.isEmpty(), qPrintable(driver.failures.join(QLatin1Char('\n'))));
        QVERIFY2(driver.messages == messages, qPrintable(QStringLiteral("shown: ") + driver.messages.join(QLatin1String(" | "))));
        if (!stored.isEmpty()) {
            const QString want = stored.section(QLatin1Char('='), -1);
            const QString got = fieldText(stored);
            bool a = false, b = false;
            const double x = got.toDouble(&a), y = want.toDouble(&b);
            if (a && b)
                QVERIFY2(qFuzzyCompare(x, y), qPrintable(QStringLiteral("%1 holds %2").arg(stored, got)));
            else
                QCOMPARE(got, want);
        }
    }
};

QTEST_MAIN(NumericBoxesTest)
#include "numericboxes_test.moc"
