/*
 * Builds a dialog for rewriting one value in one field of a .db table through FieldRewriter, and
 * reports counts and errors through Messages. Control flows from the drive box or directory tree
 * to setFolder, which lists the folder's .db files. Clicking a file opens it and lists its fields,
 * clicking a field fills Edit3, and Csere runs the count or the replacement. Each step that
 * chooses something new first closes the table that is open, and the object names set here are the
 * ones the widgets are found by.
 */
#include "tools/atiras/fieldrewritewindow.h"

#include "data/engine/errors.h"
#include "tools/atiras/fieldrewriter.h"
#include "data/messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

FieldRewriteWindow::FieldRewriteWindow(dv::FieldRewriter& rewriter, dv::Messages& messages, QWidget* parent)
    : QDialog(parent), m_rewriter(rewriter), m_messages(messages)
{
    setObjectName(QStringLiteral("TFrmatir"));
    setWindowTitle(QStringLiteral("Átírás"));

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DriveComboBox2"));
    // Only volumes that are valid and ready are offered as drives.
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady())
            m_drives->addItem(s.rootPath());

    m_dirModel = new QFileSystemModel(this);
    // The tree shows folders only, without "." and "..", starting from the file system root.
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirModel->setRootPath(QDir::rootPath());
    m_dirs = new QTreeView(this);
    m_dirs->setObjectName(QStringLiteral("DirectoryListBox1"));
    m_dirs->setModel(m_dirModel);
    // Every model column except the name is hidden.
    for (int c = 1; c < m_dirModel->columnCount(); ++c)
        m_dirs->hideColumn(c);
    m_dirs->setHeaderHidden(true);

    m_files = new QListWidget(this);
    m_files->setObjectName(QStringLiteral("FileListBox1"));
    m_files->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_fields = new QListWidget(this);
    m_fields->setObjectName(QStringLiteral("ListBox1"));

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("Edit1"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("Edit2"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("Edit3"));
    m_csere = new QPushButton(QStringLiteral("Csere"), this);
    m_csere->setObjectName(QStringLiteral("csere"));
    m_checkOnly = new QCheckBox(QStringLiteral("Csak ellenórzés"), this);
    m_checkOnly->setObjectName(QStringLiteral("CheckBox1"));
    // Checked by default, so pressing Csere first only counts the matches.
    m_checkOnly->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Mit:"), m_find);
    form->addRow(QStringLiteral("Mire"), m_replace);
    form->addRow(QStringLiteral("Mező:"), m_field);
    form->addRow(m_checkOnly);
    form->addRow(m_csere);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_drives, 0, 0);
    grid->addWidget(m_dirs, 1, 0, 2, 1);
    grid->addWidget(m_files, 0, 1, 3, 1);
    grid->addWidget(m_fields, 0, 2, 3, 1);
    grid->addLayout(form, 0, 3, 3, 1);

    // A chosen drive opens its daverevok/adatok folder when that folder exists, and otherwise the
    // drive's root.
    connect(m_drives, &QComboBox::textActivated, this, [this](const QString& root) {
        const QString preferred = QDir(root).filePath(QStringLiteral("daverevok/adatok"));
        setFolder(QFileInfo(preferred).isDir() ? preferred : root);
    });
    connect(m_dirs, &QTreeView::clicked, this, [this](const QModelIndex& i) { setFolder(m_dirModel->filePath(i)); });
    connect(m_files, &QListWidget::itemClicked, this, &FieldRewriteWindow::FileListBox1Click);
    connect(m_fields, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { m_field->setText(i->text()); });
    // Leaving the find box upper-cases it with the same rule that run's callers use.
    connect(m_find, &QLineEdit::editingFinished, this,
            [this] { m_find->setText(dv::FieldRewriter::normalizedFind(m_find->text())); });
    connect(m_csere, &QPushButton::clicked, this, &FieldRewriteWindow::cserClick);

    // The dialog starts in the program's current directory.
    setFolder(QDir::currentPath());
}

void FieldRewriteWindow::setFolder(const QString& folder)
{
    // The open table is closed and the field list cleared first, so a field from the old folder
    // cannot be used against it.
    m_rewriter.close();
    m_fields->clear();
    m_field->clear();
    m_folder = folder;
    m_dirs->setCurrentIndex(m_dirModel->index(folder));
    m_files->clear();
    // Only files matching *.db are listed, sorted by name without regard to case.
    m_files->addItems(QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void FieldRewriteWindow::FileListBox1Click(QListWidgetItem* item)
{
    // The old table is closed even when no item was passed, which leaves nothing open.
    m_rewriter.close();
    m_fields->clear();
    if (!item)
        return;
    try {
        m_rewriter.open(QDir(m_folder).filePath(item->text()));
        m_fields->addItems(m_rewriter.fieldNames());
    } catch (const dv::DataError& e) {
        m_messages.error(e.text());
    }
}

void FieldRewriteWindow::cserClick()
{
    // With no table open, Csere does nothing and shows no message.
    if (!m_rewriter.isOpen())
        return;
    // The find text is upper-cased again here, in case it was typed without leaving the box.
    const QString find = dv::FieldRewriter::normalizedFind(m_find->text());
    m_find->setText(find);
    try {
        const int n = m_rewriter.run(m_field->text(), find, m_replace->text(), m_checkOnly->isChecked());
        // The count is shown as a bare number, for example "2".
        m_messages.inform(QString::number(n));
    } catch (const dv::DataError& e) {
        m_messages.error(e.text());
    }
}
