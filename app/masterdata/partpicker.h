#pragma once

#include <QDialog>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace dv {

struct AppContext;
class PartListModel;
class View;

// The part picker and price-list window ("Pronaci\Cena", title "Cenovnik"). Looks a part up by order
// number, article number or name. Opened from the summary window it writes the chosen part into the
// summary row that the opener put in edit (or inserted); from the price-list menu it only shows prices.
// Old form name: TFrmkeres
class PartPicker : public QDialog
{
    Q_OBJECT
public:
    enum Mode { Partial = 0, Order = 1, PriceList = 3 };

    explicit PartPicker(AppContext& ctx, QWidget* parent = nullptr);

    // Set by the opener before showing: the mode and, for the summaries, the row's part and article number.
    void setMode(int mode, const QString& bsnr = {}, const QString& artikel = {});
    int mode() const { return m_mode; }

    // The search field the menu chose: 0 "Broj artikla", 1 "BSNR", 2 "Naziv" (the preference "fokus").
    void chooseSearchField(int fokus);
    // The display mask of the local price column "Cena (Din)" (the local currency's format).
    void setLocalCurrencyFormat(const QString& mask);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void activate();
    void searchBsnr(const QString& text);
    void searchArtikel(const QString& text);
    void searchName(const QString& text);
    void rememberArticle();
    void showCurrent();
    void ok();
    void cancelled();
    View* target() const;
    QString nameField() const;

    AppContext& m_ctx;
    View& m_arlista;
    int m_mode = PriceList;
    QString m_startBsnr;
    QString m_startArtikel;
    QString m_rememberedArticle;
    int m_fokus = 2;
    bool m_syncing = false;

    QLineEdit* m_ebsnr;
    QLineEdit* m_eartikel;
    QLineEdit* m_enev;
    QTableView* m_grid;
    PartListModel* m_model;
    QLabel* m_bsnr;
    QLabel* m_bsnr2;
    QLabel* m_units;
    QLabel* m_prices;
    QLabel* m_weight;
    QLabel* m_group;
    QLabel* m_pricesCaption;
    QButtonGroup* m_dodaje;
    QWidget* m_dodajeBox;
    QAction* m_byBsnr;
    QAction* m_byArtikel;
    QAction* m_byName;
    QLabel* m_count;
    QLabel* m_current;
};

} // namespace dv
