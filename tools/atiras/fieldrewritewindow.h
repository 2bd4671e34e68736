#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeView;

namespace dv {
class FieldRewriter;
class Messages;
}

// "Átírás": pick a folder, a table file and a field, then replace or count one value of the field.
// Old form name: TFrmatir
class FieldRewriteWindow : public QDialog {
    Q_OBJECT
public:
    FieldRewriteWindow(dv::FieldRewriter& rewriter, dv::Messages& messages, QWidget* parent = nullptr);

    void setFolder(const QString& folder);
    void FileListBox1Click(QListWidgetItem* item);
    void cserClick();

private:
    dv::FieldRewriter& m_rewriter;
    dv::Messages& m_messages;
    QString m_folder;
    QComboBox* m_drives;
    QFileSystemModel* m_dirModel;
    QTreeView* m_dirs;
    QListWidget* m_files;
    QListWidget* m_fields;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QLineEdit* m_field;
    QPushButton* m_csere;
    QCheckBox* m_checkOnly;
};
