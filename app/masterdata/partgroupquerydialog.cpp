/*
 * A dialog that gathers three condition lines and two logic boxes into a PartGroupQuery::Request,
 * shows the selected rows in a read-only grid, and on print copies them into the partial summary
 * before calling printPartialSummary. select must run before print: it fills m_rows, which print
 * hands to fillPartialSummary, and it enables the print and preview buttons. The example boxes
 * under the field boxes show the current price-list row's value of the chosen field. They refresh
 * when a field box or the Tblarlista current row changes.
 */
#include "masterdata/partgroupquerydialog.h"

#include "common/appcontext.h"
#include "data/datamodule.h"
#include "data/messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace dv {

PartGroupQueryDialog::PartGroupQueryDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frmsql"));
    setWindowTitle(QStringLiteral("Alkatrész-csoport  kiválasztás"));
    auto* top = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Kiválasztás feltételei"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    top->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Polje"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Uslov"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Vrednost"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Logika"), this), 0, 3);
    QStringList ops = PartGroupQuery::operatorCaptions();
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        m_field[i] = new QComboBox(this);
        m_field[i]->setObjectName(QStringLiteral("cmbfield") + n);
        m_field[i]->addItems(PartGroupQuery::fieldCaptions());
        // Typed text is allowed but never added as an entry. request() treats any text that is not
        // a caption as field 0, no condition.
        m_field[i]->setEditable(true);
        m_field[i]->setInsertPolicy(QComboBox::NoInsert);
        m_field[i]->setCurrentIndex(0);
        // This edit text is not an entry of fieldCaptions, so until a field is picked, request()
        // maps the line to field 0.
        m_field[i]->setEditText(QStringLiteral("Nincs szűrés"));
        m_op[i] = new QComboBox(this);
        m_op[i]->setObjectName(QStringLiteral("cmbop") + n);
        QStringList lineOps = ops;
        // Only the caption differs. request() sends the box's index, so index 3 still means NOT
        // LIKE.
        if (i > 0)
            lineOps[3] = QStringLiteral("not like");
        m_op[i]->addItems(lineOps);
        // No operator is chosen, so the box text is empty, request() sends -1, and the line is
        // incomplete.
        m_op[i]->setCurrentIndex(-1);
        // The value starts as "%", so a line is complete as soon as a field and an operator are
        // picked. For PG or WG, this "%" is not an integer, and build fails.
        m_value[i] = new QLineEdit(QStringLiteral("%"), this);
        m_value[i]->setObjectName(QStringLiteral("edvalue") + n);
        m_example[i] = new QLineEdit(this);
        m_example[i]->setObjectName(QStringLiteral("edexample") + n);
        m_example[i]->setReadOnly(true);
        grid->addWidget(m_field[i], 1 + 2 * i, 0);
        grid->addWidget(m_op[i], 1 + 2 * i, 1);
        grid->addWidget(m_value[i], 1 + 2 * i, 2);
        // The example box sits under its field box. The logic boxes sit in column 3 of the same
        // rows, between the lines they join.
        grid->addWidget(m_example[i], 2 + 2 * i, 0);
        connect(m_field[i], &QComboBox::currentIndexChanged, this, &PartGroupQueryDialog::showExamples);
    }
    for (int i = 0; i < 2; ++i) {
        m_logic[i] = new QComboBox(this);
        m_logic[i]->setObjectName(QStringLiteral("cmblogic") + QString::number(i + 1));
        m_logic[i]->addItems(PartGroupQuery::logicCaptions());
        // The logic boxes start empty (-1). build rejects a complete next line that follows an
        // empty logic box.
        m_logic[i]->setCurrentIndex(-1);
        grid->addWidget(m_logic[i], 2 + 2 * i, 3);
    }
    top->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* selectBtn = new QPushButton(QStringLiteral("Select"), this);
    selectBtn->setObjectName(QStringLiteral("BtnSelect"));
    m_print = new QPushButton(QStringLiteral("Stampati"), this);
    m_print->setObjectName(QStringLiteral("BtnPrint"));
    m_preview = new QPushButton(QStringLiteral("Izgled"), this);
    m_preview->setObjectName(QStringLiteral("BtnPreview"));
    m_cancel = new QPushButton(QStringLiteral("Odustaje"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    // Print and preview stay disabled until a selection has run, since they send m_rows.
    m_print->setEnabled(false);
    m_preview->setEnabled(false);
    for (QPushButton* b : {selectBtn, m_print, m_preview, m_cancel})
        buttons->addWidget(b);
    top->addLayout(buttons);
    // Seven columns, one per Row value shown in select.
    m_model = new QStandardItemModel(0, 7, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    top->addWidget(m_grid, 1);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    top->addWidget(m_progress);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    m_status1 = new QLabel(QStringLiteral("Tetszőleges cikk-csoport kiválasztása"), status);
    m_status2 = new QLabel(QStringLiteral("Kiválasztott recordok száma: 0"), status);
    status->addWidget(m_status1, 1);
    status->addWidget(m_status2, 1);
    top->addWidget(status);
    resize(900, 600);

    connect(selectBtn, &QPushButton::clicked, this, &PartGroupQueryDialog::select);
    connect(m_print, &QPushButton::clicked, this, [this] { print(false); });
    connect(m_preview, &QPushButton::clicked, this, [this] { print(true); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The examples also follow the price list's cursor, not only the field boxes.
    connect(&ctx.dm.view(QStringLiteral("Tblarlista")), &View::currentChanged, this, &PartGroupQueryDialog::showExamples);
}

PartGroupQuery::Request PartGroupQueryDialog::request() const
{
    PartGroupQuery::Request r;
    for (int i = 0; i < 3; ++i) {
        // a field or operator counts only when it is an entry of its list
        r.lines[i].field = PartGroupQuery::fieldCaptions().indexOf(m_field[i]->currentText());
        if (r.lines[i].field < 0)
            r.lines[i].field = 0;
        // The index is used only when the box shows text; otherwise -1, so the line is incomplete.
        r.lines[i].op = m_op[i]->currentText().isEmpty() ? -1 : m_op[i]->currentIndex();
        r.lines[i].value = m_value[i]->text();
    }
    for (int i = 0; i < 2; ++i)
        r.logic[i] = m_logic[i]->currentIndex();
    return r;
}

void PartGroupQueryDialog::showExamples()
{
    View& parts = m_ctx.dm.view(QStringLiteral("Tblarlista"));
    for (int i = 0; i < 3; ++i) {
        // The field box's index picks the price-list field. Index 0 gives an empty name, and the
        // example stays blank.
        const QString f = PartGroupQuery::exampleField(m_field[i]->currentIndex());
        QString text;
        try {
            // The value is read only from an open, non-empty view. A DataError leaves the box
            // empty instead of reaching the user.
            if (!f.isEmpty() && parts.isOpen() && parts.recordCount() > 0)
                text = parts.value(f).toString();
        } catch (const DataError&) {
        }
        m_example[i]->setText(text);
    }
}

void PartGroupQueryDialog::select()
{
    m_print->setEnabled(true);
    m_preview->setEnabled(true);
    // The grid and m_rows are cleared before the query, so a failed query leaves both empty.
    m_model->removeRows(0, m_model->rowCount());
    m_rows.clear();
    // A temporary query object. nullopt covers both a rejected request and a database error.
    const auto rows = PartGroupQuery(m_ctx.engine).run(request());
    if (!rows) {
        m_ctx.messages.error(PartGroupQuery::failureText());
        return;
    }
    m_rows = *rows;
    for (const auto& r : m_rows) {
        QList<QStandardItem*> items;
        // The order matches the seven column titles below.
        for (const QVariant& v : QVariantList{r.bsnr, r.artikel, r.szerb, r.bezeichn, r.nemet, r.grupp, r.wg})
            items.append(new QStandardItem(v.toString()));
        m_model->appendRow(items);
    }
    const QStringList titles{QStringLiteral("BSNR"),    QStringLiteral("Broj artikla"), QStringLiteral("Naziv"),
                             QStringLiteral("Naziv H"), QStringLiteral("Naziv DE"),     QStringLiteral("PG"),
                             QStringLiteral("WG")};
    for (int c = 0; c < titles.size(); ++c) {
        auto* h = new QStandardItem(titles[c]);
        h->setForeground(QColor(Qt::blue));
        h->setTextAlignment(Qt::AlignCenter);
        m_model->setHorizontalHeaderItem(c, h);
    }
    // every column as wide as its title and its longest value: a part number is never cut
    for (int c = 0; c < titles.size(); ++c)
        m_grid->resizeColumnToContents(c);
    m_status2->setText(QStringLiteral("Kiválasztott recordok száma: ") + QString::number(m_rows.size()));
}

void PartGroupQueryDialog::print(bool preview)
{
    // During the copy, print and preview are disabled. Only cancel is enabled again at the end, so
    // printing again needs a new select.
    m_print->setEnabled(false);
    m_preview->setEnabled(false);
    m_cancel->setEnabled(false);
    bool previewed = false;
    // Answering no skips the copy and the report. Only the status text and the cancel button are
    // restored.
    if (m_ctx.messages.askYesNo(QStringLiteral("A részösszesitő tába törölhető?"))) {
        m_status1->setText(QStringLiteral("Az áttöltés folyamatban..."));
        try {
            // fillPartialSummary reports whole per cents, matching the bar's 0..100 range.
            PartGroupQuery(m_ctx.engine).fillPartialSummary(m_rows, [this](int p) { m_progress->setValue(p); });
            View& partial = m_ctx.dm.view(QStringLiteral("Tblreszossz"));
            // An open Tblreszossz view is refreshed so it shows the rows just written.
            if (partial.isOpen())
                partial.refresh();
            // Without a hook, the summary is still filled, but nothing is printed.
            if (printPartialSummary) {
                printPartialSummary(preview);
                // Only a finished preview closes the dialog. After printing, it stays open.
                previewed = preview;
            }
        } catch (const Abort&) {
        } catch (const DataError& e) {
            m_ctx.messages.error(e.text());
        }
    }
    // Restored whatever the outcome of the copy.
    m_status1->setText(QStringLiteral("Tetszőleges cikk-csoport kiválasztása"));
    m_cancel->setEnabled(true);
    if (previewed)
        accept();
}

} // namespace dv
