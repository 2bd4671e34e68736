#pragma once

#include <QHash>
#include <QMainWindow>

#include <functional>

class QLabel;
class QProgressBar;

namespace dv {

struct AppContext;
class PictureLabel;
struct FirstActivationHooks;

// The main window "Tv-rozor": the main menu and toolbar from which every other window is opened, the
// background picture and the status bar. Commands are wired by name with setCommand(); a command
// without a handler does nothing.
// Old form name: TFrmdaverevok
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext& ctx, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The command names (also the object names of their actions): Garnitura, Delovi, Stampati,
    // Pogledati, PojediniDelovi, GrupaDelova, PodaciOProfilu, Rozor, Kupac, StampatiModul,
    // StampatiGarnitura, Porudzbina, Osnovna, Rabat, PodaciOProfilu2, Lozinka, Stampac, SigurnMemorisanje,
    // MagacinPorudzbina, ZbirneTabele, VracanjeTable, TableExport, Update, UcitavanjeCenovnika, Alias,
    // PVC, Drvo, UlaznaVrata, Sadrzina, Paraf, InternetTeszt, Zatvoriti.
    void setCommand(const QString& name, std::function<void()> handler);
    void runCommand(const QString& name);
    QAction* action(const QString& name) const;

    // Closing: the backup that "Zatvoriti" (and the title-bar close button) run first.
    void setBackup(std::function<void()> backup) { m_backup = std::move(backup); }
    // Closes without the backup ("Alias", "Vracanje table").
    void closeWithoutBackup();

    void setFirstActivationHooks(const FirstActivationHooks& hooks);
    bool firstActivationDone() const { return !m_firstActivationPending; }
    bool workingBackgroundShown() const { return m_workingBackground; }
    bool backgroundShown() const;
    QProgressBar* progressBar() const { return m_progress; }
    QLabel* statusPanel(int index) const { return m_panels.value(index); }

    // The window state that creation read from `form1`.
    bool startMaximized() const { return m_startMaximized; }

signals:
    void activated();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void loadBackground();
    void showWorkingBackground();
    void onActivated();
    void layoutBackground();
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption, bool working,
                        const QKeySequence& shortcut = {});

    AppContext& m_ctx;
    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_commands;
    std::function<void()> m_backup;
    std::unique_ptr<FirstActivationHooks> m_hooks;
    PictureLabel* m_background = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<QLabel*> m_panels;
    bool m_firstActivationPending = true;
    bool m_workingBackground = false;
    bool m_closeWithoutBackup = false;
    bool m_closing = false;
    bool m_startMaximized = false;
    bool m_inActivation = false;
};

} // namespace dv
