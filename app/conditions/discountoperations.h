#pragma once

#include "data/paths.h"

#include <QString>

#include <functional>
#include <optional>

namespace dv {

class DataModule;
class Engine;
class Messages;
class SettingsStore;
class View;

// The rules of the discount window: group discounts and their twin rows (-g), the loaded customer's
// conditions (discounts and fixed prices), saving them with a customer, importing and exporting the
// group table, new and deleted groups. Every change of several tables runs in one transaction, so a
// failure never leaves half of it behind. Talks to the user only through Messages.
class DiscountOperations
{
public:
    // The spreadsheet way of the basic setting "Export".
    enum class SheetWay { Excel = 0, OpenOffice = 1 };
    // The way the basic setting "Export" (`exp`: 0 "Excel", 1 "Open Office") names; every load of
    // conditions uses it, also the one of an opened order.
    static SheetWay sheetWayOf(int exportSetting)
    {
        return exportSetting == 1 ? SheetWay::OpenOffice : SheetWay::Excel;
    }
    // Where a refused new group sends the focus.
    enum class NewGroupResult { Added, BadCode, CodeExists, NameMissing };

    DiscountOperations(DataModule& dm, Messages& messages, SettingsStore& settings, const Paths& paths);
    ~DiscountOperations();
    DiscountOperations(const DiscountOperations&) = delete;
    DiscountOperations& operator=(const DiscountOperations&) = delete;

    // The group view (`Tblrabat`) and the customer fixed prices (`TBLK005`).
    View& groups() const;
    View& fixedPrices() const;

    // Window activation: the folder `rabat` exists, the views are open, the filter is on.
    void open();
    // Window closing: code order, filter off, every group above 1 gives its discount to its twin (a
    // missing twin is created without name and alias), then the summaries are refreshed.
    void close();

    // Group filter: codes 1 to 199 and above 900 only.
    void setFilter(bool on);
    bool filterOn() const { return m_filter; }
    // "Sortierung": code order <-> alias order.
    void toggleOrder();
    bool aliasOrder() const { return m_aliasOrder; }

    // The customer whose conditions are loaded ("rabnev"); empty when none.
    QString loadedName() const { return m_loadedName; }

    // "Einlesen": reset, then the customer's discount workbook and fixed-price workbook. Returns false
    // when the load ended early (reset failed or the discount workbook could not be copied).
    bool loadConditions(const QString& customerCode, const QString& customerName, SheetWay way);
    // "Beim Kunden speichern".
    void saveWithCustomer(const QString& customerCode, const QString& customerName);
    // "Import aus Excel": text/krabat.xls converted to text/erabat.xls, then read.
    void importSheet();
    // "Excel exportieren": the whole group table to text/rabat.xls. Returns the written path, or empty.
    QString exportGroups();
    // "Standardwert": no discounts, no fixed prices, no loaded customer.
    void reset();

    NewGroupResult addGroup(const QString& codeText, const QString& name, const QString& alias);
    void deleteGroup(const QString& codeText);

    // Discounts below 0.5 round to 0 (a half goes to the even neighbour) and are not saved.
    static bool savedDiscount(double rab);
    // A price of a fixed-price sheet given as text ("9,00", "12.5"); nothing when it is no number.
    static std::optional<double> priceFromText(const QString& text);

    // Hooks the main window wires: the summary window's condition label `Lrabat`, the summary tables
    // and totals, and the window's own customer-name label `Lbnev`.
    std::function<void(const QString&)> conditionLabelChanged;
    std::function<void()> summariesChanged;
    std::function<void(const QString&)> customerLabelChanged;

private:
    void setLoadedName(const QString& name, bool store);
    void resetTables(); // discounts, fixed prices and K005, in one transaction
    bool loadDiscountWorkbook(const QString& path);
    void loadFixedPrices(const QString& path, SheetWay way);
    void storeSeatFixedPrices(const QList<QPair<QString, double>>& rows); // K005 and the seat's fixed prices
    void notifySummaries();

    DataModule& m_dm;
    Messages& m_messages;
    SettingsStore& m_settings;
    Paths m_paths;
    bool m_filter = true;
    bool m_aliasOrder = false;
    QString m_loadedName;
};

} // namespace dv
