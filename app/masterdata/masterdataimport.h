#pragma once

#include "data/progress.h"
#include "data/paths.h"

#include <QChar>
#include <QString>

namespace dv {

class Engine;
class Messages;
class View;

// The file operations of the maintenance dialog's buttons: the parts master out to a workbook or CSV and
// back, price and weight updates from the maker's workbooks, and the replacing or merging imports of
// window types, fitting sets, module names and module rows. Every change runs in one transaction: a
// failure leaves the tables as they were. Each function reports through `messages` with the system's
// texts; the dialog disables its buttons, applies its filter and relinks its views around the calls.
class MasterDataImport {
public:
    struct PriceUpdate {
        int matched = 0;
        int prices = 0;
        int groups = 0;
        int skipped = 0; // rows whose price cell is blank or not a number: they change nothing
    };

    MasterDataImport(Engine& engine, Messages& messages, Paths paths, QChar decimalSeparator = QLatin1Char(','));

    // "&Export Excel": every row of `arlista` into text/arlista.xls (table "arlista").
    bool exportExcel();
    // "&Import Excel": the table "arlista" of text/arlista.xls into preis/arlista.db.
    bool importExcel();
    // "Export csv": the rows `shown` lets through, in its order, into text/arlista.csv.
    bool exportCsv(View& shown);
    // "Ár frissít": prices (and with `groups` the part groups) from text/ar.xls; the changes go to
    // text/dif.csv and the changed parts into `reszosszesit` with one piece each.
    bool updatePrices(bool groups, PriceUpdate* result = nullptr);
    // "Súly frissít": weights from text/suly.xls for the parts `shown` lets through, found by `BSNR` or else
    // by `BSNR2`; a weight of 0 is ignored. Returns the number of parts found, -1 when nothing happened.
    int updateWeights(View& shown);
    // The "Import" buttons of the "Típus", "&Garnitur", "Modul&név" and "&Modul" tabs.
    bool replaceTypes();
    bool replaceSets();
    bool mergeModuleNames();
    bool replaceModuleRows();

    // Shown while a workbook is read into a table or a table written into one.
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Hundredths cut towards zero, as prices are compared (12.349 and 12.34 are both 1234).
    static qint64 hundredths(double value);

private:
    bool replaceFrom(const QString& target, const QString& source, const QStringList& columns);
    QString number(double v) const;
    QString textFolder() const;
    QString preisFolder() const;

    Engine& m_engine;
    Messages& m_messages;
    Paths m_paths;
    QChar m_decimal;
    Progress m_progress;
};

} // namespace dv
