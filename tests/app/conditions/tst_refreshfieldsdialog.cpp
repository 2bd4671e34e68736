/*
 * QtTest cases for RefreshFieldsDialog check the starting caption and state of each checkbox, and
 * that the fixed-price box is shown only while the price box is checked. They also check that the
 * OK and Cancel buttons end the dialog with their result while the choices persist. Widgets are
 * found by object name.
 */
#include "conditions/refreshfieldsdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace dv;

class TstFrmfrisscont : public QObject {
    Q_OBJECT
private slots:
    void firstLook();
    void fixedPriceFollowsPrice();
    void buttonsEndWithTheirResult_data();
    void buttonsEndWithTheirResult();

private:
    // Looks up a checkbox by object name; it returns null when there is none, which the first test
    // guards with QVERIFY2.
    static QCheckBox* box(QWidget& w, const char* name) { return w.findChild<QCheckBox*>(QString::fromLatin1(name)); }
};

void TstFrmfrisscont::firstLook()
{
    RefreshFieldsDialog dlg;
    dlg.show();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Frissitési mezők"));
    // Each entry gives object name, caption and starting state; only CBstatus and cbujcikk start
    // checked.
    const QList<std::tuple<const char*, QString, bool>> boxes{
        {"CBstatus", "Eladási státus", true}, {"cbujcikk", "Új cikk beolvasás", true},
        {"Cbm", "Név (Magyar)", false},       {"Cbn", "Név (Német)", false},
        {"cbs", "Név (Szerb)", false},        {"cbpe", "Csomagolási egys.", false},
        {"cbar", "Cena", false},              {"cbsuly", "Tezina", false},
        {"Cbacs", "Áru csoport", false}};
    for (const auto& [name, caption, checked] : boxes) {
        QCheckBox* b = box(dlg, name);
        QVERIFY2(b, name);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->isChecked(), checked);
    }
    // The fixed-price box starts hidden because the price box starts unchecked.
    QVERIFY(box(dlg, "Cbfix")->isHidden());
    QStringList notes;
    for (QLabel* l : dlg.findChildren<QLabel*>())
        notes << l->text();
    QCOMPARE(notes, (QStringList{"Ha valamelyik mezöben, egyéni módosítás lett",
                                 "végrehajtva és ezt nem szeretné felülírni, akkor",
                                 "a fenti jelölő négyzetet hadja üresen!"}));
}

void TstFrmfrisscont::fixedPriceFollowsPrice()
{
    RefreshFieldsDialog dlg;
    dlg.show();
    QCheckBox* price = box(dlg, "cbar");
    QCheckBox* fixed = box(dlg, "Cbfix");
    // Checking price shows the fixed-price box, and checking that makes fixedPriceEffective true.
    // Unchecking price hides and unchecks it again, and clears fixedPrice in the choices.
    price->click();
    QVERIFY(!fixed->isHidden());
    fixed->click();
    QVERIFY(dlg.choices().fixedPriceEffective());
    price->click();
    QVERIFY(fixed->isHidden());
    QVERIFY(!fixed->isChecked());
    QVERIFY(!dlg.choices().fixedPrice);
    // a click of "Áru csoport" checks again: still hidden while "Cena" is off
    box(dlg, "Cbacs")->click();
    QVERIFY(fixed->isHidden());
    QVERIFY(dlg.choices().group);
}

void TstFrmfrisscont::buttonsEndWithTheirResult_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    // Each row names a button by object name and the dialog result that clicking it must leave.
    QTest::newRow("ok") << "BitBtnOk" << int(QDialog::Accepted);
    QTest::newRow("cancel") << "BitBtnCancel" << int(QDialog::Rejected);
}

void TstFrmfrisscont::buttonsEndWithTheirResult()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    RefreshFieldsDialog dlg;
    dlg.show();
    // The weight box is checked before closing, so the later check can see it survive the close
    // and a new show.
    box(dlg, "cbsuly")->click();
    QTest::mouseClick(dlg.findChild<QPushButton*>(button), Qt::LeftButton);
    QCOMPARE(dlg.result(), result);
    // the choices stay for the next showing of the same window
    dlg.show();
    QVERIFY(dlg.choices().weight);
}

// QTEST_MAIN builds the application and runs the private slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstFrmfrisscont)
#include "tst_refreshfieldsdialog.moc"
