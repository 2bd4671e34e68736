// The shared navigator row driven by its buttons' object names over a small table.
#include "data/engine/engine.h"
#include "data/engine/errors.h"
#include "data/engine/fielddef.h"
#include "data/engine/tablefile.h"
#include "data/engine/view.h"
#include "data/engine/viewmodel.h"
#include "common/viewnavigator.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace dv;

// Each test gets its own engine, a three-row table, a view over it and a navigator showing every
// button, built by init and destroyed by cleanup.
class ViewNavigatorTest : public QObject
{
    Q_OBJECT
private:
    // One temporary folder serves the whole run. init places each test's tables in a fresh
    // numbered subfolder so no test sees another's rows.
    QTemporaryDir m_dir;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<View> m_view;
    std::unique_ptr<ViewNavigator> m_nav;
    // All ten button flags together, so the navigator is built with every button.
    static constexpr int All = ViewNavigator::First | ViewNavigator::Prior | ViewNavigator::Next |
                               ViewNavigator::Last | ViewNavigator::Insert | ViewNavigator::Delete |
                               ViewNavigator::Edit | ViewNavigator::Post | ViewNavigator::Cancel |
                               ViewNavigator::Refresh;

    // Buttons are found by object name. An unknown name gives a null pointer, and using it would
    // crash the test.
    QToolButton* button(const char* name) { return m_nav->findChild<QToolButton*>(name); }
    QStringList enabledButtons()
    {
        QStringList names;
        for (QToolButton* b : m_nav->findChildren<QToolButton*>())
            if (b->isEnabled()) names.append(b->objectName());
        // Sorted so the comparison does not depend on the order in which the buttons were created.
        names.sort();
        return names;
    }

private slots:
    void init()
    {
        // The static counter yields folders 1, 2, 3 and so on across the tests.
        static int n = 0;
        const QString folder = m_dir.filePath(QString::number(++n));
        m_engine = std::make_unique<Engine>();
        m_engine->setLocation("diploma", folder);
        TableDef def;
        def.fileName = "sor.db";
        FieldDef key = intField("Kod");
        key.required = true;
        def.fields = {key, textField("Nev", 20)};
        def.indexes = {IndexDef{"", {"Kod"}, true, false}};
        m_engine->createTableAt(folder, def);
        auto t = m_engine->table("diploma", "sor.db");
        for (int i = 1; i <= 3; ++i)
            t->exec(QStringLiteral("INSERT INTO %1 VALUES (?, ?)").arg(t->qualifiedName()),
                    {i, QString("sor %1").arg(i)});
        // The test's own table handle is released before the view opens the same table.
        t.reset();
        ViewDef vd;
        vd.name = "sorok";
        vd.tableFile = "sor.db";
        m_view = std::make_unique<View>(*m_engine, vd);
        m_nav = std::make_unique<ViewNavigator>(*m_view, All);
    }
    void cleanup()
    {
        // Destroyed in reverse order of creation, because the navigator refers to the view and the
        // view to the engine.
        m_nav.reset();
        m_view.reset();
        m_engine.reset();
    }

    void buttonsFollowTheViewsState()
    {
        // Before the view opens, no button is enabled. On the first record First and Prior stay
        // off, and Post and Cancel stay off outside editing.
        QCOMPARE(enabledButtons(), QStringList());
        m_view->open();
        QCOMPARE(enabledButtons(),
                 (QStringList{"NavDelete", "NavEdit", "NavInsert", "NavLast", "NavNext", "NavRefresh"}));
        QCOMPARE(button("NavFirst")->toolTip(), QString("First record"));
        button("NavLast")->click();
        // recNo counts from 1, so the last of three records is 3. There Next and Last turn off and
        // First and Prior turn on.
        QCOMPARE(m_view->recNo(), 3);
        QCOMPARE(enabledButtons(),
                 (QStringList{"NavDelete", "NavEdit", "NavFirst", "NavInsert", "NavPrior", "NavRefresh"}));
        button("NavPrior")->click();
        QCOMPARE(m_view->recNo(), 2);
        // an edit begun elsewhere (a grid, a bound box) enables post and cancel
        m_view->edit();
        QVERIFY(button("NavPost")->isEnabled());
        QVERIFY(button("NavCancel")->isEnabled());
        QVERIFY(!button("NavEdit")->isEnabled());
        m_view->setValue("Nev", "uj");
        button("NavPost")->click();
        QCOMPARE(m_view->value("Nev").toString(), QString("uj"));
        QVERIFY(!button("NavPost")->isEnabled());
        // a read-only window keeps only the moves
        m_nav->setEditingAllowed(false);
        QCOMPARE(enabledButtons(), (QStringList{"NavFirst", "NavLast", "NavNext", "NavPrior", "NavRefresh"}));
    }

    void deletionIsConfirmedAndErrorsAreReported()
    {
        m_view->open();
        QSignalSpy deleted(m_nav.get(), &ViewNavigator::deleted);
        bool answer = false;
        // confirmDelete decides each deletion. False keeps all three records, true deletes one and
        // emits deleted once.
        m_nav->confirmDelete = [&] { return answer; };
        button("NavDelete")->click();
        QCOMPARE(m_view->recordCount(), 3);
        answer = true;
        button("NavDelete")->click();
        QCOMPARE(m_view->recordCount(), 2);
        QCOMPARE(deleted.count(), 1);

        QStringList errors;
        m_nav->onError = [&](const QString& text) { errors.append(text); };
        button("NavInsert")->click();
        QVERIFY(button("NavPost")->isEnabled());
        m_view->setValue("Kod", 3);
        // Kod 3 already exists, so the post fails. The error goes to onError and the view stays in
        // edit mode until Cancel.
        button("NavPost")->click(); // the key is taken
        QCOMPARE(errors.size(), 1);
        QVERIFY(m_view->isEditing());
        button("NavCancel")->click();
        QVERIFY(!m_view->isEditing());
        QCOMPARE(m_view->recordCount(), 2);
    }

    void gridAndCursorFollowEachOther()
    {
        m_view->open();
        QTableView grid;
        grid.setModel(new ViewModel(m_view.get(), {"Kod", "Nev"}, &grid));
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        m_nav->setGrid(&grid);
        button("NavLast")->click();
        // Grid rows count from 0 and records from 1, so record 3 selects row 2, and clicking row 1
        // moves the view to record 2.
        QCOMPARE(grid.selectionModel()->selectedRows().value(0).row(), 2);
        emit grid.clicked(grid.model()->index(1, 1));
        QCOMPARE(m_view->recNo(), 2);
    }
};

QTEST_MAIN(ViewNavigatorTest)
#include "tst_viewnavigator.moc"
