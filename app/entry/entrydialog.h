#pragma once

#include "entry/specifiedentry.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace dv {

class Entry;
class EntrySettings;
struct GroupState;

// The window entry dialog ("Adatbevitel"). It binds its controls (object names as the entry's
// state names them) to an Entry, forwards every user action to the matching handler and shows
// the resulting state; it holds no rule of its own.
// Old form name: Tfrmkival
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    // `settings` receives the choices when the dialog closes; may be null.
    EntryDialog(Entry& entry, EntrySettings* settings, QWidget* parent = nullptr);

    // Folder of the type pictures (`<code><direction>[...].bmp`).
    void setIconFolder(const QString& folder);
    // How the rules' messages reach the user; a message box unless replaced (tests script it).
    void setInform(std::function<void(const QString&)> inform);
    // Shows the entry's state in the controls.
    void refresh();

signals:
    // "&Specifikacija" stored the entry; the explosion and the summary window take it from here.
    void specified(const dv::SpecifiedEntry& entry);
    // "&Specifikacija" stopped on a quantity that is not a whole number: the explosion stops after
    // emptying the partial summary, and no summary window opens.
    void explosionStopped();

protected:
    void showEvent(QShowEvent* event) override;

public slots:
    void done(int result) override;

private:
    QGroupBox* makeGroup(const QString& name, QButtonGroup*& buttons);
    void showGroup(QGroupBox* box, QButtonGroup* buttons, const GroupState& state);
    void afterHandler();
    void focusMoved(QWidget* old, QWidget* now);
    QString controlOf(QWidget* w) const;
    void leave(const QString& control);
    void specify();

    Entry& m_entry;
    EntrySettings* m_settings;
    QString m_iconFolder;
    std::function<void(const QString&)> m_inform;
    bool m_refreshing = false;

    QLabel* m_lbTipus;
    QComboBox* m_types;
    QLabel* m_image;
    QCheckBox* m_cb;
    QCheckBox* m_cbr;
    QCheckBox* m_cbts;
    QGroupBox* m_nyitas;
    QButtonGroup* m_nyitasButtons = nullptr;
    QGroupBox* m_szin;
    QButtonGroup* m_szinButtons = nullptr;
    QGroupBox* m_tip;
    QButtonGroup* m_tipButtons = nullptr;
    QCheckBox* m_eckband;
    QLabel* m_lbSzelesseg;
    QLineEdit* m_szelesseg;
    QLabel* m_lbMagassag;
    QLineEdit* m_magassag;
    QLabel* m_lRb;
    QLineEdit* m_rab;
    QLabel* m_lmerethat;
    QLabel* m_szmin;
    QLabel* m_szmax;
    QLabel* m_mmin;
    QLabel* m_mmax;
    QLabel* m_rabmhat;
    QLabel* m_lfok;
    QLineEdit* m_fok;
    QLabel* m_lfok2;
    QLabel* m_ldarab;
    QLineEdit* m_mennyiseg;
    QGroupBox* m_anyag;
    QButtonGroup* m_anyagButtons = nullptr;
    QPushButton* m_kivalaszt;
    QPushButton* m_bezaras;
    QStatusBar* m_status;
};

} // namespace dv
