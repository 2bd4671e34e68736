#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dv {

class ProfileReport;
class ViewGrid;
class ViewNavigator;
struct AppContext;

// "Podaci o profilu": the data sheet of one profile with the part lookup, profile creation, copying,
// the profile names, printing and the search for the profiles a part suits. Opened in edit mode from the
// maintenance side and read-only from the order menu; the mode is set before the window is shown.
// Old form name: TFrmprofil
class ProfileSheetsWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProfileSheetsWindow(AppContext& ctx, QWidget* parent = nullptr);

    void setEditMode(bool editable) { m_editMode = editable; }
    bool editMode() const { return m_editMode; }

    static QString lengthErrorText() { return QStringLiteral("hiba"); }
    static QString sameProfileText() { return QStringLiteral("A másolandó és cél\n profil megegyezik"); }
    static QString copyQuestion() { return QStringLiteral("A profil másolható?"); }

    // Where "Mentés" writes the list; the default asks with a save dialog. Empty: nothing is written.
    std::function<QString()> askSavePath;
    // How "Stampa" prints; the default prints on the default printer without preview.
    std::function<bool(const ProfileReport&, QString* error)> printSheet;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();
    void applyButtonStates();
    void fillProfileBox(QComboBox* box, int select);
    void refreshSheetViews();
    void showCurrentRow();
    int language() const;
    bool run(const std::function<void()>& action);

    void profileChosen(int index);
    void searchChanged(const QString& text);
    void dodajeClick();
    void letrehozClick();
    void torolClick();
    void stampaClick();
    void kopiranjeClick();
    void targetChosen(int index);
    void masolClick();
    void profilfuggoClick();
    void keresClick();
    void mentesClick();
    void closePanels();

    AppContext& m_ctx;
    bool m_editMode = false;

    QComboBox* m_profileBox;
    ViewGrid* m_grid;
    ViewNavigator* m_navigator;
    QLineEdit* m_artikel2;
    QLineEdit* m_artikel;
    QLineEdit* m_search;
    QLineEdit* m_foundBsnr;
    QLineEdit* m_foundName;
    QPushButton* m_add;
    QLineEdit* m_newName;
    QPushButton* m_create;
    QPushButton* m_rename;
    QPushButton* m_print;
    QPushButton* m_copy;
    QPushButton* m_dependent;
    QPushButton* m_close;

    QGroupBox* m_copyPanel;
    QComboBox* m_source;
    QComboBox* m_target;
    QPushButton* m_doCopy;
    QPushButton* m_copyCancel;

    QGroupBox* m_searchPanel;
    QListWidget* m_list;
    QLineEdit* m_bsnr;
    QPushButton* m_find;
    QPushButton* m_save;
    QPushButton* m_searchCancel;
    QLabel* m_marker1;
    QLabel* m_marker2;
};

} // namespace dv
